#pragma once

#include "Form.h"

#include <functional>
#include <string>
#include <vector>

// The print dialog: Qt's own, tailored to the printers on offer.

// The most copies of each receipt the print dialog lets a till choose.
inline constexpr int MaxCopies = 99;

// The parts of Qt's print dialog that the tailoring finds by Qt's own object names, which
// Qt does not promise to keep: its guard test looks for each of them in the dialog of the
// Qt this is built with.
namespace QtPrintDialogPart {
inline constexpr char Printers[] = "printers";        // the list of printers
inline constexpr char FileName[] = "filename";        // the file printer's file name ...
inline constexpr char FileLabel[] = "lOutput";        // ... its label ...
inline constexpr char FileBrowser[] = "fileBrowser";  // ... and its browse button
inline constexpr char PageRanges[] = "gbPrintRange";
inline constexpr char Copies[] = "copies";
inline constexpr const char* All[] = {Printers, FileName, FileLabel, FileBrowser, PageRanges, Copies};
}  // namespace QtPrintDialogPart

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
