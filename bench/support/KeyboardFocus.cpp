/*
 * Requests window activation before focus, since a widget holds keyboard focus only in an active
 * window.
 */
#include "KeyboardFocus.h"

#include <QTest>
#include <QWidget>

bool GiveKeyboardFocus(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    return widget->hasFocus();
}
