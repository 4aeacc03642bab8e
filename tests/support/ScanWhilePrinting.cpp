/*
 * Queues a click on Button1 with a scan behind it, then runs the events, so that the scan is
 * handled while the click's print job is still open. A second job, opened as a probe, tells
 * whether that was so.
 */
#include "ScanWhilePrinting.h"

#include "GuiTest.h"
#include "Printers.h"
#include "PrinterText.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A job of the printer is open: another one is refused as busy.
bool APrintJobRuns()
{
    PrinterText probe;
    probe.Bind();
    try {
        probe.Open();
    } catch (const PrinterError& error) {
        return std::string(error.what()) == PrintingInProgressMessage;
    }
    // The probe got through, so its own job must go, or it would block the next one.
    probe.Discard();
    return false;
}

}  // namespace

void ClickTotalAndScanWhileItPrints(Till::TForm1& form, const std::string& barcode, bool clickTotalAgainFirst)
{
    bool scannedWhilePrinting = false;
    QMetaObject::invokeMethod(
        qApp, [&form] { QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            if (clickTotalAgainFirst)
                QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
            ClickInto(form.Edit1.Widget());
            EXPECT_EQ(QApplication::focusWidget(), form.Edit1.LineEdit());
            // Asked before the typing, so the answer holds for the moment the scan begins.
            scannedWhilePrinting = APrintJobRuns();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(barcode));
        },
        Qt::QueuedConnection);
    Settle();
    EXPECT_TRUE(scannedWhilePrinting) << "the scan did not come while the receipt printed";
}
