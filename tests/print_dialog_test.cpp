// The parts of Qt's print dialog that the till's print dialog tailors, found by Qt's own
// object names: a Qt release that renames or retypes one of them fails here.
#include "PrintDialog.h"

#include "support/GuiTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include <gtest/gtest.h>


namespace {

TEST(QtPrintDialogParts, EveryPartTheTailoringFindsIsThereWithItsKind)
{
    // As the till shows the dialog: the file printer offered, with a file name given.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(QDir::tempPath() + QStringLiteral("/Beleg.pdf"));
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.show();
    QCoreApplication::processEvents();

    for (const char* name : QtPrintDialogPart::All)
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr)
            << "Qt's print dialog has no part \"" << name << "\" any more";
    EXPECT_NE(dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers)), nullptr)
        << "the printers are no list to choose from any more";
    EXPECT_NE(dialog.findChild<QSpinBox*>(QString::fromLatin1(QtPrintDialogPart::Copies)), nullptr)
        << "the copies are no number field any more";
    dialog.reject();
}

}  // namespace
