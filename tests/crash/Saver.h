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

inline constexpr auto Patience = std::chrono::seconds(60);  // ends a run that hangs, nothing more

// The stand the saver loaded, from its "ready" line.
long ReadyStand(ChildProcess& saver);
