#include "NumberedFile.h"

#include "Files.h"
#include "Leftovers.h"
#include "TrustedPath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Files {
namespace {

// The private names of files being written; a till killed while writing leaves one.
constexpr char PrivatePrefix[] = ".neu-";

std::string NumberedName(std::string_view prefix, std::uint64_t number, std::string_view suffix)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(number));
    return std::string(prefix) + digits + std::string(suffix);
}

// Moves from to a name that must not exist yet. Where the file system has no such rename,
// a hard link does the same: it fails on an existing name instead of replacing it.
int RenameWithoutReplacing(int folderFd, const std::string& from, const std::string& to)
{
    if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0)
        return errno;
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

}  // namespace

int NumberedFile::Create(const std::string& folder)
{
    Abandon();
    // The folder, and the folders on its way that are still to be made, by the trust rule.
    WalkedFolder walked;
    if (const int code = walked.Open(folder, 0777); code != 0)
        return code;
    folderFd_ = ::openat(walked.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return LastCode();
    folder_ = walked.Path();
    RemoveLeftovers(folderFd_, PrivatePrefix);
    static std::atomic<unsigned> serial{0};
    for (;;) {
        std::string name = PrivatePrefix + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
        fd_ = ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                       0644);
        if (fd_ >= 0) {
            MarkAsBeingWritten(fd_);
            privateName_ = std::move(name);
            return 0;
        }
        if (errno != EEXIST) {
            const int code = LastCode();
            Abandon();
            return code;
        }
    }
}

int NumberedFile::Publish(std::string_view prefix, std::string_view suffix, std::uint64_t& number,
                          std::string& path)
{
    if (fd_ < 0)
        return NotOpen;
    int code = ::fsync(fd_) == 0 ? 0 : LastCode();
    if (const int closed = Close(fd_); code == 0)
        code = closed;
    fd_ = -1;
    for (; code == 0; ++number) {
        const std::string name = NumberedName(prefix, number, suffix);
        const int error = RenameWithoutReplacing(folderFd_, privateName_, name);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            code = CodeFromErrno(error);
            break;
        }
        privateName_.clear();
        ++number;
        // The new name is on the disk only once its folder is; a name that may not last is
        // no published file.
        if (::fsync(folderFd_) != 0 && errno != EINVAL) {
            code = LastCode();
            ::unlinkat(folderFd_, name.c_str(), 0);
            break;
        }
        path = folder_ + "/" + name;
        break;
    }
    Abandon();
    return code;
}

void NumberedFile::Abandon() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (folderFd_ >= 0) {
        if (!privateName_.empty())
            ::unlinkat(folderFd_, privateName_.c_str(), 0);
        ::close(folderFd_);
    }
    folderFd_ = -1;
    privateName_.clear();
}

}  // namespace Files
