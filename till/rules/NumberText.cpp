/*
 * Converts reals and 32-bit integers to text and back, and cuts reals down to integers. Both real
 * conversions work on a whole number of digits plus a power of ten and meet in ScaleByPowerOfTen,
 * so a change to its steps shifts printed and parsed values alike. They also ask DecimalMark() for
 * the separator on every call. The integer conversions use neither. Unusable input ends in an
 * exception, not in a substitute value.
 */
#include "NumberText.h"

#include <array>
#include <cmath>
#include <limits>

#include "DecimalMark.h"
#include "SixByteReal.h"

namespace {

// Each power is the working-precision value nearest to it (those up to 10^27 are exact).
constexpr std::array<long double, 32> powersBelow32 = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};

constexpr std::array<long double, 16> powersBy32 = {
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L,
};

// 10^5120 and beyond lie outside the working range; their nearest value is infinity.
constexpr std::array<long double, 10> powersBy512 = {
    1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
    1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L,
};

// Takes k from zero up. From k = 10 on the result is infinity, so multiplying a positive value
// overflows to infinity and dividing a finite one gives zero.
long double PowerBy512(long long k)
{
    return k < static_cast<long long>(powersBy512.size()) ? powersBy512[k]
                                                          : std::numeric_limits<long double>::infinity();
}

// Rounds to an integer, ties to even, for 0 <= s < 2^63: above 2^63 the spacing of the
// working precision is 1, so the addition itself does the rounding.
long double RoundToInteger(long double s)
{
    constexpr long double twoTo63 = 9223372036854775808.0L;
    // The order of the two operations is the whole method: 2.5 becomes 2 and 3.5 becomes 4.
    // Relaxed floating-point options that let the constants cancel would return s unrounded.
    return (s + twoTo63) - twoTo63;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

}  // namespace

// For n = 600 the parts are 10^24, 10^64 and 10^512. Negative n divides instead of multiplying by
// a reciprocal, because negative powers of ten have no exact binary form and would add an error of
// their own.
long double ScaleByPowerOfTen(long double x, long long n)
{
    const bool divide = n < 0;
    const long long m = divide ? -n : n;
    const long double low = powersBelow32[m % 32];
    const long long middle = (m / 32) % 16;
    const long long high = m / 512;
    if (divide) {
        x /= low;
        if (middle != 0)
            x /= powersBy32[middle];
        if (high != 0)
            x /= PowerBy512(high);
    } else {
        x *= low;
        if (middle != 0)
            x *= powersBy32[middle];
        if (high != 0)
            x *= PowerBy512(high);
    }
    return x;
}

// Scales the magnitude to an eighteen-digit integer, rounds that to fifteen digits, drops trailing
// zeros and then places the mark. Throughout, the value is read as 0.d1d2d3... times 10^e.
std::string RealText(long double x)
{
    // Negative zero compares equal as well and so loses its sign. Zero, infinity and NaN must be
    // gone before ilogb, which has no usable exponent for them.
    if (x == 0.0L)
        return "0";
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";

    const long double a = std::fabs(x);
    const int b = std::ilogb(a);  // 2^b <= a < 2^(b+1)
    // 19728 / 65536 is just below log10(2); the shift floors toward minus infinity.
    int e = ((b * 19728) >> 16) + 1;

    long double s = RoundToInteger(ScaleByPowerOfTen(a, 18 - e));
    // The guess for e can be one too small, since it looks at the power of two below a. For 1000,
    // b is 9 and e starts at 3, which scales to 10^18; dividing by ten and raising e to 4 restores
    // eighteen digits.
    if (s >= 1e18L) {
        s = RoundToInteger(s / 10.0L);
        ++e;
    }
    const auto eighteen = static_cast<std::uint64_t>(s);

    // Fifteen digits, rounded up by the sixteenth alone.
    std::uint64_t fifteen = eighteen / 1000;
    if ((eighteen / 100) % 10 >= 5) {
        ++fifteen;
        // Fifteen nines rounded up need a sixteenth digit. 0.9999999999999996 gets here with e =
        // 0, becomes 100000000000000 with e = 1 and prints as 1.
        if (fifteen == 1'000'000'000'000'000) {
            fifteen = 100'000'000'000'000;
            ++e;
        }
    }
    char digits[15];
    for (int i = 14; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fifteen % 10);
        fifteen /= 10;
    }
    int count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    const char mark = DecimalMark();
    // The longest text has 23 characters: sign, fifteen digits, mark, E, minus and a four-digit
    // exponent.
    char out[32];
    int n = 0;
    if (x < 0)
        out[n++] = '-';
    // With e = -3 three zeros follow the mark, so 0.00025 has the digits 25 and three zeros before
    // them. With e = 15 all fifteen digits stand before the mark.
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            out[n++] = '0';
            out[n++] = mark;
            for (int i = 0; i < -e; ++i)
                out[n++] = '0';
            for (int i = 0; i < count; ++i)
                out[n++] = digits[i];
        } else {
            // Trailing zeros were trimmed above, so they are put back here: 1200 has the digits 12
            // and e = 4.
            for (int i = 0; i < e; ++i)
                out[n++] = i < count ? digits[i] : '0';
            if (count > e) {
                out[n++] = mark;
                for (int i = e; i < count; ++i)
                    out[n++] = digits[i];
            }
        }
    } else {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = mark;
            for (int i = 1; i < count; ++i)
                out[n++] = digits[i];
        }
        out[n++] = 'E';
        // One digit stands before the mark here, not zero, hence one less than e.
        int power = e - 1;
        if (power < 0) {
            out[n++] = '-';
            power = -power;
        }
        char exponentDigits[8];
        int k = 0;
        do {
            exponentDigits[k++] = static_cast<char>('0' + power % 10);
            power /= 10;
        } while (power != 0);
        while (k > 0)
            out[n++] = exponentDigits[--k];
    }
    return std::string(out, static_cast<std::size_t>(n));
}

std::string IntText(std::int32_t i)
{
    // Through the unsigned magnitude, so -2147483648 needs no special case.
    std::uint32_t magnitude = i < 0 ? 0u - static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(i);
    // Room for a sign and ten digits. Filling from the right end avoids reversing them, and the do
    // loop still writes one digit for zero.
    char out[11];
    int n = 11;
    do {
        out[--n] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (i < 0)
        out[--n] = '-';
    return std::string(out + n, out + 11);
}

// Gathers all mantissa digits as one whole number, counts those after the mark and scales once at
// the end. With a point as mark, 12.5E2 gives 125, one fraction digit and exponent 2, so 125 *
// 10^1 = 1250.
long double ParseReal(std::string_view text)
{
    const char mark = DecimalMark();
    std::size_t pos = SkipBlanks(text, 0);

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // While v stays below 2^64, 10 * v + digit is exact in the working precision as in
    // 64-bit integers; the integer loop only saves time.
    constexpr std::uint64_t exactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
    std::uint64_t whole = 0;
    long double v = 0.0L;
    bool inWhole = true;
    auto addDigit = [&](char c) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (inWhole) {
            // At the limit itself, ten times the value plus 9 still fits 64 bits. Beyond it the
            // digits move to v for good, and inWhole records which of the two holds the number.
            if (whole <= exactLimit) {
                whole = whole * 10 + digit;
                return;
            }
            v = static_cast<long double>(whole);
            inWhole = false;
        }
        v = 10.0L * v + static_cast<long double>(digit);
    };

    bool anyMantissa = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        addDigit(text[pos++]);
        anyMantissa = true;
    }
    long long fractionDigits = 0;
    if (pos < text.size() && text[pos] == mark) {
        ++pos;
        // The mark alone satisfies the mantissa check, so a text of just the mark reads as zero.
        anyMantissa = true;
        while (pos < text.size() && IsDigit(text[pos])) {
            addDigit(text[pos++]);
            ++fractionDigits;
        }
    }
    if (!anyMantissa)
        throw ConversionError::InvalidReal(text);

    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        // A digit left over once the exponent reaches 500 makes the text invalid below.
        while (pos < text.size() && IsDigit(text[pos]) && exponent < 500)
            exponent = exponent * 10 + (text[pos++] - '0');
        if (exponentNegative)
            exponent = -exponent;
    }

    pos = SkipBlanks(text, pos);
    if (pos != text.size())
        throw ConversionError::InvalidReal(text);

    if (inWhole)
        v = static_cast<long double>(whole);
    v = ScaleByPowerOfTen(v, exponent - fractionDigits);
    // Too large a value shows up as infinity after scaling: 1E4999 is read in full and refused
    // here.
    if (std::isinf(v) || std::isnan(v))
        throw ConversionError::InvalidReal(text);
    return negative ? -v : v;
}

// Unlike ParseReal, this accepts no trailing blanks; one fails the digit test like any other stray
// character.
std::int32_t ParseInt(std::string_view text)
{
    std::size_t pos = SkipBlanks(text, 0);
    if (pos == text.size())
        throw ConversionError::InvalidInteger(text);

    if (text[pos] == '$') {
        ++pos;
        if (pos == text.size())
            throw ConversionError::InvalidInteger(text);
        std::uint32_t value = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = HexDigit(text[pos]);
            // The size is checked before the shift by four bits, which would otherwise push the
            // top digit out. Leading zeros are free, so the limit is eight significant digits.
            if (digit < 0 || value > 0x0FFFFFFFu)
                throw ConversionError::InvalidInteger(text);
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(value);  // two's complement: $FFFFFFFF is -1
    }

    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        throw ConversionError::InvalidInteger(text);
    // Before each step the value is at most 2147483647, so ten times it plus a digit fits easily
    // in 64 bits and the range check can follow the arithmetic.
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos]))
            throw ConversionError::InvalidInteger(text);
        value = value * 10 + (text[pos] - '0');
        if (value > std::numeric_limits<std::int32_t>::max())  // -2147483648 is refused as well
            throw ConversionError::InvalidInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// NaN fails the comparisons and throws as well. -2147483648.5 passes and gives -2147483648.
std::int32_t TruncToInt(long double x)
{
    // The integer part lies in 32 bits exactly when x lies strictly between these two.
    if (!(x > -2147483649.0L && x < 2147483648.0L))
        throw FloatInvalidOperation();
    return static_cast<std::int32_t>(x);
}
