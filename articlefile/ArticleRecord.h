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

inline constexpr std::size_t RecordSize = 110;
static_assert(sizeof(ArticleRecord) == RecordSize);
static_assert(alignof(ArticleRecord) == 1);
