/*
 * Acts as the user nobody in two ways: a command goes through runuser, a function runs in a child
 * process that gives up its rights first. Either way the caller waits for the end and reads the
 * exit status.
 */
#include "SecondUser.h"

#include "ChildProcess.h"

#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const passwd* Nobody() { return ::getpwnam("nobody"); }

}  // namespace

bool SecondUserAvailable() { return ::geteuid() == 0 && Nobody() != nullptr; }

// Needs the account to exist, so ask SecondUserAvailable() first.
unsigned SecondUserId() { return Nobody()->pw_uid; }

unsigned SecondUserGroup() { return Nobody()->pw_gid; }

bool RunAsSecondUser(const std::vector<std::string>& command)
{
    std::vector<std::string> words = {"runuser", "-u", "nobody", "--"};
    words.insert(words.end(), command.begin(), command.end());
    try {
        ChildProcess process(std::move(words));
        process.CloseInput();
        const int status = process.Wait();
        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!succeeded)
            std::cerr << process.Errors();
        return succeeded;
    } catch (const std::runtime_error& e) {
        std::cerr << e.what() << '\n';
        return false;
    }
}

bool PlantLinkAsSecondUser(const std::filesystem::path& target, const std::filesystem::path& link)
{
    return RunAsSecondUser({"ln", "-s", target.string(), link.string()});
}

int AsSecondUser(const std::function<int()>& work)
{
    const passwd* nobody = Nobody();
    if (nobody == nullptr)
        return -1;
    // Copied out at once, since getpwnam returns static storage that a later lookup may overwrite.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    ChildProcess child([&] {
        // The user goes last: once root is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            return 255;
        return work();
    });
    const int status = child.Wait();
    // 255 stands for a failed switch, and so gives -1 like a death by signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}
