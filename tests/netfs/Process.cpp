/*
 * Starts a program with pipes on its standard input and output and hands back what it prints line
 * by line. The constructor does all the starting; Line moves bytes from the pipe into buffer_ and
 * cuts lines off its front. After a start, pid_ stays positive until the child is reaped, which
 * lets Kill, Running and Wait follow each other in any order.
 */
#include "Process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& setEnv)
{
    const auto name = [](std::string_view variable) { return variable.substr(0, variable.find('=')); };
    std::vector<std::string> env = setEnv;
    // An inherited variable is dropped if setEnv names it too: with A=1 in setEnv, an inherited
    // A=0 is left out.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool setAnew = std::any_of(setEnv.begin(), setEnv.end(),
                                         [&](const std::string& set) { return name(set) == name(*entry); });
        if (!setAnew)
            env.emplace_back(*entry);
    }
    // These pointers reach into argv and env, so neither may change before the spawn.
    std::vector<char*> args, envp;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (std::string& variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    // Without O_CLOEXEC the child would inherit the write end of its own input and never see it
    // end. The copies dup2 makes lack the flag and survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

Process::~Process()
{
    // Wait blocks until the child has ended, so the kill comes first.
    Kill();
    Wait();
    CloseInput();
    ::close(out_);
}

std::optional<std::string> Process::Line(Clock::time_point deadline)
{
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{out_, POLLIN, 0};
        if (left.count() < 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        // At the end of output, a last piece without a newline stays in buffer_ and is not
        // returned.
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void Process::CloseInput()
{
    if (in_ >= 0)
        ::close(in_);
    in_ = -1;
}

void Process::Kill()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

bool Process::Running()
{
    if (pid_ <= 0)
        return false;
    // Zero means the child has not ended; its pid means it was reaped here and status_ is filled
    // for a later Wait.
    if (::waitpid(pid_, &status_, WNOHANG) == 0)
        return true;
    pid_ = -1;
    return false;
}

int Process::Wait()
{
    if (pid_ > 0)
        ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
}
