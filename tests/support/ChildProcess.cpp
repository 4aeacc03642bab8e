/*
 * Runs a program or a forked copy of the test as a child, with pipes on its standard input and
 * output. Both constructors get their descriptors from OpenChannels, start the child and close the
 * child's ends here. Output then flows from out_ through ReadMore into buffer_, from which Line
 * and Output take it. Running and Wait share pid_ and status_: whichever reaps the child stores
 * its status and sets pid_ to -1, which tells the destructor that nothing is left to kill.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

// This process's environment with the variables of setEnv ("NAME=value") set anew.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& setEnv)
{
    // Names are compared whole: setting "LANG=C" drops an inherited "LANG=de" but keeps
    // "LANGUAGE=de". Without a '=' the entire entry is the name.
    const auto name = [](std::string_view variable) { return variable.substr(0, variable.find('=')); };
    std::vector<std::string> env = setEnv;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::none_of(setEnv.begin(), setEnv.end(), [&](const std::string& set) { return name(set) == name(*entry); }))
            env.emplace_back(*entry);
    return env;
}

}  // namespace

// The caller must close childIn and childOut once the child has its copies: while this process
// holds childOut, reading out_ never meets the end of the output.
void ChildProcess::OpenChannels(int& childIn, int& childOut)
{
    int out[2];
    // Close-on-exec keeps these descriptors out of other programs the test starts; a stray copy of
    // in_ there would hold this child's input open after CloseInput.
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    out_ = out[0];
    childOut = out[1];
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    in_ = in[1];
    childIn = in[0];
    // A memory file takes any amount of error text without a reader, where a full pipe would block
    // the child.
    err_ = ::memfd_create("child-stderr", MFD_CLOEXEC);
    if (err_ < 0)
        throw std::runtime_error("memfd_create");
}

ChildProcess::ChildProcess(std::vector<std::string> command, const std::vector<std::string>& setEnv)
{
    int childIn = -1, childOut = -1;
    OpenChannels(childIn, childOut);
    // argv and envp point into the strings of command and env, so neither may change before the
    // spawn call returns.
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = EnvironmentWith(setEnv);
    std::vector<char*> envp;
    for (std::string& variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made here lack the close-on-exec flag, so just these three survive into the
    // program.
    posix_spawn_file_actions_adddup2(&actions, childIn, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOut, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so each one is reset explicitly.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The error comes back as the return value, not through errno.
    const int error = ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(childOut);
    ::close(childIn);
    if (error != 0)
        throw std::runtime_error("cannot start " + command.front());
}

ChildProcess::ChildProcess(const std::function<int()>& work)
{
    int childIn = -1, childOut = -1;
    OpenChannels(childIn, childOut);
    pid_ = ::fork();
    // The copy drops the test's ends first. If it kept in_, its own standard input would never
    // end, even after the test calls CloseInput. Standard error is left alone, so err_ stays empty
    // here.
    if (pid_ == 0) {
        ::close(in_);
        ::close(out_);
        if (::dup2(childIn, STDIN_FILENO) < 0 || ::dup2(childOut, STDOUT_FILENO) < 0)
            ::_exit(255);
        // Never back into the test's own code: the copy ends here, whatever work does.
        try {
            ::_exit(work() & 0xff);
        } catch (...) {
            ::_exit(255);
        }
    }
    ::close(childOut);
    ::close(childIn);
    if (pid_ < 0)
        throw std::runtime_error("fork");
}

ChildProcess::~ChildProcess()
{
    // A pid still set means the child has not been reaped. Waiting after the kill leaves no zombie
    // behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    CloseInput();
    ::close(out_);
    ::close(err_);
}

void ChildProcess::CloseInput()
{
    if (in_ >= 0)
        ::close(in_);
    // Marks the end as closed, so a second call, or the destructor after an explicit call, does
    // nothing.
    in_ = -1;
}

bool ChildProcess::ReadMore(Clock::time_point deadline)
{
    // Cut to whole milliseconds: with 0.4 ms left poll gets 0 and looks once without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{out_, POLLIN, 0};
    if (left.count() < 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char chunk[256];
    // One read per call takes what is there, up to 256 bytes, so a line may need several calls.
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::Line(Clock::time_point deadline)
{
    for (;;) {
        // Buffered text is searched before reading: "ab\ncd" yields "ab" at once, even past the
        // deadline, and leaves "cd" for the next call. An unfinished last line stays in the
        // buffer, where Output can fetch it.
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (!ReadMore(deadline))
            return std::nullopt;
    }
}

std::string ChildProcess::Output(Clock::time_point deadline)
{
    while (ReadMore(deadline)) {
    }
    // Includes what Line left behind, and empties the buffer for later calls.
    return std::exchange(buffer_, {});
}

// Only sends the signal; reaping is left to Running, Wait or the destructor.
void ChildProcess::Kill() { ::kill(pid_, SIGKILL); }

bool ChildProcess::Running()
{
    if (pid_ <= 0)
        return false;
    // WNOHANG gives 0 while the child runs. Once it has ended this call reaps it, and status_
    // keeps the result for a later Wait.
    const pid_t waited = ::waitpid(pid_, &status_, WNOHANG);
    if (waited == 0)
        return true;
    if (waited < 0)
        throw std::runtime_error("waitpid");
    pid_ = -1;
    return false;
}

int ChildProcess::Wait()
{
    if (pid_ > 0) {
        pid_t waited;
        // A signal handled by the test can interrupt the wait, which is then simply repeated.
        while ((waited = ::waitpid(pid_, &status_, 0)) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (waited < 0)
            throw std::runtime_error("waitpid");
    }
    // If the child was reaped earlier, this is the status stored then.
    return status_;
}

std::string ChildProcess::Errors() const
{
    std::string text;
    char chunk[4096];
    off_t at = 0;
    // The child writes through a duplicate of err_ that shares its file offset. Reading at an
    // offset of its own leaves the child's write position alone, and each call starts again from
    // the beginning.
    for (ssize_t n; (n = ::pread(err_, chunk, sizeof chunk, at)) > 0; at += n)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

bool RunsHere(std::vector<std::string> command)
{
    try {
        ChildProcess process(std::move(command));
        process.CloseInput();
        const int status = process.Wait();
        // A nonzero exit, an end by signal and a failure to start all count as no.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string OutputOf(std::vector<std::string> command)
{
    ChildProcess tool(std::move(command));
    // A tool that reads its standard input sees the end at once instead of waiting for the test.
    tool.CloseInput();
    const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(30);
    std::string output = tool.Output(deadline);
    if (ChildProcess::Clock::now() < deadline)
        tool.Wait();  // its output ended with it: what it did is done; else it is killed
    return output;
}
