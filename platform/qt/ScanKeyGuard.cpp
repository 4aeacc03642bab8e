#include "ScanKeyGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A keyboard-wedge scanner types a barcode and its suffix at 2 to 5 ms per key, 14 keys within
// about 50 ms; a person leaves several hundred ms between keys. A key less than 50 ms after the
// one before belongs to a burst: ten times a scanner's pace, and still well under a person's.
constexpr qint64 BurstGap = 50;

struct GuardedDialog {
    QWidget* dialog;
    std::optional<qint64> shownAt;  // on the input's clock, where it can be told
};

class InputTimes : public QObject {
public:
    InputTimes() : QObject(QCoreApplication::instance())
    {
        clock_.start();
        releaseTimer_.setSingleShot(true);
        releaseTimer_.setInterval(int(BurstGap));
        connect(&releaseTimer_, &QTimer::timeout, this, [this] { ReleaseHeld(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    void Guard(QWidget& dialog)
    {
        // The input's clock (the X server's, under X) is not ours: the last input's time plus
        // what has passed here since it came is the earliest it can read now.
        std::optional<qint64> shownAt;
        if (lastInput_)
            shownAt = lastInput_->first + (clock_.elapsed() - lastInput_->second);
        guarded_.push_back({&dialog, shownAt});
    }

    void Unguard(QWidget& dialog)
    {
        std::erase_if(guarded_, [&](const GuardedDialog& g) { return g.dialog == &dialog; });
        std::erase_if(held_, [&](const Held& h) { return !h.receiver || h.receiver->window() == &dialog; });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride
            && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        const auto time = qint64(static_cast<QInputEvent*>(event)->timestamp());
        // A key made by a program carries no time and cannot be judged; one passed on to the
        // parent widgets was judged where it arrived; a held key handed on is let through.
        if (widget == nullptr || time == 0 || replaying_ || IsSeen(event, type, time))
            return false;
        seen_ = {event, type, time};
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            lastInput_ = {time, clock_.elapsed()};
            return false;
        }

        const GuardedDialog* guarded = GuardOf(*widget);
        const bool afterPause = !lastKeyPress_ || time - *lastKeyPress_ >= BurstGap;
        const bool typedBefore = guarded != nullptr && guarded->shownAt && time < *guarded->shownAt;
        if (type == QEvent::ShortcutOverride) {
            if (guarded == nullptr || (afterPause && !typedBefore))
                return false;
            event->accept();  // the key is the widget's, so it starts no shortcut
            return true;
        }
        if (type == QEvent::KeyRelease) {
            if (guarded == nullptr || held_.empty())
                return false;
            Hold(*widget, *event);
            return true;
        }
        lastKeyPress_ = time;
        lastInput_ = {time, clock_.elapsed()};
        if (guarded == nullptr)
            return false;
        if (typedBefore || !afterPause) {
            held_.clear();  // the key held was the first of this burst
            return true;
        }
        ReplayHeld();  // a key after a pause ends what was held before
        if (!CouldStartAScan(*static_cast<QKeyEvent*>(event)))
            return false;
        Hold(*widget, *event);
        releaseTimer_.start();
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> receiver;
        std::unique_ptr<QEvent> event;
    };
    struct Seen {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        qint64 time = 0;
    };

    bool IsSeen(const QEvent* event, QEvent::Type type, qint64 time) const
    {
        return seen_.event == event && seen_.type == type && seen_.time == time;
    }

    // A scan starts with a character of its code, never with Return, Space or a movement: those
    // after a pause are a person's and act at once; a character waits to see whether more follow.
    static bool CouldStartAScan(const QKeyEvent& key)
    {
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
    }

    const GuardedDialog* GuardOf(const QWidget& widget) const
    {
        const QWidget* window = widget.window();
        const auto found = std::find_if(guarded_.rbegin(), guarded_.rend(),
                                        [&](const GuardedDialog& g) { return g.dialog == window; });
        return found == guarded_.rend() ? nullptr : &*found;
    }

    void Hold(QWidget& receiver, const QEvent& event)
    {
        held_.push_back({&receiver, std::unique_ptr<QEvent>(event.clone())});
    }

    // A burst's next key may wait in the queue when the timer comes: it is judged first.
    void ReleaseHeld()
    {
        QCoreApplication::processEvents();
        if (!releaseTimer_.isActive())
            ReplayHeld();
    }

    void ReplayHeld()
    {
        std::vector<Held> held = std::exchange(held_, {});
        replaying_ = true;
        for (Held& h : held)
            if (h.receiver)
                QCoreApplication::sendEvent(h.receiver, h.event.get());
        replaying_ = false;
    }

    QElapsedTimer clock_;
    QTimer releaseTimer_;
    std::optional<std::pair<qint64, qint64>> lastInput_;  // its time, and our clock when it came
    std::optional<qint64> lastKeyPress_;
    std::vector<GuardedDialog> guarded_;
    std::vector<Held> held_;
    Seen seen_;
    bool replaying_ = false;
};

InputTimes& Times()
{
    static QPointer<InputTimes> times;
    if (!times)
        times = new InputTimes;  // the application's own, ended with it
    return *times;
}

}  // namespace

void FollowInputTimes() { (void)Times(); }

ScanKeyGuard::ScanKeyGuard(QWidget& dialog) : dialog_(dialog) { Times().Guard(dialog_); }

ScanKeyGuard::~ScanKeyGuard() { Times().Unguard(dialog_); }
