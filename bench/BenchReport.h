// The verdict lines scripts/bench collects:
//   bench <name>: <measured> vs <baseline> = ratio <r> (target <= <t>) ok|over
//   bench <name>: <value> <unit> (budget <= <b>) ok|over
#pragma once

#include <cstdio>
#include <string>

namespace ph::bench {

inline void reportRatio(const std::string& name, double measured, double baseline, double target,
                        const char* unit = "ns") {
    double r = baseline > 0 ? measured / baseline : 0;
    std::printf("bench %s: %.1f %s vs %.1f %s = ratio %.3f (target <= %g) %s\n", name.c_str(), measured, unit,
                baseline, unit, r, target, r <= target ? "ok" : "over");
    std::fflush(stdout);
}

inline void reportBudget(const std::string& name, double value, const char* unit, double budget) {
    std::printf("bench %s: %.2f %s (budget <= %g) %s\n", name.c_str(), value, unit, budget,
                value <= budget ? "ok" : "over");
    std::fflush(stdout);
}

}  // namespace ph::bench
