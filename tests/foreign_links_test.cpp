// Symbolic links at the data file's name that another user of the machine planted: they are
// followed only where the kernel's protected-links rule would follow them; anywhere else
// loading and saving are refused and nothing is written, neither the link's target nor the
// folder.
#include "ArticleFile.h"
#include "Files.h"
#include "support/ArticleFileChecks.h"
#include "support/ChildProcess.h"
#include "support/FilesOnDisk.h"
#include "support/RecordBytes.h"
#include "support/ScopedEnv.h"
#include "support/SecondUser.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <csignal>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Secret = "export PATH=/usr/bin\n";  // root's file that a link points to

std::string HundredRecordsBytes()
{
    std::string bytes;
    for (int k = 1; k <= 100; ++k)
        bytes += Bytes(Article(std::to_string(k), "Artikel", "0.5"));
    return bytes;
}

enum class Operation { Load, CreateEmpty, Save };

// The operation on the data file; the code of the first failure, 0 when all went well.
int Perform(Operation operation)
{
    ArticleFile file;
    switch (operation) {
    case Operation::Load: file.OpenExisting(); break;
    case Operation::CreateEmpty: file.CreateEmpty(); break;
    case Operation::Save: file.CreateReplacement(); break;
    }
    if (const int code = CodeOf(file); code != 0)
        return code;
    if (operation == Operation::Save)
        for (int k = 1; k <= 100; ++k)
            file.WriteRecord(Article(std::to_string(k), "Artikel", "0.5"));
    file.CloseFile();
    return CodeOf(file);
}

// The target's contents after an operation that followed the link.
std::string AfterFollowing(Operation operation)
{
    switch (operation) {
    case Operation::Load: return Secret;
    case Operation::CreateEmpty: return "";
    case Operation::Save: return HundredRecordsBytes();
    }
    return {};
}

struct Case {
    const char* name;
    // Makes the links at the data file's name, given the drive and the file they lead to.
    bool (*plant)(const TempDrive&, const fs::path& target);
    bool followed;
};

const Case Cases[] = {
    {"the second user's link in root's folder",
     [](const TempDrive& d, const fs::path& target) { return PlantLinkAsSecondUser(target, d.DataFile()); },
     false},
    {"the second user's link to a device",
     [](const TempDrive& d, const fs::path&) { return PlantLinkAsSecondUser("/dev/zero", d.DataFile()); },
     false},
    {"root's link to a link of the second user",
     [](const TempDrive& d, const fs::path& target) {
         fs::create_symlink("Zwischenablage", d.DataFile());
         return PlantLinkAsSecondUser(target, d.Folder() / "Zwischenablage");
     },
     false},
    // The kernel would follow it; but that folder is the second user's to swap.
    {"the second user's link in a folder of that user",
     [](const TempDrive& d, const fs::path& target) {
         return ::chown(d.Folder().c_str(), SecondUserId(), static_cast<gid_t>(-1)) == 0
                && PlantLinkAsSecondUser(target, d.DataFile());
     },
     false},
    {"root's own link", [](const TempDrive& d, const fs::path& target) {
         fs::create_symlink(target, d.DataFile());
         return true;
     },
     true},
};

TEST(ForeignLinks, AreFollowedOnlyAsTheKernelsProtectedLinksRuleWould)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    const std::pair<const char*, Operation> operations[] = {
        {"load", Operation::Load}, {"create empty", Operation::CreateEmpty}, {"save", Operation::Save}};
    for (const Case& c : Cases) {
        for (const auto& [operationName, operation] : operations) {
            SCOPED_TRACE(std::string(c.name) + ", " + operationName);
            // A drive that everybody may enter, its data folder open to all for adding entries,
            // its sticky bit keeping them to their own (this machine's kernel does not protect
            // links there itself).
            TempDrive drive;
            fs::permissions(drive.Root(), static_cast<fs::perms>(0755));
            fs::permissions(drive.Folder(), static_cast<fs::perms>(01777));
            const fs::path target = drive.Root() / ".profile";
            WriteAll(target, Secret);
            ASSERT_TRUE(c.plant(drive, target));
            const std::set<std::string> before = Names(drive.Folder());
            const fs::path firstLink = fs::read_symlink(drive.DataFile());

            const int code = Perform(operation);

            EXPECT_EQ(code, c.followed ? 0 : 5);
            EXPECT_EQ(ReadAll(target), c.followed ? AfterFollowing(operation) : Secret);
            EXPECT_EQ(Names(drive.Folder()), before);
            EXPECT_TRUE(fs::is_symlink(drive.DataFile()));
            EXPECT_EQ(fs::read_symlink(drive.DataFile()), firstLink);
        }
    }
}

// --- Every folder on the way ------------------------------------------------------------

bool Own(const fs::path& path, uid_t user, gid_t group) { return ::lchown(path.c_str(), user, group) == 0; }

void Mode(const fs::path& path, unsigned mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

// A place T that everybody may enter, with T/precious (root's, 0600) that a save must never
// replace and the drive c: T/c, its data folder holding a data file of 100 records.
struct Place {
    fs::path t;
    fs::path Drive() const { return t / "c"; }
    fs::path Folder() const { return t / "c/plimsoria"; }
    fs::path Precious() const { return t / "precious"; }
};

struct FolderCase {
    const char* name;
    bool (*arrange)(const Place&);
    int code;  // of loading and of saving
};

// As root: every setup where a user other than root could swap a folder on the way is refused.
const FolderCase RootCases[] = {
    {"root's own folders", [](const Place&) { return true; }, 0},
    // mkdir -p T/c/plimsoria T/att; chmod 777 T/c; chown nobody T/att; then nobody links
    // T/att/Datensatz.txt to T/precious and swaps T/c/plimsoria for a link to T/att.
    {"nobody's swap in a drive that all may write",
     [](const Place& p) {
         fs::create_directory(p.t / "att");
         Mode(p.Drive(), 0777);
         return Own(p.t / "att", SecondUserId(), static_cast<gid_t>(-1))
                && RunAsSecondUser({"sh", "-c",
                                    "ln -s " + p.Precious().string() + " " + (p.t / "att/Datensatz.txt").string()
                                        + " && mv " + p.Folder().string() + " " + (p.Drive() / "old").string()
                                        + " && ln -s " + (p.t / "att").string() + " " + p.Folder().string()});
     },
     5},
    {"a drive that all may write, nothing swapped yet", [](const Place& p) { Mode(p.Drive(), 0777); return true; },
     5},
    {"a folder above the drive that all may write", [](const Place& p) { Mode(p.t, 0777); return true; }, 5},
    {"a data folder of nobody's", [](const Place& p) { return Own(p.Folder(), SecondUserId(), static_cast<gid_t>(-1)); },
     5},
    {"a data folder that a group root is not in may write",
     [](const Place& p) {
         Mode(p.Folder(), 0775);
         return Own(p.Folder(), 0, SecondUserGroup());
     },
     5},
    {"a data folder that root's own group may write", [](const Place& p) { Mode(p.Folder(), 0775); return true; }, 0},
    {"a sticky drive that all may write", [](const Place& p) { Mode(p.Drive(), 01777); return true; }, 0},
    {"root's link at the data folder, to a folder in one that all may write",
     [](const Place& p) {
         fs::create_directories(p.t / "open/real");
         Mode(p.t / "open", 0777);
         fs::rename(p.Folder() / "Datensatz.txt", p.t / "open/real/Datensatz.txt");
         fs::remove(p.Folder());
         fs::create_directory_symlink(p.t / "open/real", p.Folder());
         return true;
     },
     5},
    {"root's link at the data file, into a folder of nobody's",
     [](const Place& p) {
         fs::create_directory(p.t / "att");
         fs::rename(p.Folder() / "Datensatz.txt", p.t / "att/Datensatz.txt");
         fs::create_symlink(p.t / "att/Datensatz.txt", p.Folder() / "Datensatz.txt");
         return Own(p.t / "att", SecondUserId(), static_cast<gid_t>(-1));
     },
     5},
};

// As nobody: the same rule seen from a user who is not root.
const FolderCase SecondUserCases[] = {
    {"nobody's own folders",
     [](const Place& p) {
         return Own(p.Drive(), SecondUserId(), SecondUserGroup()) && Own(p.Folder(), SecondUserId(), SecondUserGroup())
                && Own(p.Folder() / "Datensatz.txt", SecondUserId(), SecondUserGroup());
     },
     0},
    {"root's link in nobody's data folder, to nobody's file",
     [](const Place& p) {
         fs::rename(p.Folder() / "Datensatz.txt", p.Folder() / "echt.txt");
         fs::create_symlink("echt.txt", p.Folder() / "Datensatz.txt");
         return Own(p.Folder(), SecondUserId(), SecondUserGroup())
                && Own(p.Folder() / "echt.txt", SecondUserId(), SecondUserGroup());
     },
     0},
    // The shared folder of the README: root's, the till users' group's, set-group-ID.
    {"root's data folder that nobody's group may write",
     [](const Place& p) {
         Mode(p.Folder(), 02775);
         Mode(p.Folder() / "Datensatz.txt", 0664);
         return Own(p.Folder(), 0, SecondUserGroup()) && Own(p.Folder() / "Datensatz.txt", 0, SecondUserGroup());
     },
     0},
    {"root's data folder that root's group may write, nobody not in it",
     [](const Place& p) {
         Mode(p.Folder(), 0777 & ~0002);
         Mode(p.Folder() / "Datensatz.txt", 0666);
         return true;
     },
     5},
};

void RunFolderCases(const FolderCase* begin, const FolderCase* end, bool asSecondUser)
{
    for (const FolderCase* c = begin; c != end; ++c) {
        for (const Operation operation : {Operation::Load, Operation::Save}) {
            SCOPED_TRACE(std::string(c->name) + (operation == Operation::Load ? ", load" : ", save"));
            TempDrive scratch;  // a temporary place; the drive is set below
            const Place place{scratch.Root()};
            Mode(place.t, 0755);
            fs::create_directories(place.Folder());
            WriteAll(place.Precious(), Secret);
            Mode(place.Precious(), 0600);
            WriteAll(place.Folder() / "Datensatz.txt", HundredRecordsBytes());
            ScopedEnv drive("PLIMSORIA_DRIVE_C", place.Drive().string());
            ASSERT_TRUE(c->arrange(place));
            const std::set<std::string> before = Names(place.t);

            const int code = asSecondUser ? AsSecondUser([operation] { return Perform(operation); })
                                          : Perform(operation);

            EXPECT_EQ(code, c->code);
            EXPECT_EQ(ReadAll(place.Precious()), Secret);
            EXPECT_EQ(Names(place.t), before);
        }
    }
}

TEST(ForeignFolders, OnTheWayToTheDataFileAreTrustedOnlyWhereNobodyElseCanSwapThem)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    RunFolderCases(std::begin(RootCases), std::end(RootCases), false);
    RunFolderCases(std::begin(SecondUserCases), std::end(SecondUserCases), true);
}

// Another user swaps the data file, their own file in a sticky folder, for their link to root's
// file and back, as fast as they can, while root opens it over and over: a link that comes
// between the check and the opening is refused by the opening itself, never followed.
TEST(ForeignLinks, ALinkSwappedInBetweenCheckAndOpeningIsNotFollowed)
{
    if (!SecondUserAvailable())
        GTEST_SKIP() << "needs root and the user nobody";
    TempDrive drive;
    fs::permissions(drive.Root(), static_cast<fs::perms>(0755));
    fs::permissions(drive.Folder(), static_cast<fs::perms>(01777));
    const fs::path target = drive.Root() / ".profile";
    WriteAll(target, Secret);
    const fs::path folder = drive.Folder();
    const fs::path stop = drive.Root() / "genug";
    ASSERT_TRUE(RunAsSecondUser({"touch", drive.DataFile().string()}));

    ChildProcess swapper([&] {
        return AsSecondUser([&] {
            const std::string data = (folder / "Datensatz.txt").string();
            const std::string link = (folder / "link").string(), file = (folder / "file").string();
            while (::access(stop.c_str(), F_OK) != 0) {
                if (::symlink(target.c_str(), link.c_str()) != 0 || ::rename(link.c_str(), data.c_str()) != 0)
                    return 1;
                WriteAll(file, "");
                if (::rename(file.c_str(), data.c_str()) != 0)
                    return 1;
            }
            return 0;
        });
    });
    for (int k = 0; k < 20000; ++k) {
        int handle = Files::NoHandle;
        if (Files::CreateShared("c:\\plimsoria\\Datensatz.txt", handle) == 0)
            Files::Close(handle);
    }
    WriteAll(stop, "");
    const int status = swapper.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the swaps failed";
    EXPECT_EQ(ReadAll(target), Secret);
}

}  // namespace
