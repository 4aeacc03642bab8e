/*
 * Converts text between Windows-1252 bytes and Qt's UTF-16 strings. Both directions share one
 * table for 0x80 to 0x9F, so bytes turned into a QString and back come out unchanged. The other
 * way loses whatever has no Windows-1252 byte: it becomes "?".
 */
#include "Win1252.h"

#include <QString>

#include <array>

namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t Decode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = HighControlRange[byte - 0x80];
        return mapped != 0 ? mapped : byte;  // undefined bytes pass through as C1 controls
    }
    return byte;
}

char Encode(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // The euro sign, 0x20AC, is found at index 0 and gives 0x80. The 0 entries never match, as
    // unit 0 has already returned.
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == unit)
            return static_cast<char>(0x80 + i);
    // Undoes Decode's pass-through: 0x81 goes back to 0x81, but 0x80, whose byte means the euro
    // sign, ends as "?".
    if (unit >= 0x80 && unit <= 0x9F && HighControlRange[unit - 0x80] == 0)
        return static_cast<char>(unit);
    return '?';
}

}  // namespace

QString ToQString(std::string_view text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < text.size(); ++i)
        result[static_cast<qsizetype>(i)] = QChar(Decode(static_cast<unsigned char>(text[i])));
    return result;
}

std::string FromQString(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate without its partner goes to Encode and also gives one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one character outside the BMP: one "?"
            result += '?';
            continue;
        }
        result += Encode(c.unicode());
    }
    return result;
}
