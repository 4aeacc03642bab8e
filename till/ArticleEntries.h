#pragma once

#include "ArticleRecord.h"

#include <array>
#include <stdexcept>

// Every field of the data file's record, with room for 30 characters each.
struct TillFieldCapacity {
    static constexpr std::size_t Of(ArticleField) { return 30; }
};

// One article as the till holds it.
using ArticleEntry = BasicArticle<TillFieldCapacity>;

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
