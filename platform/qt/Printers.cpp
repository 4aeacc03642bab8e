#include "Printers.h"

#include "DescriptorDevice.h"
#include "Files.h"
#include "NumberedFile.h"
#include "QtText.h"
#include "ScanKeyGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

#include <cups/cups.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

const char* const NoDefaultPrinterMessage = "Zur Zeit ist kein Standard-Drucker gew\xE4hlt";
const char* const PrintingInProgressMessage = "Das Drucken ist im Gang";
const char* const InvalidPrinterMessage = "Ausgew\xE4hlter Drucker ist ung\xFCltig";

namespace {

// The receipts' files are Beleg-0001.pdf, Beleg-0002.pdf, … in the printer's folder, which
// is the folder Belege in the user's documents unless PLIMSORIA_PDF_DIR names one.
constexpr char PdfFilePrefix[] = "Beleg-";
constexpr char PdfFileSuffix[] = ".pdf";
constexpr char PdfFolderName[] = "Belege";

TPrintDialog::TestAnswer& TestAnswerSeam()
{
    static TPrintDialog::TestAnswer answer;
    return answer;
}

bool IsPrintServerQueue(const std::string& name)
{
    return !QPrinterInfo::printerInfo(ToQString(name)).isNull();
}

// Qt's dialog shows its file printer as "Print to file (PDF)" with a file name field; here it
// is the "PDF-Datei" printer, which names its files itself. The parts are found by Qt's
// own object names, which a test checks for every Qt this is built with.
void PresentFilePrinterAsPdfPrinter(QPrintDialog& dialog)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (printers != nullptr && printers->count() > 0)
        printers->setItemText(printers->count() - 1, QString::fromLatin1(PdfPrinterName));
    for (const char* name : {"filename", "lOutput", "fileBrowser"})
        if (auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            part->hide();
    // Qt checks an enabled file name before it prints, by making the file: that would refuse
    // the folder "PDF-Datei" makes only with its first receipt, and leave a stray file in it.
    // Qt enables the name again whenever its file printer is chosen.
    if (auto* fileName = dialog.findChild<QWidget*>(QStringLiteral("filename"))) {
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
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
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
    if (auto* ranges = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange")))
        ranges->hide();
}

// Every receipt of the day is printed that many times: a till needs a few, never hundreds.
void LimitCopies(QPrintDialog& dialog)
{
    if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies")))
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

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that is there, or that its nearest existing parent folder lets us make.
bool CanBeHad(std::string path)
{
    while (!IsDirectory(path)) {
        if (::access(path.c_str(), F_OK) == 0)
            return false;  // something else is in the way
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        path.resize(slash);
    }
    return ::access(path.c_str(), W_OK | X_OK) == 0 || IsDirectory(path + "/" + PdfFolderName);
}

}  // namespace

// A named folder that is there, or that its existing parent folder lets us make.
bool CanBeMade(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (IsDirectory(path))
        return true;
    if (::access(path.c_str(), F_OK) == 0)
        return false;  // something else is in the way
    const auto slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return IsDirectory(parent) && ::access(parent.c_str(), W_OK | X_OK) == 0;
}

std::string PdfFolder()
{
    if (const char* dir = std::getenv("PLIMSORIA_PDF_DIR"); dir != nullptr && *dir != '\0')
        return CanBeMade(dir) ? std::string(dir) : std::string();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    const std::string folder = QFile::encodeName(documents).toStdString() + "/" + PdfFolderName;
    return CanBeHad(folder) ? folder : std::string();
}

std::vector<std::string> PrinterNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(FromQString(name));
    if (!PdfFolder().empty())
        names.emplace_back(PdfPrinterName);
    return names;
}

std::string DefaultPrinterName()
{
    const QString system = QPrinterInfo::defaultPrinterName();
    if (!system.isEmpty())
        return FromQString(system);
    if (!PdfFolder().empty())
        return PdfPrinterName;
    return {};
}

// --- The output of one job --------------------------------------------------------------

struct PrintOutput::State {
    QPrinter* printer = nullptr;  // a print server's queue; else the job goes to a file
    Files::NumberedFile file;
    std::unique_ptr<DescriptorDevice> fileDevice;
    std::unique_ptr<QPdfWriter> pdf;
    std::uint64_t* nextNumber = nullptr;  // the folder's numbering, kept by the printer
    int copies = 1;
    std::string outputFile;
};

PrintOutput::PrintOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}

PrintOutput::~PrintOutput() = default;

QPagedPaintDevice& PrintOutput::Device()
{
    if (state_->printer != nullptr)
        return *state_->printer;
    return *state_->pdf;
}

int PrintOutput::Passes() const
{
    return state_->printer != nullptr ? 1 : std::max(1, state_->copies);  // a file has no copies
}

void PrintOutput::Finish()
{
    if (state_->printer != nullptr) {
        // Qt hands the job to the print server as the painter ends, and keeps the server's
        // answer to itself: the print server library still holds it for this thread.
        if (state_->printer->printerState() == QPrinter::Error || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw PrinterError(InvalidPrinterMessage);
        return;
    }
    state_->pdf.reset();  // a writer finished by its painter has written everything
    if (const int code = state_->fileDevice->FailureCode(); code != 0)
        throw PrinterError(Files::FailureMessage(code));
    std::string published;
    if (const int code = state_->file.Publish(PdfFilePrefix, PdfFileSuffix, *state_->nextNumber, published);
        code != 0)
        throw PrinterError(Files::FailureMessage(code));
    state_->outputFile = std::move(published);
}

const std::string& PrintOutput::OutputFile() const { return state_->outputFile; }

// --- The application's printer ----------------------------------------------------------

struct TPrinter::State {
    QPrinter device{QPrinter::HighResolution};
    std::string name;
    bool jobOpen = false;
    std::string pdfFolder;  // where the numbering below applies
    std::uint64_t nextPdfNumber = 1;  // in that folder, numbers below it were taken when we looked
};

namespace {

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

}  // namespace

TPrinter::TPrinter() : state_(std::make_unique<State>())
{
    state_->name = DefaultPrinterName();
    if (!state_->name.empty())
        ApplyChoice(state_->device, state_->name);
}

TPrinter::~TPrinter() = default;

TPrinter& Printer()
{
    static TPrinter printer;  // lives as long as the program, like the original's
    return printer;
}

std::string TPrinter::Name() const { return state_->name; }

int TPrinter::Copies() const { return state_->device.copyCount(); }

QPrinter& TPrinter::Device() { return state_->device; }

void TPrinter::Choose(const std::string& name, const QPrinter& settings)
{
    state_->name = name;
    ApplyChoice(state_->device, name);
    if (&settings != &state_->device) {
        state_->device.setPageLayout(settings.pageLayout());
        state_->device.setDuplex(settings.duplex());
        state_->device.setColorMode(settings.colorMode());
        state_->device.setCollateCopies(settings.collateCopies());
    }
    state_->device.setCopyCount(settings.copyCount());
}

void TPrinter::BeginJob()
{
    if (state_->jobOpen)
        throw PrinterError(PrintingInProgressMessage);
    if (state_->name.empty()) {
        const std::string fallback = DefaultPrinterName();
        if (fallback.empty())
            throw PrinterError(NoDefaultPrinterMessage);
        ApplyChoice(state_->device, fallback);
        state_->name = fallback;
    }
    if (state_->name == PdfPrinterName ? PdfFolder().empty() : !IsPrintServerQueue(state_->name))
        throw PrinterError(InvalidPrinterMessage);
    state_->device.setDocName(QString());  // print jobs have no title
    state_->jobOpen = true;
}

void TPrinter::EndJob() { state_->jobOpen = false; }

std::unique_ptr<PrintOutput> TPrinter::StartOutput()
{
    auto output = std::make_unique<PrintOutput::State>();
    output->copies = state_->device.copyCount();
    if (state_->name != PdfPrinterName) {
        state_->device.setOutputFileName(QString());
        output->printer = &state_->device;
        return std::unique_ptr<PrintOutput>(new PrintOutput(std::move(output)));
    }

    const std::string folder = PdfFolder();
    if (folder.empty())
        throw PrinterError(InvalidPrinterMessage);
    if (folder != state_->pdfFolder) {
        state_->pdfFolder = folder;
        state_->nextPdfNumber = 1;
    }
    // The folder for receipts is made on first use, where the trust rule lets it be reached.
    if (const int code = output->file.Create(folder); code != 0)
        throw PrinterError(code == Files::PathNotFound ? InvalidPrinterMessage : Files::FailureMessage(code));
    output->nextNumber = &state_->nextPdfNumber;
    output->fileDevice = std::make_unique<DescriptorDevice>(output->file.Descriptor());
    output->pdf = std::make_unique<QPdfWriter>(output->fileDevice.get());
    // Laid out on the chosen printer's page, the file has the same page.
    output->pdf->setResolution(state_->device.resolution());
    output->pdf->setPageLayout(state_->device.pageLayout());
    return std::unique_ptr<PrintOutput>(new PrintOutput(std::move(output)));
}

// --- The print dialog -------------------------------------------------------------------

TPrintDialog::TPrintDialog(TControl& owner) : owner_(owner) {}

void TPrintDialog::SetTestAnswer(TestAnswer answer) { TestAnswerSeam() = std::move(answer); }

bool TPrintDialog::Execute()
{
    if (DefaultPrinterName().empty())
        throw PrinterError(NoDefaultPrinterMessage);

    TPrinter& printer = Printer();
    if (const TestAnswer& answer = TestAnswerSeam()) {
        const Answer given = answer(PrinterNames());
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
    const std::string inUse = printer.Name().empty() ? DefaultPrinterName() : printer.Name();
    ApplyChoice(settings, inUse);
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
