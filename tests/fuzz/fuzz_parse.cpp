// ParseReal and ParseInt on arbitrary texts. Each text is judged by a recogniser of the
// number forms written here from the rules; a valid real must come out close to what the C
// library's strtold makes of the same digits, a valid integer exactly what strtoll does, and
// everything else must fail with its own message. The first byte picks the decimal mark.
#include "DecimalMark.h"
#include "NumberText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fault(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s: '%.*s'\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// A message is a C string: a NUL byte of the quoted text ends it.
bool SameMessage(const std::exception& error, const std::string& expected)
{
    return std::strcmp(error.what(), expected.c_str()) == 0;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool HexDigit(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A real's parts when the text has the form of one.
struct RealForm {
    bool negative = false;
    std::string digits;      // integer and fraction digits, mark left out
    long fractionDigits = 0;
    long exponent = 0;
};

bool RecogniseReal(std::string_view t, char mark, RealForm& form)
{
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        form.negative = t[i++] == '-';
    bool mantissa = false;
    while (i < t.size() && Digit(t[i]))
        form.digits += t[i++], mantissa = true;
    if (i < t.size() && t[i] == mark) {
        ++i;
        mantissa = true;
        while (i < t.size() && Digit(t[i]))
            form.digits += t[i++], ++form.fractionDigits;
    }
    if (!mantissa)
        return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            negative = t[i++] == '-';
        // Digits are taken only while the exponent so far is below 500.
        while (i < t.size() && Digit(t[i]) && form.exponent < 500)
            form.exponent = form.exponent * 10 + (t[i++] - '0');
        if (negative)
            form.exponent = -form.exponent;
    }
    while (i < t.size() && t[i] == ' ')
        ++i;
    return i == t.size();
}

// The value of the same digits, from the C library in the "C" locale.
long double Reference(const RealForm& form)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text = (form.negative ? "-0" : "0") + form.digits + "e"
                             + std::to_string(form.exponent - form.fractionDigits);
    return strtold_l(text.c_str(), nullptr, c);
}

std::size_t SignificantDigits(const std::string& digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.size() - first;
}

void CheckReal(std::string_view text, char mark)
{
    RealForm form;
    const bool valid = RecogniseReal(text, mark, form);
    long double value = 0;
    try {
        value = ParseReal(text);
    } catch (const ConversionError& error) {
        const std::string expected = "'" + std::string(text) + "' ist kein g\xFCltiger Flie\xDFkommawert";
        if (!SameMessage(error, expected))
            Fault("ParseReal: another message", text);
        if (!valid)
            return;
        // A valid form fails only beyond the working range: the digits alone or the value.
        const long double reference = Reference(form);
        if (SignificantDigits(form.digits) < 4932 && std::fabs(reference) < LDBL_MAX * (1 - 1e-15L))
            Fault("ParseReal refused a real within the range", text);
        return;
    }
    if (!valid)
        Fault("ParseReal accepted a text that is no real", text);
    if (!std::isfinite(value))
        Fault("ParseReal gave a value outside the range", text);
    if (std::signbit(value) != form.negative)
        Fault("ParseReal lost the sign", text);

    // Each digit and each power-of-ten step rounds once in 64 bits; the final step may
    // also land on the subnormal grid.
    const long double reference = Reference(form);
    if (std::isinf(reference)) {
        if (std::fabs(value) < LDBL_MAX * (1 - 1e-15L))
            Fault("ParseReal: a value beyond the range came out finite and smaller", text);
        return;
    }
    const long double steps = static_cast<long double>(form.digits.size() + 8);
    const long double bound = steps * 0x1p-63L * std::fabs(reference) + LDBL_TRUE_MIN;
    if (std::fabs(value - reference) > bound) {
        std::fprintf(stderr, "ParseReal %.21Lg, strtold %.21Lg\n", value, reference);
        Fault("ParseReal is off", text);
    }
}

void CheckInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool valid = false;
    std::int64_t expected = 0;
    if (i < text.size() && text[i] == '$') {
        const std::string_view hex = text.substr(i + 1);
        valid = !hex.empty();
        for (const char c : hex)
            valid = valid && HexDigit(c);
        if (valid) {
            errno = 0;
            const unsigned long long v = std::strtoull(std::string(hex).c_str(), nullptr, 16);
            valid = errno == 0 && v <= 0xFFFFFFFFull;
            expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        }
    } else {
        std::size_t j = i;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        valid = j < text.size();
        for (std::size_t k = j; k < text.size(); ++k)
            valid = valid && Digit(text[k]);
        if (valid) {
            errno = 0;
            expected = std::strtoll(std::string(text.substr(i)).c_str(), nullptr, 10);
            valid = errno == 0 && expected >= -2147483647 && expected <= 2147483647;
        }
    }

    std::int32_t value = 0;
    try {
        value = ParseInt(text);
    } catch (const ConversionError& error) {
        if (!SameMessage(error, "'" + std::string(text) + "' ist kein g\xFCltiger Integerwert"))
            Fault("ParseInt: another message", text);
        if (valid)
            Fault("ParseInt refused a valid integer", text);
        return;
    }
    if (!valid)
        Fault("ParseInt accepted a text that is no integer", text);
    if (value != expected)
        Fault("ParseInt gave another value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char mark = (data[0] & 1) != 0 ? ',' : '.';
    SetDecimalMark(mark);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckReal(text, mark);
    CheckInt(text);
    return 0;
}
