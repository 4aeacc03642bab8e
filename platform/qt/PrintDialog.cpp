#include "PrintDialog.h"

#include "Application.h"
#include "Printers.h"
#include "QtText.h"
#include "ScanKeyGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

namespace {

// Qt's dialog shows its file printer as "Print to file (PDF)" with a file name field; here it
// is the "PDF-Datei" printer, which names its files itself. The parts are found by Qt's
// own object names, which a test checks for every Qt this is built with.
void PresentFilePrinterAsPdfPrinter(QPrintDialog& dialog)
{
    auto* printers = dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers));
    if (printers != nullptr && printers->count() > 0)
        printers->setItemText(printers->count() - 1, QString::fromLatin1(PdfPrinterName));
    using namespace QtPrintDialogPart;
    for (const char* name : {FileName, FileLabel, FileBrowser})
        if (auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            part->hide();
    // Qt checks an enabled file name before it prints, by making the file: that would refuse
    // the folder "PDF-Datei" makes only with its first receipt, and leave a stray file in it.
    // Qt enables the name again whenever its file printer is chosen.
    if (auto* fileName = dialog.findChild<QWidget*>(QString::fromLatin1(QtPrintDialogPart::FileName))) {
        fileName->setEnabled(false);
        if (printers != nullptr)
            QObject::connect(printers, &QComboBox::currentIndexChanged, fileName,
                             [fileName] { fileName->setEnabled(false); });
    }
}

// While Qt builds its dialog it turns the printer it was given into the print server's
// default, so a file printer in use would come up as that default: the printer in use is
// selected once the dialog is up, so that the cashier sees it and Return keeps it.
void SelectPrinterInUse(QPrintDialog& dialog, const std::string& inUse, bool offersPdf)
{
    auto* printers = dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers));
    if (printers == nullptr)
        return;
    int index = printers->findText(ToQString(inUse));
    if (inUse == PdfPrinterName)
        index = offersPdf ? printers->count() - 1 : -1;
    if (index >= 0)
        printers->setCurrentIndex(index);
}

// A receipt is printed whole: Qt leaves its page range choice selectable even where the
// range option is off, so the whole choice goes.
void HidePageRanges(QPrintDialog& dialog)
{
    if (auto* ranges = dialog.findChild<QWidget*>(QString::fromLatin1(QtPrintDialogPart::PageRanges)))
        ranges->hide();
}

// Every receipt of the day is printed that many times: a till needs a few, never hundreds.
void LimitCopies(QPrintDialog& dialog)
{
    if (auto* copies = dialog.findChild<QSpinBox*>(QString::fromLatin1(QtPrintDialogPart::Copies)))
        copies->setMaximum(MaxCopies);
}

// The button that folds the settings in and out is no default button, so that Return
// prints after it was used; and the dialog takes its folded size again when it folds in.
void KeepReturnForPrinting(QPrintDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (box == nullptr)
        return;
    for (QAbstractButton* button : box->buttons()) {
        auto* push = qobject_cast<QPushButton*>(button);
        if (push == nullptr || box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            continue;
        push->setAutoDefault(false);
        if (box->buttonRole(button) == QDialogButtonBox::ResetRole)
            QObject::connect(push, &QPushButton::clicked, &dialog,
                             [&dialog] { QTimer::singleShot(0, &dialog, [&dialog] { dialog.adjustSize(); }); });
    }
}

}  // namespace

TPrintDialog::TPrintDialog(TControl& owner) : owner_(owner) {}

bool TPrintDialog::Execute()
{
    if (DefaultPrinterName().empty())
        throw PrinterError(NoDefaultPrinterMessage);

    TPrinter& printer = Printer();
    if (const TApplication::PrintDialogSink& sink = Application->GetPrintDialogSink()) {
        const TPrintDialogAnswer given = sink(PrinterNames());
        if (given.confirmed) {
            QPrinter settings(QPrinter::HighResolution);
            settings.setPageLayout(printer.Device().pageLayout());
            settings.setCopyCount(given.copies);
            printer.Choose(given.printer, settings);
        }
        return given.confirmed;
    }

    // The dialog works on a copy of the choice, so that cancelling it changes nothing.
    QPrinter settings(QPrinter::HighResolution);
    const std::string pdfFolder = PdfFolder();
    if (!pdfFolder.empty()) {
        // Qt's file printer wants a file name, though "PDF-Datei" names its files itself: give
        // it one, before the dialog is made, in the folder, where Qt can spell it. A PDF file
        // name makes Qt's printer its file printer, so the choice is applied after it.
        const QString folder = QFile::encodeName(QFile::decodeName(pdfFolder.c_str())) == pdfFolder.c_str()
                                   ? QFile::decodeName(pdfFolder.c_str())
                                   : QDir::tempPath();
        settings.setOutputFileName(folder + QStringLiteral("/Beleg.pdf"));
    }
    const std::string inUse = printer.NameInUse();
    TPrinter::ApplyChoice(settings, inUse);
    settings.setPageLayout(printer.Device().pageLayout());
    settings.setCopyCount(printer.Copies());
    QPrintDialog dialog(&settings, owner_.Widget()->window());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, !pdfFolder.empty());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    KeepReturnForPrinting(dialog);
    // Qt sets its parts up when the dialog is shown, so they are tailored from inside the loop.
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog, &inUse, offersPdf = !pdfFolder.empty()] {
            if (offersPdf)
                PresentFilePrinterAsPdfPrinter(dialog);
            SelectPrinterInUse(dialog, inUse, offersPdf);
            HidePageRanges(dialog);
            LimitCopies(dialog);
            dialog.adjustSize();  // the hidden parts leave no empty strip
        },
        Qt::QueuedConnection);
    const ScanKeyGuard guard(dialog);  // a scan typed into the dialog changes nothing in it
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::string chosen = settings.outputFormat() == QPrinter::PdfFormat
                                   ? std::string(PdfPrinterName)
                                   : FromQString(settings.printerName());
    printer.Choose(chosen, settings);
    return true;
}
