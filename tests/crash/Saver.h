#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <string>
#include <vector>

// itemdesk's load and save handlers in a loop (itemdesk_saver), SAVES times or until it is
// killed, started through a launcher (prlimit, unshare, strace ...) where one is given.
class Saver : public ChildProcess {
public:
    explicit Saver(long saves, std::vector<std::string> launcher = {});
};

inline constexpr auto HangTimeout = std::chrono::seconds(60);  // ends a run that hangs, nothing more

// The stand the saver loaded, from its "ready" line.
long ReadyStand(ChildProcess& saver);

// How a saver killed mid-run ended: the last stand it reported, and its wait status.
struct KilledSaver {
    long lastStand;
    int status;
};

// Reads the saver's reports until killAt, kills it then, and reads what it wrote before it
// died; lastStand is the stand known so far.
KilledSaver KillAt(ChildProcess& saver, ChildProcess::Clock::time_point killAt, long lastStand);
