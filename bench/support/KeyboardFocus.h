#pragma once

class QWidget;

// Activates the widget's window and gives the widget the keyboard focus, as a click into
// it would; false when the platform did not hand it over.
bool GiveKeyboardFocus(QWidget* widget);
