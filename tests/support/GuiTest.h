#pragma once

#include "Application.h"
#include "Form.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

// Records the default error boxes instead of showing them.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        Application->SetErrorSink([this](const std::string& caption, const std::string& text) {
            captions.push_back(caption);
            texts.push_back(text);
        });
    }
    ~ErrorBoxes() { Application->SetErrorSink(nullptr); }

    std::vector<std::string> captions;
    std::vector<std::string> texts;
};

// Answers the print dialog as given instead of a person; once this is gone the dialog is
// shown again.
class PrintDialogAnswers {
public:
    explicit PrintDialogAnswers(TApplication::PrintDialogSink sink) { Application->SetPrintDialogSink(std::move(sink)); }
    ~PrintDialogAnswers() { Application->SetPrintDialogSink(nullptr); }
    PrintDialogAnswers(const PrintDialogAnswers&) = delete;
    PrintDialogAnswers& operator=(const PrintDialogAnswers&) = delete;
};

// Lets queued events run, such as the enter event that follows a focus change.
inline void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Brings a window to the front and waits until it is the active one.
inline void Activate(QWidget* window)
{
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

// Shows the window, waits until it is active and lets its first enter event run.
inline void ShowAndSettle(TForm& form)
{
    form.Show();
    Activate(form.Widget());
    Settle();
}

// Moves the focus to a widget as a click would, and lets the enter event run.
inline void ClickInto(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    widget->setFocus(Qt::MouseFocusReason);
    Settle();
}
