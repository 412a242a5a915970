// Runs registered Google Benchmarks and remembers each one's real time per iteration, so a
// program can print budget verdicts (bench/BenchReport.h) after the runs.
#pragma once

#include <iostream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace ph::bench {

class BudgetReporter : public benchmark::ConsoleReporter {
public:
    // No colours: scripts/bench picks the verdict lines out by their first word.
    BudgetReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * multiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // Nanoseconds per iteration, or -1 when the benchmark did not run.
    double ns(const std::string& name) const {
        auto it = m_ns.find(name);
        return it == m_ns.end() ? -1 : it->second;
    }

private:
    static double multiplier(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
    std::map<std::string, double> m_ns;
};

inline BudgetReporter runAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.flush();
    return reporter;
}

}  // namespace ph::bench
