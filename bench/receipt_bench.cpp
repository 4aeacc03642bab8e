// A receipt of 1, 21, 100 or 1000 item lines rendered to PDF by "Total", against a floor:
// the same text lines, paged as the receipt pages them, drawn with QPainter on a QPrinter
// writing a PDF, then published as any receipt that must be on disk whole is: the file
// flushed with fsync, renamed into place, and the folder flushed so the rename lasts.
#include "support/StartedTill.h"

#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

constexpr int HeadingAndFootLines = 9 + 6;
const std::string Barcode = "4000000001275";

// Counts the paint events of the grid's cells.
class GridPaints : public QObject {
public:
    explicit GridPaints(TForm1& form) : viewport_(form.StringGrid1.View()->viewport())
    {
        viewport_->installEventFilter(this);
    }
    ~GridPaints() override { viewport_->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QWidget* viewport_;
};

// A sale of the given number of lines, rung up off the clock. The window has painted the
// sale before the click, as a cashier's screen has long done by then.
void RingUpSale(TForm1& form, int itemLines)
{
    for (int i = 0; i < itemLines; ++i) {
        form.Edit1.SetText(Barcode.substr(0, 12));
        form.Edit1.SetText(Barcode);
    }
    form.Widget()->repaint();
    QCoreApplication::processEvents();
}

StartedTill* till = nullptr;  // made in main, inside the application's lifetime

std::size_t LinesOf(const std::vector<std::vector<std::string>>& pages)
{
    std::size_t lines = 0;
    for (const auto& page : pages)
        lines += page.size();
    return lines;
}

void BM_ReceiptToPdf(benchmark::State& state)
{
    const int itemLines = static_cast<int>(state.range(0));
    const GridPaints paints(*till->form);
    int paintsInClicks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        till->ClearReceipts();
        RingUpSale(*till->form, itemLines);
        const int before = paints.count;
        state.ResumeTiming();
        till->form->Button1.Button()->click();
        paintsInClicks += paints.count - before;
    }
    if (LinesOf(till->form->ReceiptChannelForTests().Pages()) != std::size_t(HeadingAndFootLines + itemLines))
        state.SkipWithError("the receipt does not have its lines");
    if (paintsInClicks != 0)
        state.SkipWithError("the click painted the sale's grid");
}
BENCHMARK(BM_ReceiptToPdf)->Arg(1)->Arg(21)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The least a receipt's file needs to be on disk whole under its name.
bool Publish(const std::string& drawn, const std::string& published, const std::string& folder)
{
    const int fd = ::open(drawn.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(drawn.c_str(), published.c_str()) != 0)
        return false;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dir >= 0 && ::fsync(dir) == 0 && ::close(dir) == 0;
}

void BM_FloorQPainterOnQPrinter(benchmark::State& state)
{
    const std::string folder = till->receipts.string();
    const std::string drawn = folder + "/floor.pdf";
    const std::string published = folder + "/floor-published.pdf";
    const QString file = QString::fromStdString(drawn);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    // The receipt's own lines and pages, so that both draw the same glyphs.
    RingUpSale(*till->form, static_cast<int>(state.range(0)));
    till->form->Button1.Button()->click();
    std::vector<QStringList> pages;
    for (const auto& page : till->form->ReceiptChannelForTests().Pages()) {
        pages.emplace_back();
        for (const std::string& line : page)
            pages.back() << QString::fromLatin1(line);
    }
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QPainter painter(&printer);
        painter.setFont(font);
        const qreal step = QFontMetricsF(font, &printer).height() + 2;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (p > 0)
                printer.newPage();
            for (int i = 0; i < pages[p].size(); ++i)
                painter.drawText(QPointF(0, step * (i + 1)), pages[p][i]);
        }
        painter.end();
        if (!Publish(drawn, published, folder)) {
            state.SkipWithError("the floor's publish failed");
            break;
        }
    }
}
BENCHMARK(BM_FloorQPainterOnQPrinter)->Arg(1)->Arg(21)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(
        argc, argv,
        [] { return std::make_unique<StartedTill>(std::vector{Article(Barcode, "Grillkohle 10 kg", "12.75")}); },
        till,
        {{"BM_ReceiptToPdf/1", "BM_FloorQPainterOnQPrinter/1"},
         {"BM_ReceiptToPdf/21", "BM_FloorQPainterOnQPrinter/21"},
         {"BM_ReceiptToPdf/100", "BM_FloorQPainterOnQPrinter/100"},
         {"BM_ReceiptToPdf/1000", "BM_FloorQPainterOnQPrinter/1000"}});
}
