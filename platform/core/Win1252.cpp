/*
 * Converts between Windows-1252 bytes, Unicode characters and UTF-8 text, keeping no state between
 * calls. Decode and Encode handle one character, using the table for 0x80 to 0x9F and taking byte
 * and character number as equal elsewhere. FromUtf8 and DecodeUtf8 both step through their input
 * with NextUtf8, but the first writes "?" for a bad byte and goes on, while the second gives up
 * the whole text. ToUtf8 goes the other way, byte by byte, through ByteToUtf8.
 */
#include "Win1252.h"

#include <array>

namespace Win1252 {
namespace {

// 0x80..0x9F, where the code page differs from Latin-1; the rest is Latin-1 itself.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of a valid UTF-8 sequence at the start of bytes and its length, or 0.
std::size_t NextUtf8(std::string_view bytes, char32_t& character)
{
    // Read without a check, so bytes must not be empty; both callers loop only while text is left.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
        extra = 1, c = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, c = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, c = lead & 0x07, least = 0x10000;
    else
        return 0;
    // The lead byte counts in size but not in extra: a three-byte form has extra 2 and needs size
    // 3, so a sequence cut off at the end gives 0.
    if (extra >= bytes.size())
        return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // least refuses overlong forms: C1 81 would give 0x41, which is below 0x80. Surrogates are no
    // characters either.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    character = c;
    return 1 + extra;
}

}  // namespace

char32_t Decode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControlRange[byte - 0x80] : char32_t{byte};
}

char Encode(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    // The euro sign 0x20AC is entry 0 and gives 0x80. The character 0x80 itself is not in the
    // table and ends as "?".
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == character)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::string FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = NextUtf8(utf8, c);
        out.push_back(length == 0 ? '?' : Encode(c));
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

std::string ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        char utf8[MaxUtf8Length];
        out.append(utf8, ByteToUtf8(static_cast<unsigned char>(byte), utf8));
    }
    return out;
}

std::size_t ByteToUtf8(unsigned char byte, char* out) noexcept
{
    const char32_t c = Decode(byte);
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        // For example 0xE9 becomes C3 A9.
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    // The code page decodes to nothing beyond the basic plane: three bytes at the most.
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = NextUtf8(utf8, c);
        if (length == 0)
            return std::nullopt;
        out.push_back(c);
        utf8.remove_prefix(length);
    }
    return out;
}

char32_t FoldCase(char32_t character)
{
    if (character >= U'A' && character <= U'Z')
        return character + 0x20;
    // The range stops before 0xDF, the sharp s, which has no capital in the code page.
    if (character >= 0xC0 && character <= 0xDE && character != 0xD7)  // 0xD7 is the multiplication sign
        return character + 0x20;
    switch (character) {
    case 0x0152: return 0x0153;  // OE ligature
    case 0x0160: return 0x0161;  // S caron
    case 0x017D: return 0x017E;  // Z caron
    case 0x0178: return 0x00FF;  // Y diaeresis
    default: return character;
    }
}

}  // namespace Win1252
