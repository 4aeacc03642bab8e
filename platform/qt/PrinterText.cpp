#include "PrinterText.h"

#include "Application.h"
#include "Files.h"
#include "IoError.h"
#include "Printers.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <unordered_map>

namespace {

// A line's glyphs in one font, placed on the page: drawn in one call.
struct Run {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

struct Page {
    std::vector<QGlyphRun> runs;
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

// A channel that is not open takes nothing, as a closed file would not.
void RequireOpen(bool open)
{
    if (!open)
        throw IoError(Files::NotOpen);
}

// The abort procedure: the window stays responsive while pages go to the printer. What is
// typed into an entry field meanwhile waits until the printing handler is done, so that a
// scan cannot become a line of the sale that is being printed and cleared.
void ProcessPendingEvents()
{
    Application->HoldTypingUntilHandlerReturns();
    QCoreApplication::processEvents();
}

// A text laid out once in the printer font: its width, and its glyphs as drawing the text
// alone at the start of a baseline places them.
struct Piece {
    struct Glyphs {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    qreal advance = 0;  // as QFontMetricsF::horizontalAdvance measures the text
    std::vector<Glyphs> runs;
};

Piece LayOut(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);  // measured and drawn from one shaping
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Piece piece;
    piece.advance = line.cursorToX(text.size());
    for (const QGlyphRun& run : line.glyphRuns()) {
        Piece::Glyphs glyphs{run.rawFont(), run.glyphIndexes(), run.positions()};
        for (QPointF& position : glyphs.positions)
            position.ry() -= line.ascent();
        piece.runs.push_back(std::move(glyphs));
    }
    return piece;
}

}  // namespace

struct PrinterText::State {
    TPrinter* printer = nullptr;  // the application's printer, once bound
    bool open = false;
    QFont font;
    QPaintDevice* device = nullptr;
    std::unique_ptr<QFontMetricsF> metrics;
    QRectF area;           // the printable area, in printer pixels from its top-left corner
    qreal x = 0;
    qreal y = 0;
    qreal tallest = 0;     // of the texts drawn on the current line
    std::string lineText;  // what the current line says so far
    std::vector<Run> lineRuns;  // what the current line draws so far
    // Texts laid out once and kept from job to job: a till prints the same heading, articles
    // and numbers again and again. At most this many, at the resolution they were laid out for.
    static constexpr std::size_t MostPiecesKept = 4096;
    std::unordered_map<QString, Piece> pieces;
    int piecesResolution = 0;
    std::vector<Page> pages;
    std::vector<std::vector<std::string>> drawn;
    std::string outputFile;

    const Piece& LaidOut(const QString& text)
    {
        auto found = pieces.find(text);
        if (found == pieces.end())
            found = pieces.emplace(text, LayOut(text, font, device)).first;
        return found->second;
    }

    void DrawPiece(const QString& text, const Piece& piece)
    {
        const QPointF origin(x, y + metrics->ascent());
        for (const Piece::Glyphs& glyphs : piece.runs) {
            if (lineRuns.empty() || lineRuns.back().font != glyphs.font)
                lineRuns.push_back({glyphs.font, {}, {}});
            Run& run = lineRuns.back();
            run.glyphs.append(glyphs.indexes);
            for (const QPointF& position : glyphs.positions)
                run.positions.append(origin + position);
        }
        x += piece.advance;
        tallest = std::max(tallest, metrics->height());
        lineText += FromQString(text);
    }

    void FinishLineRuns()
    {
        for (Run& run : lineRuns) {
            QGlyphRun glyphs;
            glyphs.setRawFont(run.font);
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            pages.back().runs.push_back(std::move(glyphs));
        }
        lineRuns.clear();
    }

    void EndLine()
    {
        FinishLineRuns();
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

PrinterText::PrinterText() : state_(std::make_unique<State>()) {}

PrinterText::~PrinterText()
{
    if (state_->open)
        state_->printer->EndJob();
}

void PrinterText::Bind()
{
    // A job an earlier binding left open stays open: binding only resets this record.
    state_->printer = &Printer();
    state_->open = false;
    state_->pages.clear();
    state_->lineText.clear();
    state_->lineRuns.clear();
}

void PrinterText::Open()
{
    if (state_->printer == nullptr)
        throw IoError(Files::NotOpen);  // an unbound channel has no printer to open
    TPrinter& printer = *state_->printer;
    printer.BeginJob();
    QPrinter& device = printer.Device();
    state_->font = DefaultPrinterFont();
    state_->device = &device;
    state_->metrics = std::make_unique<QFontMetricsF>(state_->font, &device);
    state_->area = device.pageLayout().paintRectPixels(device.resolution());
    state_->x = state_->y = state_->tallest = 0;
    state_->lineText.clear();
    state_->lineRuns.clear();
    if (device.resolution() != state_->piecesResolution || state_->pieces.size() > State::MostPiecesKept) {
        state_->pieces.clear();
        state_->piecesResolution = device.resolution();
    }
    state_->pages.assign(1, Page{});
    state_->outputFile.clear();
    state_->open = true;
}

void PrinterText::Write(std::string_view text)
{
    RequireOpen(state_->open);
    QString rest = ToQString(text);
    while (!rest.isEmpty()) {
        const qreal room = state_->area.width() - state_->x;
        if (const Piece& whole = state_->LaidOut(rest); whole.advance <= room) {
            state_->DrawPiece(rest, whole);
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
            const QString head = rest.left(fits);
            state_->DrawPiece(head, state_->LaidOut(head));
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
    state_->FinishLineRuns();
    if (!state_->lineText.empty())
        state_->pages.back().lines.push_back(std::exchange(state_->lineText, {}));
    if (state_->pages.size() > 1 && state_->pages.back().runs.empty()
        && state_->pages.back().lines.empty())
        state_->pages.pop_back();  // a page break after the last line leaves no page behind

    // Events run while the pages go out, a click that binds this record again among them:
    // the job takes its pages along.
    const std::vector<Page> pages = std::move(state_->pages);
    state_->pages.clear();

    // Whatever happens now, this job is over: the printer takes the next one.
    state_->open = false;
    TPrinter& printer = *state_->printer;
    struct JobEnd {
        TPrinter& printer;
        ~JobEnd() { printer.EndJob(); }
    } jobEnd{printer};
    state_->outputFile.clear();
    PrintOutput& output = printer.StartOutput();
    QPagedPaintDevice& device = output.Device();
    QPainter painter;
    if (!painter.begin(&device))
        throw PrinterError(InvalidPrinterMessage);
    painter.setFont(DefaultPrinterFont());
    bool first = true;
    for (int pass = 0; pass < output.Passes(); ++pass) {
        for (const Page& page : pages) {
            if (!first) {
                device.newPage();
                ProcessPendingEvents();
            }
            first = false;
            for (const QGlyphRun& run : page.runs)
                painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    ProcessPendingEvents();  // the job is still open while it goes to the printer
    painter.end();
    state_->outputFile = printer.FinishOutput();
    state_->drawn.clear();
    for (const Page& page : pages)
        state_->drawn.push_back(page.lines);
}

void PrinterText::Discard()
{
    if (!state_->open)
        return;
    state_->open = false;
    state_->printer->EndJob();
    state_->pages.clear();
    state_->lineRuns.clear();
}

const std::vector<std::vector<std::string>>& PrinterText::Pages() const { return state_->drawn; }

const std::string& PrinterText::OutputFile() const { return state_->outputFile; }
