#pragma once

// How controls draw their texts: in which font, whether they fit, where the ink lies.

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QString>
#include <QTableView>

#include <gtest/gtest.h>

// The font a control draws its texts in, as it resolved on this machine.
struct DrawnFont {
    QString family;
    int pixelSize;
    bool bold;
    QColor color;
};

inline void ExpectDrawnIn(const char* control, QWidget* widget, const DrawnFont& expected)
{
    SCOPED_TRACE(control);
    EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), expected.family.toStdString());
    EXPECT_EQ(widget->font().pixelSize(), expected.pixelSize);
    EXPECT_EQ(widget->font().bold(), expected.bold);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        EXPECT_EQ(widget->palette().color(role).name().toStdString(), expected.color.name().toStdString());
}

// Whether the button's caption fits the part of it where the style draws captions.
inline void ExpectCaptionFits(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetricsF metrics(button->font());
    EXPECT_LE(metrics.horizontalAdvance(button->text()), room.width()) << button->text().toStdString();
    EXPECT_LE(metrics.height(), room.height()) << button->text().toStdString();
}

// Whether the label could show the text whole at its fixed size.
inline void ExpectTextFits(QLabel* label, const QString& text)
{
    label->setText(text);
    const QSize needed = label->sizeHint();
    EXPECT_LE(needed.width(), label->contentsRect().width()) << text.toStdString();
    EXPECT_LE(needed.height(), label->contentsRect().height()) << text.toStdString();
}

// The columns of the cell (row counted from the first row under the header) that hold
// something other than the cell's background, relative to the cell's left edge.
inline std::pair<int, int> InkColumns(QTableView* view, int row, int col)
{
    const QRect cell = view->visualRect(view->model()->index(row, col));
    const QImage image = view->viewport()->grab(cell).toImage();
    const QRgb background = view->palette().color(QPalette::Base).rgb();
    int first = image.width(), last = -1;
    // The cell's last column and row are its grid lines.
    for (int y = 0; y < image.height() - 1; ++y)
        for (int x = 0; x < image.width() - 1; ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}
