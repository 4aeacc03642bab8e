#include "SecondUser.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const passwd* Nobody() { return ::getpwnam("nobody"); }

}  // namespace

bool SecondUserAvailable() { return ::geteuid() == 0 && Nobody() != nullptr; }

unsigned SecondUserId() { return Nobody()->pw_uid; }

unsigned SecondUserGroup() { return Nobody()->pw_gid; }

bool RunAsSecondUser(const std::vector<std::string>& command)
{
    std::vector<std::string> words = {"runuser", "-u", "nobody", "--"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(255);
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}
