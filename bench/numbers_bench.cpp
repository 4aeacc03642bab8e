// Speed of the till's number texts against glibc's own conversions on the same inputs,
// and of storing and reading six-byte reals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NumberText.h"
#include "SixByteReal.h"

namespace {

// The round trip gives v the rounding of the six-byte form: 0.35 has no exact binary form and
// comes back slightly off, while 12.75 or 2.5 need only a few bits and can skip the trip.
long double Stored(long double v) { return SixByteReal::Store(v).Value(); }

// Values as the till's grid, labels and receipt show them.
const std::vector<long double>& TillValues()
{
    // Built on the first call. The benchmarks call this before their loops, so the construction is
    // not timed.
    static const std::vector<long double> values = {
        Stored(0.35L),
        12.75L,
        150.0L,
        Stored(Stored(0.35L) * 9),
        1.0L / 3,
        1e15L,
        Stored(0.7L) * 20,
        Stored(0.12L),
        2.5L * 20,
        -2.5L,
        999999999999999.0L,
        Stored(0.00001L),
        SixByteReal(SixByteReal::Bytes{0x89, 0xFC, 0x58, 0x0B, 0xCE, 0x54}).Value(),
        0.0001L,
    };
    return values;
}

// Texts as the data file holds them.
const std::vector<std::string>& TillTexts()
{
    // Both exponent letters, blanks around a number and a minus sign are in the mix, so the
    // parsers meet more than plain digits.
    static const std::vector<std::string> texts = {
        "0.35", "12.75", "150", "3.14999999999782", "0.333333333333333", "1E15", "13.9999999999964",
        "0.12", " 2.5 ", "-0.005", "1e3", "425.609721301124", "0.0001", "7",
    };
    return texts;
}

void BM_RealText(benchmark::State& state)
{
    const auto& values = TillValues();
    for (auto _ : state)
        for (long double v : values)
            benchmark::DoNotOptimize(RealText(v));
    // One iteration converts all 14 values, so 1000 iterations count as 14000 items and the
    // reported rate is per number.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_RealText);

void BM_GlibcSnprintf15Lg(benchmark::State& state)
{
    const auto& values = TillValues();
    char buffer[64];
    for (auto _ : state)
        for (long double v : values) {
            // Fifteen significant digits: 1.0L / 3 gives 0.333333333333333, and 1e15 gives 1e+15
            // because its exponent reaches the precision.
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15Lg", v));
            // DoNotOptimize sees just the returned length; this makes the compiler assume that the
            // buffer's bytes are read too.
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_GlibcSnprintf15Lg);

void BM_ParseReal(benchmark::State& state)
{
    const auto& texts = TillTexts();
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(ParseReal(t));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}
BENCHMARK(BM_ParseReal);

void BM_GlibcStrtold(benchmark::State& state)
{
    const auto& texts = TillTexts();
    // The null end pointer discards where parsing stopped: in " 2.5 " strtold skips the leading
    // blank and stops at the trailing one.
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(std::strtold(t.c_str(), nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}
BENCHMARK(BM_GlibcStrtold);

void BM_SixByteRealStore(benchmark::State& state)
{
    const auto& values = TillValues();
    for (auto _ : state)
        for (long double v : values)
            benchmark::DoNotOptimize(SixByteReal::Store(v));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_SixByteRealStore);

void BM_SixByteRealLoad(benchmark::State& state)
{
    // Converted ahead of the loop, so that Value is timed without Store.
    std::vector<SixByteReal> stored;
    for (long double v : TillValues())
        stored.push_back(SixByteReal::Store(v));
    for (auto _ : state)
        for (const SixByteReal& x : stored)
            benchmark::DoNotOptimize(x.Value());
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(stored.size()));
}
BENCHMARK(BM_SixByteRealLoad);

}  // namespace
