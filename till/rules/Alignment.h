#pragma once

#include "TextOps.h"

#include <string>
#include <string_view>

// A whole number's text of five characters, right-aligned by the size of its value: below
// 10 four blanks and the first character, below 100 three blanks and the first two, and so
// on; from 10000 on the text stays as it is.
inline std::string RightAlignedInFive(std::string_view text, long double value)
{
    if (value < 10)
        return "    " + Head(text, 1);
    if (value < 100)
        return "   " + Head(text, 2);
    if (value < 1000)
        return "  " + Head(text, 3);
    if (value < 10000)
        return " " + Head(text, 4);
    return std::string(text);
}
