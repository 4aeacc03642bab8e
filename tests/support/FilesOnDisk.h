#pragma once

#include <filesystem>
#include <set>
#include <string>

// What is on disk, read and written whole: a folder's names, a file's mode and bytes.

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::filesystem::path& folder);

// A file's permission bits, or ~0 when it cannot be read.
unsigned ModeOf(const std::filesystem::path& path);

// A whole file's bytes (empty when it cannot be read), and a file made of the given bytes.
std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);
