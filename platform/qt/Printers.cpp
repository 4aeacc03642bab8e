/*
 * Lists the printers on offer and keeps the application's one printer: a device, the chosen name
 * and the claim of the running job. A job passes through BeginJob, StartOutput, FinishOutput and
 * EndJob in that order, all on the same State. The PDF entry is no queue of the print server but
 * writes into PdfFolder(), so comparing the name with PdfPrinterName selects the path.
 */
#include "Printers.h"

#include "Application.h"
#include "QtText.h"

#include <QPrinter>
#include <QPrinterInfo>

// The texts are Windows-1252 bytes, as ToQString expects. A hex escape swallows every hex digit
// after it; these end in time because h and l are none.
const char* const NoDefaultPrinterMessage = "Zur Zeit ist kein Standard-Drucker gew\xE4hlt";
const char* const PrintingInProgressMessage = "Das Drucken ist im Gang";
const char* const InvalidPrinterMessage = "Ausgew\xE4hlter Drucker ist ung\xFCltig";

namespace {

bool IsPrintServerQueue(const std::string& name)
{
    return !QPrinterInfo::printerInfo(ToQString(name)).isNull();
}

}  // namespace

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

struct TPrinter::State {
    QPrinter device{QPrinter::HighResolution};
    std::string name;
    bool jobOpen = false;
    std::unique_ptr<PrintOutput> output;  // of the open job, once started
    std::string pdfFolder;  // where the numbering below applies
    std::uint64_t nextPdfNumber = 1;  // in that folder, numbers below it were taken when we looked
};

TPrinter::TPrinter() : state_(std::make_unique<State>())
{
    // The name is still empty here, so this takes the system's default; once one is found, a later
    // change of that default is not followed.
    state_->name = NameInUse();
    if (!state_->name.empty())
        ApplyChoice(state_->device, state_->name);
}

TPrinter::~TPrinter() = default;

TPrinter& Printer() { return Application->Printer(); }

std::string TPrinter::Name() const { return state_->name; }

int TPrinter::Copies() const { return state_->device.copyCount(); }

QPrinter& TPrinter::Device() { return state_->device; }

std::string TPrinter::NameInUse() const { return state_->name.empty() ? DefaultPrinterName() : state_->name; }

void TPrinter::ApplyChoice(QPrinter& device, const std::string& name)
{
    if (name == PdfPrinterName) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setPrinterName(QString());
    } else {
        // Switching from PDF to the native format makes Qt select the default printer, so the
        // wanted name must be set afterwards.
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(ToQString(name));
    }
}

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
    // With no name so far, the default is looked up again, and one found now is kept for later
    // jobs too.
    if (state_->name.empty()) {
        const std::string fallback = NameInUse();
        if (fallback.empty())
            throw PrinterError(NoDefaultPrinterMessage);
        ApplyChoice(state_->device, fallback);
        state_->name = fallback;
    }
    if (state_->name == PdfPrinterName ? PdfFolder().empty() : !IsPrintServerQueue(state_->name))
        throw PrinterError(InvalidPrinterMessage);
    state_->device.setDocName(QString());  // print jobs have no title
    // Set last, so a throw above leaves the printer unclaimed.
    state_->jobOpen = true;
}

void TPrinter::EndJob()
{
    state_->output.reset();
    state_->jobOpen = false;
}

PrintOutput& TPrinter::StartOutput()
{
    state_->output.reset();
    if (state_->name != PdfPrinterName) {
        state_->output = PrintOutput::ToQueue(state_->device);
        return *state_->output;
    }
    const std::string folder = PdfFolder();
    // BeginJob found a folder, but it may have gone since.
    if (folder.empty())
        throw PrinterError(InvalidPrinterMessage);
    // Numbers taken in one folder say nothing about another, so counting restarts at 1.
    if (folder != state_->pdfFolder) {
        state_->pdfFolder = folder;
        state_->nextPdfNumber = 1;
    }
    state_->output = PrintOutput::ToFile(folder, state_->device);
    return *state_->output;
}

// Needs StartOutput earlier in the same job: the output is null before it and after EndJob.
std::string TPrinter::FinishOutput() { return state_->output->Finish(state_->nextPdfNumber); }
