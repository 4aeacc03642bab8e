#include "Graphics.h"

#include "QtText.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace {

// The original's "Courier" has cells 9 px wide at a character height of 16 px.
constexpr double CourierCellPerHeight = 9.0 / 16.0;

// What fitted the original's Courier cells fits here: its substitute is drawn at the
// largest size whose characters are no wider than those cells.
int CourierPixelSize(const TFont& font)
{
    const double cell = std::round(font.height * CourierCellPerHeight);
    QFont probe(QStringLiteral("Courier"));
    probe.setBold(font.bold);
    for (int size = font.height; size > 1; --size) {
        probe.setPixelSize(size);
        if (QFontMetricsF(probe).horizontalAdvance(QLatin1Char('0')) <= cell + 1.0 / 64)
            return size;
    }
    return 1;
}

}  // namespace

void RegisterFontSubstitutes()
{
    // The original's fonts do not exist here; these stand in for them, on screen and on paper.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
}

QFont ToQFont(const TFont& font)
{
    QFont result(ToQString(font.name));
    result.setPixelSize(font.name == "Courier" ? CourierPixelSize(font) : font.height);
    result.setBold(font.bold);
    return result;
}

QColor ToQColor(TColor color)
{
    return QColor::fromRgb(static_cast<QRgb>(color));
}
