#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

// Keeps back what is typed into the watched entry fields while it holds, and hands it to
// each field, in the order it was typed, when the hold ends. Other input (clicks, keys
// for buttons) goes on as usual.
class TypingHold : public QObject {
public:
    void Watch(QWidget& field);

    bool Holding() const { return holding_; }
    void Begin() { holding_ = true; }
    // Hands on what was held; what is typed from now on reaches its field at once.
    void End();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holding_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};
