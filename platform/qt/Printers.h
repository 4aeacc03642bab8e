#pragma once

#include "Form.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

// Which printer, and where its output goes: the printers on offer, the system's default,
// the application's printer with its settings, the print dialog, and the output of a job.

// The printer that writes each job as a new PDF file Beleg-NNNN.pdf into its folder.
inline constexpr char PdfPrinterName[] = "PDF-Datei";

// The most copies of each receipt the print dialog lets a till choose.
inline constexpr int MaxCopies = 99;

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
// The folder of the "PDF-Datei" printer: PLIMSORIA_PDF_DIR when set, else "Belege" in the
// user's documents folder, made on first use; empty when it cannot be had, and then the
// printer is not offered.
std::string PdfFolder();

// Where the pages of one job go. Until Finish hands them over, nothing has reached any
// printer, and an output dropped unfinished leaves nothing behind.
class PrintOutput {
public:
    ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    QPagedPaintDevice& Device();
    // How often the pages are drawn: once, or once per copy where the device makes none.
    int Passes() const;
    // Hands the job over: a file gets its name, a print server takes the job. Raises the
    // failure when that does not happen.
    void Finish();
    // The file the job was published as, where the printer writes files; else empty.
    const std::string& OutputFile() const;

private:
    friend class TPrinter;
    struct State;
    explicit PrintOutput(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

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
    // Gives the claim back, whether the job was printed or not.
    void EndJob();
    // The output of the claimed job; a file printer's file is made here.
    std::unique_ptr<PrintOutput> StartOutput();

private:
    friend class TPrintDialog;
    friend TPrinter& Printer();
    TPrinter();
    void Choose(const std::string& name, const QPrinter& settings);

    struct State;
    std::unique_ptr<State> state_;
};

TPrinter& Printer();

// The print dialog: choice of printer, its properties and the number of copies.
class TPrintDialog {
public:
    explicit TPrintDialog(TControl& owner);

    // Shows the dialog, modal. True when the user confirmed it; the choice then becomes the
    // application's printer, and a cancelled dialog leaves that printer exactly as it was.
    // Fails before showing anything when there is no default printer.
    bool Execute();

    // Test seam: tests answer the dialog instead of a person. The printer names offered go
    // in, the answer comes out, and nothing is shown.
    struct Answer {
        bool confirmed = false;
        std::string printer;
        int copies = 1;
    };
    using TestAnswer = std::function<Answer(const std::vector<std::string>& printers)>;
    static void SetTestAnswer(TestAnswer answer);

private:
    TControl& owner_;
};
