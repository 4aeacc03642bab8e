#include "PdfPrinter.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

fs::path Created(const fs::path& folder)
{
    fs::create_directories(folder);
    return folder;
}

}  // namespace

PdfPrinter::PdfPrinter(const fs::path& folder, TPrintDialog::Answer answer)
    : folder_(Created(folder)), folderSetting_("PLIMSORIA_PDF_DIR", folder_.string())
{
    TPrintDialog::SetTestAnswer([answer](const std::vector<std::string>&) { return answer; });
}

PdfPrinter::~PdfPrinter() { TPrintDialog::SetTestAnswer(nullptr); }

std::vector<fs::path> PdfPrinter::Files() const
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
