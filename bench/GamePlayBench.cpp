// The game's scene, GamePlay, where all ten levels are played: loading it with the navigation
// mesh from the cache (budget 150 ms) and with a cold cache (400 ms), and a headless frame of
// its busiest level (250 µs of simulation) once the opening has played: her routine, the
// visitors and animals of that level, the kid standing at the start, every prop. Beside the
// frame it prints the three largest shares of it (behaviour types, engine systems, routines).
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kLevels = 10;
const std::string kScene = std::string(PRANKHOUSE_SOURCE_DIR) + "/content/scenes/GamePlay.json";

bool load(World& w, int level) {
    Prefs::useMemoryBackend();
    Prefs::setInt("CurrentLevel", level);
    Prefs::setInt("UnlockedLevel", level);
    Random::seed(1);
    std::vector<std::string> errors;
    if (SceneLoader::loadNow(w, kScene, errors)) return true;
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
}

// Parse, check, build and the first frame (the navigation mesh is made at scene creation).
double loadMs(bool coldNav) {
    World w;
    if (coldNav) NavigationSystem::clearCache();
    const auto t0 = bench::Clock::now();
    if (!load(w, 0)) return -1;
    w.tick(kDt);
    return bench::msSince(t0);
}

struct Shares : FrameProfile {
    std::map<std::string, double> seconds;
    void add(const std::string& what, double s) override { seconds[what] += s; }
};

// Microseconds per frame of `level`, 25 s in (its opening over, her routine under way).
double frameUs(int level, Shares* shares = nullptr) {
    World w;
    if (!load(w, level)) return -1;
    for (int i = 0; i < int(25 / kDt); ++i) w.tick(kDt);
    const int frames = 3000;
    w.setProfile(shares);
    const auto t0 = bench::Clock::now();
    for (int i = 0; i < frames; ++i) w.tick(kDt);
    w.setProfile(nullptr);
    return bench::secondsSince(t0) / frames * 1e6;
}

}  // namespace

int main() {
    CaptureSink quiet;
    ScopedLogSink guard(quiet);
    if (loadMs(false) < 0) {
        std::printf("bench gameplay_load: GamePlay did not load\n");
        return 1;
    }
    std::vector<double> warm, cold;
    for (int i = 0; i < 7; ++i) warm.push_back(loadMs(false));
    for (int i = 0; i < 5; ++i) cold.push_back(loadMs(true));
    bench::reportBudget("gameplay_load (navigation mesh cached)", bench::median(warm), "ms", 150);
    bench::reportBudget("gameplay_load (cold navigation mesh)", bench::median(cold), "ms", 400);

    int busiest = 0;
    double worst = -1;
    for (int level = 0; level < kLevels; ++level) {
        double us = frameUs(level);
        std::printf("gameplay level %d: %.1f us per frame\n", level + 1, us);
        if (us > worst) worst = us, busiest = level;
    }
    // The busiest level again, timed part by part (the timing itself costs a little).
    Shares shares;
    frameUs(busiest, &shares);
    std::vector<std::pair<double, std::string>> parts;
    double total = 0;
    for (auto& [what, s] : shares.seconds) parts.emplace_back(s, what), total += s;
    std::sort(parts.rbegin(), parts.rend());
    std::string top;
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s%s %.0f%%", i ? ", " : "", parts[i].second.c_str(), 100 * parts[i].first / total);
        top += buf;
    }
    const std::string name = "gameplay_frame (level " + std::to_string(busiest + 1) + ", the busiest, headless; " + top + ")";
    bench::reportBudget(name.c_str(), worst, "us", 250);
    return 0;
}
