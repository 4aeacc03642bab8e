// The till's number and text rules: six-byte reals, number texts, parsing, text operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "DecimalMark.h"
#include "NumberErrors.h"
#include "NumberText.h"
#include "SixByteReal.h"
#include "TextOps.h"

namespace {

using Bytes = SixByteReal::Bytes;

long double Stored(long double v) { return SixByteReal::Store(v).Value(); }
long double FromBytes(Bytes raw) { return SixByteReal(raw).Value(); }
long double Pow2(int n) { return std::ldexp(1.0L, n); }
// The fraction with all 39 bits set under the highest exponent, 0xFF - 129 = 126. It equals 2^127
// - 2^87, about 1.7E38.
long double Largest() { return std::ldexp(2.0L - Pow2(-39), 126); }

// The messages as the error box shows them, spelled byte by byte in Windows-1252.
const char uUmlaut = static_cast<char>(0xFC);
// One byte on purpose: in a UTF-8 source the letter typed into a literal would become two bytes,
// and the messages would not match.
const char sharpS = static_cast<char>(0xDF);
const char capitalUUmlaut = static_cast<char>(0xDC);

// The text is quoted as given, blanks included. The chain starts with "'" + text, which is already
// a std::string, so the single characters after it are appended as characters.
std::string InvalidRealMessage(const std::string& text)
{
    return "'" + text + "' ist kein g" + uUmlaut + "ltiger Flie" + sharpS + "kommawert";
}

std::string InvalidIntegerMessage(const std::string& text)
{
    return "'" + text + "' ist kein g" + uUmlaut + "ltiger Integerwert";
}

// Starts from a std::string because a char plus a literal would be pointer arithmetic, not text.
const std::string overflowMessage = std::string(1, capitalUUmlaut) + "berlauf bei Flie" + sharpS + "kommaoperation";
const std::string invalidOperationMessage = std::string("Fehler bei Flie") + sharpS + "kommaoperation";

std::string WithMark(std::string text, char mark)
{
    for (char& c : text)
        if (c == '.')
            c = mark;
    return text;
}

// Every test starts from the separator the till's own texts assume.
class Numbers : public ::testing::Test {
protected:
    // The mark lives outside the fixture and is shared between tests, so it is set before the test
    // body whatever ran earlier.
    void SetUp() override { SetDecimalMark('.'); }
    void TearDown() override { SetDecimalMark('.'); }
};

// ---------------------------------------------------------------------------------------
// Storing into a SixByteReal: the bytes it holds afterwards.

struct StoreCase {
    const char* name;
    // A function, so that the value is made inside the running test: an exception from ParseReal
    // then fails this one test and not the program's start.
    long double (*value)();
    // Byte 0 is the exponent plus 129. Bytes 1 to 5 hold the fraction, lowest byte first, with the
    // sign in the top bit of byte 5. The leading 1 is implied.
    Bytes bytes;
};

// Must stay in the namespace of StoreCase, where GoogleTest looks it up; otherwise a failure would
// print the struct as raw bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// 2.5 is 1.25 * 2^1: the exponent is 1 + 129 = 0x82, and the top byte 0.25 * 128 = 0x20. 0.35 is
// 1.4 * 2^-2: the exponent is 0x7F, and 0.4 * 2^39 = 219902325555.2 loses its .2, which leaves
// five bytes 0x33. At 1 the step is 2^-39, so an excess of 2^-41 drops, while 2^-40, exactly half,
// goes away from zero. Rounding comes before the range check: a value just below 2^-128 is lifted
// to it, but 2^-129 becomes zero and loses its sign.
const StoreCase storeCases[] = {
    {"Zero", [] { return 0.0L; }, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"NegativeZero", [] { return -0.0L; }, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"One", [] { return 1.0L; }, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"MinusOne", [] { return -1.0L; }, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {"TwoAndAHalf", [] { return 2.5L; }, {0x82, 0x00, 0x00, 0x00, 0x00, 0x20}},
    {"Twenty", [] { return 20.0L; }, {0x85, 0x00, 0x00, 0x00, 0x00, 0x20}},
    {"Largest", [] { return Largest(); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    {"QuarterUlpAboveOneRoundsDown", [] { return 1.0L + Pow2(-41); }, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"HalfUlpAboveOneRoundsAwayFromZero", [] { return 1.0L + Pow2(-40); }, {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"NegativeHalfUlpRoundsAwayFromZero", [] { return -(1.0L + Pow2(-40)); }, {0x81, 0x01, 0x00, 0x00, 0x00, 0x80}},
    {"ParsedPointTwelve", [] { return ParseReal("0.12"); }, {0x7D, 0x29, 0x5C, 0x8F, 0xC2, 0x75}},
    {"ParsedPointThirtyFive", [] { return ParseReal("0.35"); }, {0x7F, 0x33, 0x33, 0x33, 0x33, 0x33}},
    {"SmallestMagnitude", [] { return Pow2(-128); }, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"BelowSmallestIsZero", [] { return Pow2(-129); }, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"NegativeBelowSmallestLosesSign", [] { return -Pow2(-129); }, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"RoundsUpToSmallest", [] { return std::ldexp(2.0L - Pow2(-40), -129); }, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"CarryIntoExponent", [] { return 2.0L - Pow2(-41); }, {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"SubnormalOfWorkingPrecision", [] { return std::numeric_limits<long double>::denorm_min(); },
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

class SixByteRealStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SixByteRealStore, HoldsTheRoundedBytes)
{
    SixByteReal x;
    x = GetParam().value();
    // Compares bytes and not values, because a zero with stray bytes behind its exponent would
    // still read as 0.
    EXPECT_EQ(x.Raw(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Examples, SixByteRealStore, ::testing::ValuesIn(storeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Reading a SixByteReal: its exact value.

struct LoadCase {
    const char* name;
    Bytes bytes;
    long double (*value)();
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Reading needs no rounding, since long double has room for all 40 bits. EveryByteInPlace has a
// different value in each byte, so two swapped bytes would show. ZeroExponentIgnoresTheRest sets
// the sign bit as well and must still give +0.
const LoadCase loadCases[] = {
    {"One", {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}, [] { return 1.0L; }},
    {"MinusOne", {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}, [] { return -1.0L; }},
    {"TwoAndAHalf", {0x82, 0x00, 0x00, 0x00, 0x00, 0x20}, [] { return 2.5L; }},
    {"Twenty", {0x85, 0x00, 0x00, 0x00, 0x00, 0x20}, [] { return 20.0L; }},
    {"Largest", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [] { return Largest(); }},
    {"Smallest", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, [] { return Pow2(-128); }},
    {"LowestFractionBit", {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}, [] { return 1.0L + Pow2(-39); }},
    // Every fraction byte in its place: (2^39 + 0x54CE0B58FC) * 2^-31 = 425.60972130112349987...
    {"EveryByteInPlace", {0x89, 0xFC, 0x58, 0x0B, 0xCE, 0x54},
     [] { return std::ldexp(static_cast<long double>(0xD4CE0B58FCull), -31); }},
    {"ZeroExponentIgnoresTheRest", {0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF}, [] { return 0.0L; }},
};

class SixByteRealLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SixByteRealLoad, GivesTheExactValue)
{
    const long double value = FromBytes(GetParam().bytes);
    EXPECT_EQ(value, GetParam().value());
    // -0 and +0 compare equal, so the line above would not notice a zero with a sign.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value()));  // zero has no sign
}

INSTANTIATE_TEST_SUITE_P(Examples, SixByteRealLoad, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SixByteRealLoad, DefaultIsSixZeroBytes)
{
    EXPECT_EQ(SixByteReal().Raw(), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SixByteReal().Value(), 0.0L);
}

// ---------------------------------------------------------------------------------------
// Storing what does not fit: the error, and the variable keeps its old value.

struct OverflowCase {
    const char* name;
    long double (*value)();
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

// The largest value is (2 - 2^-39) * 2^126. RoundsUpToTwoTo127 lies half a step above it and is
// still below 2^127, but rounds up to it, so a check made before rounding would let it through.
const OverflowCase overflowCases[] = {
    {"TwoTo127", [] { return Pow2(127); }},
    {"MinusTwoTo127", [] { return -Pow2(127); }},
    {"RoundsUpToTwoTo127", [] { return std::ldexp(2.0L - Pow2(-40), 126); }},
    {"Huge", [] { return std::numeric_limits<long double>::max(); }},
    {"Infinity", [] { return std::numeric_limits<long double>::infinity(); }},
};

class SixByteRealOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(SixByteRealOverflow, FailsAndKeepsTheOldValue)
{
    SixByteReal x;
    // Gives the variable bytes that differ from zero, so that clearing it on failure would be
    // noticed as well as overwriting it.
    x = 2.5L;
    try {
        x = GetParam().value();
        FAIL() << "no overflow";
    } catch (const FloatOverflow& e) {
        EXPECT_EQ(std::string(e.what()), overflowMessage);
    }
    // These are the bytes of 2.5: the assignment has to find the overflow before it writes to the
    // variable.
    EXPECT_EQ(x.Raw(), (Bytes{0x82, 0x00, 0x00, 0x00, 0x00, 0x20}));
}

INSTANTIATE_TEST_SUITE_P(Examples, SixByteRealOverflow, ::testing::ValuesIn(overflowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Against an independent reference: scale to 40 integer bits and round half away from zero.
TEST(SixByteRealRounding, MatchesHalfAwayFromZeroOnRandomValues)
{
    // A fixed seed, so that a failing value turns up again on the next run.
    std::mt19937_64 random(20240517);
    // Leaves a margin at both ends. The smallest magnitude is 2^-127, twice the smallest that can
    // be stored, and the largest rounds up to 2^126 at most, so neither the overflow error nor the
    // drop to zero gets in the way.
    std::uniform_int_distribution<int> exponents(-127, 125);
    for (int i = 0; i < 20000; ++i) {
        // The top bit is set so that the significand is at least 2^63; after scaling by exponent -
        // 63, |x| is at least 2^exponent and below twice that.
        std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        // Of the 64 bits 40 are kept. With the lower 24 cleared and bit 23 set, the dropped part
        // is exactly half a step. Since i is even here, these ties are positive; the negative tie
        // stands in storeCases.
        if (i % 4 == 0)  // ties and near-ties are where rounding goes wrong
            significand = (significand & ~((std::uint64_t{1} << 24) - 1)) | (std::uint64_t{1} << 23);
        const int exponent = exponents(random);
        long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (i % 2 == 1)
            x = -x;
        // After frexp, |x| is at least 2^(e-1) and below 2^e, so scaling by 40 - e puts 40 bits
        // before the point. std::round then rounds halves away from zero, and the second ldexp
        // scales back. For x = 1 + 2^-40, e is 1: 2^39 + 0.5 becomes 2^39 + 1, and the result is 1
        // + 2^-39.
        int e = 0;
        std::frexp(x, &e);
        const long double expected = std::ldexp(std::round(std::ldexp(x, 40 - e)), e - 40);
        // ASSERT stops at the first mismatch, where EXPECT could fill the log with thousands of
        // messages.
        ASSERT_EQ(Stored(x), expected) << "significand " << std::hex << significand << " exponent " << std::dec
                                       << exponent;
    }
}

// ---------------------------------------------------------------------------------------
// RealText: the text, and the five characters the grid, labels and receipt keep.

struct RealTextCase {
    const char* name;
    long double (*value)();
    const char* text;  // with "." as decimal mark
    // Cut from text without rounding, so 0.349999999999909 shows as "0.349" and not as "0.35". An
    // exponent can be lost on the way: 1.70141183460314E38 keeps just "1.701".
    const char* head5;
};

void PrintTo(const RealTextCase& c, std::ostream* os) { *os << c.name; }

// Numbers from 0.0001 up to 15 whole digits are written out, others with E; at most 15 significant
// digits appear, without trailing zeros after the mark. 999999999999999.5 rounds up to 10^15 and
// so changes form. SixteenthDigitRoundsUp goes from 425.60972130112349987 to 425.609721301123500
// at 18 digits, and the 5 then rounds up. 3.15 stored directly and 0.35 * 9 stored land on
// neighbouring values 2^-38 apart, hence "3.150" and "3.149".
const RealTextCase realTextCases[] = {
    {"TwoAndAHalfTimesTwenty", [] { return 2.5L * 20; }, "50", "50"},
    {"ParsedPointTwelve", [] { return ParseReal("0.12"); }, "0.12", "0.12"},
    {"StoredPointTwelve", [] { return Stored(ParseReal("0.12")); }, "0.120000000000005", "0.120"},
    {"StoredPointThirtyFive", [] { return Stored(ParseReal("0.35")); }, "0.349999999999909", "0.349"},
    {"StoredPointOne", [] { return Stored(ParseReal("0.1")); }, "0.100000000000023", "0.100"},
    {"StoredPointSeven", [] { return Stored(ParseReal("0.7")); }, "0.699999999999818", "0.699"},
    {"StoredThreePointFifteen", [] { return Stored(ParseReal("3.15")); }, "3.15000000000146", "3.150"},
    {"StoredPointThirtyFiveTimesNineStored", [] { return Stored(Stored(ParseReal("0.35")) * 9); },
     "3.14999999999782", "3.149"},
    {"StoredTwelvePointSeventyFive", [] { return Stored(ParseReal("12.75")); }, "12.75", "12.75"},
    {"OneThird", [] { return 1.0L / 3; }, "0.333333333333333", "0.333"},
    {"Zero", [] { return 0.0L; }, "0", "0"},
    {"NegativeZero", [] { return -0.0L; }, "0", "0"},
    {"MinusTwoAndAHalf", [] { return -2.5L; }, "-2.5", "-2.5"},
    {"FifteenNines", [] { return 999999999999999.0L; }, "999999999999999", "99999"},
    {"FifteenNinesAndAHalf", [] { return 999999999999999.5L; }, "1E15", "1E15"},
    {"TenTo15", [] { return 1e15L; }, "1E15", "1E15"},
    {"EighteenDigitsRounded", [] { return ParseReal("1.23456789012345678E17"); }, "1.23456789012346E17", "1.234"},
    {"TenToMinus4", [] { return ParseReal("0.0001"); }, "0.0001", "0.000"},
    {"PointZeroZeroZeroOneTwoThree", [] { return ParseReal("0.000123"); }, "0.000123", "0.000"},
    {"TenToMinus5", [] { return ParseReal("0.00001"); }, "1E-5", "1E-5"},
    {"StoredTenToMinus5", [] { return Stored(ParseReal("0.00001")); }, "9.99999999999612E-6", "9.999"},
    {"LargestSixByteReal", [] { return Largest(); }, "1.70141183460314E38", "1.701"},
    // Rounded twice (18 digits, then by the 16th digit alone): ...124, where once would give ...123.
    {"SixteenthDigitRoundsUp", [] { return FromBytes({0x89, 0xFC, 0x58, 0x0B, 0xCE, 0x54}); }, "425.609721301124",
     "425.6"},
    // Beyond the examples: the edges of each form and of the working range.
    {"MinusTenToMinus5", [] { return ParseReal("-0.00001"); }, "-1E-5", "-1E-5"},
    {"WholeNumberFilledWithZeros", [] { return 150000000000000.0L; }, "150000000000000", "15000"},
    {"CarryOutOfFirstDigit", [] { return ParseReal("0.99999999999999995"); }, "1", "1"},
    {"SixteenthDigitBelowFiveCuts", [] { return ParseReal("1.00000000000000499"); }, "1", "1"},
    {"StoredOneFifty", [] { return Stored(150.0L); }, "150", "150"},
    {"LargeExponent", [] { return ParseReal("1.5E300"); }, "1.5E300", "1.5E3"},
    {"SmallExponent", [] { return ParseReal("-2.5E-300"); }, "-2.5E-300", "-2.5E"},
    {"LargestWorkingValue", [] { return std::numeric_limits<long double>::max(); }, "1.18973149535723E4932",
     "1.189"},
    {"SmallestNormalWorkingValue", [] { return std::numeric_limits<long double>::min(); },
     "3.36210314311209E-4932", "3.362"},
};

class RealTextExamples : public ::testing::TestWithParam<std::tuple<RealTextCase, char>> {
protected:
    // Without this, a run with ',' would make later tests fail wherever they parse a text with
    // ".".
    void TearDown() override { SetDecimalMark('.'); }
};

TEST_P(RealTextExamples, WritesTheDigitsTheCustomerSees)
{
    const auto& [example, mark] = GetParam();
    SetDecimalMark('.');  // the values are made with the till's own "." texts
    const long double value = example.value();
    // Must come after example.value(), which may call ParseReal on a text with ".", and before
    // RealText, which writes the mark in force.
    SetDecimalMark(mark);
    const std::string text = RealText(value);
    EXPECT_EQ(text, WithMark(example.text, mark));
    EXPECT_EQ(Head(text, 5), WithMark(example.head5, mark));
}

INSTANTIATE_TEST_SUITE_P(Examples, RealTextExamples,
                         ::testing::Combine(::testing::ValuesIn(realTextCases), ::testing::Values('.', ',')),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // Each row runs once per mark, so the mark has to be part of the
                             // name, as in Zero_Point and Zero_Comma.
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) == '.' ? "_Point" : "_Comma");
                         });

// The stored 0.7 is a fifth of a step, 1.8E-13, too small, and times 20 that grows to 3.6E-12. The
// product is still in working precision and truncates to 13. Six-byte values near 14 are 2^-36
// apart, four times that shortfall, so storing rounds to 14.
TEST_F(Numbers, PointSevenStoredTimesTwentyTruncatesToFourteenOnlyAfterStoring)
{
    const long double product = Stored(ParseReal("0.7")) * 20;
    EXPECT_EQ(RealText(product), "13.9999999999964");
    EXPECT_EQ(TruncToInt(product), 13);
    SixByteReal stored;
    stored = product;
    EXPECT_EQ(stored.Value(), 14.0L);
    EXPECT_EQ(TruncToInt(stored.Value()), 14);
}

// ---------------------------------------------------------------------------------------
// The power-of-ten steps: every power the steps use is the value nearest to it.

long double NearestPowerOfTen(int n)
{
    // A function-local static, made at the first call and kept for the rest of the run. The fixed
    // "C" locale makes the result independent of the locale the process has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text = "1e" + std::to_string(n);
    return strtold_l(text.c_str(), nullptr, cLocale);
}

// Checks for equality to the last bit, as an error in one power would carry into each number
// scaled with it. The negative exponents expect a division by the same power, because 10^-n itself
// has no exact binary form for n above 0.
TEST(PowerOfTenSteps, EachTablePowerIsTheNearestValue)
{
    std::vector<int> powers;
    // The loops gather the exponents for the three parts a larger exponent splits into: 0 to 31,
    // multiples of 32 up to 480, and multiples of 512 up to 4608.
    for (int n = 0; n < 32; ++n)
        powers.push_back(n);
    for (int k = 1; k < 16; ++k)
        powers.push_back(32 * k);
    for (int k = 1; k < 10; ++k)
        powers.push_back(512 * k);
    for (int n : powers) {
        EXPECT_EQ(ScaleByPowerOfTen(1.0L, n), NearestPowerOfTen(n)) << "10^" << n;
        EXPECT_EQ(ScaleByPowerOfTen(1.0L, -n), 1.0L / NearestPowerOfTen(n)) << "10^-" << n;
    }
}

// 1093 is 5 + 64 + 1024, one power from each part. Every step rounds, so the expected value
// repeats the same steps from the smallest power up; a single factor 10^1093 could differ in the
// last bit.
TEST(PowerOfTenSteps, CombinesTheStepsInOrder)
{
    const long double expected = 3.0L * NearestPowerOfTen(5) * NearestPowerOfTen(64) * NearestPowerOfTen(1024);
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, 1024 + 64 + 5), expected);
    const long double divided = 3.0L / NearestPowerOfTen(5) / NearestPowerOfTen(64) / NearestPowerOfTen(1024);
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, -(1024 + 64 + 5)), divided);
}

// ---------------------------------------------------------------------------------------
// ParseReal: valid texts and their values, invalid texts and their message.

struct ParseRealCase {
    const char* name;
    const char* text;
    char mark;
    bool valid;
    // Null in the rows that must be refused; the test looks at valid first and does not call it
    // there.
    long double (*value)();
};

void PrintTo(const ParseRealCase& c, std::ostream* os) { *os << c.name; }

// A number is blanks, a sign, digits with at most one mark, an exponent and blanks. A digit or the
// mark must be there, so "." is 0 but "E5" is refused; an exponent without digits is ignored, so
// "5E" is 5. A blank after the sign or a tab is refused. A value above the range counts as invalid
// text, not as overflow, while 1e-4999 gives 0. 2^64 + 1 lies midway between two 64-bit
// significands and goes to the even one, 2^64.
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
    // ParseReal obeys the shared mark, so the rows with ',' must put '.' back.
    void TearDown() override { SetDecimalMark('.'); }
};

TEST_P(ParseRealExamples, ReadsOrRefusesTheText)
{
    const auto& example = GetParam();
    SetDecimalMark(example.mark);
    if (example.valid) {
        // Compared without tolerance: the parsed value has to equal the expected one to the last
        // bit.
        EXPECT_EQ(ParseReal(example.text), example.value());
        return;
    }
    try {
        const long double value = ParseReal(example.text);
        FAIL() << "accepted, gave " << value;
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), InvalidRealMessage(example.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ParseRealExamples, ::testing::ValuesIn(parseRealCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blanks around a number are skipped when reading, yet the message must quote the text untrimmed.
// The expected message is spelled out here, so a mistake in InvalidRealMessage would show too.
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
    bool valid;
    std::int32_t value;
};

void PrintTo(const ParseIntCase& c, std::ostream* os) { *os << c.name; }

// Blanks may stand before the number but, unlike in ParseReal, not after it. Decimal digits reach
// 2147483647 with either sign, so "-2147483648" is refused although 32 bits can hold it;
// "$80000000" gives that value. Hex digits fill the 32 bits as they are, so "$FFFFFFFF" is -1.
// Leading zeros don't count towards the limit, but "$100000000" needs a 33rd bit and is refused.
// The $ allows no sign before it and no blank after it.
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
        EXPECT_EQ(std::string(e.what()), InvalidIntegerMessage(example.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ParseIntExamples, ::testing::ValuesIn(parseIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// TruncToInt.

struct TruncCase {
    const char* name;
    long double value;
    bool valid;
    std::int32_t result;
};

void PrintTo(const TruncCase& c, std::ostream* os) { *os << c.name; }

// The fraction is cut toward zero, so -2.7 gives -2 and not -3. The range is checked on what
// remains: -2147483648.9 becomes the lowest 32-bit value and passes, while -2147483649 is refused.
const TruncCase truncCases[] = {
    {"PositiveTowardZero", 13.99L, true, 13},
    {"NegativeTowardZero", -2.7L, true, -2},
    {"JustBelowLimit", 2147483647.9L, true, 2147483647},
    {"JustAboveNegativeLimit", -2147483648.9L, true, std::numeric_limits<std::int32_t>::min()},
    {"SmallNegative", -0.5L, true, 0},
    {"Whole", 14.0L, true, 14},
    {"TwoTo31", 2147483648.0L, false, 0},
    {"BelowNegativeLimit", -2147483649.0L, false, 0},
    {"Huge", 1e30L, false, 0},
    {"Infinity", std::numeric_limits<long double>::infinity(), false, 0},
    {"NotANumber", std::numeric_limits<long double>::quiet_NaN(), false, 0},
};

class TruncToIntExamples : public ::testing::TestWithParam<TruncCase> {};

TEST_P(TruncToIntExamples, RoundsTowardZeroWithin32Bits)
{
    const auto& example = GetParam();
    if (example.valid) {
        EXPECT_EQ(TruncToInt(example.value), example.result);
        return;
    }
    // Even a finite value that is just too large, such as 2^31, must raise FloatInvalidOperation
    // here and not FloatOverflow.
    try {
        const std::int32_t value = TruncToInt(example.value);
        FAIL() << "accepted, gave " << value;
    } catch (const FloatInvalidOperation& e) {
        EXPECT_EQ(std::string(e.what()), invalidOperationMessage);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, TruncToIntExamples, ::testing::ValuesIn(truncCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// IntText.

struct IntTextCase {
    std::int32_t value;
    const char* text;
};

// The lowest value can't be negated within 32 bits, so its digits can't be had by writing a minus
// and then -value. ParseInt refuses this very text, so that value does not survive a round trip.
const IntTextCase intTextCases[] = {
    {-7, "-7"},
    {0, "0"},
    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {std::numeric_limits<std::int32_t>::max(), "2147483647"},
    {1000, "1000"},
    {9, "9"},
};

TEST(IntText, WritesPlainDecimalDigits)
{
    for (const auto& example : intTextCases)
        EXPECT_EQ(IntText(example.value), example.text) << example.value;
}

// ---------------------------------------------------------------------------------------
// Checked arithmetic.

TEST(Checked, LetsFiniteResultsThroughAndRefusesOverflow)
{
    const long double big = std::numeric_limits<long double>::max();
    EXPECT_EQ(InWorkingRange(big), big);
    // The halved subnormal has become 0 before InWorkingRange sees it, so only 0 can be expected.
    EXPECT_EQ(InWorkingRange(std::numeric_limits<long double>::denorm_min() / 2), 0.0L);  // too small is no error
    try {
        // Doubling the largest value gives infinity without an exception of its own;
        // InWorkingRange has to turn it into FloatOverflow.
        InWorkingRange(big * 2);
        FAIL() << "no overflow";
    } catch (const FloatOverflow& e) {
        EXPECT_EQ(std::string(e.what()), overflowMessage);
    }
}

// ---------------------------------------------------------------------------------------
// Text operations.

struct HeadCase {
    const char* text;
    int n;
    const char* result;
};

// A count beyond the length is no error and gives the whole text; zero and negative counts give
// "".
const HeadCase headCases[] = {
    {"0.349999999999909", 5, "0.349"},
    {"50", 5, "50"},
    {"12.75", 5, "12.75"},
    {"abc", 0, ""},
    {"abc", -1, ""},
    {"", 3, ""},
};

TEST(TextOps, Head)
{
    for (const auto& example : headCases)
        EXPECT_EQ(Head(example.text, example.n), example.result) << example.text << ", " << example.n;
}

struct MidCase {
    const char* text;
    int index;
    int count;
    const char* result;
};

// The first character has index 1. Indexes 0 and -5 are raised to 1 and the count stays whole, so
// (0, 2) gives "ab" and not "a". Past the end the result is "", and a count of zero or less gives
// "" too.
const MidCase midCases[] = {
    {"x7", 2, 1, "7"},
    {"abc", 0, 2, "ab"},
    {"abc", 4, 1, ""},
    {"abc", -5, 1, "a"},
    {"abc", 2, 10, "bc"},
    {"abc", 3, 1, "c"},
    {"abc", 1, 0, ""},
    {"abc", 1, -1, ""},
    {"", 1, 1, ""},
};

TEST(TextOps, Mid)
{
    for (const auto& example : midCases)
        EXPECT_EQ(Mid(example.text, example.index, example.count), example.result)
            << example.text << ", " << example.index << ", " << example.count;
}

struct FindCase {
    const char* part;
    const char* text;
    int position;
};

// The result counts from 1 and is 0 when nothing matches. An empty part gives 0 as well, and "750"
// in "12.75" shows that a match broken off by the end of the text doesn't count.
const FindCase findCases[] = {
    {".", "12.75", 3}, {".", "150", 0}, {"", "150", 0}, {"5", "150", 2},
    {"1", "1.1", 1},   {"75", "12.75", 4}, {"750", "12.75", 0}, {"x", "", 0},
};

TEST(TextOps, Find)
{
    for (const auto& example : findCases)
        EXPECT_EQ(Find(example.part, example.text), example.position) << example.part << " in " << example.text;
}

struct AppendCase {
    const char* a;
    const char* b;
    int capacity;
    const char* result;
};

// Capacity limits the joined text, but only b gives way: "abc" with capacity 5 leaves room for two
// characters of "def".
const AppendCase appendCases[] = {
    {"  ", "0.349", 30, "  0.349"},
    {"abc", "def", 5, "abcde"},
    {"abc", "def", 3, "abc"},
    {"abcdef", "x", 3, "abcdef"},  // already over capacity: left as it is, not cut
    {"", "abc", 2, "ab"},
    {"ab", "", 5, "ab"},
};

TEST(TextOps, AppendWithin)
{
    for (const auto& example : appendCases)
        EXPECT_EQ(AppendWithin(example.a, example.b, example.capacity), example.result)
            << example.a << " + " << example.b << " within " << example.capacity;
}

// Pins down that texts are compared without folding case, trimming blanks or matching letters by
// locale: ü and Ü are just the different bytes 0xFC and 0xDC.
TEST(TextOps, EqualityIsByteWise)
{
    EXPECT_TRUE(std::string("x") == std::string("x"));
    EXPECT_FALSE(std::string("x") == std::string("X"));
    EXPECT_FALSE(std::string("x") == std::string("x "));
    EXPECT_FALSE(std::string(1, uUmlaut) == std::string(1, capitalUUmlaut));
}

}  // namespace
