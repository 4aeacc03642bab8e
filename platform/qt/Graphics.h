#pragma once

#include <cstdint>
#include <string>

class QFont;
class QColor;

// Colours as 0xRRGGBB, named after the original library's constants.
enum class TColor : std::uint32_t {
    clBlack = 0x000000,
    clWindowText = 0x000000,
    clNavy = 0x000080,
    clRed = 0xFF0000,
    clLime = 0x00FF00,
    clAqua = 0x00FFFF,
};

enum class TCursor { crDefault, crNo };

// A font as the forms describe it: height is the character height in pixels.
struct TFont {
    std::string name = "MS Sans Serif";
    int height = 11;
    bool bold = false;
    TColor color = TColor::clWindowText;
};

// Substitutes for the original's fonts, which this system does not have; before any font is used.
void RegisterFontSubstitutes();
// Drawn in the substitute where there is one, sized so that what fitted the original fits.
QFont ToQFont(const TFont& font);
QColor ToQColor(TColor color);
