#include "KeyboardFocus.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool GiveKeyboardFocus(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    return widget->hasFocus();
}
