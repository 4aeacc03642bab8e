/*
 * Walks a path by descriptor, so that the folder judged is the very one entered, whatever its name
 * leads to a moment later. Open starts at the root or the current folder and hands the whole path
 * to Enter, which queues the components still to go, puts a link's destination at the front of
 * that queue and passes each other name to Step. Descriptor, path and link count carry over from
 * Open to later Enter calls, so Open must come first; after a nonzero code they may already stand
 * at the refused folder.
 */
#include "TrustedPath.h"

#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace Files {
namespace {

// As many links as the kernel follows on one path before it gives up with ELOOP.
constexpr int MaxLinksOnAPath = 40;

// O_PATH needs no read permission on the folder. O_NOFOLLOW makes the open fail if a link has
// replaced the entry since it was looked at.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool InGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    // A size of 0 only asks for the count. The effective group is compared beforehand because this
    // list need not contain it.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// A folder that cannot be opened is no way on, unless descriptors ran out.
int OpeningFailure() { return errno == EMFILE || errno == ENFILE ? TooManyOpenFiles : PathNotFound; }

bool OwnedByUserOrRoot(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

bool NoStrangerMayWrite(const struct stat& st)
{
    return (st.st_mode & S_IWOTH) == 0 && ((st.st_mode & S_IWGRP) == 0 || InGroup(st.st_gid));
}

// The components of a path in order; "" and "." say nothing.
void PrependComponents(std::string_view path, std::deque<std::string>& rest)
{
    // Collected first and inserted in one go to keep their order: "a/./b//c" before a waiting "d"
    // gives a, b, c, d.
    std::vector<std::string> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder)
{
    // A path that is empty or ends in ".." has no name left to drop, so it grows: "" gives "..",
    // and ".." gives "../..".
    if (folder.empty() || folder == ".." || folder.ends_with("/.."))
        return Joined(folder, "..");
    const auto slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

bool TrustedLink(const struct stat& link, const struct stat& folder)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0 || link.st_uid == folder.st_uid;
}

bool TrustedFolder(const struct stat& folder)
{
    return OwnedByUserOrRoot(folder) && ((folder.st_mode & S_ISVTX) != 0 || NoStrangerMayWrite(folder));
}

bool UnsharedFolder(const struct stat& folder) { return OwnedByUserOrRoot(folder) && NoStrangerMayWrite(folder); }

WalkedFolder::~WalkedFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int WalkedFolder::Open(const std::string& hostPath, mode_t makeMode)
{
    if (fd_ >= 0)
        ::close(fd_);
    const bool absolute = hostPath.starts_with('/');
    fd_ = ::open(absolute ? "/" : ".", FolderFlags & ~O_NOFOLLOW);
    path_ = absolute ? "/" : "";
    links_ = 0;
    if (fd_ < 0)
        return OpeningFailure();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return PathNotFound;
    if (!TrustedFolder(st))
        return AccessDenied;
    // The leading slash of an absolute path yields an empty component, which is dropped.
    return Enter(hostPath, makeMode);
}

int WalkedFolder::Enter(std::string_view relativePath, mode_t makeMode)
{
    std::deque<std::string> rest;
    PrependComponents(relativePath, rest);
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        struct stat entry {};
        // For ".." the entry stays all zero, so it is not taken for a link and goes straight to
        // Step.
        if (name != ".." && ::fstatat(fd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // EEXIST is accepted because another program may have made the entry meanwhile; the
            // second look then judges whatever is there.
            if (errno != ENOENT || makeMode == 0 || (::mkdirat(fd_, name.c_str(), makeMode) != 0 && errno != EEXIST)
                || ::fstatat(fd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
                return PathNotFound;
        }
        if (S_ISLNK(entry.st_mode)) {
            struct stat folder {};
            if (::fstat(fd_, &folder) != 0)
                return PathNotFound;
            if (!TrustedLink(entry, folder))
                return AccessDenied;
            if (++links_ > MaxLinksOnAPath)
                return PathNotFound;
            char destination[PATH_MAX];
            const ssize_t length = ::readlinkat(fd_, name.c_str(), destination, sizeof destination);
            // readlinkat cuts a long destination without an error, so a full buffer counts as too
            // long.
            if (length <= 0 || static_cast<std::size_t>(length) == sizeof destination)
                return PathNotFound;
            const std::string_view to(destination, static_cast<std::size_t>(length));
            // The descriptor still stands in the link's own folder, which is where a relative
            // destination starts.
            PrependComponents(to, rest);
            if (to.starts_with('/')) {
                ::close(fd_);
                fd_ = ::open("/", FolderFlags & ~O_NOFOLLOW);
                path_ = "/";
                if (fd_ < 0)
                    return OpeningFailure();
                struct stat top {};
                if (::fstat(fd_, &top) != 0)
                    return PathNotFound;
                if (!TrustedFolder(top))
                    return AccessDenied;
            }
            continue;
        }
        if (const int code = Step(name); code != 0)
            return code;
    }
    return 0;
}

// Into the folder name of the one reached, which must be a folder, and trusted.
int WalkedFolder::Step(const std::string& name)
{
    const int next = ::openat(fd_, name.c_str(), name == ".." ? FolderFlags & ~O_NOFOLLOW : FolderFlags);
    if (next < 0)
        return OpeningFailure();
    ::close(fd_);
    fd_ = next;
    // Cutting the last name is right for ".." because the path holds no links.
    path_ = name == ".." ? ParentOf(path_) : Joined(path_, name);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return PathNotFound;
    return TrustedFolder(st) ? 0 : AccessDenied;
}

}  // namespace Files
