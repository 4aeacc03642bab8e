// RealText on arbitrary 10-byte extended values, with DecimalMark ".": NaN and the
// infinities give their names, which ParseReal refuses; every other value gives a text of at
// most 15 significant digits in the form its size asks for, and ParseReal of that text
// agrees with the value to 15 significant digits (14 far below 10^-90, see below) and gives
// the same text again.
#include "DecimalMark.h"
#include "NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fault(const char* what, long double x, const std::string& text)
{
    std::fprintf(stderr, "%s: %.21Lg gives '%s'\n", what, x, text.c_str());
    std::abort();
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The text's own digit string D (without leading and trailing zeros) and its form; false
// when it has neither the fixed nor the exponent form.
bool Shape(const std::string& t, std::string& significant, bool& exponentForm)
{
    std::size_t i = t[0] == '-' ? 1 : 0;
    std::string digits;
    bool mark = false;
    while (i < t.size() && (Digit(t[i]) || (t[i] == '.' && !mark))) {
        mark = mark || t[i] == '.';
        if (t[i] != '.')
            digits += t[i];
        ++i;
    }
    if (i == 0 || (mark && (t[i - 1] == '0' || t[i - 1] == '.')))
        return false;  // no trailing zeros after the mark, and no mark without digits
    exponentForm = i < t.size();
    if (exponentForm) {
        if (t[i++] != 'E')
            return false;
        if (i < t.size() && t[i] == '-')
            ++i;
        if (i == t.size() || (t[i] == '0' && i + 1 < t.size()))
            return false;  // digits without a leading zero
        for (; i < t.size(); ++i)
            if (!Digit(t[i]))
                return false;
    }
    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t last = digits.find_last_not_of('0');
    significant = first == std::string::npos ? "" : digits.substr(first, last - first + 1);
    return !digits.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size != 10)
        return 0;
    long double x;
    std::memcpy(&x, data, 10);
    SetDecimalMark('.');
    const std::string text = RealText(x);

    if (std::isnan(x) || std::isinf(x)) {
        const char* name = std::isnan(x) ? "NAN" : x < 0 ? "-INF" : "INF";
        if (text != name)
            Fault("not the name of the value", x, text);
        try {
            ParseReal(text);
        } catch (const ConversionError&) {
            return 0;
        }
        Fault("ParseReal accepted a name", x, text);
    }
    if (x == 0) {
        if (text != "0")
            Fault("zero is not 0", x, text);
        return 0;
    }

    std::string significant;
    bool exponentForm = false;
    if (!Shape(text, significant, exponentForm) || significant.size() > 15 || significant.empty())
        Fault("no number text of at most 15 significant digits", x, text);
    if ((text[0] == '-') != (x < 0))
        Fault("the sign is lost", x, text);

    long double back = 0;
    try {
        back = ParseReal(text);
    } catch (const ConversionError&) {
        Fault("ParseReal refused the text", x, text);
    }
    const long double a = std::fabs(back);
    if (exponentForm != !(a >= 1e-4L && a < 1e15L))
        Fault("fixed form outside 0.0001 to 10^15, or exponent form inside", x, text);

    // Below 10^-90 the first estimate of the decimal exponent can be one too high; the
    // digits then start with a zero ("0.84052578577802E-4932") and only 14 are significant.
    const std::size_t first = text[0] == '-' ? 1 : 0;
    const bool leadingZero = exponentForm && text[first] == '0';
    if (leadingZero && std::fabs(x) >= 1e-90L)
        Fault("a leading zero digit between 10^-90 and 10^90", x, text);

    // Half a unit of the last significant digit, plus half a unit of the 18th digit from which
    // it is rounded, a little more for the rounded power-of-ten steps on both ways; on the
    // subnormal grid also half its spacing.
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    const int digits = leadingZero ? 14 : 15;
    const long double unit = std::pow(10.0L, static_cast<long double>(e - digits + 1));
    const long double bound = 0.5005L * unit + 0x1p-58L * std::fabs(x) + LDBL_TRUE_MIN;
    if (!(std::fabs(back - x) <= bound)) {
        std::fprintf(stderr, "read back as %.21Lg\n", back);
        Fault("ParseReal of the text and the value differ before its last digit", x, text);
    }
    // Where the estimate can be one too high, the value read back may give the other text.
    if (std::fabs(x) >= 1e-90L && RealText(back) != text)
        Fault("the value read back gives another text", x, text);
    return 0;
}
