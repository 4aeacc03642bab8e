/*
 * Sets up a till on its own drive and runs the registered benchmarks around it, inside one
 * application object.
 */
#include "StartedTill.h"

#include "Application.h"
#include "Ratios.h"
#include "support/TillStart.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace fs = std::filesystem;

StartedTill::StartedTill(const std::vector<ArticleRecord>& table)
    : receipts(drive.Root() / "receipts"), printer(receipts), form(StartTill(drive, table))
{
    if (form->SaleStateForTests().ArticleCount != static_cast<int>(table.size()))
        std::abort();  // a benchmark of a till that did not load measures nothing
}

// Deletes the entries but keeps the folder, which the printer was given at construction.
void StartedTill::ClearReceipts() const
{
    for (const auto& receipt : fs::directory_iterator(receipts))
        fs::remove(receipt.path());
}

int RunGuiBenchmarks(int argc, char** argv, const std::function<std::unique_ptr<StartedTill>()>& start,
                     StartedTill*& till, const std::vector<std::pair<std::string, std::string>>& ratios)
{
    // The 0 keeps a platform already set in the environment; this must precede the application,
    // which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        const std::unique_ptr<StartedTill> started = start();
        till = started.get();
        RatioReporter report(ratios);
        benchmark::RunSpecifiedBenchmarks(&report);
        // Cleared before the block's end destroys the till, so the caller's pointer never dangles.
        till = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
