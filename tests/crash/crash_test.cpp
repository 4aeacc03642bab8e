// The data file under faults and concurrent use: itemdesk killed with SIGKILL at random
// moments of its saves, and the till's load run over and over while itemdesk saves.
#include "TillForm.h"
#include "IoError.h"
#include "Saver.h"
#include "NumberedSaves.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/RecordBytes.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using Till::TForm1;

namespace {

// Temporary files of unfinished saves beside the data file.
int LeftoverTemps(const TempDrive& drive)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(drive.Folder()))
        count += entry.path().filename().string().starts_with(".Datensatz.txt.neu-");
    return count;
}

// Makes them ten minutes old, as a killed save's file is by the time anyone notices it.
void AgeLeftoverTemps(const TempDrive& drive)
{
    for (const auto& entry : fs::directory_iterator(drive.Folder()))
        if (entry.path().filename().string().starts_with(".Datensatz.txt.neu-"))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(10));
}

TEST(ItemdeskKilled, EverySigkillLeavesTheOldOrTheNewHundredRecords)
{
    TempDrive drive;
    drive.WriteDataFile(NumberedSaveFile(0));

    // Aims the kills: the time of one save, from a run that is let finish.
    auto started = Clock::now();
    long last = 0;
    {
        Saver calibration(20);
        last = ReadySaveNumber(calibration);
        started = Clock::now();
        while (auto line = calibration.Line(Clock::now() + HangTimeout))
            last = std::atol(line->c_str());
        ASSERT_EQ(calibration.Wait(), 0);
    }
    ASSERT_EQ(last, 20);
    const auto oneSave = (Clock::now() - started) / 20;

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<Clock::rep> delay(0, (oneSave * 4).count());

    constexpr int Kills = 200;
    int reported = 0, notYetReported = 0, midSave = 0;
    for (int kill = 1; kill <= Kills; ++kill) {
        Saver saver(0);
        const long ready = ReadySaveNumber(saver);
        const KilledSaver killed = KillAt(saver, Clock::now() + Clock::duration(delay(random)), ready);
        ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
            << "the saver ended by itself";
        last = killed.lastSaveNumber;

        // Whole: exactly the records of one save, the last one reported or the one after
        // it, whose rename happened before its report could.
        const std::string file = drive.ReadDataFile();
        ASSERT_EQ(file.size(), SavedFileSize) << "kill " << kill << ", seed " << seed;
        const long saveNumber = SaveNumberOf(file);
        ASSERT_TRUE(file == NumberedSaveFile(saveNumber))
            << "kill " << kill << ": not the 100 records of save " << saveNumber << ", seed " << seed;
        ASSERT_TRUE(saveNumber == last || saveNumber == last + 1)
            << "save " << saveNumber << " after the report of " << last << ", seed " << seed;
        (saveNumber == last ? reported : notYetReported) += 1;
        // A save cut short leaves its temporary file only until the next save clears it away,
        // once it is older than a save's lock-free first moment could be: aged here.
        const int temps = LeftoverTemps(drive);
        ASSERT_LE(temps, 1) << "temporary files of ended saves pile up, kill " << kill;
        midSave += temps;
        AgeLeftoverTemps(drive);
    }
    const auto window = std::chrono::duration_cast<std::chrono::microseconds>(oneSave * 4);
    std::printf("report: %d SIGKILLs of itemdesk saving, each within %lld us of its first save "
                "(seed %u): the file was whole every time, %d times the last save reported, "
                "%d times the one renamed into place just before the kill; %d kills cut a save "
                "short, and the next save removed its temporary file\n",
                Kills, static_cast<long long>(window.count()), seed, reported, notYetReported, midSave);
}

TEST(TillLoadsWhileItemdeskSaves, EveryLoadSeesTheHundredRecordsOfOneSave)
{
    TempDrive drive;
    drive.WriteDataFile(NumberedSaveFile(0));
    const PdfPrinter cancelledDialog(drive.Root() / "receipts", TPrintDialogAnswer{});
    ErrorBoxes boxes;

    TForm1 till;
    constexpr long Saves = 1000;
    Saver saver(Saves);
    ReadySaveNumber(saver);

    long loads = 0, torn = 0;
    std::map<int, long> recordsSeen;
    std::set<long> saveNumbers;
    std::map<int, long> failures;
    while (saver.Running()) {
        try {
            till.StringGrid1Enter();  // the till's start-up load: dialog answer, headers, table
        } catch (const IoError& error) {
            ++failures[error.Code()];
            continue;
        }
        ++loads;
        const int count = till.SaleStateForTests().ArticleCount;
        ++recordsSeen[count];
        const long saveNumber = SaveNumberOf(till.ArticleTableForTests()[1]);
        saveNumbers.insert(saveNumber);
        for (int k = 1; k <= count; ++k) {
            const FieldTexts texts = NumberedSaveRow(saveNumber, k);
            const ArticleEntry& entry = till.ArticleTableForTests()[k];
            if (entry.barcode != texts[0] || entry.description != texts[1] || entry.extraActions != texts[6]) {
                ++torn;
                break;
            }
        }
    }
    const int status = saver.Wait();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(failures.empty()) << "loads failed with IoError " << failures.begin()->first;
    EXPECT_EQ(torn, 0) << "loads saw records of two saves";
    EXPECT_EQ(recordsSeen.size(), 1u);
    EXPECT_EQ(recordsSeen.begin()->first, 100);
    EXPECT_GT(loads, 0);
    std::printf("report: %ld till loads during %ld itemdesk saves: records seen per load:", loads, Saves);
    for (const auto& [records, times] : recordsSeen)
        std::printf(" %d (%ld times)", records, times);
    long failed = 0;
    for (const auto& [code, times] : failures)
        failed += times;
    std::printf("; %zu different saves seen, %ld loads mixed two saves, %ld failed\n", saveNumbers.size(),
                torn, failed);
}

}  // namespace
