#include "FirstStart.h"

#include "Files.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// Every missing directory of the path, private to the user as the data folders are.
bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

}  // namespace

void CreateDefaultDriveOnFirstStart()
{
    if (const char* named = std::getenv("PLIMSORIA_DRIVE_C"); named != nullptr && *named != '\0')
        return;
    const std::string drive = DefaultDriveCRoot();
    struct stat st {};
    if (::lstat(drive.c_str(), &st) == 0 || errno != ENOENT)
        return;
    const std::string parent = drive.substr(0, drive.rfind('/'));
    if (!MakeDirectories(parent))
        return;

    // Made aside and renamed into place whole, so that the other program starting at the
    // same moment finds either no drive or one with its folder; the loser's copy goes.
    std::string aside = parent + "/.drive_c.neu-XXXXXX";
    if (::mkdtemp(aside.data()) == nullptr)
        return;
    const std::string folder = aside + "/plimsoria";
    if (::mkdir(folder.c_str(), 0700) == 0 && ::rename(aside.c_str(), drive.c_str()) == 0)
        return;
    ::rmdir(folder.c_str());
    ::rmdir(aside.c_str());
}

}  // namespace Files
