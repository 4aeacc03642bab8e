// The text operations the handlers use: Head, Mid, Find, AppendWithin and byte-wise equality.
#include <gtest/gtest.h>

#include <string>

#include "NumberSuite.h"
#include "TextOps.h"

namespace {

using namespace numbers;

struct HeadCase {
    const char* text;
    int n;
    const char* result;
};

// Counts of zero or less give "", and a count past the end gives the whole text.
const HeadCase headCases[] = {
    {"0.349999999999909", 5, "0.349"},
    {"50", 5, "50"},
    {"12.75", 5, "12.75"},
    {"abc", 0, ""},
    {"abc", -1, ""},
    {"", 3, ""},
};

TEST(TextOps, Head)
{
    for (const auto& example : headCases)
        EXPECT_EQ(Head(example.text, example.n), example.result) << example.text << ", " << example.n;
}

struct MidCase {
    const char* text;
    int index;
    int count;
    const char* result;
};

// The index counts from 1. An index below 1 is taken as 1 without shortening the count, so (-5, 1)
// gives "a"; an index past the end gives "", and a count that is too large stops at the end of the
// text.
const MidCase midCases[] = {
    {"x7", 2, 1, "7"},
    {"abc", 0, 2, "ab"},
    {"abc", 4, 1, ""},
    {"abc", -5, 1, "a"},
    {"abc", 2, 10, "bc"},
    {"abc", 3, 1, "c"},
    {"abc", 1, 0, ""},
    {"abc", 1, -1, ""},
    {"", 1, 1, ""},
};

TEST(TextOps, Mid)
{
    for (const auto& example : midCases)
        EXPECT_EQ(Mid(example.text, example.index, example.count), example.result)
            << example.text << ", " << example.index << ", " << example.count;
}

struct FindCase {
    const char* part;
    const char* text;
    int position;
};

// Positions count from 1, which leaves 0 free for "not found". An empty part counts as not found,
// unlike in std::string::find, and of several matches the first one counts.
const FindCase findCases[] = {
    {".", "12.75", 3}, {".", "150", 0}, {"", "150", 0}, {"5", "150", 2},
    {"1", "1.1", 1},   {"75", "12.75", 4}, {"750", "12.75", 0}, {"x", "", 0},
};

TEST(TextOps, Find)
{
    for (const auto& example : findCases)
        EXPECT_EQ(Find(example.part, example.text), example.position) << example.part << " in " << example.text;
}

struct AppendCase {
    const char* a;
    const char* b;
    int capacity;
    const char* result;
};

// Only b is ever cut: it gets the room that a leaves below capacity, 5 - 3 = 2 characters for
// "abc" and "def".
const AppendCase appendCases[] = {
    {"  ", "0.349", 30, "  0.349"},
    {"abc", "def", 5, "abcde"},
    {"abc", "def", 3, "abc"},
    {"abcdef", "x", 3, "abcdef"},  // already over capacity: left as it is, not cut
    {"", "abc", 2, "ab"},
    {"ab", "", 5, "ab"},
};

TEST(TextOps, AppendWithin)
{
    for (const auto& example : appendCases)
        EXPECT_EQ(AppendWithin(example.a, example.b, example.capacity), example.result)
            << example.a << " + " << example.b << " within " << example.capacity;
}

// Case, trailing blanks and umlauts all count; nothing is folded or trimmed before comparing.
TEST(TextOps, EqualityIsByteWise)
{
    EXPECT_TRUE(std::string("x") == std::string("x"));
    EXPECT_FALSE(std::string("x") == std::string("X"));
    EXPECT_FALSE(std::string("x") == std::string("x "));
    EXPECT_FALSE(std::string(1, uUmlaut) == std::string(1, capitalUUmlaut));
}

}  // namespace
