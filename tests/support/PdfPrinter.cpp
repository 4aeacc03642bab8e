/*
 * Points the PDF printer at a folder and answers the print dialog while the object lives, and asks
 * CUPS for a default printer.
 */
#include "PdfPrinter.h"

#include <algorithm>

#include <cups/cups.h>

namespace fs = std::filesystem;

namespace {

fs::path Created(const fs::path& folder)
{
    fs::create_directories(folder);
    return folder;
}

}  // namespace

// Members are built in declaration order, so the folder exists before the environment variable
// names it.
PdfPrinter::PdfPrinter(const fs::path& folder, TPrintDialogAnswer answer)
    : folder_(Created(folder)), folderSetting_("PLIMSORIA_PDF_DIR", folder_.string())
{
    Application->SetPrintDialogSink([answer](const std::vector<std::string>&) { return answer; });
}

PdfPrinter::~PdfPrinter() { Application->SetPrintDialogSink(nullptr); }

std::vector<fs::path> PdfPrinter::Files() const
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_))
        files.push_back(entry.path());
    // Directory iteration has no fixed order.
    std::sort(files.begin(), files.end());
    return files;
}

bool PrintServerNamesADefaultPrinter()
{
    // No name and no instance asks for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    const bool named = dest != nullptr;
    // The count must match what was returned: 0 for a null result.
    cupsFreeDests(named ? 1 : 0, dest);
    return named;
}
