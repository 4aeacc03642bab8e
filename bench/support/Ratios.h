#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report, followed by each named pair's ratio of medians (real or manual
// time), path over floor, from the same run; without repetitions, of the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_None), pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark of several arguments is named with them: "BM_Receipt/21".
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians_.emplace(name, run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [path, floor] : pairs_) {
            const auto p = medians_.find(path);
            const auto f = medians_.find(floor);
            if (p != medians_.end() && f != medians_.end() && f->second > 0)
                std::printf("ratio %s / %s = %.3f (%.4g / %.4g)\n", path.c_str(), floor.c_str(),
                            p->second / f->second, p->second, f->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> medians_;
};
