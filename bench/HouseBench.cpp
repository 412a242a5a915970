// The teacher's house (HouseTest: the whole house and yard, everyone in it, her doors): loading it
// with the navigation mesh from the cache (budget 150 ms) and with a cold cache (400 ms), and a
// headless frame while she tours the house (250 µs of simulation).
#include <cstdio>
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
const std::string kScene = std::string(PRANKHOUSE_SOURCE_DIR) + "/content/scenes/HouseTest.json";

// Parse, check, build and the first frame (the navigation mesh is made at scene creation).
double loadMs(bool coldNav) {
    World w;
    if (coldNav) NavigationSystem::clearCache();
    std::vector<std::string> errors;
    const auto t0 = bench::Clock::now();
    if (!SceneLoader::loadNow(w, kScene, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return -1;
    }
    w.tick(kDt);
    return bench::msSince(t0);
}

}  // namespace

int main() {
    CaptureSink quiet;
    ScopedLogSink guard(quiet);
    Prefs::useMemoryBackend();
    Random::seed(1);
    if (loadMs(false) < 0) {
        std::printf("bench house_load: HouseTest did not load\n");
        return 1;
    }
    std::vector<double> warm, cold;
    for (int i = 0; i < 7; ++i) warm.push_back(loadMs(false));
    for (int i = 0; i < 5; ++i) cold.push_back(loadMs(true));
    bench::reportBudget("house_load (navigation mesh cached)", bench::median(warm), "ms", 150);
    bench::reportBudget("house_load (cold navigation mesh)", bench::median(cold), "ms", 400);

    World w;
    std::vector<std::string> errors;
    SceneLoader::loadNow(w, kScene, errors);
    // The kid stays out of her way; she walks her tour through the doors.
    if (GameObject* boy = w.find("/Boy")) boy->setActive(false);
    for (int i = 0; i < 600; ++i) w.tick(kDt);
    const int frames = 6000;
    const auto t0 = bench::Clock::now();
    for (int i = 0; i < frames; ++i) w.tick(kDt);
    const double us = bench::secondsSince(t0) / frames * 1e6;
    bench::reportBudget("house_frame (her tour, headless)", us, "us", 250);
    return 0;
}
