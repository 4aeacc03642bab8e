#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "NumberErrors.h"

// The till's numbers as texts and texts as numbers. Every rule here is its own: nothing
// depends on the C library's locale, only on DecimalMark() for the decimal separator.

// At most 15 significant digits, no trailing zeros, DecimalMark() as separator; fixed form
// from 0.0001 to below 10^15, otherwise exponent form such as 1E15 or 9.99999999999612E-6.
std::string RealText(long double x);

// Decimal digits with a leading "-" for negative values; no blanks, no separators.
std::string IntText(std::int32_t i);

// Leading and trailing blanks, optional sign, digits with an optional DecimalMark(),
// optional exponent. Throws ConversionError for anything else and for values beyond
// the working range; values below it give zero.
long double ParseReal(std::string_view text);

// Leading blanks, then "$" and hexadecimal digits (two's complement), or an optional
// sign and decimal digits within +-2147483647. Throws ConversionError otherwise.
std::int32_t ParseInt(std::string_view text);

// The integer part, rounded toward zero; throws FloatInvalidOperation outside 32 bits.
std::int32_t TruncToInt(long double x);

// x * 10^n in up to three rounded steps: by 10^(n mod 32), by 10^(32 * ((n div 32) mod 16)),
// by 10^(512 * (n div 512)); a negative n divides by the same powers. The number texts
// scale with it, so their digits depend on exactly these steps.
long double ScaleByPowerOfTen(long double x, long long n);
