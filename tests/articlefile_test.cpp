/*
 * Checks the article file class against real files, and the texts of its error codes. The file
 * tests work on a temporary drive: they lay down bytes or let an ArticleFile write them, then
 * compare texts, bytes and codes with the record layout. A failed operation throws nothing by
 * itself; it leaves a code in the object, which CheckIo raises as an IoError and clears. Load
 * turns that exception into a value, so a test can still look at the records read before the
 * failure and at the state the object was left in.
 */
#include "ArticleFile.h"
#include "IoError.h"

#include "support/ArticleFileChecks.h"
#include "support/FilesOnDisk.h"
#include "support/RecordBytes.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::size_t OpenDescriptors()
{
    // Listing the directory opens a descriptor of its own, which is counted too. Only the
    // difference between two counts means something.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// The reading sequence both programs follow, with every check.
struct LoadResult {
    // Keeps what was read before a failure: five records and a torn sixth give five entries here
    // and a code in failure.
    std::vector<ArticleRecord> records;
    // Empty when the sequence ran to its end.
    std::optional<int> failure;
};

LoadResult Load(ArticleFile& file)
{
    LoadResult result;
    try {
        ReadEachRecord(file, [&](const ArticleRecord& record) { result.records.push_back(record); });
    } catch (const IoError& e) {
        // Only the code is kept. The file is not closed here, because tests check whether a failed
        // read leaves it open.
        result.failure = e.Code();
    }
    return result;
}


class ArticleFileTest : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it, in order of
    // declaration.
    TempDrive drive_;
    const fs::path root_ = drive_.Root(), dir_ = drive_.Folder(), data_ = drive_.DataFile();
};

// --- Record layout -------------------------------------------------------------------------

TEST_F(ArticleFileTest, WrittenRecordLiesByteForByte)
{
    struct Field {
        const char* name;
        // Where the field's count byte lies; the text starts one byte later.
        std::size_t offset;
        std::size_t capacity;
        std::string text;
    };
    // Each offset is the one before plus a count byte and the capacity: 14 + 1 + 30 = 45 for the
    // price. The last field ends at 89 + 1 + 20 = 110, the record's size.
    const std::vector<Field> fields = {
        {"barcode", 0, 13, "4006381333931"},  // fills its field: no filler
        {"description", 14, 30, "K\xE4se aus der Region"},
        {"price", 45, 10, "2,49"},
        {"oilEquivalent", 56, 10, "0.35"},
        {"ubp", 67, 10, "1200"},
        {"reserve", 78, 10, ""},
        {"extraActions", 89, 20, "Aktion Sommer"},
    };
    for (const char filler : {'\0', ' '}) {
        SCOPED_TRACE(filler == ' ' ? "filler spaces" : "filler zeros");
        ArticleRecord record;
        if (filler == ' ')
            FillWithSpaces(record);
        // Assigned after the filling, so that the bytes behind a shorter text show the filler that
        // was there before.
        record.barcode = fields[0].text;
        record.description = fields[1].text;
        record.price = fields[2].text;
        record.oilEquivalent = fields[3].text;
        record.ubp = fields[4].text;
        record.reserve = fields[5].text;
        record.extraActions = fields[6].text;

        ArticleFile file;
        file.CreateEmpty();
        ASSERT_EQ(CodeOf(file), 0);
        file.WriteRecord(record);
        ASSERT_EQ(CodeOf(file), 0);
        file.CloseFile();
        ASSERT_EQ(CodeOf(file), 0);

        const std::string bytes = ReadAll(data_);
        // One record and nothing around it. In the second round this also shows that CreateEmpty
        // cut the first round's file.
        ASSERT_EQ(bytes.size(), 110u);
        for (const Field& f : fields) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(static_cast<unsigned char>(bytes[f.offset]), f.text.size());
            EXPECT_EQ(bytes.substr(f.offset + 1, f.text.size()), f.text);
            // The description has 19 characters: count byte at 14, text at 15 to 33, then 30 - 19
            // = 11 filler bytes up to 44. The full barcode compares two empty strings here.
            EXPECT_EQ(bytes.substr(f.offset + 1 + f.text.size(), f.capacity - f.text.size()),
                      std::string(f.capacity - f.text.size(), filler));
        }
    }
}

TEST_F(ArticleFileTest, ReaderTakesTheCountedCharactersOnly)
{
    // Filler of '#' everywhere, and a barcode whose count byte lies beyond its capacity.
    std::string bytes(RecordSize, '#');
    const auto put = [&](ArticleField field, unsigned char count, const std::string& text) {
        const std::size_t offset = RecordLayout[static_cast<std::size_t>(field)].offset;
        bytes[offset] = static_cast<char>(count);
        // Replaces as many bytes as it puts in, so the record keeps its length and the later
        // offsets stay right.
        bytes.replace(offset + 1, text.size(), text);
    };
    // The count of 200 has to be cut to the capacity of 13; taken as it stands, it would pull the
    // following fields into the barcode.
    put(ArticleField::barcode, 200, "1234567890123");
    put(ArticleField::description, 4, "Brot");
    // A count of zero means an empty text, although filler follows it.
    put(ArticleField::price, 0, "");
    put(ArticleField::oilEquivalent, 3, "1.5");
    put(ArticleField::ubp, 1, "\xE4");
    put(ArticleField::reserve, 10, "0123456789");
    put(ArticleField::extraActions, 2, "XY");
    WriteAll(data_, bytes);

    ArticleFile file;
    const LoadResult load = Load(file);
    ASSERT_FALSE(load.failure);
    ASSERT_EQ(load.records.size(), 1u);
    const ArticleRecord& r = load.records[0];
    EXPECT_EQ(r.barcode.Text(), "1234567890123");
    EXPECT_EQ(r.description.Text(), "Brot");
    EXPECT_EQ(r.price.Text(), "");
    EXPECT_EQ(r.oilEquivalent.Text(), "1.5");
    EXPECT_EQ(r.ubp.Text(), "\xE4");
    EXPECT_EQ(r.reserve.Text(), "0123456789");
    EXPECT_EQ(r.extraActions.Text(), "XY");
}

// The last field filled to its capacity ends on the record's last byte: each record, read
// in order, has all of it, and no byte of the record before.
TEST_F(ArticleFileTest, AFullLastFieldIsReadToTheRecordsLastByte)
{
    std::string bytes;
    std::vector<std::string> actions;
    for (const char last : {'a', 'b', 'c'}) {
        // 19 characters and a letter make the full 20. The letter falls on the record's last byte
        // and differs from record to record, so a byte lost or taken from a neighbour shows.
        actions.push_back(std::string("Aktion Sommer 2024 ") + last);
        bytes += RecordBytes({"4000000000250", "Brot", "2.5", "0.3", "7", "", actions.back()}, '#');
    }
    ASSERT_EQ(actions[0].size(), RecordLayout[static_cast<std::size_t>(ArticleField::extraActions)].capacity);
    ASSERT_EQ(bytes.size(), 3 * RecordSize);
    WriteAll(data_, bytes);

    ArticleFile file;
    const LoadResult load = Load(file);
    ASSERT_FALSE(load.failure);
    ASSERT_EQ(load.records.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(load.records[k].extraActions.Text(), actions[k]) << "record " << k;
        // Compares the filler as well, so the whole record must arrive unchanged, not just its
        // counted texts.
        EXPECT_EQ(Bytes(load.records[k]), bytes.substr(k * RecordSize, RecordSize)) << "record " << k;
    }
}

// --- The reading sequence ------------------------------------------------------------------

TEST_F(ArticleFileTest, ReadingSequenceGivesEveryWholeRecord)
{
    struct Case {
        const char* what;
        int records;
        std::size_t extraBytes;
        std::optional<int> failure;
    };
    // In the last case the sixth read finds 20 of 110 bytes: code 100, with the five whole records
    // already delivered.
    const Case cases[] = {
        {"empty file", 0, 0, std::nullopt},
        {"3 records", 3, 0, std::nullopt},
        {"as itemdesk writes it", 100, 0, std::nullopt},
        {"more than the till holds", 120, 0, std::nullopt},
        {"5 records and 20 bytes", 5, 20, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(data_, NumberedRecords(1, c.records) + std::string(c.extraBytes, 'z'));
        ArticleFile file;
        const LoadResult load = Load(file);
        EXPECT_EQ(load.failure, c.failure);
        ASSERT_EQ(load.records.size(), static_cast<std::size_t>(c.records));
        for (int k = 1; k <= c.records; ++k)
            ASSERT_EQ(Bytes(load.records[k - 1]), Bytes(Numbered(k))) << "record " << k;
        EXPECT_EQ(file.IsOpen(), c.failure.has_value());  // a failed read leaves it open
    }
}

TEST_F(ArticleFileTest, WritingSequenceWritesRecordsInOrder)
{
    ArticleFile file;
    // Three records' worth of old bytes; records appended to them would make 11330 bytes instead
    // of 11000.
    WriteAll(data_, std::string(330, 'o'));  // cut first
    file.CreateEmpty();
    ASSERT_EQ(CodeOf(file), 0);
    for (int k = 1; k <= 100; ++k) {
        file.WriteRecord(Numbered(k));
        ASSERT_EQ(CodeOf(file), 0);
    }
    file.CloseFile();
    ASSERT_EQ(CodeOf(file), 0);
    const std::string bytes = ReadAll(data_);
    ASSERT_EQ(bytes.size(), 11000u);
    // The hundredth record starts at 99 * 110 = 10890.
    EXPECT_EQ(bytes.substr(10890), Bytes(Numbered(100)));

    file.OpenExisting();
    // Records are counted from 0 here, while the barcodes count from 1: record 99 holds "100".
    file.SeekRecord(99);
    ArticleRecord last;
    file.ReadRecord(last);
    EXPECT_EQ(CodeOf(file), 0);
    EXPECT_EQ(last.barcode.Text(), "100");
    EXPECT_TRUE(file.AtEnd());
    file.CloseFile();
    EXPECT_EQ(CodeOf(file), 0);
}

// --- Failures ------------------------------------------------------------------------------

TEST_F(ArticleFileTest, FailedOpenLeavesTheObjectClosedAndTheFileUnchanged)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir, const fs::path& data)> make;
        bool create;
        int code;
    };
    // Both ways of opening are expected to be refused with 5 on this file, even OpenExisting,
    // which the reading sequence uses.
    const auto readOnly = [](const fs::path&, const fs::path& data) {
        WriteAll(data, NumberedRecords(1, 2));
        fs::permissions(data, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    const auto noDirectory = [](const fs::path& dir, const fs::path&) { fs::remove_all(dir); };
    const Case cases[] = {
        {"missing file", [](const fs::path&, const fs::path&) {}, false, 2},
        {"missing directory, open", noDirectory, false, 3},
        {"missing directory, create", noDirectory, true, 3},
        {"read-only file, open", readOnly, false, 5},
        {"read-only file, create", readOnly, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may have removed the folder or left a read-only file, so the next one starts from
        // a new folder.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make(dir_, data_);
        const std::string before = fs::exists(data_) ? ReadAll(data_) : "";

        ArticleFile file;
        c.create ? file.CreateEmpty() : file.OpenExisting();
        // Reading the pending code does not clear it: the CheckIo below must still throw.
        EXPECT_EQ(file.PendingCode(), c.code);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_THROW(
            {
                try {
                    file.CheckIo();
                } catch (const IoError& e) {
                    EXPECT_EQ(e.Code(), c.code);
                    EXPECT_EQ(std::string(e.what()), IoError::MessageFor(c.code));
                    // EXPECT_THROW checks only the type. The inner catch looks at code and
                    // message, then throws again so that the macro sees the exception.
                    throw;
                }
            },
            IoError);
        EXPECT_NO_THROW(file.CheckIo());  // raising cleared the code
        EXPECT_EQ(fs::exists(data_) ? ReadAll(data_) : "", before);
        EXPECT_EQ(fs::exists(dir_), c.code != 3);  // the directory is never created
    }
}

TEST_F(ArticleFileTest, OperationsOnAClosedObject)
{
    struct Case {
        const char* what;
        std::function<void(ArticleFile&)> run;
        int code;
    };
    ArticleRecord record;
    // AtEnd answers true on a closed object, so a loop that runs until the end stops, and the code
    // tells why. Writing reports 5 where the other operations report 103.
    const Case cases[] = {
        {"AtEnd", [](ArticleFile& f) { EXPECT_TRUE(f.AtEnd()); }, 103},
        {"SeekRecord", [](ArticleFile& f) { f.SeekRecord(0); }, 103},
        {"ReadRecord", [&](ArticleFile& f) { f.ReadRecord(record); }, 103},
        {"CloseFile", [](ArticleFile& f) { f.CloseFile(); }, 103},
        {"WriteRecord", [&](ArticleFile& f) { f.WriteRecord(record); }, 5},  // not open for writing
    };
    WriteAll(data_, NumberedRecords(1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Never opened and closed again must behave alike.
        for (const bool wasOpen : {false, true}) {
            ArticleFile file;
            if (wasOpen) {
                file.OpenExisting();
                file.CloseFile();
                ASSERT_EQ(CodeOf(file), 0);
            }
            c.run(file);
            EXPECT_EQ(CodeOf(file), c.code);
        }
    }
    EXPECT_EQ(ReadAll(data_), NumberedRecords(1, 1));
}

TEST_F(ArticleFileTest, WritingToAFullDiskIs101AndLeavesTheFileOpen)
{
    // Linux's /dev/full can be opened, but writes to it fail for lack of space. The code is
    // expected straight after WriteRecord, not first at the close.
    fs::create_symlink("/dev/full", data_);
    ArticleFile file;
    file.CreateEmpty();
    ASSERT_EQ(CodeOf(file), 0);
    file.WriteRecord(Numbered(1));
    EXPECT_EQ(CodeOf(file), 101);
    EXPECT_TRUE(file.IsOpen());
    file.CloseFile();
    EXPECT_EQ(CodeOf(file), 0);
}

TEST_F(ArticleFileTest, PartialRecordLeavesTheBufferAsItWas)
{
    WriteAll(data_, std::string(20, 'z'));
    // Starts with known contents, so that even a few of the 20 bytes copied into the buffer would
    // show.
    ArticleRecord record = Numbered(7);
    ArticleFile file;
    file.OpenExisting();
    ASSERT_EQ(CodeOf(file), 0);
    file.ReadRecord(record);
    EXPECT_EQ(CodeOf(file), 100);
    EXPECT_EQ(Bytes(record), Bytes(Numbered(7)));
}

TEST_F(ArticleFileTest, ReopeningAnAbandonedLoadLeaksNoDescriptor)
{
    WriteAll(data_, NumberedRecords(1, 5) + std::string(20, 'z'));
    const std::size_t before = OpenDescriptors();
    ArticleFile file;
    for (int run = 0; run < 3; ++run) {
        const LoadResult load = Load(file);
        ASSERT_EQ(load.failure, 100);
        // Each failed load leaves the file open, so the next opening must close the old descriptor
        // first. Otherwise the count would grow by one a run.
        EXPECT_EQ(OpenDescriptors(), before + 1);
    }
    fs::remove(data_);
    file.OpenExisting();  // fails: the old opening is closed all the same
    EXPECT_EQ(CodeOf(file), 2);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ArticleFileTest, SaveWhileLoadingIsSeenByTheReader)
{
    WriteAll(data_, NumberedRecords(1, 3));
    ArticleFile till;
    ArticleFile desk;
    till.OpenExisting();
    ASSERT_EQ(CodeOf(till), 0);
    ArticleRecord record;
    till.SeekRecord(0);
    till.ReadRecord(record);
    ASSERT_EQ(CodeOf(till), 0);
    EXPECT_EQ(record.barcode.Text(), "1");

    // The cut must happen in the same file, not in a new one put in its place, or the reader would
    // go on seeing the old records.
    desk.CreateEmpty();  // cuts the file under the reader
    ASSERT_EQ(CodeOf(desk), 0);
    // The reader stands behind record 0, at byte 110, and the file now has length 0.
    EXPECT_TRUE(till.AtEnd());
    ArticleRecord fresh;
    fresh.barcode = "neu";
    desk.WriteRecord(Numbered(1));
    desk.WriteRecord(fresh);
    ASSERT_EQ(CodeOf(desk), 0);

    // The same position lies inside the file again, now 220 bytes long. AtEnd therefore has to ask
    // for the current length, and the records must be in the file before the writer closes it.
    EXPECT_FALSE(till.AtEnd());
    till.SeekRecord(1);
    till.ReadRecord(record);
    ASSERT_EQ(CodeOf(till), 0);
    EXPECT_EQ(record.barcode.Text(), "neu");
    EXPECT_TRUE(till.AtEnd());

    desk.CloseFile();
    till.CloseFile();
    EXPECT_EQ(CodeOf(desk), 0);
    EXPECT_EQ(CodeOf(till), 0);
}

// --- Messages ------------------------------------------------------------------------------

TEST(IoErrorTest, MessagesAreTheWindows1252Texts)
{
    // Octal escapes here, so the expectation does not share the hex escapes of the code.
    const std::pair<int, const char*> cases[] = {
        {2, "Datei nicht gefunden"},
        {3, "Ung\374ltiger Dateiname"},
        {4, "Zu viele Dateien ge\366ffnet"},
        {5, "Dateizugriff verweigert"},
        {100, "Lesen nach Dateiende (EOF)"},
        {101, "Kapazit\344t der Diskette/Festplatte ersch\366pft"},
        {106, "Ung\374ltige numerische Eingabe"},
        {32, "I/O-Fehler 32"},
        {103, "I/O-Fehler 103"},
    };
    // Codes without a text of their own, such as 32 and 103, get the general message with their
    // number.
    for (const auto& [code, message] : cases) {
        const IoError error(code);
        EXPECT_EQ(error.Code(), code);
        EXPECT_EQ(std::string(error.what()), message) << "code " << code;
    }
}

}  // namespace
