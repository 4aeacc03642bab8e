// Symbolic links at the data file's name that another user of the machine planted: they are
// followed only where the kernel's protected-links rule would follow them; anywhere else
// loading and saving are refused and nothing is written, neither the link's target nor the
// folder.
#include "ArticleFile.h"
#include "support/ArticleFileChecks.h"
#include "support/FilesOnDisk.h"
#include "support/RecordBytes.h"
#include "support/SecondUser.h"
#include "support/TempDrive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
    {"the second user's link in a folder of that user",
     [](const TempDrive& d, const fs::path& target) {
         return ::chown(d.Folder().c_str(), SecondUserId(), static_cast<gid_t>(-1)) == 0
                && PlantLinkAsSecondUser(target, d.DataFile());
     },
     true},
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
            // A drive that everybody may enter, its data folder open to all for writing; no
            // sticky bit, so the kernel's own protection of such folders stays out of it.
            TempDrive drive;
            fs::permissions(drive.Root(), static_cast<fs::perms>(0755));
            fs::permissions(drive.Folder(), static_cast<fs::perms>(0777));
            const fs::path target = drive.Root() / ".profile";
            std::ofstream(target, std::ios::binary) << Secret;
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

}  // namespace
