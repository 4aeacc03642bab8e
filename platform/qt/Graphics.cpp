#include "Graphics.h"

#include "QtText.h"

#include <QColor>
#include <QFont>

QFont ToQFont(const TFont& font)
{
    QFont result(ToQString(font.name));
    result.setPixelSize(font.height);
    result.setBold(font.bold);
    return result;
}

QColor ToQColor(TColor color)
{
    return QColor::fromRgb(static_cast<QRgb>(color));
}
