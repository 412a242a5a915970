// Navigation budgets: building the mesh of a 30 m x 30 m house with 300 obstacles (100 ms),
// reloading it from the cache (5 ms), a path query across the house (50 µs) and the per-frame
// update of 10 agents (50 µs).
#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/PathAgent.h"

using namespace ph;

namespace {

// A floor, outer walls, a grid of inner walls with doorways, and furniture boxes.
NavGeometry house() {
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {30, 0.2f, 30}, NavArea::Walkable);
    int obstacles = 0;
    for (int i = 0; i < 4; ++i) {
        float s = i < 2 ? -15.0f : 15.0f;
        if (i % 2 == 0) g.addBox({s, 1.25f, 0}, {0.3f, 2.5f, 30}, NavArea::Obstacle);
        else g.addBox({0, 1.25f, s}, {30, 2.5f, 0.3f}, NavArea::Obstacle);
        ++obstacles;
    }
    // Inner walls every 6 m, each cut by a 1.2 m doorway per room.
    for (int k = 1; k < 5; ++k) {
        float c = -15.0f + 6.0f * float(k);
        for (int seg = 0; seg < 5; ++seg) {
            float a = -15.0f + 6.0f * float(seg);
            g.addBox({c, 1.25f, a + 2.4f}, {0.2f, 2.5f, 4.8f}, NavArea::Obstacle);
            g.addBox({a + 2.4f, 1.25f, c}, {4.8f, 2.5f, 0.2f}, NavArea::Obstacle);
            obstacles += 2;
        }
    }
    uint32_t seed = 7;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    while (obstacles < 300) {
        // Furniture away from the doorways: inside the rooms' central parts.
        int rx = int(rnd() * 5), rz = int(rnd() * 5);
        float x = -15.0f + 6.0f * float(rx) + 1.2f + rnd() * 3.6f;
        float z = -15.0f + 6.0f * float(rz) + 1.2f + rnd() * 3.6f;
        g.addBox({x, 0.4f, z}, {0.3f + rnd() * 0.5f, 0.8f, 0.3f + rnd() * 0.5f}, NavArea::Obstacle,
                 Quat::euler(0, rnd() * 90, 0));
        ++obstacles;
    }
    return g;
}

const Vec3 kFrom{-13.5f, 0, -13.5f}, kTo{13.5f, 0, 13.5f};

void BM_NavBuild(benchmark::State& state) {
    NavGeometry g = house();
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::build(g, NavSettings{}, error);
        if (!mesh) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavCachedReload(benchmark::State& state) {
    // What a reload does: gather the same geometry again, hash it and find the mesh.
    World w;
    auto& nav = w.system<NavigationSystem>();
    nav.setGeometry(house(), NavSettings{});
    for (auto _ : state) {
        NavGeometry g = house();
        nav.setGeometry(g, NavSettings{});
        if (!nav.lastFromCache()) state.SkipWithError("rebuilt instead of using the cache");
    }
}
BENCHMARK(BM_NavCachedReload)->Unit(benchmark::kMillisecond);

void BM_NavPathQuery(benchmark::State& state) {
    std::string error;
    auto mesh = NavMesh::build(house(), NavSettings{}, error);
    std::vector<Vec3> points;
    for (auto _ : state) {
        NavPath p;
        bool ok = mesh->plan(kFrom, kTo, p);
        Vec3 corners[4];
        bool end = false;
        mesh->corners(p, kFrom, corners, 4, &end);
        benchmark::DoNotOptimize(ok);
    }
    if (mesh->findPath(kFrom, kTo, points)) state.counters["corners"] = double(points.size());
    state.counters["polys"] = mesh->polygonCount();
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

void BM_NavAgents10(benchmark::State& state) {
    World w;
    auto& nav = w.system<NavigationSystem>();
    nav.setGeometry(house(), NavSettings{});
    std::vector<PathAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        GameObject& o = w.createObject("Agent" + std::to_string(i));
        o.transform().setPosition({-13.5f + 3.0f * float(i % 5), 0, -13.5f + 6.0f * float(i / 5)});
        auto& a = o.addComponent<PathAgent>();
        a.maxSpeed = 1.5f;
        a.setDestination({13.5f - 3.0f * float(i % 5), 0, 13.5f});
        agents.push_back(&a);
    }
    const float dt = 1.0f / 60;
    nav.frameUpdate(w, dt);
    int frame = 0;
    for (auto _ : state) {
        // The bodies move as a motor would move them; walking back and forth keeps them busy.
        state.PauseTiming();
        for (auto* a : agents) a->transform().setPosition(a->transform().position() + a->desiredVelocity() * dt);
        if (++frame % 1200 == 0)
            for (auto* a : agents) a->setDestination({-a->destination.x, 0, -a->destination.z});
        state.ResumeTiming();
        nav.frameUpdate(w, dt);
    }
}
BENCHMARK(BM_NavAgents10)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    auto r = ph::bench::runAll(argc, argv);
    ph::bench::reportBudget("nav.build_house_300_obstacles", r.ns("BM_NavBuild") / 1e6, "ms", 100);
    ph::bench::reportBudget("nav.cached_reload", r.ns("BM_NavCachedReload") / 1e6, "ms", 5);
    ph::bench::reportBudget("nav.path_query_across_house", r.ns("BM_NavPathQuery") / 1e3, "us", 50);
    ph::bench::reportBudget("nav.agents10_frame", r.ns("BM_NavAgents10") / 1e3, "us", 50);
    return 0;
}
