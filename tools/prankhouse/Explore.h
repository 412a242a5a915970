// `prankhouse explore`: plays the levels with seeded random players and checks, at every frame,
// what must hold in any level however it is played. A run is a scenario the random player writes
// as it goes (walks to reachable places, looks about, taps what is offered, idles); a run that
// breaks a rule is written out as a scenario file that `prankhouse run` replays to the same
// failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

struct ExploreOptions {
    std::vector<int> levels;   // 1..10; all of them when empty
    int seeds = 4;             // runs per level
    uint32_t firstSeed = 1;    // seeds firstSeed .. firstSeed + seeds - 1
    double seconds = 300;      // the longest a run plays, in seconds of its own clock
    std::string out;           // where failing runs' scenario files go; empty: explore/ here
    bool verbose = false;      // every run's lines, not only the failures'
    // The status when a run failed: 1, or (for a suite that reports known faults without
    // stopping on them) another the caller picks.
    int failStatus = 1;
};

bool parseExploreOptions(const std::vector<std::string>& args, ExploreOptions& options, std::string& error);
int explore(const ExploreOptions& options);

}  // namespace ph
