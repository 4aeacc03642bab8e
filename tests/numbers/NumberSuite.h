#pragma once

#include "DecimalMark.h"
#include "SixByteReal.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

// What the suites of the number and text rules share: values made exactly, the messages as
// the error box shows them, and the separator every test starts from.
namespace numbers {

using Bytes = SixByteReal::Bytes;

inline long double Stored(long double v) { return SixByteReal::Store(v).Value(); }
inline long double FromBytes(Bytes raw) { return SixByteReal(raw).Value(); }
inline long double Pow2(int n) { return std::ldexp(1.0L, n); }
inline long double Largest() { return std::ldexp(2.0L - Pow2(-39), 126); }

// The messages as the error box shows them, spelled byte by byte in Windows-1252.
inline constexpr char uUmlaut = static_cast<char>(0xFC);
inline constexpr char sharpS = static_cast<char>(0xDF);
inline constexpr char capitalUUmlaut = static_cast<char>(0xDC);

inline std::string InvalidRealMessage(const std::string& text)
{
    return "'" + text + "' ist kein g" + uUmlaut + "ltiger Flie" + sharpS + "kommawert";
}

inline std::string InvalidIntegerMessage(const std::string& text)
{
    return "'" + text + "' ist kein g" + uUmlaut + "ltiger Integerwert";
}

inline const std::string overflowMessage =
    std::string(1, capitalUUmlaut) + "berlauf bei Flie" + sharpS + "kommaoperation";
inline const std::string invalidOperationMessage = std::string("Fehler bei Flie") + sharpS + "kommaoperation";

// Every test starts from the separator the till's own texts assume.
class Numbers : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalMark('.'); }
    void TearDown() override { SetDecimalMark('.'); }
};

}  // namespace numbers
