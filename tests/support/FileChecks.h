#pragma once

#include "ArticleFile.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

// The failure code an operation left pending, 0 when it succeeded; the pending code is cleared.
int CodeOf(ArticleFile& file);

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::filesystem::path& folder);

// A file's permission bits, or ~0 when it cannot be read.
unsigned ModeOf(const std::filesystem::path& path);

// A whole file's bytes (empty when it cannot be read), and a file made of the given bytes.
std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

// The reading sequence both programs follow, every operation checked at once: open, then
// at each record the end test, the seek and the read, then close. Each record goes to
// visit in file order; a failure raises its IoError.
void ReadEachRecord(ArticleFile& file, const std::function<void(const ArticleRecord&)>& visit);
