#pragma once

#include "ArticleRecord.h"
#include "support/RecordBytes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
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

// The data file of one stand as the record layout lays it out, with the blanks that the
// save's buffer holds after each record.
inline std::string StandFile(long stand)
{
    std::string bytes;
    for (int row = 1; row <= StandRecords; ++row)
        bytes += RecordBytes(StandRow(stand, row), ' ');
    return bytes;
}

// The stand that record 1 names in its UBP field.
inline long StandOf(const std::string& file)
{
    return std::atol(FieldText(file, 0, ArticleField::ubp).c_str());
}
