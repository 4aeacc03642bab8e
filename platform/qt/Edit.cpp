#include "Edit.h"

#include "Application.h"
#include "QtText.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

namespace {

// The field with the focus shows the style's focus frame and, around it, a frame of the
// highlight colour, made light on a dark window (the till's is navy), so that it can be seen.
class FramedLineEdit : public QLineEdit {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        if (!hasFocus())
            return;
        QColor frame = palette().color(QPalette::Highlight);
        if (window()->palette().color(QPalette::Window).lightness() < 128)
            frame.setHsl(frame.hslHue(), frame.hslSaturation(), 200);
        QPainter painter(this);
        painter.setPen(QPen(frame, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

}  // namespace

TEdit::TEdit(TForm& owner) : TControl(owner, new FramedLineEdit)
{
    Application->WatchTyping(*LineEdit());
    QObject::connect(LineEdit(), &QLineEdit::textChanged, LineEdit(), [this] {
        if (OnChange)
            Application->Guard(OnChange);
    });
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

std::string TEdit::Text() const { return FromQString(LineEdit()->text()); }

void TEdit::SetText(const std::string& text)
{
    const QString wanted = ToQString(text);
    if (LineEdit()->text() == wanted)
        return;
    Application->RunNested([&] { LineEdit()->setText(wanted); });
}

void TEdit::SetMaxLength(int length) { LineEdit()->setMaxLength(length); }

void TEdit::PrepareGlyphs(std::string_view characters) const
{
    // The field's own font object shares its font engine, where the glyphs are kept.
    (void)QFontMetricsF(LineEdit()->font()).horizontalAdvance(ToQString(characters));
}
