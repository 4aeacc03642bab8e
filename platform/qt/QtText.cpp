/*
 * Converts between Windows-1252 bytes and UTF-16 through the Win1252 table, one character at a
 * time and without failing on unmappable text.
 */
#include "QtText.h"

#include "Win1252.h"

#include <QString>

QString ToQString(std::string_view text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < text.size(); ++i)  // every character lies in the basic plane
        result[static_cast<qsizetype>(i)] =
            QChar(static_cast<char16_t>(Win1252::Decode(static_cast<unsigned char>(text[i]))));
    return result;
}

std::string FromQString(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // U+1F600 arrives as D83D DE00 and gives one "?", not two. The length test guards the look
        // ahead at the last unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one character outside the basic plane: one "?"
            result += '?';
            continue;
        }
        result += Win1252::Encode(c.unicode());
    }
    return result;
}
