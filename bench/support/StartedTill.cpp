#include "StartedTill.h"

#include "Application.h"
#include "Printers.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

using Till::TForm1;


namespace fs = std::filesystem;

StartedTill::StartedTill(const std::vector<ArticleRecord>& table) : receipts(drive.Root() / "receipts")
{
    drive.WriteDataFile(table);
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
    form->Edit1.Widget()->setFocus();
    QCoreApplication::processEvents();
    if (form->SaleStateForTests().ArticleCount != static_cast<int>(table.size()))
        std::abort();  // a benchmark of a till that did not load measures nothing
}

StartedTill::~StartedTill()
{
    TPrintDialog::SetTestAnswer(nullptr);
    unsetenv("PLIMSORIA_PDF_DIR");
}

void StartedTill::ClearReceipts() const
{
    for (const auto& receipt : fs::directory_iterator(receipts))
        fs::remove(receipt.path());
}

int RunGuiBenchmarks(int argc, char** argv, const std::function<std::unique_ptr<StartedTill>()>& start,
                     StartedTill*& till)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        const std::unique_ptr<StartedTill> started = start();
        till = started.get();
        benchmark::RunSpecifiedBenchmarks();
        till = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
