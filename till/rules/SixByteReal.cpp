#include "SixByteReal.h"

#include <cstring>

namespace {

// The x87 extended format as it lies in memory: 64-bit significand with explicit leading
// bit, then sign and 15-bit exponent with bias 16383.
struct Extended {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

constexpr int extendedBias = 16383;
constexpr int sixByteBias = 129;  // value = 1.fraction * 2^(e - 129)
constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 39) - 1;

Extended Unpack(long double x)
{
    Extended ext{};
    std::memcpy(&ext.significand, &x, sizeof ext.significand);
    std::memcpy(&ext.signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof ext.signAndExponent);
    return ext;
}

long double Pack(const Extended& ext)
{
    long double x = 0.0L;  // clears the six padding bytes as well
    std::memcpy(&x, &ext.significand, sizeof ext.significand);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &ext.signAndExponent, sizeof ext.signAndExponent);
    return x;
}

}  // namespace

SixByteReal::SixByteReal(const Bytes& raw) { std::memcpy(bytes, raw.data(), raw.size()); }

SixByteReal::Bytes SixByteReal::Raw() const
{
    Bytes raw;
    std::memcpy(raw.data(), bytes, raw.size());
    return raw;
}

SixByteReal SixByteReal::Store(long double x)
{
    // Works on the bits alone: no floating-point compare, no rounding mode involved.
    const Extended ext = Unpack(x);
    const bool negative = (ext.signAndExponent & 0x8000) != 0;
    const int biased = ext.signAndExponent & 0x7FFF;
    SixByteReal result;
    // Zero, and the subnormals of the working precision, far below 2^-128: six zero bytes.
    if (biased == 0 || (ext.significand >> 63) == 0)
        return result;
    if (biased == 0x7FFF) {
        if (ext.significand << 1 != 0)
            throw FloatInvalidOperation();  // not a number
        throw FloatOverflow();              // infinity
    }

    int exponent = biased - extendedBias;
    // Top 40 bits, plus the first dropped bit: nearest, ties away from zero.
    std::uint64_t kept = (ext.significand >> 24) + ((ext.significand >> 23) & 1);
    if (kept == (std::uint64_t{1} << 40)) {
        kept >>= 1;
        ++exponent;
    }

    const int e = exponent + sixByteBias;
    if (e <= 0)
        return result;  // too small: zero, and the sign goes with it
    if (e >= 256)
        throw FloatOverflow();

    // Little end first: exponent byte, 39 fraction bits, sign on top.
    const std::uint64_t packed = static_cast<std::uint64_t>(e) | (kept & fractionMask) << 8
        | (negative ? std::uint64_t{1} << 47 : 0);
    for (int i = 0; i < 6; ++i)
        result.bytes[i] = static_cast<std::uint8_t>(packed >> (8 * i));
    return result;
}

long double SixByteReal::Value() const
{
    if (bytes[0] == 0)
        return 0.0L;
    const std::uint64_t fraction = std::uint64_t{bytes[1]} | std::uint64_t{bytes[2]} << 8
        | std::uint64_t{bytes[3]} << 16 | std::uint64_t{bytes[4]} << 24
        | std::uint64_t{bytes[5] & 0x7Fu} << 32;
    // 40 bits with the leading one fit the 64-bit significand exactly.
    Extended ext;
    ext.significand = ((std::uint64_t{1} << 39) | fraction) << 24;
    const int biased = bytes[0] - sixByteBias + extendedBias;
    ext.signAndExponent = static_cast<std::uint16_t>(biased | ((bytes[5] & 0x80) ? 0x8000 : 0));
    return Pack(ext);
}
