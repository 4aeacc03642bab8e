#pragma once

#include "Form.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QPrinter;

// The printer that writes each job as a new PDF file into $PLIMSORIA_PDF_DIR.
inline constexpr char PdfPrinterName[] = "PDF-Datei";

// The printing system's own failures, with the messages users know.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Zur Zeit ist kein Standard-Drucker gewählt"
extern const char* const NoDefaultPrinterMessage;

// The system's printers as the print server lists them, and "PDF-Datei" when offered.
std::vector<std::string> PrinterNames();
// The print server's default printer, else "PDF-Datei" when offered; empty when none.
std::string DefaultPrinterName();
// The directory of the "PDF-Datei" printer; empty when it is not offered.
std::string PdfDirectory();

// The application's printer: the one last chosen in a print dialog, with its settings and
// number of copies, else the system's default printer.
class TPrinter {
public:
    std::string Name() const;
    int Copies() const;
    QPrinter& Device();

private:
    friend class TPrintDialog;
    friend class PrinterText;
    TPrinter();
    void Choose(const std::string& name, int copies);
    friend TPrinter& Printer();
    struct State;
    State* state_;
};

TPrinter& Printer();

// The print dialog: choice of printer, its properties and the number of copies.
class TPrintDialog {
public:
    explicit TPrintDialog(TControl& owner);

    // Shows the dialog, modal. True when the user confirmed it; the choice then becomes the
    // application's printer. Fails before showing anything when there is no default printer.
    bool Execute();

    // Tests answer the dialog instead of a person: the printer names offered go in, the answer
    // comes out (nothing is shown).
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
