#pragma once

#include "ShortText.h"
#include "SixByteReal.h"

#include <cstdint>

// What the till's handlers share for as long as the program runs. Everything starts as
// zero, empty or false.
struct SaleState {
    std::int32_t CurrentRow = 0;      // grid row of the current line; also the load's record counter
    std::int32_t LineCount = 0;       // sale lines added by matching entries
    std::int32_t ArticleCount = 0;    // entries filled by the last load
    std::int32_t MatchedArticle = 0;  // entry of the current line's article
    SixByteReal TotalOil;
    SixByteReal TotalKm;
    ShortText<5> TotalOilText;
    ShortText<5> TotalKmText;
    SixByteReal UnitOil;
    SixByteReal LineOil;
    SixByteReal PreviousLineOil;
    SixByteReal LineKm;
    ShortText<5> LineOilText;
    ShortText<5> LineKmText;
    std::int32_t Quantity = 0;
    std::int32_t EntryLength = 0;
    bool EntryStarted = false;
    bool CorrectionMode = false;
    bool FirstCorrection = false;
};
