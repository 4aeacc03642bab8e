#pragma once

#include "ArticleFile.h"

#include <filesystem>
#include <set>
#include <string>

// The failure code an operation left pending, 0 when it succeeded; the pending code is cleared.
int CodeOf(ArticleFile& file);

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::filesystem::path& folder);

// A file's permission bits, or ~0 when it cannot be read.
unsigned ModeOf(const std::filesystem::path& path);
