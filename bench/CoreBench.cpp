// Costs of the core runtime against plain baselines measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"

using namespace ph;
using Clock = std::chrono::steady_clock;

namespace {

// Best of several rounds, in nanoseconds per call of `fn`.
double bestNs(int rounds, int reps, const std::function<void()>& fn) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) fn();
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / reps;
        best = std::min(best, ns);
    }
    return best;
}

class Counter : public Behaviour {
public:
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

struct RawBase {
    virtual ~RawBase() = default;
    virtual void update() = 0;
};
struct RawCounter : RawBase {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

void updateDispatch() {
    World w;
    std::vector<Counter*> counters;
    for (int i = 0; i < 10000; ++i) counters.push_back(&w.createObject("b").addComponent<Counter>());
    w.time().timeScale = 0;  // no fixed steps, no physics: the frame is the update pass
    w.tick(0);
    double frame = bestNs(15, 20, [&] { w.tick(0); });
    // Baseline: a raw loop of virtual calls over the same objects.
    std::vector<Behaviour*> raw(counters.begin(), counters.end());
    double loop = bestNs(15, 20, [&] {
        for (Behaviour* b : raw) b->update();
    });
    bench::reportRatio("update dispatch of 10000 behaviours", frame, loop, 1.5);
}

class Sleeper : public Behaviour {
public:
    Routine sleep(double s) {
        for (;;) co_await seconds(s);
    }
};

void dueRoutines() {
    World w;
    auto& o = w.createObject("o").addComponent<Sleeper>();
    const double dt = 1.0 / 60;
    // 100 routines fall due every frame; 9900 wait for ages.
    for (int i = 0; i < 9900; ++i) o.startRoutine("long", o.sleep(1e9));
    for (int i = 0; i < 100; ++i) o.startRoutine("due", o.sleep(dt));
    w.time().fixedDeltaTime = 1e6f;  // keep fixed steps out of the measurement
    w.tick(dt);
    double frame = bestNs(15, 50, [&] { w.tick(dt); });
    // Baseline: resuming the same 100 routines directly by their handles (each resumption
    // runs the routine's body, which waits again), with no queue in between.
    std::vector<Routine::Handle> due;
    for (uint32_t slot = 1; due.size() < 100; ++slot)
        if (w.scheduler().state(slot).inUse && w.scheduler().state(slot).name == "due")
            due.push_back(w.scheduler().state(slot).leaf);
    double direct = bestNs(15, 50, [&] {
        for (auto h : due) h.resume();
    });
    bench::reportRatio("frame with 10000 waiting routines, 100 due", frame, direct, 3.0);
}

std::string bigScene(int objects) {
    std::ostringstream s;
    s << R"({"scene": "Big", "objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) s << ",";
        s << R"({"id": "o)" << i << R"(", "name": "Object)" << i << R"(", "position": [)" << i % 30 << ", 0, " << i / 30
          << R"(], "rotation": [0, )" << (i * 7) % 360 << R"(, 0], "components": [{"type": "DemoTimer", "message": "m)" << i
          << R"(", "delay": 1.5, "repeat": 2}, {"type": "DemoMover", "velocity": [0, 0, 1], "follow": "#o)" << (i + 1) % objects
          << R"("}]})";
    }
    s << "]}";
    return s.str();
}

void sceneLoad() {
    std::string text = bigScene(5000);
    std::vector<std::string> errors;
    double parse = bestNs(5, 1, [&] {
        auto j = json::parse(text);
        benchmark::DoNotOptimize(j);
    });
    double load = bestNs(5, 1, [&] {
        World w;
        w.time().timeScale = 0;
        auto doc = SceneLoader::parseText(text, "big.json", errors);
        auto prepared = SceneLoader::prepare(doc, "big.json", errors);
        auto scene = SceneLoader::build(w, *prepared);
        w.replaceActiveScene(std::move(scene));
        benchmark::DoNotOptimize(w.activeScene().objectCount());
    });
    if (!errors.empty()) std::printf("scene errors: %s\n", errors[0].c_str());
    bench::reportRatio("loading a 5000-object scene vs parsing it", load / 1e6, parse / 1e6, 3.0, "ms");
}

// Writes over a buffer twice the size of the last-level cache, so what ran before is out of it.
void evictCaches() {
    static std::vector<char> junk = [] {
        long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
        return std::vector<char>(2 * size_t(l3 > 0 ? l3 : 32L << 20));
    }();
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = char(junk[i] + 1);
    benchmark::DoNotOptimize(junk.data());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Build and teardown of one scene size, in ms per round.
struct SceneCosts {
    int objects;
    std::unique_ptr<PreparedScene> prepared;
    std::vector<double> build, teardown;
};

void sceneTeardown() {
    // The sizes take turns round by round, so a change in the machine's load reaches both alike,
    // and each is judged by its median. Before each teardown the caches are emptied: a scene
    // just built would otherwise still sit in them when it is small and not when it is large,
    // and the ratio would measure the cache's size instead of the teardown.
    SceneCosts sizes[] = {{5000, {}, {}, {}}, {20000, {}, {}, {}}};
    std::vector<std::string> errors;
    for (auto& z : sizes) {
        auto doc = SceneLoader::parseText(bigScene(z.objects), "big.json", errors);
        z.prepared = SceneLoader::prepare(doc, "big.json", errors);
    }
    if (!errors.empty()) std::printf("scene errors: %s\n", errors[0].c_str());
    for (int r = 0; r < 15; ++r)
        for (auto& z : sizes) {
            World w;
            w.time().timeScale = 0;
            auto t0 = Clock::now();
            w.replaceActiveScene(SceneLoader::build(w, *z.prepared));
            auto t1 = Clock::now();
            evictCaches();
            auto t2 = Clock::now();
            w.replaceActiveScene(std::make_unique<Scene>(w, "Empty"));
            auto t3 = Clock::now();
            z.build.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            z.teardown.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        }
    const SceneCosts& small = sizes[0];
    const SceneCosts& large = sizes[1];
    bench::reportRatio("tearing down a 5000-object scene vs building it", median(small.teardown), median(small.build),
                       1.0, "ms");
    bench::reportRatio("tearing down 20000 objects vs 5000", median(large.teardown), median(small.teardown), 4.5, "ms");
}

void repeatedLoads() {
    std::string text = bigScene(200);
    auto doc = std::make_shared<json>(json::parse(text));
    std::vector<std::string> errors;
    World w;
    SceneLoader::loadNow(w, doc, "scene.json", errors);
    w.tick(1.0 / 60);
    double first = bench::residentMegabytes();
    for (int i = 0; i < 1000; ++i) {
        SceneLoader::loadNow(w, doc, "scene.json", errors);
        w.tick(1.0 / 60);
    }
    double after = bench::residentMegabytes();
    bench::reportBudget("resident memory growth over 1000 scene loads", after - first, "MB", 1.0);
}

}  // namespace

int main() {
    updateDispatch();
    dueRoutines();
    sceneLoad();
    sceneTeardown();
    repeatedLoads();
    return 0;
}
