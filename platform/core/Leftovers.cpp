#include "Leftovers.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// A running writer holds a lock on its hidden file. It is a lock of the open file
// description, not of the process: it means the same in every process-ID namespace, NFS
// hands it to the server for every host, and it ends with the writer's process, however that
// ends. Where a lock does not reach other hosts (sshfs), the file's age keeps it.
bool Lock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;  // from the start, to the end of the file
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A writer takes its lock a moment after creating its file, and where the file system has no
// locks it has none at all; a file this young may be such a one, so only older ones count.
constexpr auto LeftoverAge = std::chrono::minutes(5);

bool OldEnoughToBeLeftOver(const struct stat& st)
{
    return std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime)
           > LeftoverAge;
}

}  // namespace

bool MarkAsBeingWritten(int fd) { return Lock(fd, F_WRLCK); }

// A writer killed half-way leaves its hidden file behind. It goes only once it is provably
// nobody's: no running writer holds its lock, and it is older than LeftoverAge.
void RemoveLeftovers(int folder, std::string_view prefix)
{
    alignas(dirent64) char listing[8192];
    for (ssize_t got; (got = ::getdents64(folder, listing, sizeof listing)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
            at += entry->d_reclen;
            if (!std::string_view(entry->d_name).starts_with(prefix))
                continue;
            const int fd =
                ::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            struct stat opened {}, named {};
            if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && OldEnoughToBeLeftOver(opened)
                && Lock(fd, F_RDLCK) && ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
                && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                ::unlinkat(folder, entry->d_name, 0);
            ::close(fd);
        }
    }
}

}  // namespace Files
