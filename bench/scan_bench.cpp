// One complete 13-character scan against a full table of 100 articles, the match at the
// end: (a) the handler's own work, alone and with each character set into the field by
// the program, (b) the same scan as key strokes through Qt's key handling into the field,
// (c) the first scan after "Total" against the second. The till's field has the keyboard
// focus, and so have the floors' bare fields.
#include "support/KeyboardFocus.h"
#include "support/StartedTill.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using Till::TForm1;

namespace {

const std::string Barcode = "4000000000100";

std::vector<ArticleRecord> FullTable()
{
    std::vector<ArticleRecord> table;
    for (int k = 1; k < 100; ++k)
        table.push_back(Article("40000000" + std::to_string(10000 + k), "Artikel " + std::to_string(k), "0.35"));
    table.push_back(Article(Barcode, "Artikel 100", "0.35"));
    return table;
}

StartedTill* till = nullptr;  // made in main, inside the application's lifetime

// The floors run in between and take the focus away: each run gives it back to the till.
TForm1& FocusedTill(benchmark::State& state)
{
    if (!GiveKeyboardFocus(till->form->Edit1.Widget()))
        state.SkipWithError("the entry field did not get the keyboard focus");
    return *till->form;
}

// A sale of a customer's size: after 20 lines "Total" starts the next one, off the clock.
void NextCustomerEvery20Scans(benchmark::State& state, TForm1& form)
{
    if (form.SaleStateForTests().CurrentRow < 20)
        return;
    state.PauseTiming();
    form.Button1Click();
    till->ClearReceipts();
    state.ResumeTiming();
}

// The handler alone: each text is put into the field silently, and only the handler's
// calls are on the clock, so no pause and resume of the timers is in the figure.
void BM_ScanHandlerAlone(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    TForm1& form = FocusedTill(state);
    QLineEdit* field = form.Edit1.LineEdit();
    std::vector<QString> texts;
    for (std::size_t n = 1; n <= Barcode.size(); ++n)
        texts.push_back(QString::fromLatin1(Barcode.substr(0, n)));
    for (auto _ : state) {
        Clock::duration handler{};
        for (const QString& text : texts) {
            {
                const QSignalBlocker silent(field);
                field->setText(text);
            }
            const Clock::time_point start = Clock::now();
            form.Edit1Change();
            handler += Clock::now() - start;
        }
        if (form.SaleStateForTests().CurrentRow >= 20) {
            form.Button1Click();
            till->ClearReceipts();
        }
        state.SetIterationTime(std::chrono::duration<double>(handler).count());
    }
    if (form.Edit1.Text() != "")
        state.SkipWithError("the scan was not taken");
}
// Fixed rounds: the clock sees a small part of each, so a time-based run would take long.
BENCHMARK(BM_ScanHandlerAlone)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

// Each character set into the field by the program: the handler and Qt's own field work.
void BM_ScanHandlerWork(benchmark::State& state)
{
    TForm1& form = FocusedTill(state);
    for (auto _ : state) {
        for (std::size_t n = 1; n <= Barcode.size(); ++n)
            form.Edit1.SetText(Barcode.substr(0, n));
        NextCustomerEvery20Scans(state, form);
    }
    if (form.Edit1.Text() != "")
        state.SkipWithError("the scan was not taken");
    state.counters["per_char"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 13,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanHandlerWork)->Unit(benchmark::kMicrosecond);

void BM_ScanThroughKeyStrokes(benchmark::State& state)
{
    TForm1& form = FocusedTill(state);
    QLineEdit* field = form.Edit1.LineEdit();
    const QString keys = QString::fromLatin1(Barcode);
    for (auto _ : state) {
        QTest::keyClicks(field, keys);
        NextCustomerEvery20Scans(state, form);
    }
    if (form.Edit1.Text() != "")
        state.SkipWithError("the scan was not taken");
    state.counters["per_char"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 13,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanThroughKeyStrokes)->Unit(benchmark::kMicrosecond);

// The floors' field: a bare entry field of the same size with the keyboard focus, so that
// Qt keeps the input method informed of its changes as it does for the till's field.
struct FocusedLineEdit {
    QLineEdit field;

    explicit FocusedLineEdit(benchmark::State& state)
    {
        field.setMaxLength(26);
        field.resize(225, 28);
        field.show();
        if (!GiveKeyboardFocus(&field))
            state.SkipWithError("the bare field did not get the keyboard focus");
    }
};

// What the screen has long done before the cashier's next scan: painted what changed. A
// scan into windows that have not painted since the last one finds Qt's repaint requests
// still pending and skips waking the event loop for them, which no scan at a till does.
void PaintNow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
    QCoreApplication::processEvents();
}

// The first scan of a sale against a later one. Each round is the same: "Total" ends a
// sale of 20 lines, then two scans follow, each after the screen has painted; one
// benchmark reports the first scan's time, the other the second's, each clocked alone.
// Both scans come after a pause of the same length, as at a till, where the cashier takes
// up each article: the first after the receipt, the second after as long a wait. A scan
// straight after another finds the processor's caches as the last one left them, which a
// scan at a till never does; any ten milliseconds, even of a loop that touches no memory,
// cost the next scan as much as a receipt does.
// The same rounds with the 13 changes of the bare field in place of the till's scans show
// what a receipt leaves Qt's own field work to pay.
template <typename Scan>
void TwoScansAfterReceipt(benchmark::State& state, int timedScan, Scan scan)
{
    using Clock = std::chrono::steady_clock;
    TForm1& form = *till->form;
    for (auto _ : state) {
        while (form.SaleStateForTests().CurrentRow < 20)
            form.Edit1.SetText(Barcode.substr(0, 12)), form.Edit1.SetText(Barcode);
        const Clock::time_point receiptStart = Clock::now();
        form.Button1Click();
        const Clock::duration receipt = Clock::now() - receiptStart;
        till->ClearReceipts();
        Clock::duration timed{};
        for (int round = 1; round <= 2; ++round) {
            if (round == 2)
                std::this_thread::sleep_for(receipt);
            PaintNow();
            const Clock::time_point start = Clock::now();
            scan();
            if (round == timedScan)
                timed = Clock::now() - start;
        }
        state.SetIterationTime(std::chrono::duration<double>(timed).count());
    }
}

void ScanOfNewSale(benchmark::State& state, int timedScan)
{
    TForm1& form = FocusedTill(state);
    TwoScansAfterReceipt(state, timedScan, [&form] {
        for (std::size_t n = 1; n <= Barcode.size(); ++n)
            form.Edit1.SetText(Barcode.substr(0, n));
    });
    if (form.SaleStateForTests().CurrentRow != 2)
        state.SkipWithError("the scans were not taken");
}
void BM_FirstScanOfSale(benchmark::State& state) { ScanOfNewSale(state, 1); }
void BM_SecondScanOfSale(benchmark::State& state) { ScanOfNewSale(state, 2); }
BENCHMARK(BM_FirstScanOfSale)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SecondScanOfSale)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

void BareChangesAfterReceipt(benchmark::State& state, int timedScan)
{
    FocusedLineEdit bare(state);
    const QString keys = QString::fromLatin1(Barcode);
    TwoScansAfterReceipt(state, timedScan, [&bare, &keys] {
        for (qsizetype n = 1; n <= keys.size(); ++n)
            bare.field.setText(keys.left(n));
        bare.field.setText(QString());
    });
}
void BM_BareFieldFirstAfterReceipt(benchmark::State& state) { BareChangesAfterReceipt(state, 1); }
void BM_BareFieldSecondAfterReceipt(benchmark::State& state) { BareChangesAfterReceipt(state, 2); }
BENCHMARK(BM_BareFieldFirstAfterReceipt)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_BareFieldSecondAfterReceipt)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

// The floor: what Qt itself costs for 13 changes of the bare field.
void BM_BareLineEditFloor(benchmark::State& state)
{
    FocusedLineEdit bare(state);
    int changes = 0;
    QObject::connect(&bare.field, &QLineEdit::textChanged, [&changes] { ++changes; });
    const QString keys = QString::fromLatin1(Barcode);
    for (auto _ : state) {
        for (qsizetype n = 1; n <= keys.size(); ++n)
            bare.field.setText(keys.left(n));
        bare.field.setText(QString());
    }
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_BareLineEditFloor)->Unit(benchmark::kMicrosecond);

// The same floor through Qt's key handling.
void BM_BareLineEditKeysFloor(benchmark::State& state)
{
    FocusedLineEdit bare(state);
    const QString keys = QString::fromLatin1(Barcode);
    for (auto _ : state) {
        QTest::keyClicks(&bare.field, keys);
        bare.field.clear();
    }
}
BENCHMARK(BM_BareLineEditKeysFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { return std::make_unique<StartedTill>(FullTable()); }, till,
                            {{"BM_ScanThroughKeyStrokes", "BM_BareLineEditKeysFloor"},
                             {"BM_ScanHandlerWork", "BM_BareLineEditFloor"},
                             {"BM_FirstScanOfSale", "BM_SecondScanOfSale"},
                             {"BM_BareFieldFirstAfterReceipt", "BM_BareFieldSecondAfterReceipt"}});
}
