#include "StdCtrls.h"

#include "Application.h"
#include "QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <vector>

namespace {

// How far the focus rectangle lies inside the button's edge: within its face, clear of the frame.
constexpr int FocusRectInset = 4;

// Every other pixel of the rectangle's outline, each once, inverted where it lies: the dotted
// focus rectangle of the original library, seen on any face.
void DrawDottedFocusRect(QPainter& painter, const QRect& r)
{
    std::vector<QPoint> dots;
    const auto add = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            dots.emplace_back(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        add(x, r.top());
        if (r.bottom() != r.top())
            add(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        add(r.left(), y);
        if (r.right() != r.left())
            add(r.right(), y);
    }
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPoints(dots.data(), int(dots.size()));
}

// The focused button is the active one and Return or Enter clicks it, as Space does; it shows
// the focus with a dotted rectangle inside its face and no other change of its look.
class PushButton : public QPushButton {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state &= ~QStyle::State_HasFocus;
        painter.drawControl(QStyle::CE_PushButton, option);
        if (hasFocus())
            DrawDottedFocusRect(painter, rect().adjusted(FocusRectInset, FocusRectInset,
                                                         -FocusRectInset, -FocusRectInset));
    }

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
