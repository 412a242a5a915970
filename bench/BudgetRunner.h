// The budget runner every benchmark program stands on: it runs the registered Google Benchmarks
// and remembers each one's real time per iteration, so a program can print budget verdicts
// (bench/BenchReport.h) after the runs; and, for programs that time whole frames or loads by
// hand (a frame's cost is the frame, not an iteration of it), one clock, the median of rounds
// and the resident memory.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
inline double msSince(Clock::time_point t0) { return secondsSince(t0) * 1e3; }

// The middle of the rounds (the upper middle of an even number), so one slow round does not count.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process's resident memory, in megabytes (-1 where /proc does not say).
inline double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

}  // namespace ph::bench
