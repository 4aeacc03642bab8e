// The process's file size limit (ulimit -f) is a full disk to the programs, not their end.
#include "Saver.h"
#include "NumberedSaves.h"
#include "support/FilesOnDisk.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string DiskFull = "Kapazit\xE4t der Diskette/Festplatte ersch\xF6pft";

TEST(FileSizeLimit, ASaveBeyondTheLimitFailsAsAFullDiskAndKeepsTheFile)
{
    TempDrive drive;
    drive.WriteDataFile(NumberedSaveFile(0));
    Saver saver(1, {"prlimit", "--fsize=4096"});  // room for 37 of the 100 records
    ReadySaveNumber(saver);
    const int status = saver.Wait();

    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(saver.Errors().find("itemdesk_saver: " + DiskFull + "\n"), std::string::npos)
        << saver.Errors();
    EXPECT_EQ(drive.ReadDataFile(), NumberedSaveFile(0));
    EXPECT_EQ(Names(drive.Folder()), std::set<std::string>{"Datensatz.txt"});
}

// Whether the process ignores SIGXFSZ now, from its signal masks in /proc.
bool IgnoresFileSizeSignal(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigIgn:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGXFSZ - 1)) & 1;
    return false;
}

// The real programs, started as from a shell with SIGXFSZ at its default: each ignores it
// from the start of its main on, before any file is touched.
TEST(FileSizeLimit, BothProgramsIgnoreTheSignalFromTheirFirstLine)
{
    for (const char* program : {ITEMDESK_PATH, TILLPOINT_PATH}) {
        SCOPED_TRACE(program);
        TempDrive drive;
        ChildProcess child({program});
        const auto deadline = ChildProcess::Clock::now() + HangTimeout;
        while (!IgnoresFileSizeSignal(child.Pid()) && child.Running()
               && ChildProcess::Clock::now() < deadline)
            ::usleep(1000);
        EXPECT_TRUE(IgnoresFileSizeSignal(child.Pid())) << child.Errors();
        child.Kill();
        child.Wait();
    }
}

}  // namespace
