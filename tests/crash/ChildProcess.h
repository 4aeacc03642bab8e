#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the crash tests run as a process of its own: its output read line by line,
// what it wrote to standard error kept aside. It starts with every signal at its default
// action, whatever this test process ignores, as a program started from a shell does.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChildProcess(std::vector<std::string> command);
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

// itemdesk's load and save handlers in a loop (itemdesk_saver), SAVES times or until it is
// killed, started through a launcher (prlimit, unshare, strace ...) where one is given.
class Saver : public ChildProcess {
public:
    explicit Saver(long saves, std::vector<std::string> launcher = {});
};

inline constexpr auto Patience = std::chrono::seconds(60);  // ends a run that hangs, nothing more

// The stand the saver loaded, from its "ready" line.
long ReadyStand(Saver& saver);
