#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QPagedPaintDevice;
class QPrinter;

// Where the pages of a job go: a print server's queue, or the "PDF-Datei" printer's files.

// The printer that writes each job as a new PDF file Beleg-NNNN.pdf into its folder.
inline constexpr char PdfPrinterName[] = "PDF-Datei";

// The folder of the "PDF-Datei" printer: PLIMSORIA_PDF_DIR when set, else "Belege" in the
// user's documents folder, made on first use; empty when it cannot be had, and then the
// printer is not offered.
std::string PdfFolder();

// The pages of one job. Until Finish hands them over, nothing has reached any printer, and
// an output dropped unfinished leaves nothing behind.
class PrintOutput {
public:
    // A job for the print server's queue the printer is set to, drawn on the printer itself.
    static std::unique_ptr<PrintOutput> ToQueue(QPrinter& queue);
    // A job for a new file in the folder, which is made where it is missing, laid out on the
    // printer's page and resolution, its copies drawn one after the other. Raises
    // PrinterError where the folder or the file cannot be made.
    static std::unique_ptr<PrintOutput> ToFile(const std::string& folder, const QPrinter& layout);

    virtual ~PrintOutput() = default;

    virtual QPagedPaintDevice& Device() = 0;
    // How often the pages are drawn: once, or once per copy where the device makes none.
    virtual int Passes() const = 0;
    // Hands the job over: a print server takes the job, or the file gets the first free
    // number from nextNumber on, which then stands past it. Returns the file's path, empty
    // for a queue; raises the failure when the job was not handed over.
    virtual std::string Finish(std::uint64_t& nextNumber) = 0;
};
