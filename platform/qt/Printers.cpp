#include "Printers.h"

#include "QtText.h"

#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <cstdlib>
#include <memory>

const char* const NoDefaultPrinterMessage = "Zur Zeit ist kein Standard-Drucker gew\xE4hlt";

namespace {

TPrintDialog::TestAnswer testAnswer;

void ApplyChoice(QPrinter& device, const std::string& name)
{
    if (name == PdfPrinterName) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setPrinterName(QString());
    } else {
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(ToQString(name));
    }
}

// Qt's dialog shows its file printer as "Print to file (PDF)" with a file name field; here it
// is the "PDF-Datei" printer, which names its files itself.
void PresentFilePrinterAsPdfPrinter(QPrintDialog& dialog)
{
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        printers != nullptr && printers->count() > 0)
        printers->setItemText(printers->count() - 1, QString::fromLatin1(PdfPrinterName));
    for (const char* name : {"filename", "lOutput", "fileBrowser"})
        if (auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            part->hide();
}

}  // namespace

std::string PdfDirectory()
{
    const char* dir = std::getenv("PLIMSORIA_PDF_DIR");
    if (dir == nullptr || *dir == '\0' || !QDir(QString::fromLocal8Bit(dir)).exists())
        return {};
    return dir;
}

std::vector<std::string> PrinterNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(FromQString(name));
    if (!PdfDirectory().empty())
        names.emplace_back(PdfPrinterName);
    return names;
}

std::string DefaultPrinterName()
{
    const QString system = QPrinterInfo::defaultPrinterName();
    if (!system.isEmpty())
        return FromQString(system);
    if (!PdfDirectory().empty())
        return PdfPrinterName;
    return {};
}

struct TPrinter::State {
    QPrinter device{QPrinter::HighResolution};
    std::string name;
};

TPrinter::TPrinter() : state_(new State)
{
    state_->name = DefaultPrinterName();
    if (!state_->name.empty())
        ApplyChoice(state_->device, state_->name);
}

TPrinter& Printer()
{
    static TPrinter printer;  // lives as long as the program, like the original's
    return printer;
}

std::string TPrinter::Name() const { return state_->name; }

int TPrinter::Copies() const { return state_->device.copyCount(); }

QPrinter& TPrinter::Device() { return state_->device; }

void TPrinter::Choose(const std::string& name, int copies)
{
    state_->name = name;
    ApplyChoice(state_->device, name);
    state_->device.setCopyCount(copies);
}

TPrintDialog::TPrintDialog(TControl& owner) : owner_(owner) {}

void TPrintDialog::SetTestAnswer(TestAnswer answer) { testAnswer = std::move(answer); }

bool TPrintDialog::Execute()
{
    if (DefaultPrinterName().empty())
        throw PrinterError(NoDefaultPrinterMessage);

    TPrinter& printer = Printer();
    if (testAnswer) {
        const Answer answer = testAnswer(PrinterNames());
        if (answer.confirmed)
            printer.Choose(answer.printer, answer.copies);
        return answer.confirmed;
    }

    const bool pdfOffered = !PdfDirectory().empty();
    QPrintDialog dialog(&printer.Device(), owner_.Widget()->window());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, pdfOffered);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (pdfOffered) {
        // The dialog checks its file name before it closes: give it the one the next job takes.
        printer.Device().setOutputFileName(
            QDir(QString::fromLocal8Bit(PdfDirectory())).filePath(QStringLiteral("Beleg.pdf")));
        // Qt fills in its file printer when the dialog is shown, so rename it from inside the loop.
        QMetaObject::invokeMethod(
            &dialog, [&dialog] { PresentFilePrinterAsPdfPrinter(dialog); }, Qt::QueuedConnection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPrinter& device = printer.Device();
    const std::string chosen = device.outputFormat() == QPrinter::PdfFormat
                                   ? std::string(PdfPrinterName)
                                   : FromQString(device.printerName());
    printer.Choose(chosen, device.copyCount());
    return true;
}
