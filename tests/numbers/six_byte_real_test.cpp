// SixByteReal: the bytes a stored value holds, the value bytes give, and what does not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "NumberErrors.h"
#include "NumberText.h"
#include "NumberSuite.h"
#include "SixByteReal.h"

namespace {

using namespace numbers;

// ---------------------------------------------------------------------------------------
// Storing into a SixByteReal: the bytes it holds afterwards.

struct StoreCase {
    const char* name;
    long double (*value)();
    Bytes bytes;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// Byte 0 is the exponent plus 129, bytes 1 to 5 are the fraction with the lowest byte first, and
// the top bit of byte 5 is the sign; the leading 1 is not stored. So 2.5 = 1.25 * 2^1 gives 0x82
// and, in the top byte, 0.25 * 128 = 0x20. Rounding comes before the range check and can carry: 2
// - 2^-41 becomes 2 with exponent 0x82, and a value just below 2^-128 is lifted to it, while
// 2^-129 becomes zero.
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

// Exponent byte 0 means zero whatever the other bytes hold: the last row sets the sign bit too and
// still gives +0. LowestFractionBit shows the step between neighbouring values at 1, which is
// 2^-39.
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
    // EXPECT_EQ can't tell -0 from +0, so the sign is compared by itself.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value()));  // zero has no sign
}

INSTANTIATE_TEST_SUITE_P(Examples, SixByteRealLoad, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SixByteRealLoad, DefaultIsSixZeroBytes)
{
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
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

// 2^127 is the first magnitude that is too large. RoundsUpToTwoTo127 lies half a step above the
// largest value, (2 - 2^-39) * 2^126, and rounds up out of the range, so the check must look at
// the rounded value.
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
    // A known value goes in first, so that the last check can tell an untouched variable from one
    // that was cleared or half written.
    x = 2.5L;
    try {
        x = GetParam().value();
        FAIL() << "no overflow";
    } catch (const FloatOverflow& e) {
        EXPECT_EQ(std::string(e.what()), overflowMessage);
    }
    EXPECT_EQ(x.Raw(), (Bytes{0x82, 0x00, 0x00, 0x00, 0x00, 0x20}));
}

INSTANTIATE_TEST_SUITE_P(Examples, SixByteRealOverflow, ::testing::ValuesIn(overflowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Against an independent reference: scale to 40 integer bits and round half away from zero.
TEST(SixByteRealRounding, MatchesHalfAwayFromZeroOnRandomValues)
{
    // The fixed seed makes a failure come back on the next run.
    std::mt19937_64 random(20240517);
    // Keeps the values in range: the smallest magnitude is 2^-127, and the largest is below 2^126
    // and rounds up to 2^126 at most, so storing neither overflows nor gives zero here.
    std::uniform_int_distribution<int> exponents(-127, 125);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        // A stored value keeps 40 of the 64 bits. Clearing the lower 24 and setting bit 23 leaves
        // exactly half a step to drop. These ties are positive, since i is even; storeCases has a
        // negative one.
        if (i % 4 == 0)  // ties and near-ties are where rounding goes wrong
            significand = (significand & ~((std::uint64_t{1} << 24) - 1)) | (std::uint64_t{1} << 23);
        const int exponent = exponents(random);
        long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (i % 2 == 1)
            x = -x;
        int e = 0;
        // frexp finds e so that |x| is at least 2^(e-1) and below 2^e. Then x * 2^(40-e) has 40
        // bits before the point, and std::round sends halves away from zero. For x = 1 + 2^-40, e
        // is 1 and 2^39 + 0.5 becomes 2^39 + 1, which scales back to 1 + 2^-39.
        std::frexp(x, &e);
        const long double expected = std::ldexp(std::round(std::ldexp(x, 40 - e)), e - 40);
        ASSERT_EQ(Stored(x), expected) << "significand " << std::hex << significand << " exponent " << std::dec
                                       << exponent;
    }
}

// ---------------------------------------------------------------------------------------
// Checked arithmetic.

TEST(Checked, LetsFiniteResultsThroughAndRefusesOverflow)
{
    const long double big = std::numeric_limits<long double>::max();
    EXPECT_EQ(InWorkingRange(big), big);
    // Half the smallest subnormal is already rounded to 0 before the call, so 0 is what must come
    // back.
    EXPECT_EQ(InWorkingRange(std::numeric_limits<long double>::denorm_min() / 2), 0.0L);  // too small is no error
    try {
        // The doubled maximum is infinity in working precision, and that is what InWorkingRange
        // must refuse.
        InWorkingRange(big * 2);
        FAIL() << "no overflow";
    } catch (const FloatOverflow& e) {
        EXPECT_EQ(std::string(e.what()), overflowMessage);
    }
}

}  // namespace
