// A receipt of 21 item lines rendered to PDF by "Total", against a floor: the same number
// of text lines drawn with QPainter on a QPrinter writing a PDF.
#include "Application.h"
#include "Form1.h"
#include "Printers.h"
#include "support/TempDrive.h"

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

namespace {

constexpr int ItemLines = 21;
constexpr int ReceiptLines = 9 + ItemLines + 6;
const std::string Barcode = "4000000001275";

struct Till {
    TempDrive drive;
    fs::path receipts = drive.Root() / "receipts";
    std::unique_ptr<TForm1> form;

    Till()
    {
        drive.WriteDataFile({Article(Barcode, "Grillkohle 10 kg", "12.75")});
        fs::create_directory(receipts);
        setenv("PLIMSORIA_PDF_DIR", receipts.c_str(), 1);
        TPrintDialog::SetTestAnswer([](const std::vector<std::string>&) {
            return TPrintDialog::Answer{.confirmed = true, .printer = PdfPrinterName, .copies = 1};
        });
        form = std::make_unique<TForm1>();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        (void)QTest::qWaitForWindowActive(form->Widget());
        QCoreApplication::processEvents();
    }

    void RingUpSale()
    {
        for (int i = 0; i < ItemLines; ++i) {
            form->Edit1.SetText(Barcode.substr(0, 12));
            form->Edit1.SetText(Barcode);
        }
    }

    void ClearReceipts()
    {
        for (const auto& entry : fs::directory_iterator(receipts))
            fs::remove(entry.path());
    }
};

Till* till = nullptr;

void BM_ReceiptToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        till->ClearReceipts();
        till->RingUpSale();
        QCoreApplication::processEvents();  // the window shows the sale before the click
        state.ResumeTiming();
        till->form->Button1.Button()->click();
    }
    if (till->form->Receipt().Pages().at(0).size() != ReceiptLines)
        state.SkipWithError("the receipt does not have its lines");
}
BENCHMARK(BM_ReceiptToPdf)->Unit(benchmark::kMillisecond);

void BM_FloorQPainterOnQPrinter(benchmark::State& state)
{
    const QString file = QString::fromStdString((till->receipts / "floor.pdf").string());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    // The receipt's own lines, so that both draw the same glyphs.
    till->RingUpSale();
    till->form->Button1.Button()->click();
    QStringList lines;
    for (const std::string& line : till->form->Receipt().Pages().at(0))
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Till theTill;
    till = &theTill;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TPrintDialog::SetTestAnswer(nullptr);
    return 0;
}
