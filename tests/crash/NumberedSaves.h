#pragma once

#include "ArticleRecord.h"
#include "support/RecordBytes.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// The contents of save number n in the crash tests: every field of every record names the
// save number or the row, so a file is whole only when all its records are those of one save.
using FieldTexts = std::array<std::string, ArticleFieldCount>;

// The field that holds the save number alone, in every record; record 1's tells which save a file,
// a grid or a table holds.
inline constexpr ArticleField SaveNumberField = ArticleField::ubp;

inline FieldTexts NumberedSaveRow(long saveNumber, int row)
{
    char barcode[32];
    std::snprintf(barcode, sizeof barcode, "%06ld%07d", saveNumber % 1000000, row);
    const std::string n = std::to_string(saveNumber), k = std::to_string(row);
    FieldTexts texts = {barcode, "Stand " + n + " Zeile " + k, k + ".95", "0." + k, k, k, "Satz " + n};
    texts[static_cast<std::size_t>(SaveNumberField)] = n;
    return texts;
}

// The texts of an article's fields (a record's, or an entry of the till's table), in file order.
template <class Article>
FieldTexts FieldTextsOf(const Article& article)
{
    FieldTexts texts;
    ForEachField(article, [&](ArticleField field, const auto& text) {
        texts[static_cast<std::size_t>(field)] = text.Text();
    });
    return texts;
}

// The data file of one numbered save as the record layout lays it out, with the blanks that the
// save's buffer holds after each record.
inline std::string NumberedSaveFile(long saveNumber)
{
    std::string bytes;
    for (int row = 1; row <= SavedRecordCount; ++row)
        bytes += RecordBytes(NumberedSaveRow(saveNumber, row), ' ');
    return bytes;
}

// The save number that record 1 of a data file's bytes names.
inline long SaveNumberOf(const std::string& file)
{
    return std::atol(FieldText(file, 0, SaveNumberField).c_str());
}

// The save number that an article of a numbered save names.
template <class Article>
long SaveNumberOf(const Article& article)
{
    return std::atol(FieldTextsOf(article)[static_cast<std::size_t>(SaveNumberField)].c_str());
}
