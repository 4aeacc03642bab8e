// NumberText, from texts to numbers: ParseReal and ParseInt, what they read and what they refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "DecimalMark.h"
#include "NumberErrors.h"
#include "NumberSuite.h"
#include "NumberText.h"

namespace {

using namespace numbers;

// ---------------------------------------------------------------------------------------
// ParseReal: valid texts and their values, invalid texts and their message.

struct ParseRealCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    const char* text;
    // Set as the decimal mark before the text is read: "1,5" is 1.5 under ',' and refused under
    // '.'.
    char mark;
    bool valid;
    // Called for valid rows alone; refused rows hold nullptr here, so valid must be checked first.
    long double (*value)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ParseRealCase& c, std::ostream* os) { *os << c.name; }

// The values are compared exactly, so the rounding of each step counts. 18446744073709551617 is
// 2^64 + 1 and needs 65 bits; a 64-bit mantissa has it half-way between 2^64 and 2^64 + 2, and the
// tie goes to the even 2^64. Range is not symmetrical: 1e-4999 is read as 0, while 1e4999 is
// refused. An exponent letter or sign without digits is accepted, as in "5E" and "5e-", but a
// mantissa needs at least a digit or the mark.
const ParseRealCase parseRealCases[] = {
    {"BlanksAround", " 2.5 ", '.', true, [] { return 2.5L; }},
    {"PlusSign", "+3", '.', true, [] { return 3.0L; }},
    {"Exponent", "1e3", '.', true, [] { return 1000.0L; }},
    {"NegativeWithNegativeExponent", "-0.5e-2", '.', true, [] { return -0.005L; }},
    {"MarkAlone", ".", '.', true, [] { return 0.0L; }},
    {"DigitThenMark", "5.", '.', true, [] { return 5.0L; }},
    {"ExponentWithoutDigits", "5E", '.', true, [] { return 5.0L; }},
    {"CommaIsNoMark", "1,5", '.', false, nullptr},
    {"TrailingLetters", "12abc", '.', false, nullptr},
    {"Empty", "", '.', false, nullptr},
    {"BlanksOnly", "   ", '.', false, nullptr},
    {"ExponentWithoutMantissa", "E5", '.', false, nullptr},
    {"CommaMark", "1,5", ',', true, [] { return 1.5L; }},
    {"PointIsNoMarkUnderComma", "1.5", ',', false, nullptr},
    {"CommaMarkAlone", ",", ',', true, [] { return 0.0L; }},
    {"CommaMarkWithExponent", " -0,5e-2 ", ',', true, [] { return -0.005L; }},
    // Beyond the examples: the edges of the form.
    {"PointTwelve", "0.12", '.', true, [] { return 0.12L; }},
    {"PointThirtyFive", "0.35", '.', true, [] { return 0.35L; }},
    {"MarkThenDigits", "-.5", '.', true, [] { return -0.5L; }},
    {"ExplicitPlusExponent", "1E+3", '.', true, [] { return 1000.0L; }},
    {"ExponentSignWithoutDigits", "5e-", '.', true, [] { return 5.0L; }},
    {"ManyBlanks", "   7   ", '.', true, [] { return 7.0L; }},
    {"LeadingZerosInExponent", "1e0003", '.', true, [] { return 1000.0L; }},
    {"ExponentJustBelowStop", "1e499", '.', true, [] { return 1e499L; }},
    {"NearTopOfRange", "1e4932", '.', true, [] { return 1e4932L; }},
    {"BelowRangeIsZero", "1e-4999", '.', true, [] { return 0.0L; }},
    // 54 fraction digits: divided by 10^22, then by 10^32, each step rounded.
    {"ManyFractionDigits", "0.000000000000000000000000000000000000000000000000000001", '.', true,
     [] { return 1.0L / 1e22L / 1e32L; }},
    {"TwoTo64NeedsTheWorkingPrecision", "18446744073709551616", '.', true, [] { return 18446744073709551616.0L; }},
    {"BeyondTwoTo64RoundsToEven", "18446744073709551617", '.', true, [] { return 18446744073709551616.0L; }},
    {"AboveRange", "1e4999", '.', false, nullptr},
    {"DigitLeftOverInExponent", "1e5000", '.', false, nullptr},
    {"DigitLeftOverAfterLeadingZero", "1e05000", '.', false, nullptr},
    {"SignAlone", "-", '.', false, nullptr},
    {"PlusAlone", "+", '.', false, nullptr},
    {"SignThenExponent", "+E5", '.', false, nullptr},
    {"BlankAfterSign", "- 5", '.', false, nullptr},
    {"TwoSigns", "+-1", '.', false, nullptr},
    {"Tab", "\t1", '.', false, nullptr},
    {"BlankInside", "1 2", '.', false, nullptr},
    {"TwoMarks", "1.2.3", '.', false, nullptr},
    {"FractionalExponent", "1e3.5", '.', false, nullptr},
    {"ThousandsSeparator", "1,000.5", '.', false, nullptr},
};

class ParseRealExamples : public ::testing::TestWithParam<ParseRealCase> {
protected:
    // The mark outlives a test, so a row that sets ',' would otherwise change how later tests read
    // their texts.
    void TearDown() override { SetDecimalMark('.'); }
};

TEST_P(ParseRealExamples, ReadsOrRefusesTheText)
{
    const auto& example = GetParam();
    SetDecimalMark(example.mark);
    if (example.valid) {
        EXPECT_EQ(ParseReal(example.text), example.value());
        return;
    }
    try {
        const long double value = ParseReal(example.text);
        // FAIL records the failure and returns; by default it throws nothing, so the handler below
        // sees just what ParseReal threw. An exception of another type also fails the test.
        FAIL() << "accepted, gave " << value;
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), InvalidRealMessage(example.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ParseRealExamples, ::testing::ValuesIn(parseRealCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blanks around a number are skipped in reading, yet the message must quote the text as it was
// given. The expected message is spelled out here, independent of InvalidRealMessage.
TEST_F(Numbers, ParseRealMessageQuotesTheWholeTextWithItsBlanks)
{
    try {
        ParseReal(" 1,5 ");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "' 1,5 ' ist kein g" + std::string(1, uUmlaut) + "ltiger Flie"
                                             + std::string(1, sharpS) + "kommawert");
    }
}

// ---------------------------------------------------------------------------------------
// ParseInt.

struct ParseIntCase {
    const char* name;
    const char* text;
    // Needed beside value because 0 is also a proper result: "-0" is valid with 0, whereas refused
    // rows hold 0 as a filler that is not compared.
    bool valid;
    std::int32_t value;
};

void PrintTo(const ParseIntCase& c, std::ostream* os) { *os << c.name; }

// Decimal and hex texts have different limits. Hex is taken as a 32-bit pattern, so "$FFFFFFFF" is
// -1 and "$80000000" the minimum, though "-2147483648" is refused. Value counts, not length: the
// eleven digits of "$00000000001" give 1, but "$100000000" needs 33 bits. Unlike ParseReal, a
// blank after the number is refused.
const ParseIntCase parseIntCases[] = {
    {"BlankBefore", " 12", true, 12},
    {"BlankAfter", "12 ", false, 0},
    {"PlusSign", "+7", true, 7},
    {"LeadingZeros", "007", true, 7},
    {"Hex", "$1F", true, 31},
    {"LowerCaseHexAfterBlank", " $ff", true, 255},
    {"HexAllOnesIsMinusOne", "$FFFFFFFF", true, -1},
    {"Largest", "2147483647", true, 2147483647},
    {"SmallestAccepted", "-2147483647", true, -2147483647},
    {"MinimumIsRefused", "-2147483648", false, 0},
    {"BeyondLargest", "2147483648", false, 0},
    {"DollarAlone", "$", false, 0},
    {"MinusAlone", "-", false, 0},
    {"Letter", "x", false, 0},
    {"Empty", "", false, 0},
    // Beyond the examples.
    {"BlanksOnly", "  ", false, 0},
    {"NegativeAfterBlanks", "  -5", true, -5},
    {"MinusZero", "-0", true, 0},
    {"HexMinimum", "$80000000", true, std::numeric_limits<std::int32_t>::min()},
    {"HexLeadingZeros", "$00000000001", true, 1},
    {"HexNineDigits", "$100000000", false, 0},
    {"HexBadDigit", "$1G", false, 0},
    {"BlankAfterDollar", "$ 5", false, 0},
    {"SignBeforeDollar", "-$5", false, 0},
    {"BlankAfterSign", "- 5", false, 0},
    {"ManyDigits", "99999999999999999999", false, 0},
    {"Tab", "\t5", false, 0},
    {"Fraction", "1.0", false, 0},
    {"Exponent", "1e3", false, 0},
};

// No mark is set or restored here, as no accepted row contains one.
class ParseIntExamples : public ::testing::TestWithParam<ParseIntCase> {};

TEST_P(ParseIntExamples, ReadsOrRefusesTheText)
{
    const auto& example = GetParam();
    if (example.valid) {
        EXPECT_EQ(ParseInt(example.text), example.value);
        return;
    }
    try {
        const std::int32_t value = ParseInt(example.text);
        FAIL() << "accepted, gave " << value;
    } catch (const ConversionError& e) {
        // The message names an integer where ParseReal's names a floating-point value, so each
        // parser is held to its own wording.
        EXPECT_EQ(std::string(e.what()), InvalidIntegerMessage(example.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ParseIntExamples, ::testing::ValuesIn(parseIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
