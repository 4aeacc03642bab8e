// The first start on the default drive c: makes that drive with its folder "plimsoria",
// once; a named drive or one that exists is never touched.
#include "Files.h"
#include "FirstStart.h"
#include "support/ChildProcess.h"
#include "support/FilesOnDisk.h"
#include "support/ScopedEnv.h"
#include "support/SecondUser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char DataPath[] = "c:\\plimsoria\\Datensatz.txt";

// Every entry below root and whether it is a directory.
std::map<std::string, bool> Entries(const fs::path& root)
{
    std::map<std::string, bool> entries;
    for (const auto& e : fs::recursive_directory_iterator(root))
        entries[fs::relative(e.path(), root).string()] = e.is_directory();
    return entries;
}

// Whether the data file can be made on drive c: as it is mapped now; else the failure code.
int CreateDataFile()
{
    int handle = Files::NoHandle;
    const int code = Files::CreateShared(DataPath, handle);
    if (code == 0)
        Files::Close(handle);
    return code;
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("PLIMSORIA_DRIVE_C");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }

    fs::path DefaultDrive() const { return root_ / "data/plimsoria/drive_c"; }

    ScopedEnv savedDrive_{"PLIMSORIA_DRIVE_C"};
    ScopedEnv savedXdg_{"XDG_DATA_HOME"};
    ScopedEnv savedHome_{"HOME"};
    const TempFolder folder_{"first_start_test"};
    const fs::path& root_ = folder_.Path();
};

TEST_F(FirstStart, MakesTheDefaultDriveWithItsFolderOnce)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "PLIMSORIA_DRIVE_C empty" : "PLIMSORIA_DRIVE_C unset");
        fs::remove_all(root_ / "data");
        if (empty)
            setenv("PLIMSORIA_DRIVE_C", "", 1);
        Files::CreateDefaultDriveOnFirstStart();

        // The drive and its folder, nothing left aside, and the data file can be made.
        EXPECT_EQ(Entries(root_), (std::map<std::string, bool>{{"data", true},
                                                                {"data/plimsoria", true},
                                                                {"data/plimsoria/drive_c", true},
                                                                {"data/plimsoria/drive_c/plimsoria", true}}));
        EXPECT_EQ(CreateDataFile(), 0);
        EXPECT_TRUE(fs::is_regular_file(DefaultDrive() / "plimsoria/Datensatz.txt"));

        // The user removes the folder: the drive exists, so it is not made again.
        fs::remove_all(DefaultDrive() / "plimsoria");
        Files::CreateDefaultDriveOnFirstStart();
        EXPECT_FALSE(fs::exists(DefaultDrive() / "plimsoria"));
        EXPECT_EQ(CreateDataFile(), Files::PathNotFound);
    }
}

TEST_F(FirstStart, WithoutXdgDataHomeTheDriveGoesUnderHome)
{
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (root_ / "home").c_str(), 1);
    fs::create_directory(root_ / "home");
    Files::CreateDefaultDriveOnFirstStart();
    EXPECT_TRUE(fs::is_directory(root_ / "home/.local/share/plimsoria/drive_c/plimsoria"));
    // Data folders that did not exist are the user's alone.
    EXPECT_EQ(fs::status(root_ / "home/.local").permissions(), fs::perms::owner_all);
    EXPECT_EQ(CreateDataFile(), 0);
}

TEST_F(FirstStart, NothingIsMadeWhereADriveIsNamedOrTheDefaultOneExistsOrCannotBe)
{
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& root);
    };
    const Case cases[] = {
        {"a named drive that exists",
         [](const fs::path& root) {
             fs::create_directory(root / "named");
             setenv("PLIMSORIA_DRIVE_C", (root / "named").c_str(), 1);
         }},
        {"a named drive that does not exist",
         [](const fs::path& root) { setenv("PLIMSORIA_DRIVE_C", (root / "missing").c_str(), 1); }},
        {"the default drive without its folder",
         [](const fs::path& root) { fs::create_directories(root / "data/plimsoria/drive_c"); }},
        {"a file where the default drive would be",
         [](const fs::path& root) {
             fs::create_directories(root / "data/plimsoria");
             WriteAll(root / "data/plimsoria/drive_c", "x");
         }},
        {"a link where the default drive would be, to nowhere",
         [](const fs::path& root) {
             fs::create_directories(root / "data/plimsoria");
             fs::create_symlink(root / "nowhere", root / "data/plimsoria/drive_c");
         }},
        {"a data folder under a file",
         [](const fs::path& root) {
             WriteAll(root / "file", "x");
             setenv("XDG_DATA_HOME", (root / "file/data").c_str(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directory(root_);
        unsetenv("PLIMSORIA_DRIVE_C");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        c.prepare(root_);
        const auto before = Entries(root_);
        Files::CreateDefaultDriveOnFirstStart();
        EXPECT_EQ(Entries(root_), before);
        EXPECT_EQ(CreateDataFile(), Files::PathNotFound);
    }
}

// Both programs started at once: one drive, with its folder, and nothing left aside.
TEST_F(FirstStart, StartsAtTheSameMomentMakeOneWholeDrive)
{
    for (int round = 0; round < 20; ++round) {
        fs::remove_all(root_ / "data");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::deque<ChildProcess> children;
        for (int i = 0; i < 8; ++i)
            children.emplace_back([&] {
                char byte;
                close(go[1]);
                (void)!read(go[0], &byte, 1);  // all start when the pipe closes
                Files::CreateDefaultDriveOnFirstStart();
                return fs::is_directory(DefaultDrive() / "plimsoria") ? 0 : 1;
            });
        close(go[0]);
        close(go[1]);
        for (ChildProcess& child : children) {
            const int status = child.Wait();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        EXPECT_EQ(Entries(root_ / "data/plimsoria"),
                  (std::map<std::string, bool>{{"drive_c", true}, {"drive_c/plimsoria", true}}))
            << "round " << round;
    }
}

// The data home in a folder that others may write to, or things another user planted there:
// the first start makes nothing, the data file is refused with the file layer's message, and
// root's file that a planted link points to stays as it was.
TEST_F(FirstStart, MakesItsDriveOnlyWhereNobodyElseCanHavePlantedOrSwapIt)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    struct Case {
        const char* name;
        unsigned dataHomeMode;
        std::string planted;  // what nobody runs in the data home first (sh -c)
        int code;             // of opening and of making the data file afterwards
    };
    const Case cases[] = {
        {"a data home all may write, with the sticky bit", 01777, "", Files::PathNotFound},
        {"a data home all may write", 0777, "", Files::AccessDenied},
        {"nobody's data folder to the root-only file",
         01777, "mkdir -p plimsoria/drive_c/plimsoria && ln -s ../../../../secret plimsoria/drive_c/plimsoria/Datensatz.txt",
         Files::AccessDenied},
        {"nobody's folder plimsoria open to all", 01777, "mkdir -m 777 plimsoria", Files::AccessDenied},
        {"nobody's link plimsoria to nobody's folder", 01777, "mkdir ../theirs && ln -s ../theirs plimsoria",
         Files::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::permissions(root_, static_cast<fs::perms>(0777));  // nobody's "theirs" goes beside it
        fs::permissions(root_ / "data", static_cast<fs::perms>(c.dataHomeMode));
        WriteAll(root_ / "secret", "root only\n");
        fs::permissions(root_ / "secret", static_cast<fs::perms>(0600));
        if (!c.planted.empty()) {
            ASSERT_TRUE(RunAsSecondUser({"sh", "-c", "cd " + (root_ / "data").string() + " && " + c.planted}));
        }
        fs::permissions(root_, static_cast<fs::perms>(0755));
        const auto before = Entries(root_);

        Files::CreateDefaultDriveOnFirstStart();
        EXPECT_EQ(Entries(root_), before);
        int handle = Files::NoHandle;
        EXPECT_EQ(Files::OpenShared(DataPath, handle), c.code);
        EXPECT_EQ(CreateDataFile(), c.code);
        EXPECT_EQ(Entries(root_), before);
        EXPECT_EQ(ReadAll(root_ / "secret"), "root only\n");
    }
}

// A drive that another user owns in the user's own data home is not adopted.
TEST_F(FirstStart, ADriveOfAnotherUserIsRefused)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    for (const char* owned : {"data/plimsoria", "data/plimsoria/drive_c"}) {
        SCOPED_TRACE(owned);
        fs::remove_all(root_ / "data");
        fs::create_directories(DefaultDrive() / "plimsoria");
        ASSERT_EQ(::chown((root_ / owned).c_str(), SecondUserId(), static_cast<gid_t>(-1)), 0);
        const auto before = Entries(root_);
        Files::CreateDefaultDriveOnFirstStart();
        EXPECT_EQ(CreateDataFile(), Files::AccessDenied);
        EXPECT_EQ(Entries(root_), before);
    }
}

// A relative XDG_DATA_HOME is ignored: the drive goes under HOME, none into the working folder.
TEST_F(FirstStart, ARelativeDataHomeIsIgnored)
{
    setenv("HOME", (root_ / "home").c_str(), 1);
    fs::create_directories(root_ / "work");
    const fs::path cwd = fs::current_path();
    fs::current_path(root_ / "work");
    setenv("XDG_DATA_HOME", "data", 1);
    Files::CreateDefaultDriveOnFirstStart();
    const int code = CreateDataFile();
    fs::current_path(cwd);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_empty(root_ / "work"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "home/.local/share/plimsoria/drive_c/plimsoria/Datensatz.txt"));
}

}  // namespace
