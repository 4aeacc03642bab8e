#include "FileReplacement.h"

#include "Leftovers.h"
#include "PathParts.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {
namespace {

// The name of this machine as the temporary files carry it; a slash would make it a folder.
std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unbekannt";
    std::string host = name;
    for (char& c : host)
        if (c == '/')
            c = '_';
    return host;
}

// Hidden and with a suffix of its own, so that no case-insensitive search for the data
// file's name can ever find it; host, process and serial keep saves apart, wherever they run.
// Host and process are asked once: a name already taken only moves the serial on.
std::string TempNameFor(const std::string& target)
{
    static const std::string saver = HostName() + "-" + std::to_string(::getpid()) + "-";
    static std::atomic<unsigned> serial{0};
    return "." + NameOf(target) + ".neu-" + saver + std::to_string(serial.fetch_add(1));
}

// The same refusal as an opening for writing: access rights, and a mode without write bits
// (st, the file's status) counts as read-only even for root.
int ProbeWritable(const std::string& path, const struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return LastCode();
    ::close(fd);
    return HasNoWriteBit(st) ? AccessDenied : 0;
}

// The folder a save makes its new contents in, renames them in and flushes, opened once.
// Listing it for leftovers leaves its access time alone where its owner may ask so: the
// folder changes with every save, so each listing would cost the save one more disk write.
int OpenFolder(const std::string& folder, int& fd)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    fd = ::open(folder.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)  // not the folder's owner
        fd = ::open(folder.c_str(), flags);
    return fd < 0 ? LastCode() : 0;
}

int CreateTemp(const std::string& target, mode_t mode, Replacement& r)
{
    int folder = NoHandle;
    if (const int code = OpenFolder(FolderOf(target), folder); code != 0)
        return code;
    RemoveLeftovers(folder, "." + NameOf(target) + ".neu-");
    for (;;) {
        std::string temp = TempNameFor(target);
        const int fd = ::openat(folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            // Without locks on the file system nobody can take its lock either: it stays.
            MarkAsBeingWritten(fd);
            r.handle = fd;
            r.folder = folder;
            r.tempPath = FolderOf(target) + "/" + temp;
            r.targetPath = target;
            return 0;
        }
        if (errno != EEXIST) {
            const int code = LastCode();
            ::close(folder);
            return code;
        }
    }
}

// A rename is on the disk only once its folder is.
int SyncFolder(int folder)
{
    if (::fsync(folder) != 0 && errno != EINVAL)  // EINVAL: the file system cannot flush folders
        return LastCode();
    return 0;
}

// A whole save of records fits many times over; beyond this, writes go out in parts.
constexpr std::size_t GatherLimit = 1 << 20;
// Room for a save of 100 records from the first one on, so the buffer does not grow.
constexpr std::size_t GatherStart = 16 << 10;

// A device or a pipe cannot be replaced; it is written in place.
int BeginInPlace(std::string_view windowsPath, const std::string& host, Replacement& r)
{
    const int code = CreateShared(windowsPath, r.handle);
    if (code == 0)
        r.targetPath = host;
    return code;
}

// Gives the new contents at fd the owner and mode of the file whose status is st, where they
// differ. Owner first: changing it clears set-id bits that the mode then puts back. Only root
// may give a file away; for anyone else the new contents simply stay the user's own.
int TakeOwnerAndMode(int fd, const struct stat& st)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return LastCode();
    const bool ownerDiffers = made.st_uid != st.st_uid || made.st_gid != st.st_gid;
    if (ownerDiffers && ::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)
        return LastCode();
    const bool modeDiffers = (made.st_mode & 07777) != (st.st_mode & 07777);
    if ((ownerDiffers || modeDiffers) && ::fchmod(fd, st.st_mode & 07777) != 0)
        return LastCode();
    return 0;
}

// New contents for the regular file at host, whose status is st, beside target (host
// itself, or the file a link at host points to), with the file's owner and mode.
int BeginOverFile(const std::string& host, const struct stat& st, const std::string& target, Replacement& r)
{
    if (const int code = ProbeWritable(host, st); code != 0)
        return code;
    // Made with the file's permission bits, which the umask can only narrow; it stays empty
    // until it has the file's owner and mode.
    if (const int code = CreateTemp(target, st.st_mode & 0777, r); code != 0)
        return code;
    if (const int code = TakeOwnerAndMode(r.handle, st); code != 0) {
        AbandonReplacement(r);
        return code;
    }
    return 0;
}

// A link is followed, as far as FollowTrustedLinks allows, to what it leads to, which is
// then replaced, not the link.
int BeginThroughLink(std::string_view windowsPath, const std::string& host, Replacement& r)
{
    std::string target;
    if (const int code = FollowTrustedLinks(host, target); code != 0)
        return code;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return LastCode();
        return CreateTemp(host, 0666, r);  // points nowhere: the link gives way to a new file
    }
    if (!S_ISREG(st.st_mode))
        return BeginInPlace(windowsPath, host, r);
    // Only the folder is made canonical: the name itself was checked, and the rename never
    // follows it.
    char folder[PATH_MAX];
    if (::realpath(FolderOf(target).c_str(), folder) == nullptr)
        return LastCode();
    return BeginOverFile(target, st, std::string(folder) + "/" + NameOf(target), r);
}

}  // namespace

int BeginReplacement(std::string_view windowsPath, Replacement& r)
{
    AbandonReplacement(r);
    // The name is resolved once; what the walk saw of the entry decides the way on.
    std::string host;
    struct stat entry {};
    if (const int code = ResolvePath(windowsPath, host, entry); code != 0)
        return code;
    if (entry.st_mode == 0)  // a new file: the mode an ordinary creation gives it, umask applied
        return CreateTemp(host, 0666, r);
    if (S_ISLNK(entry.st_mode))
        return BeginThroughLink(windowsPath, host, r);
    if (!S_ISREG(entry.st_mode))
        return BeginInPlace(windowsPath, host, r);
    // In a folder reached through links the temporary file still lies beside the file:
    // the path names the same folder as its resolved form would.
    return BeginOverFile(host, entry, host, r);
}

int WriteReplacement(Replacement& r, std::uint64_t offset, const void* buffer, std::size_t size)
{
    if (r.handle < 0 || r.tempPath.empty() || size > GatherLimit)
        return WriteAt(r.handle, offset, buffer, size);
    if (PastOffsetLimit(offset, size))
        return DiskFull;  // as WriteAt refuses it
    // Only bytes that continue or overlap the gathered ones join them; others flush them first.
    const std::uint64_t end = r.gatheredAt + r.gathered.size();
    const bool joins = !r.gathered.empty() && offset >= r.gatheredAt && offset <= end
                       && offset + size - r.gatheredAt <= GatherLimit;
    if (!joins) {
        if (const int code = FlushReplacement(r); code != 0)
            return code;
        r.gatheredAt = offset;
        r.gathered.reserve(GatherStart);
    }
    const std::size_t at = static_cast<std::size_t>(offset - r.gatheredAt);
    if (r.gathered.size() < at + size)
        r.gathered.resize(at + size);
    std::memcpy(r.gathered.data() + at, buffer, size);
    return 0;
}

int FlushReplacement(Replacement& r)
{
    if (r.gathered.empty())
        return 0;
    const int code = WriteAt(r.handle, r.gatheredAt, r.gathered.data(), r.gathered.size());
    if (code == 0)
        r.gathered.clear();
    return code;
}

int CommitReplacement(Replacement& r)
{
    if (r.handle < 0)
        return NotOpen;
    if (r.tempPath.empty()) {  // written in place
        const int code = Close(r.handle);
        r = {};
        return code;
    }
    int code = FlushReplacement(r);
    // A second descriptor of the same open file keeps its lock past the checked close,
    // until the temporary name is gone.
    const int keeper = ::fcntl(r.handle, F_DUPFD_CLOEXEC, 0);
    if (code == 0 && keeper < 0)
        code = LastCode();
    if (code == 0 && ::fsync(r.handle) != 0)
        code = LastCode();
    if (const int closed = Close(r.handle); code == 0)
        code = closed;
    r.handle = NoHandle;
    if (code == 0
        && ::renameat(r.folder, NameOf(r.tempPath).c_str(), r.folder, NameOf(r.targetPath).c_str()) != 0)
        code = LastCode();
    if (code != 0) {
        AbandonReplacement(r);
        if (keeper >= 0)
            ::close(keeper);
        return code;
    }
    ::close(keeper);
    code = SyncFolder(r.folder);
    ::close(r.folder);
    r = {};
    return code;
}

void AbandonReplacement(Replacement& r) noexcept
{
    if (r.handle >= 0)
        Close(r.handle);
    if (!r.tempPath.empty())
        ::unlinkat(r.folder, NameOf(r.tempPath).c_str(), 0);
    if (r.folder >= 0)
        ::close(r.folder);
    r = {};
}

}  // namespace Files
