#pragma once

#include "ArticleFile.h"

#include <functional>

// The data file read as the programs read it, every failure seen.

// The failure code an operation left pending, 0 when it succeeded; the pending code is cleared.
int CodeOf(ArticleFile& file);

// The reading sequence both programs follow, every operation checked at once: open, then
// at each record the end test, the seek and the read, then close. Each record goes to
// visit in file order; a failure raises its IoError.
void ReadEachRecord(ArticleFile& file, const std::function<void(const ArticleRecord&)>& visit);
