#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

// One timed run of a path or of its floor: wall-clock seconds, and the CPU seconds where
// they are measured.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

// Times a path against its floor in pairs: each iteration runs both, the one first that
// went second before, so that whatever else the machine does falls on both alike. The
// iteration's time is the path's; the counters are the medians of the run's pairs in
// microseconds and the ratio of those medians, path over floor (wall, and CPU where the
// samples carry it). A run that fails (no sample) ends the benchmark with the error given.
template <typename Path, typename Floor>
void TimeInPairs(benchmark::State& state, Path path, Floor floor, const char* failure)
{
    std::vector<double> pathWall, floorWall, pathCpu, floorCpu;
    bool floorFirst = false;
    for (auto _ : state) {
        std::optional<Sample> p, f;
        if (floorFirst) {
            f = floor();
            p = f ? path() : std::nullopt;
        } else {
            p = path();
            f = p ? floor() : std::nullopt;
        }
        floorFirst = !floorFirst;
        if (!p || !f) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(p->wall);
        pathWall.push_back(p->wall);
        floorWall.push_back(f->wall);
        pathCpu.push_back(p->cpu);
        floorCpu.push_back(f->cpu);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    const auto put = [&state, &median](const char* pathName, const char* floorName, const char* ratioName,
                                       const std::vector<double>& p, const std::vector<double>& f) {
        const double pm = median(p), fm = median(f);
        state.counters[pathName] = pm * 1e6;
        state.counters[floorName] = fm * 1e6;
        state.counters[ratioName] = fm > 0 ? pm / fm : 0;
    };
    put("path_us", "floor_us", "ratio", pathWall, floorWall);
    if (median(floorCpu) > 0)
        put("path_cpu_us", "floor_cpu_us", "cpu_ratio", pathCpu, floorCpu);
}
