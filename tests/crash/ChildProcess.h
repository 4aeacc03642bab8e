#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program a test runs as a process of its own: the environment of this one with some
// variables set anew, its output read line by line, what it wrote to standard error kept
// aside. It starts with every signal at its default action, whatever this test process
// ignores, as a program started from a shell does.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChildProcess(std::vector<std::string> command, const std::vector<std::string>& setEnv = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // The next line it printed; nothing once the deadline passed or its output ended.
    std::optional<std::string> Line(Clock::time_point deadline);

    // Ends its standard input, which stays open until then.
    void CloseInput();
    void Kill();
    bool Running();
    // The wait status.
    int Wait();
    // Everything it wrote to standard error so far.
    std::string Errors() const;

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    int status_ = 0;
    std::string buffer_;
};

// Whether a command runs to a good end on this machine: for tests of what a machine may
// forbid even to root (namespaces, tracing), which are skipped where it does.
bool RunsHere(std::vector<std::string> command);
