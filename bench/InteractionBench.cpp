// What the player's look-at probe and interaction controller add to a sandbox frame (budget
// 5 µs): the sandbox played with both and then without them, in alternating rounds, while the
// player stands looking at the spear with the oil can inside the trigger that senses items, so
// the probe hits and offers every frame and the trigger pair stays live every physics step.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "bench/BudgetRunner.h"
#include "cutscenes/Player1.h"
#include "interaction/PlayerInteractionsController.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

namespace {

constexpr int kRounds = 60;
constexpr int kFramesPerRound = 200;
constexpr double kDt = 1.0 / 60.0;

struct Sandbox {
    World world;
    Player1* probe = nullptr;
    GameObject* sense = nullptr;
    bool ok = false;

    Sandbox() {
        if (!bench::loadScene(world, "Sandbox", kDt)) return;
        Scene& s = world.activeScene();
        GameObject* boy = s.findById("boy");
        GameObject* spear = s.findById("spear");
        GameObject* oil = s.findById("oilCan");
        sense = s.findById("boySense");
        probe = boy ? boy->getComponent<Player1>() : nullptr;
        if (!boy || !spear || !oil || !sense || !probe) return;
        // Outside behind the south wall, where she never sees him, facing away from the house.
        if (auto* rb = boy->getComponent<Rigidbody>()) rb->setKinematic(true);
        boy->transform().setPosition({0, 0, -12});
        boy->transform().setEulerAngles({0, 180, 0});
        if (auto* rb = spear->getComponent<Rigidbody>()) rb->setKinematic(true);
        spear->transform().setPosition({0, 1.6f, -13.2f});
        oil->transform().setPosition({0.4f, 1.0f, -12.4f});
        ok = true;
    }

    void withProbeAndController(bool on) {
        probe->setEnabled(on);
        sense->setActive(on);
    }

    double roundUs() {
        const auto t0 = bench::Clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) world.tick(kDt);
        return bench::secondsSince(t0) / kFramesPerRound * 1e6;
    }
};

}  // namespace

int main() {
    CaptureSink quiet;
    ScopedLogSink guard(quiet);
    Sandbox s;
    if (!s.ok) {
        std::printf("bench interaction_sandbox_frame: the sandbox did not load as expected\n");
        return 1;
    }
    for (int i = 0; i < 600; ++i) s.world.tick(kDt);
    // Neighbouring rounds see nearly the same house; their difference is what the two add.
    std::vector<double> with, without, added;
    for (int r = 0; r < kRounds; ++r) {
        bool first = r % 2 == 0;  // alternate which goes first, so neither always follows the other
        s.withProbeAndController(first);
        double x = s.roundUs();
        s.withProbeAndController(!first);
        double y = s.roundUs();
        with.push_back(first ? x : y);
        without.push_back(first ? y : x);
        added.push_back(with.back() - without.back());
    }
    {
        s.withProbeAndController(true);
        const int n = 20000;
        auto t0 = bench::Clock::now();
        for (int i = 0; i < n; ++i) s.probe->update();
        std::printf("probe update alone: %.3f us\n", bench::secondsSince(t0) / n * 1e6);
    }
    std::printf("sandbox frame: %.2f µs with the look-at probe and interaction controller, %.2f µs without\n",
                bench::median(with), bench::median(without));
    bench::reportBudget("interaction_probe_and_controller (added to a sandbox frame)", std::max(0.0, bench::median(added)), "us", 5.0);
    return 0;
}
