// New contents that replace the data file in one rename: what stays, what goes, who sees what.
#include "ArticleFile.h"
#include "FileReplacement.h"
#include "IoError.h"
#include "support/RecordBytes.h"
#include "support/TempDrive.h"

#include "support/ArticleFileChecks.h"
#include "support/FilesOnDisk.h"
#include "support/SecondUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The writing sequence onto new contents; the code of the first failure, 0 when all went well.
int Save(ArticleFile& file, int first, int count)
{
    file.CreateReplacement();
    if (const int code = CodeOf(file); code != 0)
        return code;
    for (int k = first; k < first + count; ++k) {
        file.WriteRecord(Numbered(k));
        if (const int code = CodeOf(file); code != 0)
            return code;
    }
    file.CloseFile();
    return CodeOf(file);
}

class Replacement : public ::testing::Test {
protected:
    TempDrive drive_;
};

TEST_F(Replacement, NewContentsTakeTheFilesNameAndMode)
{
    struct Case {
        const char* name;
        const char* folder;      // as it lies on disk
        const char* file;        // as it lies on disk; nullptr: no file yet
        unsigned mode;           // of the existing file
        mode_t umask;
        unsigned expectedMode;
        bool asRoot = false;     // only root may write a file whose owner bits refuse it
    };
    const Case cases[] = {
        {"usual file", "plimsoria", "Datensatz.txt", 0644, 022, 0644},
        {"set-id and sticky bits", "plimsoria", "Datensatz.txt", 07754, 022, 07754},
        {"only the group may write: still writable", "plimsoria", "Datensatz.txt", 0464, 022, 0464, true},
        {"narrow bits", "plimsoria", "Datensatz.txt", 0600, 022, 0600},
        {"wide bits beyond the umask", "plimsoria", "Datensatz.txt", 0666, 077, 0666},
        {"names in another case", "PLIMSORIA", "DATENSATZ.TXT", 0640, 022, 0640},
        {"no file yet: the umask decides", "plimsoria", nullptr, 0, 027, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0)
            continue;
        TempDrive drive;
        fs::rename(drive.Folder(), drive.Root() / c.folder);
        const fs::path folder = drive.Root() / c.folder;
        const std::string expectedName = c.file ? c.file : "Datensatz.txt";
        if (c.file) {
            WriteAll(folder / c.file, NumberedRecords(1, 3));
            fs::permissions(folder / c.file, static_cast<fs::perms>(c.mode));
        }
        const mode_t savedUmask = ::umask(c.umask);
        ArticleFile file;
        const int code = Save(file, 10, 100);
        ::umask(savedUmask);

        EXPECT_EQ(code, 0);
        EXPECT_EQ(Names(folder), std::set<std::string>{expectedName});
        EXPECT_EQ(ReadAll(folder / expectedName), NumberedRecords(10, 100));
        EXPECT_EQ(ModeOf(folder / expectedName), c.expectedMode);
    }
}

TEST_F(Replacement, LinkStaysALinkAndItsTargetIsReplaced)
{
    const fs::path elsewhere = drive_.Root() / "elsewhere.bin";
    WriteAll(elsewhere, NumberedRecords(1, 3));
    fs::permissions(elsewhere, static_cast<fs::perms>(0620));
    fs::create_symlink(elsewhere, drive_.DataFile());

    ArticleFile file;
    ASSERT_EQ(Save(file, 20, 100), 0);

    EXPECT_TRUE(fs::is_symlink(drive_.DataFile()));
    EXPECT_EQ(ReadAll(elsewhere), NumberedRecords(20, 100));
    EXPECT_EQ(ModeOf(elsewhere), 0620u);
    EXPECT_EQ(Names(drive_.Root()), (std::set<std::string>{"elsewhere.bin", "plimsoria"}));
}

// A folder reached through a link: the new contents lie beside the file where it really is.
TEST_F(Replacement, FolderThroughALinkKeepsItsLinkAndGetsTheNewContents)
{
    const fs::path elsewhere = drive_.Root() / "elsewhere";
    fs::remove(drive_.Folder());
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, drive_.Folder());
    WriteAll(elsewhere / "Datensatz.txt", NumberedRecords(1, 3));

    ArticleFile file;
    ASSERT_EQ(Save(file, 30, 100), 0);

    EXPECT_TRUE(fs::is_symlink(drive_.Folder()));
    EXPECT_EQ(ReadAll(elsewhere / "Datensatz.txt"), NumberedRecords(30, 100));
    EXPECT_EQ(Names(elsewhere), std::set<std::string>{"Datensatz.txt"});
}

// Refused before anything is written: the folder looks exactly as before.
TEST_F(Replacement, RefusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        void (*prepare)(const TempDrive&);
        int code;
    };
    const Case cases[] = {
        {"read-only file",
         [](const TempDrive& d) {
             d.WriteDataFile(NumberedRecords(1, 3));
             fs::permissions(d.DataFile(), static_cast<fs::perms>(0444));
         },
         5},
        {"missing folder", [](const TempDrive& d) { fs::remove_all(d.Folder()); }, 3},
        {"a folder of the file's name", [](const TempDrive& d) { fs::create_directory(d.DataFile()); },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        c.prepare(drive);
        const bool hadFolder = fs::exists(drive.Folder());
        const std::set<std::string> before = hadFolder ? Names(drive.Folder()) : std::set<std::string>{};
        const std::string bytes = fs::is_regular_file(drive.DataFile()) ? drive.ReadDataFile() : "";

        ArticleFile file;
        file.CreateReplacement();
        EXPECT_EQ(CodeOf(file), c.code);
        EXPECT_FALSE(file.IsOpen());

        ASSERT_EQ(fs::exists(drive.Folder()), hadFolder);
        if (hadFolder) {
            EXPECT_EQ(Names(drive.Folder()), before);
        }
        if (fs::is_regular_file(drive.DataFile())) {
            EXPECT_EQ(drive.ReadDataFile(), bytes);
            EXPECT_EQ(ModeOf(drive.DataFile()), 0444u);
        }
    }
}

// A save that does not reach CloseFile leaves the file whole and no temporary file behind.
TEST_F(Replacement, UnfinishedContentsAreDropped)
{
    struct Case {
        const char* name;
        void (*abandon)(std::unique_ptr<ArticleFile>&);
        std::size_t entriesAfter;  // a new beginning has fresh, empty contents of its own
    };
    const Case cases[] = {
        {"object destroyed", [](std::unique_ptr<ArticleFile>& f) { f.reset(); }, 1},
        {"object reopened for loading", [](std::unique_ptr<ArticleFile>& f) { f->OpenExisting(); }, 1},
        {"new contents begun again", [](std::unique_ptr<ArticleFile>& f) { f->CreateReplacement(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive_.WriteDataFile(NumberedRecords(1, 5));
        auto file = std::make_unique<ArticleFile>();
        file->CreateReplacement();
        ASSERT_EQ(CodeOf(*file), 0);
        for (int k = 1; k <= 40; ++k)
            file->WriteRecord(Numbered(100 + k));
        ASSERT_EQ(CodeOf(*file), 0);
        ASSERT_EQ(Names(drive_.Folder()).size(), 2u);  // the file and its new contents

        c.abandon(file);
        EXPECT_EQ(drive_.ReadDataFile(), NumberedRecords(1, 5));
        EXPECT_EQ(Names(drive_.Folder()).size(), c.entriesAfter);
        EXPECT_TRUE(Names(drive_.Folder()).contains("Datensatz.txt"));
        file.reset();
        EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
    }
}

// Readers see the old contents until the rename and the new ones after it, never a mix.
TEST_F(Replacement, ReadersSeeOldOrNewContentsWhole)
{
    drive_.WriteDataFile(NumberedRecords(1, 100));
    ArticleFile early;  // a till that opened before the save
    early.OpenExisting();
    ASSERT_EQ(CodeOf(early), 0);

    ArticleFile desk;
    desk.CreateReplacement();
    ASSERT_EQ(CodeOf(desk), 0);
    for (int k = 1; k <= 50; ++k)
        desk.WriteRecord(Numbered(500 + k));
    ASSERT_EQ(CodeOf(desk), 0);

    ArticleFile during;  // a till that opens in the middle of the save
    during.OpenExisting();
    ASSERT_EQ(CodeOf(during), 0);
    for (int k = 51; k <= 100; ++k)
        desk.WriteRecord(Numbered(500 + k));
    desk.CloseFile();
    ASSERT_EQ(CodeOf(desk), 0);

    ArticleFile late;
    late.OpenExisting();
    ASSERT_EQ(CodeOf(late), 0);

    struct Reader {
        const char* name;
        ArticleFile* file;
        int firstNumber;
    };
    for (const Reader& r : {Reader{"opened before", &early, 1}, Reader{"opened during", &during, 1},
                            Reader{"opened after", &late, 501}}) {
        SCOPED_TRACE(r.name);
        ArticleRecord record;
        for (const int k : {0, 49, 99}) {
            r.file->SeekRecord(k);
            r.file->ReadRecord(record);
            ASSERT_EQ(CodeOf(*r.file), 0);
            EXPECT_EQ(record.barcode.Text(), std::to_string(r.firstNumber + k));
        }
        EXPECT_TRUE(r.file->AtEnd());
        r.file->CloseFile();
        EXPECT_EQ(CodeOf(*r.file), 0);
    }
}

// The records of new contents wait in memory; reading or measuring them meanwhile sees
// every one written, also after a seek back and an overwrite.
TEST_F(Replacement, NewContentsReadBackAsWrittenBeforeTheyAreCommitted)
{
    drive_.WriteDataFile(NumberedRecords(1, 3));
    ArticleFile file;
    file.CreateReplacement();
    ASSERT_EQ(CodeOf(file), 0);
    EXPECT_TRUE(file.AtEnd());
    for (int k = 1; k <= 5; ++k)
        file.WriteRecord(Numbered(40 + k));
    ASSERT_EQ(CodeOf(file), 0);

    ArticleRecord record;
    file.SeekRecord(2);
    file.ReadRecord(record);
    ASSERT_EQ(CodeOf(file), 0);
    EXPECT_EQ(record.barcode.Text(), "43");
    EXPECT_FALSE(file.AtEnd());
    file.SeekRecord(1);
    file.WriteRecord(Numbered(99));
    file.SeekRecord(1);
    file.ReadRecord(record);
    ASSERT_EQ(CodeOf(file), 0);
    EXPECT_EQ(record.barcode.Text(), "99");
    file.SeekRecord(5);
    EXPECT_TRUE(file.AtEnd());
    file.WriteRecord(Numbered(46));
    EXPECT_EQ(drive_.ReadDataFile(), NumberedRecords(1, 3));  // the file still as it was
    file.CloseFile();
    ASSERT_EQ(CodeOf(file), 0);

    EXPECT_EQ(drive_.ReadDataFile(), NumberedRecords(41, 1) + Bytes(Numbered(99)) + NumberedRecords(43, 4));
}

// The records go to the disk in one write when the file is closed. A disk that fills part
// of the way through it (a short write, then the refusal) is a full disk there: code 101
// from CloseFile, the old file whole, no temporary file left.
TEST_F(Replacement, DiskFullInTheWriteAtCloseKeepsTheOldFile)
{
    struct Case {
        const char* name;
        bool (*limit)(const TempDrive&);  // false where the machine does not allow it
        void (*lift)(const TempDrive&);
    };
    static rlimit saved;
    const Case cases[] = {
        {"tmpfs of three pages, one of them the old file's",
         [](const TempDrive& d) { return ::mount("tmpfs", d.Folder().c_str(), "tmpfs", 0, "size=12k") == 0; },
         [](const TempDrive& d) { ::umount2(d.Folder().c_str(), MNT_DETACH); }},
        {"file size limit in the middle of a record",
         [](const TempDrive&) {
             std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
             rlimit limit = saved;
             limit.rlim_cur = 5000;
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         [](const TempDrive&) {
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    ::getrlimit(RLIMIT_FSIZE, &saved);
    std::string impossible;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        if (!c.limit(drive)) {
            impossible += std::string(impossible.empty() ? "" : ", ") + c.name;
            continue;
        }
        drive.WriteDataFile(NumberedRecords(1, 3));
        ArticleFile file;
        file.CreateReplacement();
        ASSERT_EQ(CodeOf(file), 0);
        for (int k = 1; k <= 100; ++k)
            file.WriteRecord(Numbered(200 + k));
        const int writeCode = CodeOf(file);
        file.CloseFile();
        const int closeCode = CodeOf(file);
        const std::string bytes = drive.ReadDataFile();
        const std::set<std::string> names = Names(drive.Folder());
        c.lift(drive);

        EXPECT_EQ(writeCode, 0);
        EXPECT_EQ(closeCode, 101);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(bytes, NumberedRecords(1, 3));
        EXPECT_EQ(names, std::set<std::string>{"Datensatz.txt"});
    }
    if (!impossible.empty())
        GTEST_SKIP() << "not possible here: " << impossible;
}

// A device cannot be replaced; it is written in place, and /dev/full refuses as a full disk.
TEST_F(Replacement, DeviceIsWrittenInPlace)
{
    fs::create_symlink("/dev/full", drive_.DataFile());
    ArticleFile file;
    file.CreateReplacement();
    ASSERT_EQ(CodeOf(file), 0);
    file.WriteRecord(Numbered(1));
    EXPECT_EQ(CodeOf(file), 101);
    EXPECT_TRUE(file.IsOpen());
    file.CloseFile();
    EXPECT_EQ(CodeOf(file), 0);
    EXPECT_TRUE(fs::is_symlink(drive_.DataFile()));
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

// New contents refuse an offset that no file can reach as a full disk, as the file itself
// does, before gathering anything; the file stays as it was.
TEST_F(Replacement, OffsetBeyondTheLargestIsAFullDisk)
{
    drive_.WriteDataFile(NumberedRecords(1, 3));
    Files::Replacement r;
    ASSERT_EQ(Files::BeginReplacement(DataFilePath, r), 0);
    const char byte = 'x';
    EXPECT_EQ(Files::WriteReplacement(r, std::numeric_limits<std::uint64_t>::max(), &byte, 1), Files::DiskFull);
    EXPECT_TRUE(r.gathered.empty());
    Files::AbandonReplacement(r);
    EXPECT_EQ(drive_.ReadDataFile(), NumberedRecords(1, 3));
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

// The rename fails when a folder has taken the file's place meanwhile: the new contents go.
TEST_F(Replacement, FailedRenameRemovesTheNewContents)
{
    drive_.WriteDataFile(NumberedRecords(1, 3));
    Files::Replacement r;
    ASSERT_EQ(Files::BeginReplacement(DataFilePath, r), 0);
    const std::string bytes = NumberedRecords(7, 100);
    ASSERT_EQ(Files::WriteAt(r.handle, 0, bytes.data(), bytes.size()), 0);
    fs::remove(drive_.DataFile());
    fs::create_directory(drive_.DataFile());
    WriteAll(drive_.DataFile() / "inhalt", "x");  // not empty, so no rename can replace it

    EXPECT_NE(Files::CommitReplacement(r), 0);
    EXPECT_EQ(r.handle, Files::NoHandle);
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
    EXPECT_EQ(Files::CommitReplacement(r), Files::NotOpen);
    Files::AbandonReplacement(r);  // nothing left to drop
}

}  // namespace

namespace {

// A save killed half-way left its temporary file; the next save clears it away once it is
// provably nobody's: no save holds its lock, and it is older than a few minutes.
TEST_F(Replacement, LeftoversOfKilledSavesAreRemovedByTheNextSave)
{
    struct Case {
        const char* name;
        bool locked;  // a save is still running on it, in whatever process, namespace or host
        bool old;     // last written ten minutes ago
        bool removed;
    };
    const Case cases[] = {
        {"killed long ago", false, true, true},
        {"killed a moment ago, or a save that has just begun", false, false, false},
        {"a long save still running", true, true, false},
        {"a save still running", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        // Another host's save: its process number means nothing here.
        const fs::path temp = drive.Folder() / ".Datensatz.txt.neu-anderswo-1-0";
        WriteAll(temp, "halb");
        const int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (c.locked) {
            ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        }
        if (c.old)
            fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::minutes(10));

        ArticleFile file;
        EXPECT_EQ(Save(file, 1, 100), 0);
        EXPECT_EQ(fs::exists(temp), !c.removed);
        EXPECT_EQ(ReadAll(drive.DataFile()), NumberedRecords(1, 100));
        ::close(fd);
    }
}

}  // namespace

namespace {

timespec AccessTimeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_atim;
}

// Looking through the folder for leftovers is no reading of it that its access time should
// record; a saver who may not say so, not owning the folder, saves all the same.
TEST_F(Replacement, LookingForLeftoversLeavesTheFoldersAccessTimeAlone)
{
    WriteAll(drive_.DataFile(), NumberedRecords(1, 3));
    // Read and written an hour ago: any reading of it now would be recorded.
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, drive_.Folder().c_str(), times, 0), 0);

    ArticleFile file;
    ASSERT_EQ(Save(file, 1, 100), 0);
    EXPECT_EQ(AccessTimeOf(drive_.Folder()).tv_sec, hourAgo.tv_sec);
    EXPECT_EQ(ReadAll(drive_.DataFile()), NumberedRecords(1, 100));
}

// A till user saving into the shop's folder: root's, writable by the group the user is in.
TEST_F(Replacement, ASaverWhoDoesNotOwnTheFolderSaves)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "only root can save as another user";
    fs::permissions(drive_.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_EQ(::chown(drive_.Folder().c_str(), 0, SecondUserGroup()), 0);
    fs::permissions(drive_.Folder(), static_cast<fs::perms>(0770));
    WriteAll(drive_.DataFile(), NumberedRecords(1, 3));
    fs::permissions(drive_.DataFile(), fs::perms::all);

    const int code = AsSecondUser([] {
        ArticleFile file;
        return Save(file, 1, 100);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(drive_.DataFile()), NumberedRecords(1, 100));
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

// A link to nothing gives way to the new file; nothing is made where it pointed.
TEST_F(Replacement, ALinkToNothingGivesWayToANewFile)
{
    for (const char* to : {"fehlt.txt", "nirgends/fehlt.txt"}) {
        SCOPED_TRACE(to);
        fs::remove(drive_.DataFile());
        fs::create_symlink(to, drive_.DataFile());
        ArticleFile file;
        ASSERT_EQ(Save(file, 1, 100), 0);
        EXPECT_FALSE(fs::is_symlink(drive_.DataFile()));
        EXPECT_EQ(ReadAll(drive_.DataFile()), NumberedRecords(1, 100));
        EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
    }
}

// Another user plants links at the temporary names the next saves of this process would take,
// in a data folder open to all (sticky): the save takes a name of its own and writes nothing
// through them.
TEST_F(Replacement, LinksPlantedAtTheNextTemporaryNamesAreNotWrittenThrough)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    fs::permissions(drive_.Root(), static_cast<fs::perms>(0755));
    fs::permissions(drive_.Folder(), static_cast<fs::perms>(01777));
    const fs::path victim = drive_.Root() / "geheim";
    WriteAll(victim, "root only\n");
    fs::permissions(victim, static_cast<fs::perms>(0600));
    WriteAll(drive_.DataFile(), NumberedRecords(1, 3));
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string prefix = ".Datensatz.txt.neu-" + std::string(host) + "-" + std::to_string(getpid()) + "-";
    const fs::path folder = drive_.Folder();
    ASSERT_EQ(AsSecondUser([&] {
                  for (int serial = 0; serial < 200; ++serial)
                      if (symlink(victim.c_str(), (folder / (prefix + std::to_string(serial))).c_str()) != 0)
                          return 1;
                  return 0;
              }),
              0);

    ArticleFile file;
    EXPECT_EQ(Save(file, 1, 100), 0);
    EXPECT_EQ(ReadAll(victim), "root only\n");
    EXPECT_EQ(ModeOf(victim), 0600u);
    EXPECT_FALSE(fs::is_symlink(drive_.DataFile()));
    EXPECT_EQ(ReadAll(drive_.DataFile()), NumberedRecords(1, 100));
    EXPECT_EQ(Names(drive_.Folder()).size(), 201u);  // the links and the data file
}

// A till user of the shop's group may not replace root's file that only root may write.
TEST_F(Replacement, ASaverWhoMayNotWriteTheFileIsRefused)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    fs::permissions(drive_.Root(), static_cast<fs::perms>(0711));
    ASSERT_EQ(::chown(drive_.Folder().c_str(), 0, SecondUserGroup()), 0);
    fs::permissions(drive_.Folder(), static_cast<fs::perms>(0770));
    WriteAll(drive_.DataFile(), NumberedRecords(1, 3));
    fs::permissions(drive_.DataFile(), static_cast<fs::perms>(0644));

    const int code = AsSecondUser([] {
        ArticleFile file;
        return Save(file, 1, 100);
    });
    EXPECT_EQ(code, 5);
    EXPECT_EQ(ReadAll(drive_.DataFile()), NumberedRecords(1, 3));
    EXPECT_EQ(Names(drive_.Folder()), std::set<std::string>{"Datensatz.txt"});
}

}  // namespace
