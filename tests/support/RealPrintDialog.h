#pragma once

#include <functional>

class QPrintDialog;

// Lets `work` answer the real print dialog as a person would, once Qt and the program's
// tailoring have set it up; the work must close it. A box of Qt's own over the dialog (a
// refused file name) fails the test and goes, and so does a dialog left open.
void WhenThePrintDialogIsShown(std::function<void(QPrintDialog&)> work);
