// Casts and overlaps: which collider a ray or a swept sphere meets, and what the hit reports.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace ph;
using namespace ph::test;

// One row of the table: build fills an empty world, the world ticks once, then cast runs and the
// name of what it hit is compared with expected.
struct CastCase {
    const char* name;
    std::function<void(World&)> build;
    std::function<bool(RaycastHit&)> cast;
    const char* expected;  // name of the object hit, "" for no hit
};

TEST(PhysicsCasts, Table) {
    // Leaves mask, triggers and start overlap at their defaults, so the rows that use it pin down
    // the default behaviour.
    auto sphereFwd = [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60); };
    auto withHer = [](World& w) {
        // Her own capsule around the eye and her hearing sphere (a trigger) around her.
        auto& her = w.createObject("her");
        // She stands at the origin with the capsule's centre 1 m up. A cast from her eye therefore
        // starts inside two of her own colliders, and rows using her check that neither one blocks
        // her view.
        auto& cap = her.addComponent<CapsuleCollider>();
        cap.setCenter({0, 1, 0});
        auto& ear = her.addComponent<SphereCollider>();
        ear.setRadius(5);
        ear.setTrigger(true);
    };
    // The same cast as sphereFwd except for StartOverlap::Hit. The mask and trigger arguments are
    // spelled out because they come before it in the parameter list.
    auto startHit = [](RaycastHit& h) {
        return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::UseGlobal,
                                   StartOverlap::Hit);
    };
    const CastCase cases[] = {
        {"by default a player within the start sphere is passed by", [](World& w) { player(w, {0, 0, 0.8f}); },
         sphereFwd, ""},
        {"on request a player within the start sphere, ahead, is hit", [](World& w) { player(w, {0, 0, 0.8f}); },
         startHit, "player"},
        {"on request her own capsule, which holds the eye, is still passed by",
         [=](World& w) {
             withHer(w);
             player(w, {0, 0, 10});
         },
         startHit, "player"},
        {"on request a floor that the level cast's start sphere grazes is passed by",
         [](World& w) {
             // The floor's top is at 0.7 + 0.5 = 1.2, high enough to reach into the start sphere
             // from below. A level cast doesn't move toward it, so the player 10 m ahead must
             // still be found.
             box(w, "floor", {0, 0.7f, 0}, {40, 1, 40});
             player(w, {0, 0, 10});
         },
         startHit, "player"},
        {"on request a wall at the cast's back within the start sphere is passed by",
         [](World& w) {
             // The wall fills z from -0.4 to -0.2: within the 0.5 radius, but behind a cast that
             // goes toward +z.
             box(w, "wall", {0, 1.5f, -0.3f}, {4, 3, 0.2f});
             player(w, {0, 0, 10});
         },
         startHit, "player"},
        {"on request a wall's end beside the eye, as in a doorway, is passed by though the lane turns toward it",
         [](World& w) {
             // The eye stands 0.44 m from the end of the wall on its left, in the opening.
             box(w, "wall", {-2.44f, 1.5f, 0}, {4, 3, 0.2f});
             player(w, {-0.25f, 0, 10});
         },
         [](RaycastHit& h) {
             // The lane drifts 0.025 to the left per metre forward, so at z = 10 it is at x =
             // -0.25, where the player stands. That slight lean toward the wall's end must not be
             // enough to make it a hit.
             const Vec3 towardTheWall = Vec3{-0.025f, 0, 1}.normalized();
             return Physics::sphereCast(kEye, 0.5f, towardTheWall, h, 60, kDefaultRaycastLayers, QueryTriggers::UseGlobal,
                                        StartOverlap::Hit);
         },
         "player"},
        {"on request the nearest of what the start sphere meets decides",
         [](World& w) {
             // The wall's near face is at 0.25 - 0.02 = 0.23. Wall and player both meet the start
             // sphere, so both would be hit at distance zero, and that distance alone can't choose
             // between them.
             box(w, "wall", {0, 1.5f, 0.25f}, {4, 3, 0.04f});
             player(w, {0, 0, 0.8f});
         },
         startHit, "wall"},
        {"on request a wall within the start sphere hides what lies beyond",
         [](World& w) {
             // The near face at 0.3 - 0.05 = 0.25 is inside the 0.5 radius. Passing the wall by,
             // as the default does with start overlaps, would let the cast see the player through
             // it.
             box(w, "wall", {0, 1.5f, 0.3f}, {4, 3, 0.1f});
             player(w, {0, 0, 10});
         },
         startHit, "wall"},
        {"nothing in the way: the player is seen", [](World& w) { player(w, {0, 0, 10}); }, sphereFwd, "player"},
        {"a wall between eye and player hides the player",
         [](World& w) {
             player(w, {0, 0, 10});
             box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f});
         },
         sphereFwd, "wall"},
        {"beyond the reach nothing is seen", [](World& w) { player(w, {0, 0, 70}); }, sphereFwd, ""},
        {"her own capsule and hearing sphere contain the eye and are not hit",
         [=](World& w) {
             // QueryTriggers::Collide makes her hearing sphere a candidate too; with triggers left
             // out, this row would test the capsule alone.
             withHer(w);
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::Collide); },
         "player"},
        {"a ray from inside her capsule passes out of it too",
         [=](World& w) {
             withHer(w);
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::raycast(kEye, kForward, 60, h); }, "player"},
        {"a mask without the wall's layer sees through it",
         [](World& w) {
             // The wall is put on layer 8, and ~(1u << 8) clears that one bit, so the player's
             // layer stays in the mask.
             player(w, {0, 0, 10});
             box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f}, 8);
         },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, LayerMask{~(1u << 8)}); }, "player"},
        {"the ignore-raycast layer is skipped by default",
         [](World& w) {
             player(w, {0, 0, 10});
             box(w, "glass", {0, 1.5f, 5}, {4, 3, 0.2f}, kIgnoreRaycastLayer);
         },
         sphereFwd, "player"},
        {"trigger volumes are missed by default",
         [](World& w) {
             player(w, {0, 0, 10});
             box(w, "zone", {0, 1.5f, 5}, {4, 3, 1}).getComponent<BoxCollider>()->setTrigger(true);
         },
         sphereFwd, "player"},
        {"trigger volumes are hit on request",
         [](World& w) {
             // The same scene as the row before, with a different trigger argument: the zone's
             // near face at z = 4.5 now comes before the player.
             player(w, {0, 0, 10});
             box(w, "zone", {0, 1.5f, 5}, {4, 3, 1}).getComponent<BoxCollider>()->setTrigger(true);
         },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::Collide); },
         "zone"},
        {"the right lane hits what lies on it", [](World& w) { player(w, {7, 0, 7}); },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kRight45, h, 60); }, "player"},
        {"the straight lane misses a player on the right lane", [](World& w) { player(w, {7, 0, 7}); }, sphereFwd, ""},
        {"the left lane misses a player on the right lane", [](World& w) { player(w, {7, 0, 7}); },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kLeft45, h, 60); }, ""},
        {"a player between two lanes is seen by none",
         [](World& w) { player(w, {3, 0, 8}); },
         [](RaycastHit& h) {
             // The player is 3 m to the side of the straight lane and (8 - 3) / sqrt(2), about 3.5
             // m, from the right one, far more than the 0.5 radius. The || chain gives a hit if a
             // single lane meets something, so the empty result proves that all three miss.
             return Physics::sphereCast(kEye, 0.5f, kForward, h, 60) || Physics::sphereCast(kEye, 0.5f, kRight45, h, 60) ||
                    Physics::sphereCast(kEye, 0.5f, kLeft45, h, 60);
         },
         ""},
        {"the first collider along the cast decides, wherever it was made",
         [](World& w) {
             // The farthest object is made first and the player, in the middle, last. Picking by
             // creation order, first or last, would give "far" or "player" instead of "near".
             box(w, "far", {0, 1.5f, 20}, {4, 3, 0.2f});
             box(w, "near", {0, 1.5f, 8}, {4, 3, 0.2f});
             player(w, {0, 0, 14});
         },
         sphereFwd, "near"},
        {"a thin ray slips past a post the sphere touches",
         [](World& w) {
             // The post's near side is at x = 0.6 - 0.1 = 0.5, so a ray along x = 0 misses it by
             // half a metre.
             box(w, "post", {0.6f, 1.5f, 5}, {0.2f, 3, 0.2f});
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::raycast(kEye, kForward, 60, h); }, "player"},
        {"the sphere touches the post",
         [](World& w) {
             // The same post, now about one radius from the cast's axis: a bare touch counts as a
             // hit.
             box(w, "post", {0.6f, 1.5f, 5}, {0.2f, 3, 0.2f});
             player(w, {0, 0, 10});
         },
         sphereFwd, "post"},
        {"a zero-length direction hits nothing", [](World& w) { player(w, {0, 0, 10}); },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, Vec3{}, h, 60); }, ""},
        {"a non-finite origin hits nothing", [](World& w) { player(w, {0, 0, 10}); },
         [](RaycastHit& h) { return Physics::raycast(Vec3{NAN, 0, 0}, kForward, 60, h); }, ""},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps the objects of one case out of the casts of the next.
        World w;
        c.build(w);
        w.tick(0.02);
        RaycastHit h;
        bool hit = c.cast(h);
        EXPECT_EQ(hitName(hit, h), c.expected);
    }
}

// For a collider on a child of a rigidbody, the hit names the child's collider but the parent's
// body and the parent's transform.
TEST(PhysicsCasts, HitRecordOfABodyChild) {
    World w;
    auto& body = w.createObject("body");
    body.transform().setPosition({0, 0, 10});
    auto& rb = body.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& part = w.createObject("part", &body.transform());
    // In world space the sphere's centre is at (0, 1, 10), straight ahead of the first ray.
    part.transform().setLocalPosition({0, 1, 0});
    part.addComponent<SphereCollider>().setRadius(0.5f);
    auto& other = w.createObject("other", &body.transform());
    other.transform().setLocalPosition({3, 1, 0});
    other.addComponent<BoxCollider>();

    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, kForward, 60, h));
    EXPECT_EQ(h.collider.get(), part.getComponent<SphereCollider>());
    EXPECT_EQ(h.rigidbody.get(), &rb);
    // The body's transform, not that of the part that was struck; code that needs the part must go
    // through h.collider.
    EXPECT_EQ(h.transform.get(), &body.transform());
    // The centre is 10 m away and the radius is 0.5, so the surface is met at 9.5.
    EXPECT_NEAR(h.distance, 9.5f, 1e-3);
    EXPECT_NEAR(h.point.z, 9.5f, 1e-3);
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-3);
    // Both children share one body, so this second ray shows that the collider is told apart by
    // where the ray lands.
    ASSERT_TRUE(Physics::raycast({3, 1, 0}, kForward, 60, h));
    EXPECT_EQ(h.collider.get(), other.getComponent<BoxCollider>());
}

// The world isn't ticked in this test: each change has to show in the very next cast, a move after
// syncTransforms and the others without it.
TEST(PhysicsCasts, MovedAndDisabledCollidersAreSeenAtOnce) {
    World w;
    auto& wall = box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f});
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    wall.transform().setPosition({0, 1.5f, 7});
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    // The wall's centre is at z = 7 and it is 0.2 thick, so its near face is at 6.9; the old place
    // would give 4.9.
    EXPECT_NEAR(h.distance, 6.9f, 1e-3);
    wall.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
    wall.getComponent<BoxCollider>()->setEnabled(true);
    wall.setActive(false);
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
    wall.setActive(true);
    // Shows the wall can be hit again before it is destroyed; otherwise the miss below would prove
    // nothing.
    EXPECT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    w.destroy(wall);
    // With no tick in this test, the destruction is flushed by hand before the cast.
    w.flushDestroyed();
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
}

// A mesh can be hit from its front and missed from its back, while overlapSphere finds it by
// distance.
TEST(PhysicsCasts, MeshFrontFacesOnlyForRaysAndOverlapSphere) {
    World w;
    auto mesh = std::make_shared<Mesh>();
    // A 10 m square at y = 0, split along the diagonal x = z. The casts at (1, 1) fall right on
    // the edge the two triangles share, so a gap there would show up as a miss.
    mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // front faces up
    auto& floor = w.createObject("floor");
    floor.addComponent<MeshCollider>().setMesh(std::shared_ptr<const Mesh>(mesh));
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({1, 2, 1}, Vec3::down(), 10, h));
    EXPECT_NEAR(h.distance, 2.0f, 1e-3);
    EXPECT_FALSE(Physics::raycast({1, -2, 1}, Vec3::up(), 10, h));
    EXPECT_TRUE(Physics::sphereCast({1, 2, 1}, 0.5f, Vec3::down(), h, 10));
    // The distance is how far the sphere's centre travels: from 2 m up, a 0.5 radius touches the
    // floor after 1.5.
    EXPECT_NEAR(h.distance, 1.5f, 1e-2);
    // A sphere already touching the floor does not hit it.
    EXPECT_FALSE(Physics::sphereCast({1, 0.3f, 1}, 0.5f, Vec3::down(), h, 10));

    box(w, "crate", {2, 0.5f, 0}, {1, 1, 1});
    // The floor is 0.2 from the centre and the crate's nearest side, at x = 1.5, is 1.5 away. A
    // radius of 1 reaches the floor alone, a radius of 2 reaches both.
    auto found = Physics::overlapSphere({0, 0.2f, 0}, 1.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "floor");
    EXPECT_EQ(Physics::overlapSphere({0, 0.2f, 0}, 2.0f).size(), 2u);
}

TEST(PhysicsCasts, WhatTheStartSphereMeetsOnRequestIsHitAtDistanceZero) {
    World w;
    player(w, {0, 0, 0.8f});
    // A door wing of triangles across the lane, its near face within the start sphere.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, 0, 0}, {-1, 3, 0}, {1, 3, 0}, {1, 0, 0}};
    mesh->indices = {0, 2, 1, 0, 3, 2};  // front faces toward -z, toward her
    auto& door = w.createObject("door");
    // Shifted to x from 2 to 4, the door stays out of the first cast, whose sphere is 0.5 wide to
    // each side, and waits for the second one.
    door.transform().setPosition({3, 0, 0.35f});
    door.addComponent<MeshCollider>().setMesh(std::shared_ptr<const Mesh>(mesh));
    w.tick(0.02);

    RaycastHit h;
    ASSERT_TRUE(Physics::sphereCast(kEye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::UseGlobal,
                                    StartOverlap::Hit));
    EXPECT_EQ(hitName(true, h), "player");
    // A start overlap has no travelled contact to report, so the record takes fixed values:
    // distance exactly 0, the cast's origin as the point and the reversed direction as the normal.
    EXPECT_EQ(h.distance, 0.0f);
    EXPECT_NEAR(distance(h.point, kEye), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(h.normal, kForward), -1.0f, 1e-6f);

    // The door on the cast from a step to the right: its face is met at the start.
    const Vec3 eye = kEye + Vec3{3, 0, 0};
    // The default cast finds nothing here, so the hit that follows is due to StartOverlap::Hit
    // alone.
    EXPECT_FALSE(Physics::sphereCast(eye, 0.5f, kForward, h, 60));
    ASSERT_TRUE(Physics::sphereCast(eye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::UseGlobal,
                                    StartOverlap::Hit));
    EXPECT_EQ(hitName(true, h), "door");
    EXPECT_EQ(h.distance, 0.0f);
}

// The casts meet boxes, spheres and capsules in closed form; marching the sphere along the cast
// and asking each shape for its distance must find the same first contact.
TEST(PhysicsCasts, SweepsAgreeWithMarchingTheSphere) {
    World w;
    // A fixed seed gives the same 60 placements in each run, so a failing round can be repeated.
    Random::seed(3);
    std::vector<Collider*> shapes;
    for (int i = 0; i < 3; ++i) {
        auto& o = w.createObject("shape" + std::to_string(i));
        o.transform().setPosition({0, 0, 6});
        if (i == 0) shapes.push_back(&o.addComponent<BoxCollider>());
        if (i == 1) shapes.push_back(&o.addComponent<SphereCollider>());
        if (i == 2) shapes.push_back(&o.addComponent<CapsuleCollider>());
        // The shapes wait switched off and each round turns on one, so a hit can belong to no
        // other shape.
        o.setActive(false);
    }
    int hits = 0;
    for (int round = 0; round < 60; ++round) {
        // Shape goes by round % 3 and ray or sphere by round % 2, so the six combinations get 10
        // rounds each.
        Collider* c = shapes[size_t(round % 3)];
        GameObject& o = c->gameObject();
        o.setActive(true);
        // The start must be clear of the shape: the cast passes by what it overlaps there, while
        // the march would report 0. The box, at double scale, reaches at most about 2.9 from its
        // origin, and with z at least 4 that leaves room for the 0.5 radius.
        o.transform().setPosition({Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(4.0f, 8.0f)});
        o.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f)});
        o.transform().setLocalScale({Random::range(0.5f, 2.0f), Random::range(0.5f, 2.0f), Random::range(0.5f, 2.0f)});
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->setSize({1, 2, 0.5f});
        c->setCenter({0.2f, -0.1f, 0.3f});
        // The shape has just been moved, turned and scaled, and no tick follows to pass that on to
        // the queries.
        Physics::syncTransforms();
        float radius = round % 2 ? 0.5f : 0.0f;
        Vec3 dir = Vec3{Random::range(-0.3f, 0.3f), Random::range(-0.3f, 0.3f), 1}.normalized();
        RaycastHit h;
        bool hit = radius > 0 ? Physics::sphereCast({0, 0, 0}, radius, dir, h, 14) : Physics::raycast({0, 0, 0}, dir, 14, h);
        // Stays -1 when the march finds no contact. Since dir has unit length, t is a distance and
        // can be compared with h.distance directly.
        float marched = -1;
        for (float t = 0; t < 14; t += 0.001f)
            if (c->distanceTo(dir * t) <= radius) {
                marched = t;
                break;
            }
        SCOPED_TRACE(c->typeName() + " round " + std::to_string(round));
        EXPECT_EQ(hit, marched >= 0);
        // If just one of the two found a contact, the check above has already failed and there are
        // no distances to compare.
        if (hit && marched >= 0) {
            ++hits;
            // The march stops at the first 0.001 step at or past the contact, so it can be up to
            // one step late; the tolerance covers that and rounding.
            EXPECT_NEAR(h.distance, marched, 0.003f);
            EXPECT_NEAR(c->distanceTo(h.point), 0.0f, 0.01f);  // the point lies on the surface
            EXPECT_LT(dot(h.normal, dir), 0.0f);
        }
        o.setActive(false);
    }
    // Two misses also agree, so without a minimum number of hits the test could pass while
    // comparing no contact at all.
    EXPECT_GE(hits, 15);
}
