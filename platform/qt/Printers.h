#pragma once

#include "PrintOutput.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QPrinter;

// Which printer: the printers on offer, the system's default, and the application's printer
// with its settings, which prints one job at a time.

// The printing system's own failures, with the messages users know.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Zur Zeit ist kein Standard-Drucker gewählt", "Das Drucken ist im Gang",
// "Ausgewählter Drucker ist ungültig"
extern const char* const NoDefaultPrinterMessage;
extern const char* const PrintingInProgressMessage;
extern const char* const InvalidPrinterMessage;

// The system's printers as the print server lists them, and "PDF-Datei" when offered.
std::vector<std::string> PrinterNames();
// The print server's default printer, else "PDF-Datei" when offered; empty when none.
std::string DefaultPrinterName();

// The application's printer: the one last chosen in a print dialog, with its settings and
// number of copies, else the system's default printer. It prints one job at a time.
class TPrinter {
public:
    ~TPrinter();

    std::string Name() const;
    int Copies() const;
    // The chosen printer's page and resolution, on which a job is laid out.
    QPrinter& Device();

    // Claims the printer for a job: the chosen printer, or the default one where none was
    // chosen yet. Raises PrinterError while another job runs, when there is no printer or
    // when the chosen one has gone.
    void BeginJob();
    // Gives the claim back, whether the job was printed or not; an output not finished by
    // then leaves nothing behind.
    void EndJob();
    // The output of the claimed job, kept until the job ends; a file printer's file is made
    // here.
    PrintOutput& StartOutput();
    // Hands the job's output over (PrintOutput::Finish) and returns the file it became, or
    // empty where the printer writes no files.
    std::string FinishOutput();

private:
    friend class TApplication;
    friend class TPrintDialog;
    TPrinter();
    // The printer a job goes to: the one chosen, else the system's default; empty for none.
    std::string NameInUse() const;
    void Choose(const std::string& name, const QPrinter& settings);
    // Sets a device up for the named printer, "PDF-Datei" or a print server's queue.
    static void ApplyChoice(QPrinter& device, const std::string& name);

    struct State;
    std::unique_ptr<State> state_;
};

// The application's printer, as the application object keeps it (TApplication::Printer).
TPrinter& Printer();
