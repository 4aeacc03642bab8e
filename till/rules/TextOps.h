#pragma once

#include <string>
#include <string_view>

// The till's text operations on single-byte texts. Positions count from 1 and counts are
// plain ints, so out-of-range arguments have defined results instead of undefined ones.
// Equality is std::string's ==: same length, same bytes, no locale and no case folding.

// The first n characters of s; all of s when it has n or fewer.
inline std::string Head(std::string_view s, int n)
{
    if (n <= 0)
        return {};
    return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

// At most count characters from position index on; an index below 1 counts as 1.
inline std::string Mid(std::string_view s, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count < 1 || static_cast<std::size_t>(index) > s.size())
        return {};
    return std::string(s.substr(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count)));
}

// Position from 1 of the first occurrence of part in s; 0 when there is none or part is empty.
inline int Find(std::string_view part, std::string_view s)
{
    if (part.empty())
        return 0;
    const std::size_t at = s.find(part);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// a followed by b, cut to capacity; a that already fills the capacity stays as it is.
inline std::string AppendWithin(std::string_view a, std::string_view b, int capacity)
{
    if (a.size() >= static_cast<std::size_t>(capacity < 0 ? 0 : capacity))
        return std::string(a);
    std::string joined(a);
    joined.append(b);
    return Head(joined, capacity);
}
