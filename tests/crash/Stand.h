#pragma once

#include "ArticleRecord.h"

#include <array>
#include <cstdio>
#include <string>

// The contents of save number n (its "stand") in the crash tests: every field of every
// record names the stand or the row, so a file is whole only when all 100 records are
// those of one stand.
using StandTexts = std::array<std::string, ArticleFieldCount>;

inline constexpr int StandRecords = 100;

inline StandTexts StandRow(long stand, int row)
{
    char barcode[32];
    std::snprintf(barcode, sizeof barcode, "%06ld%07d", stand % 1000000, row);
    const std::string n = std::to_string(stand), k = std::to_string(row);
    return {barcode, "Stand " + n + " Zeile " + k, k + ".95", "0." + k, n, k, "Satz " + n};
}
