#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A process a test runs beside itself: its standard input open until the test ends it, its
// output read line by line.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // A program, found as a shell finds it, with the environment of this process and some
    // variables set anew ("NAME=value"), what it writes to standard error kept aside. It
    // starts with every signal at its default action, whatever this test process ignores, as
    // a program started from a shell does.
    explicit ChildProcess(std::vector<std::string> command, const std::vector<std::string>& setEnv = {});
    // Work done in a copy of this process (fork), which exits with what work returned
    // (0..255), or with 255 where work threw; what it writes to standard error (a
    // sanitizer's report too) shows in this process's.
    explicit ChildProcess(const std::function<int()>& work);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // The next line it printed; nothing once the deadline passed or its output ended.
    std::optional<std::string> Line(Clock::time_point deadline);
    // All it printed until its output ended, or until the deadline where it runs longer.
    std::string Output(Clock::time_point deadline);

    // Ends its standard input, which stays open until then.
    void CloseInput();
    void Kill();
    bool Running();
    // The wait status.
    int Wait();
    // Everything the program wrote to standard error so far.
    std::string Errors() const;

private:
    // The pipes and the standard error file; the child's ends of its input and output.
    void OpenChannels(int& childIn, int& childOut);
    // Adds what it printed next to the buffer; false once the deadline passed or its output ended.
    bool ReadMore(Clock::time_point deadline);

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

// What a tool prints on its standard output, its input closed, once it ended; what it
// printed within 30 s where it runs longer, and then it is killed.
std::string OutputOf(std::vector<std::string> command);
