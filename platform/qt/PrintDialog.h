#pragma once

#include "Form.h"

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
    // Fails before showing anything when there is no default printer. A test's sink
    // (TApplication::SetPrintDialogSink) answers in place of the shown dialog.
    bool Execute();

private:
    TControl& owner_;
};
