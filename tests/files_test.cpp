/*
 * Checks the Files functions against real files, and the UTF-8 decoder on its own. The fixture
 * points PLIMSORIA_DRIVE_C at a directory inside a temporary folder; a test then lays out files
 * there, calls Files with a Windows path and compares the returned code, the handle and what is
 * left on disk. Tables of cases give a row its own directory or drive, so that leftovers of one
 * row cannot decide the next. The environment, the current directory and the descriptor limit
 * belong to the whole process, so the tests must not run side by side in threads and have to put
 * back what they change.
 */
#include "Files.h"
#include "Win1252.h"
#include "support/FilesOnDisk.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The spelling matters: tests put names such as DATENSATZ.TXT on disk and ask for this one, so
// changing its case here changes which rows count as an exact match.
constexpr char DataPath[] = "c:\\plimsoria\\Datensatz.txt";

void WriteBytes(const fs::path& path, std::size_t count, char fill = 'x')
{
    // The count comes first. Swapped arguments would still compile, and 'x' would then be taken as
    // a length of 120.
    WriteAll(path, std::string(count, fill));
}

// Every entry below root with its size, to see that a failed call changed nothing.
std::map<std::string, std::uintmax_t> Snapshot(const fs::path& root)
{
    // Sorted by path, so two snapshots compare equal whatever order the directory iteration
    // delivers.
    std::map<std::string, std::uintmax_t> entries;
    // Some rows remove the drive itself; the iterator would throw on a missing root, so that case
    // gives an empty map.
    if (!fs::exists(root))
        return entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::error_code ec;
        // The size comes from the file's metadata, so a file with no permissions at all can be
        // measured too. Directories and devices count as 0. Links are followed here: a link to a
        // file of 1 byte is entered with 1.
        entries[e.path().string()] = e.is_regular_file(ec) ? e.file_size(ec) : 0;
    }
    return entries;
}

// Holds one temporary drive c: per test. GoogleTest builds a new object for each test, so the
// members are constructed before SetUp changes the environment and destroyed after TearDown.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only drive_c/plimsoria is made. Tests that need a different spelling or a link in its
        // place remove it first, which works because it is still empty.
        drive_ = root_ / "drive_c";
        fs::create_directories(drive_ / "plimsoria");
        setenv("PLIMSORIA_DRIVE_C", drive_.c_str(), 1);
        // Remembered because a test may move into the temporary folder.
        cwd_ = fs::current_path();
    }

    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time folder_ goes away.
    void TearDown() override { fs::current_path(cwd_); }

    // A fresh drive c: of its own for one row of a table.
    fs::path UseDrive(const std::string& name)
    {
        // The directory comes without a plimsoria in it, and drive_ keeps naming the one from
        // SetUp. A caller must therefore build its files below the returned path.
        const fs::path drive = root_ / name;
        fs::create_directories(drive);
        setenv("PLIMSORIA_DRIVE_C", drive.c_str(), 1);
        return drive;
    }

    // Tests set and unset these three variables freely and do not restore them by hand, so a
    // further variable changed by a test needs a member here as well.
    ScopedEnv savedDrive_{"PLIMSORIA_DRIVE_C"};
    ScopedEnv savedXdg_{"XDG_DATA_HOME"};
    ScopedEnv savedHome_{"HOME"};
    const TempFolder folder_{"files_test"};
    // A reference into folder_, so it has to be declared after it: members are initialised in the
    // order of declaration.
    const fs::path& root_ = folder_.Path();
    fs::path drive_, cwd_;
};

// --- Drive c: ---------------------------------------------------------------------------

TEST_F(FilesTest, DriveCIsTheDirectoryTheEnvironmentNames)
{
    EXPECT_EQ(Files::DriveCRoot(), drive_.string());
    std::string host;
    ASSERT_EQ(Files::ResolvePath(DataPath, host), 0);
    EXPECT_EQ(host, (drive_ / "plimsoria" / "Datensatz.txt").string());
    // The drive letter is matched without case as well: C: and c: lead to the same host path.
    ASSERT_EQ(Files::ResolvePath("C:\\plimsoria\\Datensatz.txt", host), 0);
    EXPECT_EQ(host, (drive_ / "plimsoria" / "Datensatz.txt").string());
}

TEST_F(FilesTest, DriveCFallsBackToXdgDataHomeThenHome)
{
    // SetUp has set this variable and it takes precedence, so it must go before the fallbacks can
    // show. The directory root_/xdg is never created: the root is worked out from the variables
    // without having to exist.
    unsetenv("PLIMSORIA_DRIVE_C");
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    EXPECT_EQ(Files::DriveCRoot(), (root_ / "xdg/plimsoria/drive_c").string());

    // Set ahead of the loop, so that each row that rejects XDG_DATA_HOME lands in a known place.
    setenv("HOME", (root_ / "home").c_str(), 1);
    // A relative one is ignored, as the XDG base directory rule says.
    for (const std::optional<std::string>& xdg : {std::optional<std::string>(""), std::optional<std::string>(),
                                                 std::optional<std::string>("daten/xdg")}) {
        // The test for an unset value stands first because reading *xdg from an empty optional is
        // undefined.
        SCOPED_TRACE(!xdg ? "XDG_DATA_HOME unset" : "XDG_DATA_HOME \"" + *xdg + "\"");
        if (xdg)
            setenv("XDG_DATA_HOME", xdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Files::DriveCRoot(), (root_ / "home/.local/share/plimsoria/drive_c").string());
    }
    // HOME set but empty names no home: the user's home from the user database.
    setenv("HOME", "", 1);
    // The expected path is built from the running user's own entry, so this line needs that user
    // to be listed in the user database.
    EXPECT_EQ(Files::DriveCRoot(), std::string(getpwuid(getuid())->pw_dir) + "/.local/share/plimsoria/drive_c");
    setenv("HOME", (root_ / "home").c_str(), 1);

    // The loop has left XDG_DATA_HOME at the relative daten/xdg, so this lookup of a real file
    // also goes through HOME.
    const fs::path fallback = root_ / "home/.local/share/plimsoria/drive_c";
    fs::create_directories(fallback / "plimsoria");
    WriteBytes(fallback / "plimsoria" / "Datensatz.txt", 7);
    EXPECT_TRUE(Files::FileExists(DataPath));
}

// --- Names without regard to case --------------------------------------------------------

TEST_F(FilesTest, ComponentsMatchExactFirstThenFirstInByteOrder)
{
    // Each row creates the onDisk names in an empty directory, resolves given and compares the
    // last component with expected. With no match, expected is the given name turned into UTF-8.
    struct Case {
        const char* what;
        std::vector<std::string> onDisk;  // file names as bytes on disk
        std::string given;                // Windows-1252
        std::string expected;             // the name used on disk
    };
    // Capital and small letters mostly lie 0x20 apart, and so do some signs: ` is 0x60 and @ is
    // 0x40, 0xF7 and 0xD7 are the division and multiplication signs. A folding range one too wide
    // would match them. In byte order DATENSATZ.txt comes before DatenSatz.TXT, since A is 0x41
    // and a is 0x61. Literals are split where a hex digit follows, as in "\xDF" "e.txt", because
    // the escape would otherwise swallow the e.
    const Case cases[] = {
        {"exact spelling wins", {"DATENSATZ.TXT", "Datensatz.txt", "datensatz.txt"}, "Datensatz.txt",
         "Datensatz.txt"},
        {"first in byte order", {"datensatz.txt", "DatenSatz.TXT", "DATENSATZ.txt"}, "Datensatz.txt",
         "DATENSATZ.txt"},
        {"none there: as written", {"other.txt"}, "Datensatz.txt", "Datensatz.txt"},
        {"umlaut, UTF-8 on disk", {"\xC3\x84PFEL.TXT"}, "\xE4pfel.txt", "\xC3\x84PFEL.TXT"},
        {"umlaut, Windows-1252 on disk", {"\xC4PFEL.TXT"}, "\xE4pfel.txt", "\xC4PFEL.TXT"},
        {"S caron from 0x80..0x9F", {"\xC5\xA0UMA"}, "\x9A" "uma", "\xC5\xA0UMA"},
        {"Y diaeresis pairs with 0xFF", {"\xC5\xB8"}, "\xFF", "\xC5\xB8"},
        {"signs are no letters", {"a\xC3\x97" "b"}, "a\xF7" "b", "a\xC3\xB7" "b"},
        {"new name in UTF-8", {}, "Gr\xFC\xDF" "e.txt", "Gr\xC3\xBC\xC3\x9F" "e.txt"},
        // The first byte of 0x80..0x9F, and the first and last letter of every folding range,
        // each beside the sign just outside it.
        {"euro sign, byte 0x80", {"\xE2\x82\xAC" "URO"}, "\x80" "uro", "\xE2\x82\xAC" "URO"},
        {"Y diaeresis, byte 0x9F", {"\xC3\xBF"}, "\x9F", "\xC3\xBF"},
        {"A and Z", {"AZ"}, "az", "AZ"},
        {"@ before A is no letter", {"@"}, "`", "`"},
        {"[ after Z is no letter", {"["}, "{", "{"},
        {"A grave, 0xC0", {"\xC3\x80"}, "\xE0", "\xC3\x80"},
        {"inverted question mark before it", {"\xC2\xBF"}, "\xDF", "\xC3\x9F"},
        {"O diaeresis before the multiplication sign", {"\xC3\x96"}, "\xF6", "\xC3\x96"},
        {"O stroke after it", {"\xC3\x98"}, "\xF8", "\xC3\x98"},
        {"thorn, 0xDE", {"\xC3\x9E"}, "\xFE", "\xC3\x9E"},
        {"sharp s after it has no capital", {"\xC3\x9F"}, "\xFF", "\xC3\xBF"},
        {"OE ligature", {"\xC5\x92"}, "\x9C", "\xC5\x92"},
        {"Z caron", {"\xC5\xBD"}, "\x9E", "\xC5\xBD"},
        // Names that only look like UTF-8 are read in the code page, never as the letter
        // their overlong form or encoded surrogate would stand for.
        {"overlong A is no A", {"\xC1\x81"}, "a", "a"},
        {"overlong A read in the code page", {"\xC1\x81"}, "\xE1\x81", "\xC1\x81"},
        {"encoded surrogate read in the code page", {"\xED\xA0\x80"}, "\xED\xA0\x80", "\xED\xA0\x80"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "case" + std::to_string(++n);
        // A directory per row keeps the names of earlier rows out of the search.
        fs::create_directory(drive_ / dir);
        // Several names that differ only in case, and names that are not UTF-8, need a host file
        // system that keeps them as plain distinct bytes.
        for (const std::string& name : c.onDisk)
            WriteBytes(drive_ / dir / name, 3);
        std::string host;
        // Resolving returns 0 even when no such file exists, since a name about to be created
        // needs a host path too.
        ASSERT_EQ(Files::ResolvePath("c:\\" + dir + "\\" + c.given, host), 0);
        EXPECT_EQ(host, (drive_ / dir / c.expected).string());
    }
}

// The decoder of names on disk takes each character in its shortest form only, and no
// surrogate: everything else is no UTF-8.
TEST(FileNameDecoder, TakesShortestFormsAndRefusesOverlongFormsAndSurrogates)
{
    // An empty characters means that the bytes are refused as a whole, which differs from decoding
    // to an empty string.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::u32string> characters;
    };
    // The rows sit on both sides of each limit. C0 AF carries the bits of 0x2F, the slash, which
    // fits in one byte; E0 9F BF gives 0x7FF, which fits in two; F0 8F BF BF gives 0xFFFF, which
    // fits in three. ED A0 80 would be 0xD800, the first surrogate. The last row shows that one
    // bad sequence refuses the entire name.
    const Case cases[] = {
        {"smallest of two bytes", "\xC2\x80", U"\u0080"},
        {"overlong slash in two bytes", "\xC0\xAF", std::nullopt},
        {"overlong of two bytes, largest", "\xC1\xBF", std::nullopt},
        {"smallest of three bytes", "\xE0\xA0\x80", U"\u0800"},
        {"overlong slash in three bytes", "\xE0\x80\xAF", std::nullopt},
        {"overlong of three bytes, largest", "\xE0\x9F\xBF", std::nullopt},
        {"smallest of four bytes", "\xF0\x90\x80\x80", U"\U00010000"},
        {"overlong slash in four bytes", "\xF0\x80\x80\xAF", std::nullopt},
        {"overlong of four bytes, largest", "\xF0\x8F\xBF\xBF", std::nullopt},
        {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF"},
        {"first high surrogate", "\xED\xA0\x80", std::nullopt},
        {"last low surrogate", "\xED\xBF\xBF", std::nullopt},
        {"surrogate pair as two characters", "\xED\xA0\xBD\xED\xB8\x80", std::nullopt},
        {"first after the surrogates", "\xEE\x80\x80", U"\uE000"},
        {"last character", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"beyond the last character", "\xF4\x90\x80\x80", std::nullopt},
        {"overlong within a name", "Daten\xC0\xAE" "txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Win1252::DecodeUtf8(c.bytes), c.characters);
    }
}

TEST_F(FilesTest, DirectoriesMatchTheSameWay)
{
    // The exact spelling would win, so it has to go before the other two can compete. PLIMSORIA
    // then comes first, because L is 0x4C and l is 0x6C.
    fs::remove(drive_ / "plimsoria");
    fs::create_directories(drive_ / "Plimsoria");
    fs::create_directories(drive_ / "PLIMSORIA");
    WriteBytes(drive_ / "PLIMSORIA" / "DATENSATZ.TXT", 5);
    std::string host;
    ASSERT_EQ(Files::ResolvePath(DataPath, host), 0);
    EXPECT_EQ(host, (drive_ / "PLIMSORIA" / "DATENSATZ.TXT").string());
    EXPECT_TRUE(Files::FileExists(DataPath));
}

TEST_F(FilesTest, DirectoriesAreFoundThroughLinks)
{
    // Makes room for the link, which takes the same name.
    fs::remove(drive_ / "plimsoria");
    fs::create_directories(root_ / "elsewhere" / "Ordner");
    fs::create_directory_symlink(root_ / "elsewhere", drive_ / "plimsoria");
    WriteBytes(root_ / "elsewhere" / "Ordner" / "Datensatz.txt", 6);
    std::string host;
    // Both directories are asked for in another case: Plimsoria matches the link plimsoria, and
    // ordner matches Ordner behind it.
    ASSERT_EQ(Files::ResolvePath("c:\\Plimsoria\\ordner\\Datensatz.txt", host), 0);
    EXPECT_EQ(host, (root_ / "elsewhere" / "Ordner" / "Datensatz.txt").string());  // no link left on the way
    EXPECT_TRUE(Files::FileExists("c:\\plimsoria\\Ordner\\DATENSATZ.TXT"));
}

TEST_F(FilesTest, BareNameMeansTheCurrentDirectory)
{
    fs::create_directory(root_ / "work");
    fs::current_path(root_ / "work");
    // Nothing of that name is in the working directory yet, so the later success must come from
    // the file written next.
    EXPECT_FALSE(Files::FileExists("Datensatz.txt"));

    WriteBytes(root_ / "work" / "DATENSATZ.TXT", 4, 'w');
    std::string host;
    ASSERT_EQ(Files::ResolvePath("Datensatz.txt", host), 0);
    // The result stays a bare relative name, so it is good only as long as the current directory
    // does not change.
    EXPECT_EQ(host, "DATENSATZ.TXT");
    EXPECT_TRUE(Files::FileExists("Datensatz.txt"));

    int handle = Files::NoHandle;
    ASSERT_EQ(Files::OpenShared("Datensatz.txt", handle), 0);
    char bytes[4];
    EXPECT_EQ(Files::ReadAt(handle, 0, bytes, 4), 0);
    // The buffer has no terminating zero, so the length must be given. The fill 'w' shows that the
    // bytes come from this very file.
    EXPECT_EQ(std::string(bytes, 4), "wwww");
    EXPECT_EQ(Files::Close(handle), 0);
}

// As many links in a row at the data file as the kernel follows, and not one more.
TEST_F(FilesTest, AChainOfFortyLinksIsFollowedAndOfFortyOneIsNot)
{
    const fs::path folder = drive_ / "plimsoria";
    WriteBytes(folder / "echt.txt", 3);
    for (const int count : {40, 41}) {
        SCOPED_TRACE(std::to_string(count) + " links");
        // The links of the previous round must go, as creating a link over an existing name
        // throws. echt.txt is a regular file and stays.
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_symlink())
                fs::remove(e.path());
        // For a count of 40 the chain runs Datensatz.txt, glied2, glied3 and so on to glied40,
        // which points at echt.txt: 40 links in all. The targets are relative and are looked up in
        // the folder that holds the link.
        for (int k = 1; k <= count; ++k)
            fs::create_symlink(k == count ? "echt.txt" : "glied" + std::to_string(k + 1),
                               folder / (k == 1 ? std::string("Datensatz.txt") : "glied" + std::to_string(k)));
        int handle = Files::NoHandle;
        const int code = Files::OpenShared(DataPath, handle);
        // ELOOP has no Windows code of its own here and comes back as the plain errno value.
        EXPECT_EQ(code, count == 40 ? 0 : ELOOP);
        if (code == 0)
            Files::Close(handle);
    }
}

TEST_F(FilesTest, ExistenceTestCountsFilesNotDirectories)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // given the drive's plimsoria directory
        bool exists;
    };
    // The device row shows that whatever the name leads to counts unless it is a directory; it
    // need not be a regular file.
    const Case cases[] = {
        {"file", [](const fs::path& p) { WriteBytes(p / "Datensatz.txt", 0); }, true},
        {"file spelt otherwise", [](const fs::path& p) { WriteBytes(p / "datensatz.TXT", 0); }, true},
        {"device behind a link", [](const fs::path& p) { fs::create_symlink("/dev/full", p / "Datensatz.txt"); },
         true},
        {"directory", [](const fs::path& p) { fs::create_directory(p / "Datensatz.txt"); }, false},
        {"nothing", [](const fs::path&) {}, false},
        {"no plimsoria", [](const fs::path& p) { fs::remove(p); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path drive = UseDrive("exists" + std::to_string(++n));
        fs::create_directory(drive / "plimsoria");
        c.make(drive / "plimsoria");
        EXPECT_EQ(Files::FileExists(DataPath), c.exists);
    }
}

// --- Failure codes on real files ---------------------------------------------------------

TEST_F(FilesTest, OpeningFailsWithTheWindowsCodes)
{
    // The drive handed to make exists but is empty, so each row also decides whether there is a
    // plimsoria directory.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // given the row's drive c:
        const char* path;
        int openCode;
        int createCode;
    };
    // The inner lambda copies mode, since it is called long after withMode has returned. The
    // permissions are set last: with none, the bytes could no longer be written by an ordinary
    // user.
    const auto withMode = [](fs::perms mode) {
        return [mode](const fs::path& d) {
            fs::create_directory(d / "plimsoria");
            WriteBytes(d / "plimsoria" / "Datensatz.txt", 220);
            fs::permissions(d / "plimsoria" / "Datensatz.txt", mode);
        };
    };
    // Code 2 means that only the file is missing, which creating cures; code 3 means that the way
    // to it fails, which creating does not. The 0444 row expects 5 for root as well, although the
    // kernel would let root write, so the answer has to rest on the mode bits and not on the
    // opening alone.
    const Case cases[] = {
        {"file missing", [](const fs::path& d) { fs::create_directory(d / "plimsoria"); }, DataPath, 2, 0},
        {"directory missing", [](const fs::path&) {}, DataPath, 3, 3},
        {"directory is a file", [](const fs::path& d) { WriteBytes(d / "plimsoria", 1); }, DataPath, 3, 3},
        {"drive c: missing", [](const fs::path& d) { fs::remove(d); }, DataPath, 3, 3},
        {"drive c: missing, a file in its root", [](const fs::path& d) { fs::remove(d); },
         "c:\\Datensatz.txt", 3, 3},
        {"directory is a link to a file",
         [](const fs::path& d) {
             WriteBytes(d / "ziel", 1);
             fs::create_symlink(d / "ziel", d / "plimsoria");
         },
         DataPath, 3, 3},
        {"other drive", [](const fs::path& d) { fs::create_directory(d / "plimsoria"); },
         "d:\\plimsoria\\Datensatz.txt", 3, 3},
        {"read-only 0444", withMode(fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read),
         DataPath, 5, 5},
        {"no permissions at all", withMode(fs::perms::none), DataPath, 5, 5},
        // A write bit for the group is a write bit: root may write, the owner alone may not.
        {"only the group may write 0464",
         withMode(fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write | fs::perms::others_read),
         DataPath, ::geteuid() == 0 ? 0 : 5, ::geteuid() == 0 ? 0 : 5},
        {"name is a directory",
         [](const fs::path& d) { fs::create_directories(d / "plimsoria" / "Datensatz.txt"); }, DataPath, 5, 5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool create : {false, true}) {
            SCOPED_TRACE(create ? "CreateShared" : "OpenShared");
            // The number grows for each call and not only for each row, since a successful
            // creation changes the drive and the other function must start from an untouched one.
            const fs::path drive = UseDrive("codes" + std::to_string(++n));
            c.make(drive);
            const auto before = Snapshot(drive);
            // A value other than NoHandle, so that the check below proves a failed call resets the
            // handle.
            int handle = 1234;
            const int code = create ? Files::CreateShared(c.path, handle) : Files::OpenShared(c.path, handle);
            EXPECT_EQ(code, create ? c.createCode : c.openCode);
            if (code != 0) {
                EXPECT_EQ(handle, Files::NoHandle);
                EXPECT_EQ(Snapshot(drive), before);  // nothing created, nothing cut
            } else {
                EXPECT_EQ(Files::Close(handle), 0);
            }
        }
    }
}

TEST_F(FilesTest, TooManyOpenFilesIsCode4)
{
    WriteBytes(drive_ / "plimsoria" / "Datensatz.txt", 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The kernel hands out the lowest free descriptor, so all below next are in use. If next is 5,
    // a limit of 5 allows only 0 to 4, and the following opening fails with EMFILE.
    const int next = open("/dev/null", O_RDONLY);
    ASSERT_GE(next, 0);
    close(next);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard one stays, so an ordinary user can raise the soft
    // limit again.
    tight.rlim_cur = static_cast<rlim_t>(next);  // no descriptor from next on
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    int handle = Files::NoHandle;
    const int code = Files::OpenShared(DataPath, handle);
    // Restored before the expectations, so that neither a failure report nor a later test runs
    // short of descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(handle, Files::NoHandle);
}

TEST_F(FilesTest, ShortReadIs100)
{
    const fs::path file = drive_ / "plimsoria" / "Datensatz.txt";
    // 130 bytes are one full block of 110 and 20 more, so the second read starts inside the file
    // but cannot be filled. Such a partial read is reported as a failure, just like one at the
    // very end.
    WriteBytes(file, 130);
    int handle = Files::NoHandle;
    ASSERT_EQ(Files::OpenShared(DataPath, handle), 0);
    char bytes[110];
    EXPECT_EQ(Files::ReadAt(handle, 0, bytes, 110), 0);
    EXPECT_EQ(Files::ReadAt(handle, 110, bytes, 110), 100);  // 20 bytes left
    EXPECT_EQ(Files::ReadAt(handle, 130, bytes, 110), 100);  // none left
    EXPECT_EQ(Files::Close(handle), 0);
}

TEST_F(FilesTest, FullDeviceIs101)
{
    // On Linux /dev/full opens normally and fails each write with ENOSPC, which gives a full disk
    // without filling one.
    fs::create_symlink("/dev/full", drive_ / "plimsoria" / "Datensatz.txt");
    int handle = Files::NoHandle;
    ASSERT_EQ(Files::CreateShared(DataPath, handle), 0);
    const char bytes[110] = {};
    EXPECT_EQ(Files::WriteAt(handle, 0, bytes, sizeof bytes), 101);
    EXPECT_EQ(Files::Close(handle), 0);
}

// An offset that a file cannot reach (past the largest signed one, or one that the host
// would read as negative) is refused as reading past the end and as a full disk, and the
// file is left as it was.
TEST_F(FilesTest, OffsetsBeyondTheLargestAre100And101)
{
    const fs::path file = drive_ / "plimsoria" / "Datensatz.txt";
    WriteBytes(file, 130);
    int handle = Files::NoHandle;
    ASSERT_EQ(Files::OpenShared(DataPath, handle), 0);
    // This is 2^63 - 1. One more turns into the smallest negative number when taken as a signed
    // 64-bit offset, and the largest unsigned value turns into -1. At Largest itself, a single
    // byte would already end past the limit.
    constexpr std::uint64_t Largest = std::numeric_limits<std::int64_t>::max();
    for (const std::uint64_t offset : {Largest, Largest + 1, std::numeric_limits<std::uint64_t>::max()}) {
        SCOPED_TRACE(offset);
        char bytes[1] = {};
        EXPECT_EQ(Files::ReadAt(handle, offset, bytes, sizeof bytes), 100);
        EXPECT_EQ(Files::WriteAt(handle, offset, bytes, sizeof bytes), 101);
    }
    EXPECT_EQ(Files::Close(handle), 0);
    EXPECT_EQ(fs::file_size(file), 130u);
}

TEST_F(FilesTest, OperationsWithoutAnOpenFileAre103)
{
    // The buffer and its size are valid, so the handle alone can be the cause of the code.
    char bytes[110] = {};
    std::uint64_t size = 0;
    EXPECT_EQ(Files::ReadAt(Files::NoHandle, 0, bytes, sizeof bytes), 103);
    EXPECT_EQ(Files::WriteAt(Files::NoHandle, 0, bytes, sizeof bytes), 103);
    EXPECT_EQ(Files::SizeOf(Files::NoHandle, size), 103);
    // Closing NoHandle is an error and not a silent no-op, so callers have to know whether they
    // hold an open file.
    EXPECT_EQ(Files::Close(Files::NoHandle), 103);
}

TEST_F(FilesTest, ErrnoMapsToWindowsCodes)
{
    // EPIPE stands for the values without a Windows code, which pass through unchanged. ENOENT
    // gives 2 here, so this mapping alone cannot tell a missing directory, code 3, from a missing
    // file.
    const std::pair<int, int> cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},    {EACCES, 5},   {EPERM, 5},
        {EROFS, 5},    {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101}, {EPIPE, EPIPE},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(Files::CodeFromErrno(error), code) << "errno " << error;
}

// --- Creating, sharing, sizes -------------------------------------------------------------

TEST_F(FilesTest, CreateCutsTheFileThatMatchesWithoutCase)
{
    const fs::path file = drive_ / "plimsoria" / "DATENSATZ.TXT";
    WriteBytes(file, 220);
    int handle = Files::NoHandle;
    ASSERT_EQ(Files::CreateShared(DataPath, handle), 0);
    // Starts at 99 so that the 0 below must have been written by SizeOf.
    std::uint64_t size = 99;
    EXPECT_EQ(Files::SizeOf(handle, size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Files::Close(handle), 0);
    EXPECT_EQ(fs::file_size(file), 0u);
    // The existing spelling is reused; a second file beside it would mean that creating had
    // skipped the search without case.
    EXPECT_FALSE(fs::exists(drive_ / "plimsoria" / "Datensatz.txt"));
}

TEST_F(FilesTest, TwoOpeningsShareTheFile)
{
    int writer = Files::NoHandle;
    int reader = Files::NoHandle;
    ASSERT_EQ(Files::CreateShared(DataPath, writer), 0);
    ASSERT_EQ(Files::OpenShared(DataPath, reader), 0);

    const std::string record(110, 'r');
    // Writing at 110 into an empty file leaves a gap before the record, and the size becomes 110 +
    // 110 = 220. The reader must see this while the writer is still open.
    ASSERT_EQ(Files::WriteAt(writer, 110, record.data(), record.size()), 0);
    std::uint64_t size = 0;
    EXPECT_EQ(Files::SizeOf(reader, size), 0);
    EXPECT_EQ(size, 220u);
    char bytes[110];
    ASSERT_EQ(Files::ReadAt(reader, 110, bytes, sizeof bytes), 0);
    EXPECT_EQ(std::string(bytes, sizeof bytes), record);

    // A second creation cuts the file under the first opening.
    int again = Files::NoHandle;
    ASSERT_EQ(Files::CreateShared(DataPath, again), 0);
    // The reader sees the size drop to 0, so creating cuts the same file in place. A new file put
    // under the old name would leave the reader with 220 bytes.
    EXPECT_EQ(Files::SizeOf(reader, size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Files::Close(again), 0);
    EXPECT_EQ(Files::Close(reader), 0);
    EXPECT_EQ(Files::Close(writer), 0);
    // Read after all three are closed, to show that no closing brings the earlier record back.
    EXPECT_EQ(ReadAll(drive_ / "plimsoria" / "Datensatz.txt"), "");
}

}  // namespace
