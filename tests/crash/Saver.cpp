/*
 * Starts the saver program as a child process and follows it through the lines it prints: a
 * "ready" line with a save number, then its reports.
 */
#include "Saver.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

std::vector<std::string> SaverCommand(long saves, std::vector<std::string> launcher)
{
    // The launcher's words come first, so it runs the program; without one, the program itself is
    // the command.
    launcher.push_back(SAVER_PATH);
    if (saves > 0)
        launcher.push_back(std::to_string(saves));
    return launcher;
}

}  // namespace

Saver::Saver(long saves, std::vector<std::string> launcher)
    : ChildProcess(SaverCommand(saves, std::move(launcher)))
{
}

long ReadySaveNumber(ChildProcess& saver)
{
    const std::optional<std::string> ready = saver.Line(ChildProcess::Clock::now() + HangTimeout);
    if (!ready || !ready->starts_with("ready "))
        throw std::runtime_error("the saver did not start: " + saver.Errors());
    return std::atol(ready->c_str() + 6);
}

KilledSaver KillAt(ChildProcess& saver, ChildProcess::Clock::time_point killAt, long lastSaveNumber)
{
    while (auto line = saver.Line(killAt))
        lastSaveNumber = std::atol(line->c_str());
    saver.Kill();
    const int status = saver.Wait();
    // Reports written before the kill may still wait in the pipe; unread, they would leave the
    // number too low.
    while (auto line = saver.Line(ChildProcess::Clock::now() + HangTimeout))
        lastSaveNumber = std::atol(line->c_str());
    return {lastSaveNumber, status};
}
