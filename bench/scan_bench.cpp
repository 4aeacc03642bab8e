// One complete 13-character scan against a full table of 100 articles, the match at the
// end: (a) the handler's own work, alone and with each character set into the field by
// the program, (b) the same scan as key strokes through Qt's key handling into the field.
#include "support/StartedTill.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <benchmark/benchmark.h>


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

// The handler alone: each text is put into the field silently and the handler called on it.
void BM_ScanHandlerAlone(benchmark::State& state)
{
    TForm1& form = *till->form;
    QLineEdit* field = form.Edit1.LineEdit();
    std::vector<QString> texts;
    for (std::size_t n = 1; n <= Barcode.size(); ++n)
        texts.push_back(QString::fromLatin1(Barcode.substr(0, n)));
    for (auto _ : state) {
        for (const QString& text : texts) {
            state.PauseTiming();
            {
                const QSignalBlocker silent(field);
                field->setText(text);
            }
            state.ResumeTiming();
            form.Edit1Change();
        }
        NextCustomerEvery20Scans(state, form);
    }
    if (form.Edit1.Text() != "")
        state.SkipWithError("the scan was not taken");
}
BENCHMARK(BM_ScanHandlerAlone)->Unit(benchmark::kMicrosecond);

// Each character set into the field by the program: the handler and Qt's own field work.
void BM_ScanHandlerWork(benchmark::State& state)
{
    TForm1& form = *till->form;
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
    TForm1& form = *till->form;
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

// The floor: what Qt itself costs for 13 changes of a bare entry field of the same size.
void BM_BareLineEditFloor(benchmark::State& state)
{
    QLineEdit field;
    field.setMaxLength(26);
    field.resize(225, 28);
    field.show();
    int changes = 0;
    QObject::connect(&field, &QLineEdit::textChanged, [&changes] { ++changes; });
    const QString keys = QString::fromLatin1(Barcode);
    for (auto _ : state) {
        for (qsizetype n = 1; n <= keys.size(); ++n)
            field.setText(keys.left(n));
        field.setText(QString());
    }
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_BareLineEditFloor)->Unit(benchmark::kMicrosecond);

// The same floor through Qt's key handling.
void BM_BareLineEditKeysFloor(benchmark::State& state)
{
    QLineEdit field;
    field.setMaxLength(26);
    field.resize(225, 28);
    field.show();
    const QString keys = QString::fromLatin1(Barcode);
    for (auto _ : state) {
        QTest::keyClicks(&field, keys);
        field.clear();
    }
}
BENCHMARK(BM_BareLineEditKeysFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { return std::make_unique<StartedTill>(FullTable()); }, till);
}
