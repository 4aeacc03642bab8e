// The first start on the default drive c: makes that drive with its folder "plimsoria",
// once; a named drive or one that exists is never touched.
#include "Files.h"
#include "FirstStart.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
        std::string pattern = (fs::temp_directory_path() / "first_start_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        unsetenv("PLIMSORIA_DRIVE_C");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path DefaultDrive() const { return root_ / "data/plimsoria/drive_c"; }

    ScopedEnv savedDrive_{"PLIMSORIA_DRIVE_C"};
    ScopedEnv savedXdg_{"XDG_DATA_HOME"};
    ScopedEnv savedHome_{"HOME"};
    fs::path root_;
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
             std::ofstream(root / "data/plimsoria/drive_c") << "x";
         }},
        {"a link where the default drive would be, to nowhere",
         [](const fs::path& root) {
             fs::create_directories(root / "data/plimsoria");
             fs::create_symlink(root / "nowhere", root / "data/plimsoria/drive_c");
         }},
        {"a data folder under a file",
         [](const fs::path& root) {
             std::ofstream(root / "file") << "x";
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
        std::vector<pid_t> children;
        for (int i = 0; i < 8; ++i) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                char byte;
                close(go[1]);
                (void)!read(go[0], &byte, 1);  // all start when the pipe closes
                Files::CreateDefaultDriveOnFirstStart();
                const bool whole = fs::is_directory(DefaultDrive() / "plimsoria");
                _exit(whole ? 0 : 1);
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        EXPECT_EQ(Entries(root_ / "data/plimsoria"),
                  (std::map<std::string, bool>{{"drive_c", true}, {"drive_c/plimsoria", true}}))
            << "round " << round;
    }
}

}  // namespace
