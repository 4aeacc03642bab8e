#include "PrintOutput.h"

#include "DescriptorDevice.h"
#include "Files.h"
#include "NumberedFile.h"
#include "Printers.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The receipts' files are Beleg-0001.pdf, Beleg-0002.pdf, … in the printer's folder, which
// is the folder Belege in the user's documents unless PLIMSORIA_PDF_DIR names one.
constexpr char PdfFilePrefix[] = "Beleg-";
constexpr char PdfFileSuffix[] = ".pdf";
constexpr char PdfFolderName[] = "Belege";

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that is there, or that its nearest existing parent folder lets us make.
bool CanBeMadeWithParents(std::string path)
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

}  // namespace

std::string PdfFolder()
{
    if (const char* dir = std::getenv("PLIMSORIA_PDF_DIR"); dir != nullptr && *dir != '\0')
        return CanBeMade(dir) ? std::string(dir) : std::string();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    const std::string folder = QFile::encodeName(documents).toStdString() + "/" + PdfFolderName;
    return CanBeMadeWithParents(folder) ? folder : std::string();
}

namespace {

class QueueOutput : public PrintOutput {
public:
    explicit QueueOutput(QPrinter& queue) : queue_(queue) { queue_.setOutputFileName(QString()); }

    QPagedPaintDevice& Device() override { return queue_; }
    int Passes() const override { return 1; }  // the print server makes the copies

    std::string Finish(std::uint64_t&) override
    {
        // Qt hands the job to the print server as the painter ends, and keeps the server's
        // answer to itself: the print server library still holds it for this thread.
        if (queue_.printerState() == QPrinter::Error || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw PrinterError(InvalidPrinterMessage);
        return {};
    }

private:
    QPrinter& queue_;
};

class FileOutput : public PrintOutput {
public:
    FileOutput(const std::string& folder, const QPrinter& layout) : copies_(layout.copyCount())
    {
        // The folder for receipts is made on first use, where the trust rule lets it be reached.
        if (const int code = file_.Create(folder); code != 0)
            throw PrinterError(code == Files::PathNotFound ? InvalidPrinterMessage : Files::FailureMessage(code));
        device_ = std::make_unique<DescriptorDevice>(file_.Descriptor());
        pdf_ = std::make_unique<QPdfWriter>(device_.get());
        // Laid out on the chosen printer's page, the file has the same page.
        pdf_->setResolution(layout.resolution());
        pdf_->setPageLayout(layout.pageLayout());
    }

    QPagedPaintDevice& Device() override { return *pdf_; }
    int Passes() const override { return std::max(1, copies_); }  // a file has no copies

    std::string Finish(std::uint64_t& nextNumber) override
    {
        pdf_.reset();  // a writer finished by its painter has written everything
        if (const int code = device_->FailureCode(); code != 0)
            throw PrinterError(Files::FailureMessage(code));
        std::string published;
        if (const int code = file_.Publish(PdfFilePrefix, PdfFileSuffix, nextNumber, published); code != 0)
            throw PrinterError(Files::FailureMessage(code));
        return published;
    }

private:
    int copies_;
    Files::NumberedFile file_;
    std::unique_ptr<DescriptorDevice> device_;
    std::unique_ptr<QPdfWriter> pdf_;
};

}  // namespace

std::unique_ptr<PrintOutput> PrintOutput::ToQueue(QPrinter& queue) { return std::make_unique<QueueOutput>(queue); }

std::unique_ptr<PrintOutput> PrintOutput::ToFile(const std::string& folder, const QPrinter& layout)
{
    return std::make_unique<FileOutput>(folder, layout);
}
