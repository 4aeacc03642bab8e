#pragma once

#include "ShortText.h"

#include <array>
#include <stdexcept>

// One article as the till holds it: every field of the data file's record, room for 30.
struct ArticleEntry {
    ShortText<30> barcode;
    ShortText<30> description;
    ShortText<30> price;
    ShortText<30> oilEquivalent;
    ShortText<30> ubp;
    ShortText<30> reserve;
    ShortText<30> extraActions;
};

// The till's copy of the data file: entries 1 to 100, entry k holding record k.
class ArticleEntries {
public:
    static constexpr int Capacity = 100;

    ArticleEntry& operator[](int k) { return entries_.at(Slot(k)); }
    const ArticleEntry& operator[](int k) const { return entries_.at(Slot(k)); }

private:
    static std::size_t Slot(int k)
    {
        if (k < 1 || k > Capacity)
            throw std::out_of_range("article table entry");
        return static_cast<std::size_t>(k - 1);
    }
    std::array<ArticleEntry, Capacity> entries_{};
};
