// Routing one pointer press through a HUD of 500 widgets, worst case: the only widget under
// the finger is the first one drawn, so every other widget is looked at first.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/core/Core.h"
#include "platform/ui/UISystem.h"

using namespace ph;

namespace {

struct Hud {
    World world;
    UISystem* ui = nullptr;
    int clicks = 0;
    Hud() {
        Input::reset();
        GameObject& root = world.createObject("Canvas");
        root.addComponent<Canvas>();
        // 50 panels of 10 buttons each, spread over the top of the screen.
        for (int p = 0; p < 50; ++p) {
            GameObject& panel = world.createObject("Panel", &root.transform());
            Rect& pr = panel.addComponent<Rect>();
            pr.anchorMin = {0, 0};
            pr.anchorMax = {1, 1};
            pr.size = {0, 0};
            for (int b = 0; b < 10; ++b) {
                GameObject& o = world.createObject("Button", &panel.transform());
                Rect& r = o.addComponent<Rect>();
                r.anchorMin = r.anchorMax = {0, 0};
                r.position = {float(20 + 24 * b + p), float(400 + 6 * p)};
                r.size = {20, 20};
                o.addComponent<Image>();
                o.addComponent<Button>().addListener([this] { ++clicks; });
            }
        }
        // The one under the finger, drawn first of all.
        GameObject& first = root.transform().child(0)->child(0)->gameObject();
        first.getComponent<Rect>()->position = {100, 100};
        ui = &world.system<UISystem>();
    }
};

void BM_RoutePointerDown(benchmark::State& state) {
    Hud hud;
    PointerEvent down{PointerEvent::Type::Down, 0, {100, 100}};
    for (auto _ : state) {
        hud.ui->handle(down);
        benchmark::DoNotOptimize(hud.ui->isPointerOnWidget(0));
    }
}
BENCHMARK(BM_RoutePointerDown);

double medianMicros() {
    Hud hud;
    PointerEvent down{PointerEvent::Type::Down, 0, {100, 100}};
    PointerEvent up{PointerEvent::Type::Up, 0, {100, 100}};
    std::vector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        auto t0 = bench::Clock::now();
        hud.ui->handle(i % 2 ? up : down);
        samples.push_back(bench::secondsSince(t0) * 1e6);
    }
    return bench::median(samples);
}

}  // namespace

int main(int argc, char** argv) {
    bench::runAll(argc, argv);
    bench::reportBudget("ui_route_500_widgets", medianMicros(), "us", 20);
    return 0;
}
