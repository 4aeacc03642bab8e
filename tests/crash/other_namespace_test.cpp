// Two saves of one data file from different process-ID namespaces, as a container or a
// Flatpak and the desktop around it: neither takes the other's running save for a dead one,
// and a save killed half-way is still cleared away once it is old enough.
#include "Saver.h"
#include "NumberedSaves.h"
#include "support/FilesOnDisk.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A process number that nothing outside uses: the one the held save gets in its namespace,
// so that this side cannot find it among its own processes.
pid_t PidUnusedHere()
{
    long max = 32768;
    std::ifstream("/proc/sys/kernel/pid_max") >> max;
    for (pid_t pid = static_cast<pid_t>(max - 1); pid > 1000; --pid)
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return pid;
    return 0;
}

// held_save in a new process-ID namespace with its own /proc, as process number `pid` there.
std::vector<std::string> HeldSaveInOwnNamespace(pid_t pid, const std::string& contents)
{
    return {"unshare", "--pid", "--fork", "--mount-proc", "sh", "-c",
            "echo $0 > /proc/sys/kernel/ns_last_pid && \"$@\"; exit $?",
            std::to_string(pid - 1), HELD_SAVE_PATH, contents};
}

struct Begun {
    pid_t pid = 0;  // as its namespace numbers it
    std::string temp;
};

Begun ReadBegun(ChildProcess& held)
{
    const auto line = held.Line(ChildProcess::Clock::now() + HangTimeout);
    if (!line || !line->starts_with("begun "))
        throw std::runtime_error("the held save did not begin: " + line.value_or("") + held.Errors());
    Begun begun;
    std::istringstream(line->substr(6)) >> begun.pid >> begun.temp;
    return begun;
}

// The only child of a process, as this side numbers it.
pid_t ChildOf(pid_t parent)
{
    pid_t child = 0;
    std::ifstream("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children") >> child;
    return child;
}

void Age(const fs::path& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(10));
}

// One itemdesk save here, through the window's own handlers; its exit status.
int ItemdeskSavesHere()
{
    Saver saver(1);
    ReadySaveNumber(saver);
    while (saver.Line(ChildProcess::Clock::now() + HangTimeout)) {
    }
    return saver.Wait();
}

class OtherNamespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a process-ID namespace of its own needs root";
        if (!RunsHere({"unshare", "--pid", "--fork", "--mount-proc", "true"}))
            GTEST_SKIP() << "this machine allows no process-ID namespace of its own";
        pid_ = PidUnusedHere();
        ASSERT_NE(pid_, 0);
        drive_.WriteDataFile(NumberedSaveFile(0));
    }
    TempDrive drive_;
    pid_t pid_ = 0;
};

// The held save's process number is dead to this side, and its file is older than the
// limit: only its lock shows that the save is running.
TEST_F(OtherNamespace, ASaveHereLeavesARunningSaveThereItsTemporaryFile)
{
    ChildProcess held(HeldSaveInOwnNamespace(pid_, "neu aus dem Container"));
    const Begun begun = ReadBegun(held);
    ASSERT_EQ(begun.pid, pid_);
    ASSERT_NE(begun.temp.find("-" + std::to_string(pid_) + "-"), std::string::npos) << begun.temp;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_TRUE(begun.temp.starts_with(".Datensatz.txt.neu-" + std::string(host) + "-")) << begun.temp;
    Age(drive_.Folder() / begun.temp);

    EXPECT_EQ(ItemdeskSavesHere(), 0);
    EXPECT_EQ(drive_.ReadDataFile(), NumberedSaveFile(1));
    EXPECT_TRUE(fs::exists(drive_.Folder() / begun.temp));

    held.CloseInput();
    EXPECT_EQ(held.Line(ChildProcess::Clock::now() + HangTimeout).value_or(""), "committed 0");
    EXPECT_EQ(held.Wait(), 0);
    EXPECT_EQ(drive_.ReadDataFile(), "neu aus dem Container");
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

// Killed half-way, the save there leaves its file; a save here keeps it while it is young
// (it might be a save that has only just begun), and removes it once it is old.
TEST_F(OtherNamespace, ASaveKilledThereIsClearedAwayHereOnceOld)
{
    ChildProcess held(HeldSaveInOwnNamespace(pid_, "halb"));
    const Begun begun = ReadBegun(held);
    const pid_t shell = ChildOf(held.Pid());
    const pid_t save = ChildOf(shell);
    ASSERT_GT(save, 0);
    ASSERT_EQ(::kill(save, SIGKILL), 0);
    held.CloseInput();
    held.Wait();  // its namespace is gone, and with it every descriptor of the file
    const fs::path temp = drive_.Folder() / begun.temp;
    ASSERT_TRUE(fs::exists(temp));

    EXPECT_EQ(ItemdeskSavesHere(), 0);
    EXPECT_TRUE(fs::exists(temp));
    Age(temp);
    EXPECT_EQ(ItemdeskSavesHere(), 0);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(drive_.ReadDataFile(), NumberedSaveFile(2));
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

}  // namespace
