/*
 * Holds back key and input-method events of watched fields while holding is on, then delivers them
 * in their original order when it ends.
 */
#include "TypingHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void TypingHold::Watch(QWidget& field) { field.installEventFilter(this); }

void TypingHold::End()
{
    // Cleared before the replay, or the filter would catch the events again.
    holding_ = false;
    // Typing handed on may run handlers that type again: the list is taken first.
    for (auto& [field, event] : std::exchange(held_, {}))
        if (field != nullptr)
            QCoreApplication::sendEvent(field, event.get());
}

bool TypingHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!holding_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        // A copy is needed because the original event does not outlive its delivery.
        held_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    default:
        return false;
    }
}
