#pragma once

#include "ShortText.h"

#include <array>
#include <cstddef>
#include <string_view>

// The one statement of an article's fields: their names, order and capacities. The data
// file's record, the till's table entry and the grids' columns are all made from it.

// The seven fields in file order; a field's number is its column in the data-entry grid.
enum class ArticleField { barcode, description, price, oilEquivalent, ubp, reserve, extraActions };
inline constexpr std::size_t ArticleFieldCount = 7;

// An article with each field held as a ShortText of the capacity Capacity gives it.
template <class Capacity>
struct BasicArticle {
    ShortText<Capacity::Of(ArticleField::barcode)> barcode;
    ShortText<Capacity::Of(ArticleField::description)> description;
    ShortText<Capacity::Of(ArticleField::price)> price;
    ShortText<Capacity::Of(ArticleField::oilEquivalent)> oilEquivalent;
    ShortText<Capacity::Of(ArticleField::ubp)> ubp;
    ShortText<Capacity::Of(ArticleField::reserve)> reserve;
    ShortText<Capacity::Of(ArticleField::extraActions)> extraActions;
};

// Calls visit(field, text) for every field of an article, in file order.
template <class Article, class Visit>
constexpr void ForEachField(Article& a, Visit&& visit)
{
    visit(ArticleField::barcode, a.barcode);
    visit(ArticleField::description, a.description);
    visit(ArticleField::price, a.price);
    visit(ArticleField::oilEquivalent, a.oilEquivalent);
    visit(ArticleField::ubp, a.ubp);
    visit(ArticleField::reserve, a.reserve);
    visit(ArticleField::extraActions, a.extraActions);
}

// The same field of two articles side by side: visit(field, to, from), in file order.
template <class To, class From, class Visit>
constexpr void ForEachFieldPair(To& to, const From& from, Visit&& visit)
{
    visit(ArticleField::barcode, to.barcode, from.barcode);
    visit(ArticleField::description, to.description, from.description);
    visit(ArticleField::price, to.price, from.price);
    visit(ArticleField::oilEquivalent, to.oilEquivalent, from.oilEquivalent);
    visit(ArticleField::ubp, to.ubp, from.ubp);
    visit(ArticleField::reserve, to.reserve, from.reserve);
    visit(ArticleField::extraActions, to.extraActions, from.extraActions);
}

// The capacities of the data file's fields.
struct FileFieldCapacity {
    static constexpr std::size_t Of(ArticleField field)
    {
        constexpr std::array<std::size_t, ArticleFieldCount> capacities = {13, 30, 10, 10, 10, 10, 20};
        return capacities[static_cast<std::size_t>(field)];
    }
};

// One article as it lies in the data file: seven counted texts, 110 bytes, no gaps.
using ArticleRecord = BasicArticle<FileFieldCapacity>;

inline constexpr std::size_t RecordSize = 110;
static_assert(sizeof(ArticleRecord) == RecordSize);
static_assert(alignof(ArticleRecord) == 1);

// The records of a saved data file: the data-entry program writes this many at every save
// and reads no more.
inline constexpr int SavedRecordCount = 100;

// A field's place in the record: its count byte at offset, its characters after it.
struct FieldLayout {
    std::string_view name;
    std::size_t offset;
    std::size_t capacity;
};

inline constexpr std::array<FieldLayout, ArticleFieldCount> RecordLayout = [] {
    std::array<FieldLayout, ArticleFieldCount> layout{};
    constexpr std::array<std::string_view, ArticleFieldCount> names = {
        "barcode", "description", "price", "oilEquivalent", "ubp", "reserve", "extraActions"};
    std::size_t offset = 0;
    for (std::size_t f = 0; f < ArticleFieldCount; ++f) {
        const std::size_t capacity = FileFieldCapacity::Of(static_cast<ArticleField>(f));
        layout[f] = {names[f], offset, capacity};
        offset += 1 + capacity;  // fields lie back to back
    }
    return layout;
}();
static_assert(RecordLayout.back().offset + 1 + RecordLayout.back().capacity == RecordSize);

// Every field at its full capacity of spaces, as the writer leaves its buffer after each record.
inline void FillWithSpaces(ArticleRecord& record)
{
    ForEachField(record, [](ArticleField, auto& text) { text.FillWithSpaces(); });
}
