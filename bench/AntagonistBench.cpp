// The sandbox house at play: the teacher on her routine, a follower, a wandering cat and the
// player, one frame after another (budget 100 µs of simulation per frame over 10,000 frames),
// with the share of the frame that her sight test takes.
#include <cstdio>
#include <string>

#include "antagonist/EnemySightNew.h"
#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "bench/BudgetRunner.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

namespace {

constexpr int kFrames = 10000;
constexpr double kDt = 1.0 / 60.0;

struct Sandbox {
    World world;
    EnemySightNew* sight = nullptr;
    bool ok = false;

    Sandbox() {
        if (!bench::loadScene(world, "Sandbox", kDt)) return;
        GameObject* her = world.find("/Dreda");
        GameObject* boy = world.find("/Boy");
        sight = her ? her->getComponent<EnemySightNew>() : nullptr;
        if (!sight || !boy) return;
        // The player waits outside behind the south wall: she patrols her whole routine,
        // casting her three lanes every physics step, and never captures.
        if (auto* rb = boy->getComponent<Rigidbody>()) rb->setKinematic(true);
        boy->transform().setPosition({0, 0, -12});
        ok = true;
    }
};

}  // namespace

int main() {
    CaptureSink quiet;
    ScopedLogSink guard(quiet);
    Sandbox s;
    if (!s.ok) {
        std::printf("bench antagonist_sandbox_frame: the sandbox did not load\n");
        return 1;
    }
    // Warm-up: caches, first plans.
    for (int i = 0; i < 600; ++i) s.world.tick(kDt);

    const auto t0 = bench::Clock::now();
    for (int i = 0; i < kFrames; ++i) s.world.tick(kDt);
    const double frameUs = bench::secondsSince(t0) / kFrames * 1e6;
    const int fixedSteps = int(s.world.time().frameCount);  // for the message only

    // The sight test on its own, as often as the frames above ran it (one per fixed step).
    const double stepsPerFrame = kDt / s.world.time().fixedDeltaTime;
    const int sightRuns = int(kFrames * stepsPerFrame);
    const auto t2 = bench::Clock::now();
    for (int i = 0; i < sightRuns; ++i) s.sight->SightTest();
    const double sightUsPerFrame = bench::secondsSince(t2) / kFrames * 1e6;

    std::printf("sandbox: %d frames, %.2f µs per frame; sight test %.2f µs per frame (%d tests, state %s)\n", kFrames,
                frameUs, sightUsPerFrame, sightRuns, EnumTraits<states>::info().nameOf(int(s.sight->state))->c_str());
    (void)fixedSteps;
    char name[160];
    std::snprintf(name, sizeof name, "antagonist_sandbox_frame (sight test %.1f%% of it)",
                  frameUs > 0 ? 100.0 * sightUsPerFrame / frameUs : 0.0);
    bench::reportBudget(name, frameUs, "us", 100.0);
    return 0;
}
