// The antagonist's sight test (three sphere casts of radius 0.5 and one ray, reach 60) in a
// house of 500 static colliders and 20 bodies, against testing every collider one by one; and
// one physics step with 200 trigger volumes and 20 moving bodies.
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

using namespace ph;

namespace {

struct Eye {
    Vec3 e, fwd, right, left;
};

// A 60 x 60 house: outer walls, a grid of inner walls with door gaps, furniture, a floor.
struct House {
    World w;
    PhysicsWorld* pw = nullptr;
    std::vector<Eye> eyes;
    int statics = 0;

    void wall(Vec3 pos, Vec3 size) {
        auto& o = w.createObject("wall" + std::to_string(statics++));
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().setSize(size);
    }

    House() {
        pw = w.findSystem<PhysicsWorld>();
        wall({30, -0.5f, 30}, {60, 1, 60});
        // Inner walls on a 6 m grid, each cut in two by a 1.5 m door.
        for (int i = 1; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                float a = float(i) * 6, b = float(j) * 6;
                wall({a, 1.5f, b + 1.125f}, {0.2f, 3, 2.25f});
                wall({a, 1.5f, b + 4.875f}, {0.2f, 3, 2.25f});
                wall({b + 1.125f, 1.5f, a}, {2.25f, 3, 0.2f});
                wall({b + 4.875f, 1.5f, a}, {2.25f, 3, 0.2f});
            }
        for (int i = 0; i < 4; ++i) {  // outer walls
            float c = 30;
            wall(i < 2 ? Vec3{i == 0 ? 0.0f : 60.0f, 1.5f, c} : Vec3{c, 1.5f, i == 2 ? 0.0f : 60.0f},
                 i < 2 ? Vec3{0.2f, 3, 60} : Vec3{60, 3, 0.2f});
        }
        // Furniture: low boxes, round tables, lamps, up to 500 statics in all.
        Random::seed(7);
        while (statics < 500) {
            float x = Random::range(1.0f, 59.0f), z = Random::range(1.0f, 59.0f);
            auto& o = w.createObject("furniture" + std::to_string(statics++));
            o.transform().setPosition({x, 0.4f, z});
            o.transform().setEulerAngles({0, Random::range(0.0f, 90.0f), 0});
            int kind = statics % 3;
            if (kind == 0) o.addComponent<BoxCollider>().setSize({Random::range(0.4f, 2.0f), 0.8f, Random::range(0.4f, 1.0f)});
            else if (kind == 1) o.addComponent<SphereCollider>().setRadius(0.4f);
            else o.addComponent<CapsuleCollider>().setHeight(Random::range(1.0f, 2.2f));
        }
        // 20 bodies: the antagonist (capsule and hearing sphere) and 19 others walking about.
        for (int i = 0; i < 20; ++i) {
            auto& o = w.createObject(i == 0 ? "her" : "walker" + std::to_string(i));
            o.setTag(i == 1 ? "Player" : "Untagged");
            o.transform().setPosition({3.0f + float(i % 5) * 12, 0, 3.0f + float(i / 5) * 14});
            auto& rb = o.addComponent<Rigidbody>();
            rb.setConstraints(RigidbodyConstraint::FreezeRotation);
            o.addComponent<CapsuleCollider>().setCenter({0, 1, 0});
            if (i == 0) {
                auto& ear = o.addComponent<SphereCollider>();
                ear.setRadius(4);
                ear.setTrigger(true);
            }
        }
        for (int i = 0; i < 10; ++i) w.tick(0.02);
        // Eye points all over the house, looking every way.
        for (int i = 0; i < 128; ++i) {
            Eye e;
            e.e = {Random::range(2.0f, 58.0f), 1.6f, Random::range(2.0f, 58.0f)};
            Quat q = Quat::euler(0, Random::range(0.0f, 360.0f), 0);
            e.fwd = q * Vec3::forward();
            Vec3 r = q * Vec3::right();
            e.right = (e.fwd + r).normalized();
            e.left = (e.fwd - r).normalized();
            eyes.push_back(e);
        }
    }

    // The sight test: what each lane sees first.
    int sight(const Eye& e) const {
        RaycastHit h;
        int seen = 0;
        seen += Physics::sphereCast(e.e, 0.5f, e.fwd, h, 60) ? 1 : 0;
        if (!Physics::sphereCast(e.e, 0.5f, e.right, h, 60)) seen += Physics::raycast(e.e, e.right, 60, h) ? 2 : 0;
        else seen += 4;
        seen += Physics::sphereCast(e.e, 0.5f, e.left, h, 60) ? 8 : 0;
        return seen;
    }
};

House* g_house = nullptr;

void BM_SightTest(benchmark::State& state) {
    House& h = *g_house;
    h.pw->setBruteForceQueries(state.range(0) != 0);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(h.sight(h.eyes[i++ & 127]));
    h.pw->setBruteForceQueries(false);
}
BENCHMARK(BM_SightTest)->Arg(0)->Arg(1);

void BM_TriggerStep(benchmark::State& state) {
    World w;
    auto* pw = w.findSystem<PhysicsWorld>();
    for (int i = 0; i < 200; ++i) {
        auto& o = w.createObject("zone" + std::to_string(i));
        o.transform().setPosition({float(i % 20) * 3, 1, float(i / 20) * 3});
        auto& c = o.addComponent<BoxCollider>();
        c.setSize({2, 2, 2});
        c.setTrigger(true);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 20; ++i) {
        auto& o = w.createObject("mover" + std::to_string(i));
        o.transform().setPosition({float(i) * 3, 1, float(i % 10) * 3});
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setConstraints(RigidbodyConstraint::FreezeRotation);
        o.addComponent<CapsuleCollider>();
        rb.setVelocity({i % 2 ? 4.0f : -4.0f, 0, i % 3 ? 3.0f : -3.0f});
        bodies.push_back(&rb);
    }
    for (auto _ : state) {
        pw->step(0.02f);
        state.PauseTiming();
        for (Rigidbody* rb : bodies) {  // keep them inside the field of volumes
            Vec3 p = rb->position(), v = rb->velocity();
            if (p.x < -1 || p.x > 58) v.x = -v.x;
            if (p.z < -1 || p.z > 28) v.z = -v.z;
            rb->setVelocity(v);
        }
        state.ResumeTiming();
    }
    state.counters["pairs"] = double(pw->contactPairCount());
}
BENCHMARK(BM_TriggerStep);

}  // namespace

int main(int argc, char** argv) {
    House house;
    g_house = &house;
    // Both ways must see the same.
    int differ = 0;
    for (const Eye& e : house.eyes) {
        house.pw->setBruteForceQueries(true);
        int brute = house.sight(e);
        house.pw->setBruteForceQueries(false);
        differ += brute != house.sight(e);
    }
    std::printf("sight test: %d of %zu eye points differ between broadphase and brute force; %zu objects\n", differ,
                house.eyes.size(), house.pw->objectCount());
    auto r = ph::bench::runAll(argc, argv);
    double fast = r.ns("BM_SightTest/0"), brute = r.ns("BM_SightTest/1");
    ph::bench::reportBudget("physics.sight_test", fast / 1000.0, "us", 10);
    ph::bench::reportRatio("physics.sight_test_vs_brute_force", fast, brute, 0.1);
    ph::bench::reportBudget("physics.trigger_step_200_volumes_20_bodies", r.ns("BM_TriggerStep") / 1000.0, "us", 50);
    return 0;
}
