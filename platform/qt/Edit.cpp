#include "Edit.h"

#include "Application.h"
#include "QtText.h"

#include <QFontMetricsF>
#include <QLineEdit>

TEdit::TEdit(TForm& owner) : TControl(owner, new QLineEdit)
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
