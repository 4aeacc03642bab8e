#include "Form.h"

#include "Application.h"
#include "QtText.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMargins>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// A font with its colour. Set on a widget, it stops following its parent's.
void ApplyFont(QWidget& widget, const TFont& font)
{
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, ToQColor(font.color));
    widget.setPalette(palette);
}

}  // namespace

// The window itself: keeps its designed outer size and, as far as the screen allows, its
// designed place; asks before closing.
class TForm::Window : public QWidget {
public:
    explicit Window(TForm& form) : form_(form) {}

    void SetDesignedBounds(const QRect& outer)
    {
        designed_ = outer;
        fittedFrame_.reset();
        Fit();
    }

protected:
    bool event(QEvent* event) override
    {
        const bool result = QWidget::event(event);
        // The frame is known once the window manager has put it round the window, which the
        // move or resize that follows reports.
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            Fit();
        return result;
    }

    void closeEvent(QCloseEvent* event) override
    {
        // An error in the query keeps the window open: it could not say yes.
        bool mayClose = !form_.OnCloseQuery;
        if (form_.OnCloseQuery)
            Application->Guard([&] { mayClose = form_.OnCloseQuery(); });
        if (mayClose)
            event->accept();
        else
            event->ignore();
    }

private:
    void Fit()
    {
        const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
        // Once fitted to the window manager's frame, the window is the user's to move.
        const bool framed = fittedFrame_ && !fittedFrame_->isNull();
        if (designed_.isEmpty() || framed || fittedFrame_ == frame)
            return;
        fittedFrame_ = frame;
        resize(designed_.size().shrunkBy(frame));
        move(PlaceOnScreen(designed_, AvailableArea()));
    }

    // The screen's area for windows, without panels and docks, of the screen it was designed on.
    QRect AvailableArea() const
    {
        const QScreen* screen = QGuiApplication::screenAt(designed_.topLeft());
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->availableGeometry() : designed_;
    }

    TForm& form_;
    QRect designed_;
    std::optional<QMargins> fittedFrame_;  // the frame the outer size was fitted to, if any
};

TControl::TControl(TForm& owner, QWidget* widget) : owner_(owner), widget_(widget)
{
    // No font of its own yet: Qt hands it the form's, now and whenever the form's changes.
    widget_->setParent(owner.Widget());
    owner.Register(*this);
}

TControl::~TControl()
{
    owner_.Unregister(*this);
    delete widget_;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& font) { ApplyFont(*widget_, font); }

void TControl::SetCursor(TCursor cursor)
{
    widget_->setCursor(cursor == TCursor::crNo ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

TForm::TForm() : window_(std::make_unique<Window>(*this))
{
    // Enter events follow the form's active control, not raw focus: a window coming back
    // to the front or a dialog closing hands focus back to the same control, which is no entry.
    QObject::connect(qApp, &QApplication::focusChanged, window_.get(),
                     [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption)
{
    window_->setWindowTitle(ToQString(caption));
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    static_cast<Window*>(window_.get())->SetDesignedBounds({left, top, width, height});
}

void TForm::SetColor(TColor color)
{
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font) { ApplyFont(*window_, font); }

void TForm::Show()
{
    window_->show();
    window_->activateWindow();
}

void TForm::Register(TControl& control)
{
    if (!controls_.empty()) {
        // Creation order is tab order; controls that take no focus are skipped by Qt.
        QWidget::setTabOrder(controls_.back()->Widget(), control.Widget());
    }
    controls_.push_back(&control);
}

void TForm::Unregister(TControl& control)
{
    std::erase(controls_, &control);
    if (active_ == &control)
        active_ = nullptr;
}

TControl* TForm::ControlOf(QWidget* widget) const
{
    // The focus may sit in a part of a control, such as a grid's in-place editor.
    for (; widget != nullptr && widget != window_.get(); widget = widget->parentWidget()) {
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [widget](TControl* c) { return c->Widget() == widget; });
        if (found != controls_.end())
            return *found;
    }
    return nullptr;
}

void TForm::FocusChanged(QWidget* now)
{
    TControl* control = ControlOf(now);
    if (control == nullptr || control == active_)
        return;
    active_ = control;
    // Handlers may open modal dialogs; run them after Qt has finished moving the focus.
    QMetaObject::invokeMethod(
        window_.get(),
        [control] {
            if (control->OnEnter)
                Application->Guard(control->OnEnter);
        },
        Qt::QueuedConnection);
}
