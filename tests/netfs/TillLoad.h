#pragma once

#include "TillForm.h"
#include "IoError.h"
#include "NumberedSaves.h"

#include <cstdlib>
#include <string>

// One start-up load of the till's article table, as the first entry of its grid runs it, told
// in one word: the save number when the table holds the 100 records of that save and nothing else,
// otherwise what was wrong ("failed CODE", "N records", "mixed").
inline std::string LoadAndTell(Till::TForm1& till)
{
    try {
        till.StringGrid1Enter();
    } catch (const IoError& error) {
        return "failed " + std::to_string(error.Code());
    }
    const int count = till.SaleStateForTests().ArticleCount;
    if (count != SavedRecordCount)
        return std::to_string(count) + " records";
    const long saveNumber = SaveNumberOf(till.ArticleTableForTests()[1]);
    for (int k = 1; k <= count; ++k)
        if (FieldTextsOf(till.ArticleTableForTests()[k]) != NumberedSaveRow(saveNumber, k))
            return "mixed";
    return std::to_string(saveNumber);
}

// The save number that LoadAndTell saw, or -1 when it told of a fault.
inline long SaveNumberTold(const std::string& told)
{
    if (told.empty() || told.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atol(told.c_str());
}
