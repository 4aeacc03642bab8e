#pragma once

#include "ArticleRecord.h"
#include "support/RecordBytes.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// The contents of save number n (its "stand") in the crash tests: every field of every
// record names the stand or the row, so a file is whole only when all its records are
// those of one stand.
using StandTexts = std::array<std::string, ArticleFieldCount>;

// The field that holds the stand alone, in every record; record 1's tells which save a file,
// a grid or a table holds.
inline constexpr ArticleField StandField = ArticleField::ubp;

inline StandTexts StandRow(long stand, int row)
{
    char barcode[32];
    std::snprintf(barcode, sizeof barcode, "%06ld%07d", stand % 1000000, row);
    const std::string n = std::to_string(stand), k = std::to_string(row);
    StandTexts texts = {barcode, "Stand " + n + " Zeile " + k, k + ".95", "0." + k, k, k, "Satz " + n};
    texts[static_cast<std::size_t>(StandField)] = n;
    return texts;
}

// The texts of an article's fields (a record's, or an entry of the till's table), in file order.
template <class Article>
StandTexts FieldTextsOf(const Article& article)
{
    StandTexts texts;
    ForEachField(article, [&](ArticleField field, const auto& text) {
        texts[static_cast<std::size_t>(field)] = text.Text();
    });
    return texts;
}

// The data file of one stand as the record layout lays it out, with the blanks that the
// save's buffer holds after each record.
inline std::string StandFile(long stand)
{
    std::string bytes;
    for (int row = 1; row <= SavedRecordCount; ++row)
        bytes += RecordBytes(StandRow(stand, row), ' ');
    return bytes;
}

// The stand that record 1 of a data file's bytes names.
inline long StandOf(const std::string& file)
{
    return std::atol(FieldText(file, 0, StandField).c_str());
}

// The stand that an article of a stand's save names.
template <class Article>
long StandOf(const Article& article)
{
    return std::atol(FieldTextsOf(article)[static_cast<std::size_t>(StandField)].c_str());
}
