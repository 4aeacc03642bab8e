#pragma once

#include <optional>

// The command line of a program, read before its window or a display exists: --help and
// --version answer on standard output, anything else on the line is refused with a usage
// text (status 2), and without any display the program says so in one line (status 1).
// The description (UTF-8) heads the help. Returns the exit status when the program ends
// here, nothing when its window may start.
std::optional<int> EndsOnCommandLine(int argc, char** argv, const char* description,
                                     const char* version);
