#pragma once

#include "ShortText.h"

// One article as it lies in the data file: seven counted texts, 110 bytes, no gaps.
struct ArticleRecord {
    ShortText<13> barcode;
    ShortText<30> description;
    ShortText<10> price;
    ShortText<10> oilEquivalent;
    ShortText<10> ubp;
    ShortText<10> reserve;
    ShortText<20> extraActions;
};

// Every field at its full capacity of spaces, as the writer leaves its buffer after each record.
inline void FillWithSpaces(ArticleRecord& record)
{
    record.barcode.FillWithSpaces();
    record.description.FillWithSpaces();
    record.price.FillWithSpaces();
    record.oilEquivalent.FillWithSpaces();
    record.ubp.FillWithSpaces();
    record.reserve.FillWithSpaces();
    record.extraActions.FillWithSpaces();
}

inline constexpr std::size_t RecordSize = 110;
static_assert(sizeof(ArticleRecord) == RecordSize);
static_assert(alignof(ArticleRecord) == 1);
