/*
 * Lets a test work on the print dialog while the dialog's own modal event loop runs. The call only
 * queues the work and returns, so it must come before the code that opens the dialog.
 */
#include "RealPrintDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

void WhenThePrintDialogIsShown(std::function<void(QPrintDialog&)> work)
{
    // The dialog's tailoring is queued before it is shown, so a second hop comes after it.
    QTimer::singleShot(0, [work = std::move(work)] {
        QMetaObject::invokeMethod(
            qApp,
            [work] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    ADD_FAILURE() << "no print dialog is shown";
                    return;
                }
                // Owned by the dialog, the timer ends with it. It keeps firing while a message box
                // blocks work in a nested event loop, so the box is reported and closed instead of
                // hanging the test.
                auto* watch = new QTimer(dialog);
                QObject::connect(watch, &QTimer::timeout, dialog, [dialog] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        box != nullptr && box != static_cast<QWidget*>(dialog)) {
                        ADD_FAILURE() << "the dialog refused: " << box->text().toStdString();
                        box->reject();
                    }
                });
                watch->start(50);
                work(*dialog);
                // Gives events queued by work a chance to close the dialog before it is judged
                // still open.
                QCoreApplication::processEvents();
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog is still open";
                    dialog->reject();
                }
            },
            Qt::QueuedConnection);
    });
}
