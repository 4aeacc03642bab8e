// A receipt of 21 item lines rendered to PDF by "Total", against a floor: the same number
// of text lines drawn with QPainter on a QPrinter writing a PDF.
#include "support/StartedTill.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

constexpr int ItemLines = 21;
constexpr int ReceiptLines = 9 + ItemLines + 6;
const std::string Barcode = "4000000001275";

// A sale of 21 lines, rung up off the clock.
void RingUpSale(TForm1& form)
{
    for (int i = 0; i < ItemLines; ++i) {
        form.Edit1.SetText(Barcode.substr(0, 12));
        form.Edit1.SetText(Barcode);
    }
    QCoreApplication::processEvents();  // the window shows the sale before the click
}

StartedTill* till = nullptr;  // made in main, inside the application's lifetime

void BM_ReceiptToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        till->ClearReceipts();
        RingUpSale(*till->form);
        state.ResumeTiming();
        till->form->Button1.Button()->click();
    }
    if (till->form->ReceiptChannelForTests().Pages().at(0).size() != ReceiptLines)
        state.SkipWithError("the receipt does not have its lines");
}
BENCHMARK(BM_ReceiptToPdf)->Unit(benchmark::kMillisecond);

void BM_FloorQPainterOnQPrinter(benchmark::State& state)
{
    const QString file = QString::fromStdString((till->receipts / "floor.pdf").string());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    // The receipt's own lines, so that both draw the same glyphs.
    RingUpSale(*till->form);
    till->form->Button1.Button()->click();
    QStringList lines;
    for (const std::string& line : till->form->ReceiptChannelForTests().Pages().at(0))
        lines << QString::fromLatin1(line);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QPainter painter(&printer);
        painter.setFont(font);
        const qreal step = QFontMetricsF(font, &printer).height() + 2;
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(0, step * (i + 1)), lines[i]);
        painter.end();
    }
}
BENCHMARK(BM_FloorQPainterOnQPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(
        argc, argv,
        [] { return std::make_unique<StartedTill>(std::vector{Article(Barcode, "Grillkohle 10 kg", "12.75")}); },
        till);
}
