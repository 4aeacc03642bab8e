#include "FirstStart.h"

#include "Files.h"
#include "TrustedPath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// The folder at path, made where missing (private to the user, as the data folders are), and
// reached by the trust rule; on the way down from the data home it must be unshared too, so
// that nobody else can have planted or later swap what the drive is made in.
bool ReachUnshared(WalkedFolder& folder, const std::string& path, bool open)
{
    const int code = open ? folder.Open(path, 0700) : folder.Enter(path, 0700);
    struct stat st {};
    return code == 0 && ::fstat(folder.Descriptor(), &st) == 0 && UnsharedFolder(st);
}

}  // namespace

void CreateDefaultDriveOnFirstStart()
{
    if (!NamedDriveCRoot().empty())
        return;
    const std::string drive = DefaultDriveCRoot();
    const std::string parent = drive.substr(0, drive.rfind('/'));  // the data home's "plimsoria"
    WalkedFolder folder;
    if (!ReachUnshared(folder, parent.substr(0, parent.rfind('/')), true) || !ReachUnshared(folder, "plimsoria", false))
        return;
    struct stat st {};
    if (::fstatat(folder.Descriptor(), "drive_c", &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return;  // a drive that is there is judged by the file layer, whoever made it

    // Made aside and renamed into place whole, so that the other program starting at the
    // same moment finds either no drive or one with its folder; the loser's copy goes. The
    // folder is nobody else's, so its path names what was walked.
    const std::string made = folder.Path();
    std::string aside = made + "/.drive_c.neu-XXXXXX";
    if (::mkdtemp(aside.data()) == nullptr)
        return;
    const std::string inner = aside + "/plimsoria";
    if (::mkdir(inner.c_str(), 0700) == 0 && ::rename(aside.c_str(), (made + "/drive_c").c_str()) == 0)
        return;
    ::rmdir(inner.c_str());
    ::rmdir(aside.c_str());
}

}  // namespace Files
