#include "StdCtrls.h"

#include "Application.h"
#include "QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// The focused button is the active one and Return or Enter clicks it, as Space does.
class PushButton : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QPushButton::keyPressEvent(event);
    }
};

}  // namespace

TLabel::TLabel(TForm& owner) : TControl(owner, new QLabel)
{
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label()->setTextFormat(Qt::PlainText);  // blanks align the totals and must not collapse
}

QLabel* TLabel::Label() const { return static_cast<QLabel*>(Widget()); }

std::string TLabel::Caption() const { return FromQString(Label()->text()); }

void TLabel::SetCaption(const std::string& caption)
{
    Label()->setText(ToQString(caption));
}

void TLabel::SetColor(TColor color)
{
    QPalette palette = Label()->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    Label()->setPalette(palette);
    Label()->setAutoFillBackground(true);
}

TButton::TButton(TForm& owner) : TControl(owner, new PushButton)
{
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
        if (OnClick)
            Application->Guard(OnClick);
    });
}

QPushButton* TButton::Button() const { return static_cast<QPushButton*>(Widget()); }

void TButton::SetCaption(const std::string& caption) { Button()->setText(ToQString(caption)); }

TImage::TImage(TForm& owner) : TControl(owner, new QLabel)
{
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label()->setScaledContents(false);
}

QLabel* TImage::Label() const { return static_cast<QLabel*>(Widget()); }

void TImage::LoadPicture(const std::string& resource)
{
    Label()->setPixmap(QPixmap(QString::fromStdString(resource)));
}
