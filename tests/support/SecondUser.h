#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A second user of the machine, "nobody", for files that someone else made. Only root can
// act as another user, so tests that need one skip where this says no.
bool SecondUserAvailable();

// The second user's id, and its own group's.
unsigned SecondUserId();
unsigned SecondUserGroup();

// Runs a command as the second user (runuser); true when it ran and succeeded, else what it
// wrote to standard error goes to this one's.
bool RunAsSecondUser(const std::vector<std::string>& command);

// A symbolic link that the second user plants at link, pointing to target.
bool PlantLinkAsSecondUser(const std::filesystem::path& target, const std::filesystem::path& link);

// Runs work in a child process that is wholly the second user (its user, its group, no
// supplementary groups) and returns what work returned (0..255), or -1 where it could not run.
int AsSecondUser(const std::function<int()>& work);
