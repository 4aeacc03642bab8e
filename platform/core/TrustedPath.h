#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

// Nobody else chooses where our files go. Every step of a path is judged, from the root (or
// the current folder) down, for loading, saving, the first start and the receipt folder alike:
//  - a link is followed only where the kernel's protected-links rule would follow it: it
//    belongs to the user running the program, or to the owner of the folder it lies in;
//    root's links are followed too;
//  - a folder leads on only where nobody but the running user and root can swap what it
//    holds: it belongs to one of them, and nobody else may write it, except a group the user
//    is in (a shop's till users) and others in a folder whose sticky bit keeps them to their
//    own entries.
// Anything else is refused with AccessDenied. Codes as in Files.h.
namespace Files {

bool TrustedLink(const struct stat& link, const struct stat& folder);
bool TrustedFolder(const struct stat& folder);
// A folder that nobody else may even add an entry to: trusted, and no sticky exception.
bool UnsharedFolder(const struct stat& folder);

// A folder reached by that rule, one component at a time (each opened with O_NOFOLLOW and
// O_DIRECTORY relative to the one before), held open with O_PATH.
class WalkedFolder {
public:
    WalkedFolder() = default;
    ~WalkedFolder();
    WalkedFolder(const WalkedFolder&) = delete;
    WalkedFolder& operator=(const WalkedFolder&) = delete;

    // Walks hostPath from "/", or from the current folder where it is relative. Where makeMode
    // is not 0, a missing folder is made with it (umask applied) in the trusted one before.
    // PathNotFound where a folder is missing or cannot be made, or something else is in the
    // way; AccessDenied where the rule refuses a step.
    int Open(const std::string& hostPath, mode_t makeMode = 0);
    // Walks further down from the folder reached, by the same rule.
    int Enter(std::string_view relativePath, mode_t makeMode = 0);

    int Descriptor() const { return fd_; }
    // The folder's path without any link in it; empty for the current folder.
    const std::string& Path() const { return path_; }

private:
    int Step(const std::string& name);
    int fd_ = -1;
    std::string path_;
    int links_ = 0;
};

}  // namespace Files
