#pragma once

#include "Application.h"
#include "Printers.h"
#include "ScopedEnv.h"

#include <filesystem>
#include <vector>

// The "PDF-Datei" printer on a new folder, and the print dialog answered as given (by
// default: "PDF-Datei", one copy), for as long as this lives; then the environment and the
// dialog are as they were.
class PdfPrinter {
public:
    explicit PdfPrinter(const std::filesystem::path& folder,
                        TPrintDialogAnswer answer = {.confirmed = true, .printer = PdfPrinterName, .copies = 1});
    ~PdfPrinter();
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    // The files in the folder, in name order.
    std::vector<std::filesystem::path> Files() const;

private:
    std::filesystem::path folder_;
    ScopedEnv folderSetting_;
};

// No "PDF-Datei" printer for as long as this lives: no PLIMSORIA_PDF_DIR, and a home whose
// documents folder cannot be made.
struct NoPdfPrinter {
    ScopedEnv folder{"PLIMSORIA_PDF_DIR", std::nullopt};
    ScopedEnv home{"HOME", "/dev/null/kein-zuhause"};
    ScopedEnv config{"XDG_CONFIG_HOME", "/dev/null/kein-zuhause"};
};

// Whether this machine's print server names a default printer (its own answer, also from
// PRINTER and LPDEST), as tests that need none ask before they run.
bool PrintServerNamesADefaultPrinter();
