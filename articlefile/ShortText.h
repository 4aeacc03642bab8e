#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// A counted text of at most N single-byte (Windows-1252) characters, laid out as one
// count byte and N character bytes. Bytes after the count are filler, not text.
template <std::size_t N>
struct ShortText {
    static_assert(N >= 1 && N <= 255);
    static constexpr std::size_t capacity = N;

    std::uint8_t count = 0;
    char chars[N] = {};

    ShortText() = default;
    ShortText(std::string_view text) { Set(text); }  // NOLINT: texts convert like the originals

    // Keeps the first N characters; the filler bytes stay as they were.
    void Set(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), N);
        std::copy_n(text.data(), n, chars);
        count = static_cast<std::uint8_t>(n);
    }

    ShortText& operator=(std::string_view text)
    {
        Set(text);
        return *this;
    }

    // A count byte beyond the capacity can only come from a foreign file: never read past N.
    std::size_t Length() const { return std::min<std::size_t>(count, N); }
    std::string_view View() const { return {chars, Length()}; }
    std::string Text() const { return std::string(View()); }

    // Full capacity of spaces: count N, every character a blank.
    void FillWithSpaces()
    {
        count = static_cast<std::uint8_t>(N);
        std::fill_n(chars, N, ' ');
    }

    friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
};
