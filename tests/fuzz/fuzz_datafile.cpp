// A data file of arbitrary bytes, read through the record operations and through the till's
// own start-up load (its real window, under the offscreen platform): nothing crashes, each
// record read is the file's 110 bytes, the load fills exactly the table entries of the
// records it read and writes nothing else, the file stays as it was, and every failure is an
// IoError with its code: 100 for the piece of a record at the end of a file of fewer than
// 100 records, none otherwise.
#include "Application.h"
#include "ArticleFile.h"
#include "TillForm.h"
#include "IoError.h"
#include "support/PdfPrinter.h"
#include "support/TempDrive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using Till::TForm1;

namespace {

TempDrive* drive;
PdfPrinter* printer;
TForm1* till;

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <std::size_t N>
bool Sane(const ShortText<N>& text)
{
    return text.View().size() == std::min<std::size_t>(text.count, N) && text.View().data() == text.chars;
}

// Record by record as both programs read: AtEnd, SeekRecord, ReadRecord, each checked.
void ReadThroughRecordOperations(const std::string& bytes)
{
    const std::size_t whole = bytes.size() / RecordSize;
    ArticleFile file(DataFilePath);
    file.OpenExisting();
    file.CheckIo();
    for (std::size_t k = 0;; ++k) {
        const bool atEnd = file.AtEnd();
        file.CheckIo();
        if (atEnd != (k * RecordSize >= bytes.size()))
            Fault("AtEnd disagrees with the file's size");
        if (atEnd)
            break;
        file.SeekRecord(static_cast<int>(k));
        file.CheckIo();
        ArticleRecord record;
        std::memset(&record, 0xA5, sizeof record);
        const ArticleRecord untouched = record;
        file.ReadRecord(record);
        if (k == whole) {  // the piece of a record at the end
            if (file.PendingCode() != 100)
                Fault("a short record did not fail with code 100");
            if (std::memcmp(&record, &untouched, RecordSize) != 0)
                Fault("a failed read changed the record");
            try {
                file.CheckIo();
            } catch (const IoError& error) {
                if (error.Code() != 100)
                    Fault("CheckIo raised another code");
                break;
            }
            Fault("CheckIo raised nothing");
        }
        file.CheckIo();
        if (std::memcmp(&record, bytes.data() + k * RecordSize, RecordSize) != 0)
            Fault("a record is not the file's bytes");
        if (!Sane(record.barcode) || !Sane(record.description) || !Sane(record.price)
            || !Sane(record.oilEquivalent) || !Sane(record.ubp) || !Sane(record.reserve)
            || !Sane(record.extraActions))
            Fault("a text reaches past its field");
    }
    file.CloseFile();
    file.CheckIo();
}

void LoadIntoTill(const std::string& bytes)
{
    const ArticleEntries before = till->ArticleTableForTests();
    const int countBefore = till->SaleStateForTests().ArticleCount;
    const std::size_t whole = bytes.size() / RecordSize;
    const int loaded = static_cast<int>(std::min<std::size_t>(whole, ArticleEntries::Capacity));
    const bool shortEnd = bytes.size() % RecordSize != 0 && whole < ArticleEntries::Capacity;

    int code = 0;
    try {
        till->StringGrid1Enter();
    } catch (const IoError& error) {
        code = error.Code();
    }
    if (code != (shortEnd ? 100 : 0))
        Fault("the load failed otherwise than the file asks");
    if (till->SaleStateForTests().ArticleCount != (loaded > 0 ? loaded : countBefore))
        Fault("the article count is not the number of records loaded");

    for (int k = 1; k <= ArticleEntries::Capacity; ++k) {
        const ArticleEntry& entry = till->ArticleTableForTests()[k];
        if (k > loaded) {
            if (std::memcmp(&entry, &before[k], sizeof entry) != 0)
                Fault("the load wrote an entry beyond the records it read");
            continue;
        }
        ArticleRecord record;
        std::memcpy(&record, bytes.data() + (k - 1) * RecordSize, RecordSize);
        if (entry.barcode != record.barcode.View() || entry.description != record.description.View()
            || entry.price != record.price.View() || entry.oilEquivalent != record.oilEquivalent.View()
            || entry.ubp != record.ubp.View() || entry.reserve != record.reserve.View()
            || entry.extraActions != record.extraActions.View())
            Fault("an entry is not its record's texts");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    drive = new TempDrive;
    static TApplication application(*argc, *argv);
    // The print dialog needs a printer; cancelled, it keeps the default one. Both go at exit,
    // before the application they answer through.
    printer = new PdfPrinter(drive->Root() / "receipts", TPrintDialogAnswer{});
    std::atexit([] {
        delete printer;
        delete drive;
    });
    till = new TForm1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    drive->WriteDataFile(bytes);
    ReadThroughRecordOperations(bytes);
    LoadIntoTill(bytes);
    if (drive->ReadDataFile() != bytes)
        Fault("reading changed the file");
    return 0;
}
