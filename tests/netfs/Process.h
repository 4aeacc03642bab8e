#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using Clock = std::chrono::steady_clock;

// A helper program as a process of its own: the environment of this one with some variables
// set anew, a pipe to its standard input and one from its standard output, read line by
// line. Killed and reaped when it goes out of scope.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& setEnv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line it printed; nothing once the deadline passed or its output ended.
    std::optional<std::string> Line(Clock::time_point deadline);
    // Ends its standard input, which tells a till_loader to stop.
    void CloseInput();
    void Kill();
    bool Running();
    // Its wait status, once it ended.
    int Wait();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int status_ = 0;
    std::string buffer_;
};

// How long a helper may take to answer before the run counts as hung; never a measure.
inline constexpr auto Patience = std::chrono::seconds(30);
