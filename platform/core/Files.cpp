#include "Files.h"

#include "PathParts.h"
#include "TrustedPath.h"
#include "Win1252.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Files {
namespace {

std::u32string Decoded(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        out.push_back(Win1252::Decode(static_cast<unsigned char>(byte)));
    return out;
}

std::u32string Folded(std::u32string text)
{
    for (char32_t& c : text)
        c = Win1252::FoldCase(c);
    return text;
}

// A name on disk is read as UTF-8; one that is not valid UTF-8 was most likely written in
// the Windows code page, so it is read as that and can still be found.
std::u32string FoldedDiskName(std::string_view name)
{
    if (auto decoded = Win1252::DecodeUtf8(name))
        return Folded(std::move(*decoded));
    return Folded(Decoded(name));
}

std::string Join(const std::string& dir, std::string_view name)
{
    if (dir.empty())
        return std::string(name);
    std::string out = dir;
    if (out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

// The entry of the walked folder that the Windows-1252 name denotes: the exact name first,
// else the case-insensitive match that comes first in byte order. The match's lstat goes to
// info (all zero where it cannot be had): what the entry is, is the caller's next question.
// Entries are looked at from the folder's descriptor, so the path is not walked again.
std::optional<std::string> MatchEntry(const WalkedFolder& folder, std::string_view name, struct stat& info)
{
    std::string exact = Win1252::ToUtf8(name);
    if (::fstatat(folder.Descriptor(), exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return exact;
    info = {};

    const std::string& dir = folder.Path();
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr)
        return std::nullopt;
    const std::u32string key = Folded(Decoded(name));
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        // std::string compares as unsigned bytes, which is the order we want.
        if ((!best || candidate < *best) && FoldedDiskName(candidate) == key)
            best = std::string(candidate);
    }
    ::closedir(listing);
    if (best && ::fstatat(folder.Descriptor(), best->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        info = {};
    return best;
}

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// As many links in a row as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinksInARow = 40;

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

}  // namespace

std::string DriveCRoot()
{
    std::string named = NamedDriveCRoot();
    return named.empty() ? DefaultDriveCRoot() : named;
}

std::string NamedDriveCRoot()
{
    const char* named = std::getenv("PLIMSORIA_DRIVE_C");
    return named != nullptr ? named : "";
}

std::string DefaultDriveCRoot()
{
    std::string data;
    // A relative one is to be ignored, as the XDG base directory rule says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        data = xdg;
    else
        data = HomeDirectory() + "/.local/share";
    return data + "/plimsoria/drive_c";
}

int ResolvePath(std::string_view windowsPath, std::string& hostPath)
{
    struct stat entry {};
    return ResolvePath(windowsPath, hostPath, entry);
}

int ResolvePath(std::string_view windowsPath, std::string& hostPath, struct stat& entry)
{
    entry = {};
    bool onDrive = false;
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (rest[0] != 'c' && rest[0] != 'C')
            return PathNotFound;  // the only drive there is
        onDrive = true;
        rest.remove_prefix(2);
    } else if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        return PathNotFound;  // network shares do not exist here
    } else if (!rest.empty() && IsSeparator(rest[0])) {
        onDrive = true;  // the root of the current drive, which is always c:
    } else if (rest.empty()) {
        return PathNotFound;
    }
    // Every folder on the way is reached by the trust rule, the drive's own path included;
    // dir is the folder reached, without links (empty: the current directory).
    WalkedFolder folder;
    if (const int code = folder.Open(onDrive ? DriveCRoot() : std::string()); code != 0)
        return code;

    // Walk the components; the last one need not exist yet.
    std::optional<std::string_view> pending;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (component.empty())
            continue;
        if (pending) {
            struct stat st {};
            const auto found = MatchEntry(folder, *pending, st);
            if (!found)
                return PathNotFound;
            if (const int code = folder.Enter(*found); code != 0)
                return code;
        }
        pending = component;
    }
    const std::string& dir = folder.Path();

    if (!pending) {
        hostPath = dir.empty() ? "." : dir;
        if (::lstat(hostPath.c_str(), &entry) != 0)
            entry = {};
        return 0;
    }
    const auto found = MatchEntry(folder, *pending, entry);
    hostPath = Join(dir, found ? *found : Win1252::ToUtf8(*pending));
    return 0;
}

int FollowTrustedLinks(const std::string& hostPath, std::string& target)
{
    std::string path = hostPath;
    for (int links = 0; links <= MaxLinksInARow; ++links) {
        // The folder of each link, and of what the last one leads to, is reached by the
        // trust rule; where none is there, the opening tells why.
        const std::string name = NameOf(path);
        const bool folderOnly = name.empty() || name == "." || name == "..";
        WalkedFolder folder;
        if (const int code = folder.Open(folderOnly ? path : FolderOf(path)); code != 0) {
            if (code == AccessDenied)
                return code;
            target = std::move(path);
            return 0;
        }
        struct stat link {};
        if (folderOnly || ::fstatat(folder.Descriptor(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(link.st_mode)) {
            target = folderOnly ? (folder.Path().empty() ? "." : folder.Path()) : Join(folder.Path(), name);
            return 0;
        }
        struct stat owner {};
        if (::fstat(folder.Descriptor(), &owner) != 0)
            return LastCode();
        if (!TrustedLink(link, owner))
            return AccessDenied;
        char next[PATH_MAX];
        const ssize_t length = ::readlinkat(folder.Descriptor(), name.c_str(), next, sizeof next);
        if (length < 0)
            return LastCode();
        if (static_cast<std::size_t>(length) == sizeof next)
            return CodeFromErrno(ENAMETOOLONG);
        const std::string_view destination(next, static_cast<std::size_t>(length));
        path = destination.starts_with('/') ? std::string(destination) : Join(folder.Path(), destination);
    }
    return CodeFromErrno(ELOOP);
}

bool FileExists(std::string_view windowsPath)
{
    std::string host;
    if (ResolvePath(windowsPath, host) != 0)
        return false;
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HasNoWriteBit(const struct stat& st) { return (st.st_mode & 0222) == 0; }

namespace {

int OpenHost(std::string_view windowsPath, bool create, int& handle)
{
    handle = NoHandle;
    std::string host, target;
    struct stat entry {};
    if (const int code = ResolvePath(windowsPath, host, entry); code != 0)
        return code;
    // Only a link needs its way walked once more; the walk to host was judged already.
    if (!S_ISLNK(entry.st_mode))
        target = host;
    else if (const int code = FollowTrustedLinks(host, target); code != 0)
        return code;
    // No O_TRUNC here: a read-only file must be refused before anything is cut. No link
    // either: one swapped in since the links were checked is refused, not followed.
    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(target.c_str(), flags, 0666);
    if (fd < 0)
        return LastCode();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = LastCode();
        ::close(fd);
        return code;
    }
    if (HasNoWriteBit(st)) {
        ::close(fd);
        return AccessDenied;
    }
    if (create && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int code = LastCode();
        ::close(fd);
        return code;
    }
    handle = fd;
    return 0;
}

}  // namespace

int OpenShared(std::string_view windowsPath, int& handle) { return OpenHost(windowsPath, false, handle); }

int CreateShared(std::string_view windowsPath, int& handle) { return OpenHost(windowsPath, true, handle); }

bool PastOffsetLimit(std::uint64_t offset, std::size_t size)
{
    return offset > static_cast<std::uint64_t>(LLONG_MAX) - size;
}

int ReadAt(int handle, std::uint64_t offset, void* buffer, std::size_t size)
{
    if (handle < 0)
        return NotOpen;
    if (PastOffsetLimit(offset, size))
        return ReadPastEnd;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(handle, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastCode();
        }
        if (n == 0)
            return ReadPastEnd;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteAt(int handle, std::uint64_t offset, const void* buffer, std::size_t size)
{
    if (handle < 0)
        return NotOpen;
    if (PastOffsetLimit(offset, size))
        return DiskFull;
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(handle, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastCode();
        }
        if (n == 0)
            return DiskFull;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int SizeOf(int handle, std::uint64_t& size)
{
    if (handle < 0)
        return NotOpen;
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return LastCode();
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int Close(int handle)
{
    if (handle < 0)
        return NotOpen;
    // Linux releases the descriptor even when close reports an error, EINTR included.
    if (::close(handle) != 0 && errno != EINTR)
        return LastCode();
    return 0;
}

int CodeFromErrno(int error)
{
    switch (error) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    default: return error;
    }
}

int LastCode() { return CodeFromErrno(errno); }

std::string FailureMessage(int code)
{
    // Windows-1252 bytes; a string break stops a hex escape from taking the next letter.
    switch (code) {
    case FileNotFound: return "Datei nicht gefunden";
    case PathNotFound: return "Ung\xFC" "ltiger Dateiname";
    case TooManyOpenFiles: return "Zu viele Dateien ge\xF6" "ffnet";
    case AccessDenied: return "Dateizugriff verweigert";
    case ReadPastEnd: return "Lesen nach Dateiende (EOF)";
    case DiskFull: return "Kapazit\xE4" "t der Diskette/Festplatte ersch\xF6" "pft";
    case InvalidNumericInput: return "Ung\xFC" "ltige numerische Eingabe";
    default: return "I/O-Fehler " + std::to_string(code);
    }
}

}  // namespace Files
