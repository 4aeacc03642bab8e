#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "NumberErrors.h"

// The till computes in x87 extended precision: 64-bit significands, rounded to nearest,
// ties to even. Every long double of the till is a value of that working precision.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the till needs long double as the x87 80-bit extended format");
static_assert(std::numeric_limits<long double>::is_iec559);

// A result of the till's arithmetic, let through only while it lies in the working range.
inline long double InWorkingRange(long double result)
{
    if (std::isinf(result) || std::isnan(result))
        throw FloatOverflow();
    return result;
}

// A real in six bytes with 40 significant bits, the till's form for its running values.
// Byte 0 is the exponent (0 means zero), bytes 1..5 hold 39 fraction bits, little end first,
// and the top bit of byte 5 is the sign.
class SixByteReal {
public:
    using Bytes = std::array<std::uint8_t, 6>;

    SixByteReal() = default;  // zero
    explicit SixByteReal(const Bytes& raw);

    // Rounds to 40 bits, ties away from zero. Throws FloatOverflow for a magnitude of
    // 2^127 or more; the variable then keeps its old value.
    static SixByteReal Store(long double x);
    SixByteReal& operator=(long double x) { return *this = Store(x); }
    SixByteReal& operator=(std::int32_t i) { return *this = static_cast<long double>(i); }
    // A double literal such as 0.35 is not the value the till's texts give; say 0.35L.
    SixByteReal& operator=(double) = delete;
    SixByteReal& operator=(float) = delete;

    // The exact value in the working precision.
    long double Value() const;

    Bytes Raw() const;
    bool IsZero() const { return bytes[0] == 0; }

private:
    std::uint8_t bytes[6] = {};
};

static_assert(sizeof(SixByteReal) == 6);
