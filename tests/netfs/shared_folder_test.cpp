// Several tills and itemdesk on one data folder over sshfs, as two hosts of a shop mount it
// (with_sshfs_mounts): itemdesk saves on mount A while tills load on mount B, each through
// the programs' own handlers, and itemdesk is killed half-way through its saves.
#include "SharedFolder.h"
#include "TillLoad.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>

namespace {

TEST_F(SharedFolder, TwoTillsOnBLoadOnlyWholeSavesWhileItemdeskSavesOnA)
{
    constexpr long Saves = 150;
    const TillsDuringSaves run = RunTillsDuringSaves(DriveB(), Saves);

    EXPECT_TRUE(run.savesEndedWell) << "a save on A failed";
    EXPECT_EQ(run.lastSave, Saves);
    EXPECT_TRUE(run.tillsEndedWell);
    EXPECT_GT(run.loads[0], 0);
    EXPECT_GT(run.loads[1], 0);
    EXPECT_TRUE(run.faults.empty()) << "a load on B told \"" << run.faults.begin()->first << "\", "
                                    << run.faults.begin()->second << " times";
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    EXPECT_EQ(LoadOn(DriveB()), std::to_string(Saves)) << "B does not load the last save";
    EXPECT_TRUE(boxes_.texts.empty());
    std::printf("report: sshfs: %ld and %ld loads of two tills on mount B during %ld saves of "
                "itemdesk on mount A saw %zu different saves, each load all 100 records of one; "
                "no temporary file left\n",
                run.loads[0], run.loads[1], Saves, run.saveNumbers.size());
}

TEST_F(SharedFolder, ASaverKilledOnALeavesAWholeFileThatBLoads)
{
    // Aims the kills: the time of one save on A, from a run that is let finish.
    constexpr long Calibration = 10;
    Clock::duration oneSave;
    {
        ChildProcess calibration = SaverOn(DriveA(), Calibration);
        ReadySaveNumber(calibration);
        const auto started = Clock::now();
        while (calibration.Line(Clock::now() + HangTimeout)) {
        }
        ASSERT_TRUE(EndedWell(calibration.Wait()));
        oneSave = (Clock::now() - started) / Calibration;
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<Clock::rep> delay(0, (oneSave * 4).count());

    constexpr int Kills = 20;
    int reported = 0, notYetReported = 0;
    for (int kill = 1; kill <= Kills; ++kill) {
        ChildProcess saver = SaverOn(DriveA(), 0);
        const long ready = ReadySaveNumber(saver);
        const KilledSaver killed = KillAt(saver, Clock::now() + Clock::duration(delay(random)), ready);
        ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
            << "the saver ended by itself";
        const long last = killed.lastSaveNumber;

        // Whole on B: the last save reported, or the one after it, renamed before its report.
        const std::string told = LoadOn(DriveB());
        const long saveNumber = SaveNumberTold(told);
        ASSERT_TRUE(saveNumber == last || saveNumber == last + 1)
            << "kill " << kill << ": B's load told \"" << told << "\" after the report of save "
            << last << ", seed " << seed;
        (saveNumber == last ? reported : notYetReported) += 1;
    }
    EXPECT_TRUE(boxes_.texts.empty());
    std::printf("report: sshfs: %d SIGKILLs of itemdesk saving on mount A (seed %u): B loaded "
                "a whole file every time, %d times the last save reported, %d times the one "
                "renamed just before the kill; %zu temporary files of cut-short saves stayed\n",
                Kills, seed, reported, notYetReported, TempFiles().size());
}


TEST_F(SharedFolder, SavesOnBothMountsAtOnceLeaveEachOthersTemporaryFilesAlone)
{
    SaveOnBothAtOnce(SaverOn);
}

// The same with the saver on A as on a host of its own, which sees none of B's processes.
using SharedFolderOnTwoHosts = SharedFolder;

TEST_F(SharedFolderOnTwoHosts, SavesOnBothAtOnceLeaveEachOthersTemporaryFilesAlone)
{
    SaveOnBothAtOnce(SaverOnAnotherHost);
}

}  // namespace
