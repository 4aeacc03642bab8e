#include "PrinterText.h"

#include "Printers.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

const char* const PrintingInProgressMessage = "Das Drucken ist im Gang";
const char* const InvalidPrinterMessage = "Ausgew\xE4hlter Drucker ist ung\xFCltig";

namespace {

// One printer, one job at a time, however many channels are bound to it.
bool jobOpen = false;

struct Placed {
    QPointF baseline;
    QString text;
};

struct Page {
    std::vector<Placed> texts;
    std::vector<std::string> lines;
};

// The default printer font, at the printer's resolution.
QFont DefaultPrinterFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);  // paper needs no pixel grid
    return font;
}

// A new file in the PDF printer's folder, reserved so that no receipt ever overwrites one.
std::string ReserveNextPdfFile()
{
    static std::string lastFolder;
    static int next = 1;  // in the last folder, numbers below it were taken when we looked
    if (PdfDirectory() != lastFolder) {
        lastFolder = PdfDirectory();
        next = 1;
    }
    const QDir dir(QString::fromLocal8Bit(lastFolder));
    for (int n = next;; ++n) {  // four digits at least, more once they run out
        const std::string path =
            dir.filePath(QStringLiteral("Beleg-%1.pdf").arg(n, 4, 10, QLatin1Char('0'))).toStdString();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            next = n + 1;
            return path;
        }
        if (errno != EEXIST)
            throw PrinterError(InvalidPrinterMessage);
    }
}

// A channel that is not open takes nothing, as a closed file would not.
void RequireOpen(bool open)
{
    if (!open)
        throw PrinterError("I/O-Fehler 103");
}

// The abort procedure: the window stays responsive while pages go to the printer.
void ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace

struct PrinterText::State {
    bool open = false;
    std::unique_ptr<QFontMetricsF> metrics;
    QRectF area;           // the printable area, in printer pixels from its top-left corner
    qreal x = 0;
    qreal y = 0;
    qreal tallest = 0;     // of the texts drawn on the current line
    std::string lineText;  // what the current line says so far
    std::vector<Page> pages;
    std::vector<std::vector<std::string>> drawn;
    std::string outputFile;

    void DrawPiece(const QString& piece, qreal advance)
    {
        pages.back().texts.push_back({QPointF(x, y + metrics->ascent()), piece});
        x += advance;
        tallest = std::max(tallest, metrics->height());
        lineText += FromQString(piece);
    }

    void EndLine()
    {
        pages.back().lines.push_back(std::exchange(lineText, {}));
        const qreal lineHeight = (tallest > 0 ? tallest : metrics->height()) + 2;
        x = 0;
        y += lineHeight;
        tallest = 0;
        if (y > area.height() - 2 * lineHeight) {
            pages.emplace_back();
            y = 0;
        }
    }
};

PrinterText::PrinterText() : state_(new State) {}

PrinterText::~PrinterText()
{
    if (state_->open)
        jobOpen = false;
    delete state_;
}

void PrinterText::Bind()
{
    // A job an earlier binding left open stays open: binding only resets this record.
    state_->open = false;
    state_->pages.clear();
    state_->lineText.clear();
}

void PrinterText::Open()
{
    if (jobOpen)
        throw PrinterError(PrintingInProgressMessage);
    TPrinter& printer = Printer();
    if (printer.Name().empty()) {
        const std::string fallback = DefaultPrinterName();
        if (fallback.empty())
            throw PrinterError(NoDefaultPrinterMessage);
        printer.Choose(fallback, printer.Copies());
    }
    const bool toPdfFolder = printer.Name() == PdfPrinterName;
    if (toPdfFolder ? PdfDirectory().empty()
                    : QPrinterInfo::printerInfo(ToQString(printer.Name())).isNull())
        throw PrinterError(InvalidPrinterMessage);

    QPrinter& device = printer.Device();
    device.setDocName(QString());
    state_->metrics = std::make_unique<QFontMetricsF>(DefaultPrinterFont(), &device);
    state_->area = device.pageLayout().paintRectPixels(device.resolution());
    state_->x = state_->y = state_->tallest = 0;
    state_->lineText.clear();
    state_->pages.assign(1, Page{});
    state_->outputFile.clear();
    state_->open = true;
    jobOpen = true;
}

void PrinterText::Write(std::string_view text)
{
    RequireOpen(state_->open);
    QString rest = ToQString(text);
    while (!rest.isEmpty()) {
        const qreal room = state_->area.width() - state_->x;
        if (const qreal advance = state_->metrics->horizontalAdvance(rest); advance <= room) {
            state_->DrawPiece(rest, advance);
            return;
        }
        // The longest head that fits: the advance grows with every character taken.
        qsizetype low = 0;
        qsizetype high = rest.size() - 1;
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (state_->metrics->horizontalAdvance(rest.left(middle)) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        qsizetype fits = low;
        if (fits == 0 && state_->x == 0)
            fits = 1;  // a character wider than the page still goes somewhere
        if (fits > 0) {
            const QString piece = rest.left(fits);
            state_->DrawPiece(piece, state_->metrics->horizontalAdvance(piece));
        }
        rest.remove(0, fits);
        state_->EndLine();
    }
}

void PrinterText::LineEnd()
{
    RequireOpen(state_->open);
    state_->EndLine();
}

void PrinterText::Close()
{
    RequireOpen(state_->open);
    if (!state_->lineText.empty())
        state_->pages.back().lines.push_back(std::exchange(state_->lineText, {}));
    if (state_->pages.size() > 1 && state_->pages.back().texts.empty()
        && state_->pages.back().lines.empty())
        state_->pages.pop_back();  // a page break after the last line leaves no page behind

    // Events run while the pages go out, a click that binds this record again among them:
    // the job takes its pages along.
    const std::vector<Page> pages = std::move(state_->pages);
    state_->pages.clear();

    TPrinter& printer = Printer();
    QPrinter& device = printer.Device();
    if (printer.Name() == PdfPrinterName) {
        state_->outputFile = ReserveNextPdfFile();
        device.setOutputFileName(QString::fromStdString(state_->outputFile));
    } else {
        device.setOutputFileName(QString());
    }
    // A file has no copies of its own: draw the pages again for each copy.
    const int passes = device.supportsMultipleCopies() ? 1 : std::max(1, device.copyCount());

    QPainter painter;
    if (!painter.begin(&device)) {
        state_->open = false;
        jobOpen = false;
        if (!state_->outputFile.empty())
            std::remove(state_->outputFile.c_str());
        throw PrinterError(InvalidPrinterMessage);
    }
    painter.setFont(DefaultPrinterFont());
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (const Page& page : pages) {
            if (!first) {
                device.newPage();
                ProcessPendingEvents();
            }
            first = false;
            for (const Placed& placed : page.texts)
                painter.drawText(placed.baseline, placed.text);
        }
    }
    ProcessPendingEvents();  // the job is still open while it goes to the printer
    painter.end();

    state_->drawn.clear();
    for (const Page& page : pages)
        state_->drawn.push_back(page.lines);
    state_->open = false;
    jobOpen = false;
}

void PrinterText::Discard()
{
    if (!state_->open)
        return;
    state_->open = false;
    jobOpen = false;
    state_->pages.clear();
}

const std::vector<std::vector<std::string>>& PrinterText::Pages() const { return state_->drawn; }

const std::string& PrinterText::OutputFile() const { return state_->outputFile; }
