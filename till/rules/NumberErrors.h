#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The till's number failures. Each what() is the German message of the error box,
// in Windows-1252 bytes, exactly as the user sees it.

// A text that is no valid real or integer; the message quotes the whole text.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    static ConversionError InvalidReal(std::string_view text)
    {
        return ConversionError("'" + std::string(text) + "' ist kein g\xFCltiger Flie\xDF" "kommawert");
    }

    static ConversionError InvalidInteger(std::string_view text)
    {
        return ConversionError("'" + std::string(text) + "' ist kein g\xFCltiger Integerwert");
    }
};

// A value beyond the working range, or too large for a SixByteReal.
class FloatOverflow : public std::runtime_error {
public:
    FloatOverflow() : std::runtime_error("\xDC" "berlauf bei Flie\xDF" "kommaoperation") {}
};

// An operation without a result in its target type (a real too large for a 32-bit integer).
class FloatInvalidOperation : public std::runtime_error {
public:
    FloatInvalidOperation() : std::runtime_error("Fehler bei Flie\xDF" "kommaoperation") {}
};
