/*
 * Runs savers and till loaders as child processes on a shared folder reached through several
 * drives, and gathers what they print and how they end. The drives come from environment
 * variables, and each child is told its own through PLIMSORIA_DRIVE_C. SetUp and TempFiles work on
 * the local drive, while loads and saves go through whichever drive the caller picks.
 */
#include "SharedFolder.h"

#include "Printers.h"
#include "TillLoad.h"
#include "support/FilesOnDisk.h"
#include "support/RecordBytes.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

fs::path DriveFrom(const char* variable)
{
    const char* path = std::getenv(variable);
    // An empty variable counts as unset, since an empty path would lead to the current directory.
    if (path == nullptr || *path == '\0')
        throw std::runtime_error(std::string(variable) + " is not set: run under with_sshfs_mounts");
    return path;
}

std::string DriveVariable(const fs::path& drive) { return "PLIMSORIA_DRIVE_C=" + drive.string(); }

}  // namespace

fs::path LocalDrive() { return DriveFrom("NETFS_LOCAL_DRIVE"); }
fs::path DriveA() { return DriveFrom("NETFS_DRIVE_A"); }
fs::path DriveB() { return DriveFrom("NETFS_DRIVE_B"); }
fs::path OptionDrives() { return DriveFrom("NETFS_OPTION_DRIVES"); }

ChildProcess SaverOn(const fs::path& drive, long saves)
{
    return ChildProcess({SAVER_PATH, std::to_string(saves)}, {DriveVariable(drive)});
}

ChildProcess SaverOnAnotherHost(const fs::path& drive, long saves)
{
    // The shell gets SAVER_PATH as $0 and the count as $@, and exec puts the saver in its place.
    // The new UTS namespace keeps the changed host name away from this machine, and --kill-child
    // ends the saver when unshare is killed.
    return ChildProcess({"unshare", "--pid", "--uts", "--kill-child", "sh", "-c",
                    "hostname plimsoria-other-host && exec \"$0\" \"$@\"", SAVER_PATH,
                    std::to_string(saves)},
                   {DriveVariable(drive)});
}

ChildProcess TillLoader(const fs::path& drive) { return ChildProcess({LOADER_PATH}, {DriveVariable(drive)}); }

// The exit code has a meaning only after a normal exit, so a child ended by a signal counts as
// failed.
bool EndedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::vector<std::string> TempFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(LocalDrive() / "plimsoria"))
        if (entry.path().filename().string().starts_with(".Datensatz.txt.neu-"))
            names.push_back(entry.path().filename().string());
    return names;
}

TillsDuringSaves RunTillsDuringSaves(const fs::path& tillDrive, long saves)
{
    TillsDuringSaves run;
    ChildProcess saver = SaverOn(DriveA(), saves);
    ReadySaveNumber(saver);
    ChildProcess tills[2] = {TillLoader(tillDrive), TillLoader(tillDrive)};
    // The timeout starts anew for each line, so it limits the silence between two saves and not
    // the whole run.
    while (auto line = saver.Line(Clock::now() + HangTimeout))
        run.lastSave = std::atol(line->c_str());
    run.savesEndedWell = EndedWell(saver.Wait());
    for (int t = 0; t < 2; ++t) {
        // With its input closed the loader is told to stop, and the loop then reads what it
        // printed up to the end of its output.
        tills[t].CloseInput();
        while (auto told = tills[t].Line(Clock::now() + HangTimeout)) {
            ++run.loads[t];
            const long saveNumber = SaveNumberTold(*told);
            // With 100 saves, 0 to 100 are accepted, 0 being the file SetUp wrote; a told -1 or
            // 101 is counted as a fault under its full text.
            if (saveNumber < 0 || saveNumber > saves)
                ++run.faults[*told];
            else
                run.saveNumbers.insert(saveNumber);
        }
        run.tillsEndedWell = run.tillsEndedWell && EndedWell(tills[t].Wait());
    }
    return run;
}

void SharedFolder::SetUp()
{
    const fs::path folder = LocalDrive() / "plimsoria";
    // Emptying the folder also removes temporary files left by an earlier test, which TempFiles
    // would otherwise report.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    WriteAll(folder / "Datensatz.txt", NumberedSaveFile(0));
}

std::string SharedFolder::LoadOn(const fs::path& drive)
{
    // This changes the environment of the test process itself, so it holds until the next call.
    setenv("PLIMSORIA_DRIVE_C", drive.c_str(), 1);
    return LoadAndTell(till_);
}

void SharedFolder::SaveOnBothAtOnce(ChildProcess (*saverOnA)(const fs::path& drive, long saves))
{
    constexpr long Saves = 100;
    ChildProcess onA = saverOnA(DriveA(), Saves);
    // Both savers are started before either is waited for, so that their saves can overlap.
    ChildProcess onB = SaverOn(DriveB(), Saves);
    // Each saver goes on from the save it loaded, which on a busy machine may already be
    // one that the other saver wrote.
    const long firstA = ReadySaveNumber(onA);
    const long firstB = ReadySaveNumber(onB);
    long lastA = 0, lastB = 0;
    while (auto line = onA.Line(Clock::now() + HangTimeout))
        lastA = std::atol(line->c_str());
    while (auto line = onB.Line(Clock::now() + HangTimeout))
        lastB = std::atol(line->c_str());
    EXPECT_TRUE(EndedWell(onA.Wait())) << "a save on A failed";
    EXPECT_TRUE(EndedWell(onB.Wait())) << "a save on B failed";
    // A saver that went on from save 3 has to tell 103 last.
    EXPECT_EQ(lastA, firstA + Saves);
    EXPECT_EQ(lastB, firstB + Saves);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    EXPECT_GE(SaveNumberTold(LoadOn(DriveB())), 0) << "the file is not the 100 records of one save";
    EXPECT_TRUE(boxes_.texts.empty());
}
