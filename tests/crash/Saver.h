#pragma once

#include "support/ChildProcess.h"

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

// The save number the saver loaded, from its "ready" line.
long ReadySaveNumber(ChildProcess& saver);

// How a saver killed mid-run ended: the last save number it reported, and its wait status.
struct KilledSaver {
    long lastSaveNumber;
    int status;
};

// Reads the saver's reports until killAt, kills it then, and reads what it wrote before it
// died; lastSaveNumber is the save number known so far.
KilledSaver KillAt(ChildProcess& saver, ChildProcess::Clock::time_point killAt, long lastSaveNumber);
