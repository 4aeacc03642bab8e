// NumberText, from numbers to texts: RealText with its power-of-ten steps, IntText, TruncToInt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "DecimalMark.h"
#include "NumberErrors.h"
#include "NumberSuite.h"
#include "NumberText.h"
#include "SixByteReal.h"
#include "TextOps.h"

namespace {

using namespace numbers;

// A case's text, written with ".", as the given mark writes it.
std::string WithMark(std::string text, char mark)
{
    // The text came in by value, so the marks change in this copy and the table's text stays as it
    // is.
    for (char& c : text)
        if (c == '.')
            c = mark;
    return text;
}

// ---------------------------------------------------------------------------------------
// RealText: the text, and the five characters the grid, labels and receipt keep.

struct RealTextCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A function and not a value: ParseReal obeys the decimal mark in force, so the number must
    // not be made before the test body has set ".".
    long double (*value)();
    const char* text;  // with "." as decimal mark
    // The first characters of text, with sign, mark and exponent counted, cut and not rounded:
    // "0.349" for 0.349999999999909, "-2.5E" for -2.5E-300.
    const char* head5;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's own
// namespace; without it a failure would dump the struct's raw bytes.
void PrintTo(const RealTextCase& c, std::ostream* os) { *os << c.name; }

// At most 15 significant digits are written. 0.0001 is still written out, 0.00001 turns to 1E-5;
// 999999999999999 is written out, 10^15 is not. The rounding goes by 18 digits first:
// 425.60972130112349987 becomes 425.609721301123500, whose 16th digit, 5, then lifts the 15th from
// 3 to 4. A carry can change the form too: 999999999999999.5 becomes 1E15.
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
    // Runs after a failed check too, so a run with ',' can't leave its mark behind for the tests
    // that follow.
    void TearDown() override { SetDecimalMark('.'); }
};

TEST_P(RealTextExamples, WritesTheDigitsTheCustomerSees)
{
    const auto& [example, mark] = GetParam();
    SetDecimalMark('.');  // the values are made with the till's own "." texts
    const long double value = example.value();
    // Only now may the mark change: under ',' ParseReal would have refused "0.12" while the value
    // was being made.
    SetDecimalMark(mark);
    const std::string text = RealText(value);
    EXPECT_EQ(text, WithMark(example.text, mark));
    EXPECT_EQ(Head(text, 5), WithMark(example.head5, mark));
}

INSTANTIATE_TEST_SUITE_P(Examples, RealTextExamples,
                         ::testing::Combine(::testing::ValuesIn(realTextCases), ::testing::Values('.', ',')),
                         [](const auto& info) {
                             // The suffix keeps the two runs of a row apart, as in OneThird_Point
                             // and OneThird_Comma; GoogleTest refuses two tests of one name.
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) == '.' ? "_Point" : "_Comma");
                         });

// Storing rounds to 40 significant bits and can lift a product to the next whole number. The
// stored 0.7 is 0.699999999999818, and times 20 it is 3.6E-12 short of 14. Six-byte values near 14
// lie 2^-36, about 1.5E-11, apart, so the shortfall is a quarter of a step and storing rounds it
// away.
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
    // Made once, at the first call, and kept until the program ends. The fixed "C" locale keeps
    // the process's own locale out of the conversion.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text = "1e" + std::to_string(n);
    return strtold_l(text.c_str(), nullptr, cLocale);
}

// The comparison is exact to the last bit. For a negative exponent the expected value is 1 divided
// by the rounded power, so multiplying by a rounded 10^-n instead could fail here. From 10^28 on,
// a 64-bit significand can't hold the power exactly, and the nearest value starts to matter.
TEST(PowerOfTenSteps, EachTablePowerIsTheNearestValue)
{
    std::vector<int> powers;
    // An exponent is made of a part below 32, a multiple of 32 below 512 and a multiple of 512.
    // The three loops gather the powers for each part: up to 10^31, 10^480 and 10^4608.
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

// The exponent 1093 splits into 5, 64 and 1024. Each product or quotient is rounded, so another
// order than smallest part first could change the last bit.
TEST(PowerOfTenSteps, CombinesTheStepsInOrder)
{
    const long double expected = 3.0L * NearestPowerOfTen(5) * NearestPowerOfTen(64) * NearestPowerOfTen(1024);
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, 1024 + 64 + 5), expected);
    const long double divided = 3.0L / NearestPowerOfTen(5) / NearestPowerOfTen(64) / NearestPowerOfTen(1024);
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, -(1024 + 64 + 5)), divided);
}

// ---------------------------------------------------------------------------------------
// TruncToInt.

struct TruncCase {
    const char* name;
    long double value;
    bool valid;
    std::int32_t result;
};

void PrintTo(const TruncCase& c, std::ostream* os) { *os << c.name; }

// The limit applies after the fraction is cut: 2147483647.9 and -2147483648.9 pass, while
// 2147483648 and -2147483649 are refused, as are infinity and NaN.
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
    // FAIL is reached only if nothing was thrown; an exception of another type is not caught here
    // and fails the test as well.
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

// The lowest value has no positive counterpart in 32 bits, so negating it before writing the
// digits would overflow.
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

}  // namespace
