#include "SecondUser.h"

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
