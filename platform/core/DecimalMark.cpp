/*
 * Keeps one decimal mark for the whole program; reading the locale's mark does not store it.
 */
#include "DecimalMark.h"

#include <clocale>

namespace {
char currentMark = '.';
}

char DecimalMark() { return currentMark; }

void SetDecimalMark(char mark) { currentMark = mark; }

char ReadDecimalMarkFromLocale()
{
    const std::lconv* conv = std::localeconv();
    // A separator longer than one byte does not fit a char.
    if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0'
        || conv->decimal_point[1] != '\0')
        return '.';
    return conv->decimal_point[0];
}
