/*
 * Builds small worlds through the public interface, steps them at 0.02 s a tick, and checks what
 * physics reports back: cast hits, trigger and collision notifications, body motion, project
 * settings and registered fields. The helpers at the top make the scenes, and Counter, added to an
 * object, tallies the notifications it receives. Queries go through static calls that name no
 * world, so a test keeps its World alive while it casts. After a move by hand, a test either ticks
 * or calls syncTransforms before it asks again. Two tests compare closed-form results with
 * brute-force sampling under fixed random seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/physics/Physics.h"

using namespace ph;

namespace {

// Size is the full extent and pos the centre, so a wall at y = 1.5 that is 3 high stands on y = 0.
// No body is added: the box is static unless the caller adds one or parents it under one.
GameObject& box(World& w, const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    auto& o = w.createObject(name);
    o.transform().setPosition(pos);
    o.setLayer(layer);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

// The player: a capsule 2 high standing on y = 0, tagged "Player".
GameObject& player(World& w, Vec3 feet) {
    auto& o = w.createObject("player");
    o.setTag("Player");
    o.transform().setPosition(feet);
    auto& c = o.addComponent<CapsuleCollider>();
    // Raised by half the height of 2, so the object's position is where the feet are.
    c.setCenter({0, 1, 0});
    return o;
}

// Counts every contact notification; records the last other collider.
struct Counter : Behaviour {
    // The plain counters are for triggers and the c ones for collisions, kept apart so a test can
    // show that a trigger pair raises no collision.
    int enter = 0, stay = 0, exit = 0, cEnter = 0, cStay = 0, cExit = 0;
    // Not owned: it points into the other object and must not be used once that collider is
    // destroyed.
    Collider* last = nullptr;
    Collision lastCollision;
    void onTriggerEnter(Collider& o) override { ++enter; last = &o; }
    void onTriggerStay(Collider& o) override { ++stay; last = &o; }
    void onTriggerExit(Collider& o) override { ++exit; last = &o; }
    void onCollisionEnter(const Collision& c) override { ++cEnter; lastCollision = c; }
    void onCollisionStay(const Collision& c) override { ++cStay; lastCollision = c; }
    // Leaves lastCollision alone, so the contact points of the last enter or stay can still be
    // read after the objects part.
    void onCollisionExit(const Collision& c) override { ++cExit; }
};

// Gives "" for a miss without looking at the record, so what an earlier or failed query left in it
// can't leak into a comparison.
std::string hitName(bool hit, const RaycastHit& h) { return hit && h.collider ? h.collider->gameObject().name() : ""; }

// At 1.6 the eye is between the feet and the top of a player standing on y = 0, so level casts can
// meet one.
const Vec3 kEye{0, 1.6f, 0};
const Vec3 kForward{0, 0, 1};
// The side lanes lie level at 45 degrees and are scaled to length 1, about (0.707, 0, 0.707), so a
// reach of 60 means the same along each lane.
const Vec3 kRight45 = Vec3{1, 0, 1}.normalized();
const Vec3 kLeft45 = Vec3{-1, 0, 1}.normalized();

}  // namespace

// ---- Casts ------------------------------------------------------------------------------------------

struct CastCase {
    const char* name;
    // Kept apart from the cast so that the loop can tick the world between the two.
    std::function<void(World&)> build;
    std::function<bool(RaycastHit&)> cast;
    const char* expected;  // name of the object hit, "" for no hit
};

// Covers what blocks sight, what is passed through, and input that can't give a cast. A row states
// its whole scene, so its expected name can be worked out from the numbers in it.
TEST(PhysicsCasts, Table) {
    auto sphereFwd = [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60); };
    auto withHer = [](World& w) {
        // Her own capsule around the eye and her hearing sphere (a trigger) around her.
        auto& her = w.createObject("her");
        auto& cap = her.addComponent<CapsuleCollider>();
        // The capsule then runs from y = 0 to y = 2 around the eye at 1.6.
        cap.setCenter({0, 1, 0});
        auto& ear = her.addComponent<SphereCollider>();
        ear.setRadius(5);
        ear.setTrigger(true);
    };
    const CastCase cases[] = {
        {"nothing in the way: the player is seen", [](World& w) { player(w, {0, 0, 10}); }, sphereFwd, "player"},
        {"a wall between eye and player hides the player",
         [](World& w) {
             player(w, {0, 0, 10});
             // Covers y from 0 to 3 and x from -2 to 2, with its near face at 4.9, so the sphere
             // can't get round it to the player.
             box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f});
         },
         sphereFwd, "wall"},
        {"beyond the reach nothing is seen", [](World& w) { player(w, {0, 0, 70}); }, sphereFwd, ""},
        {"her own capsule and hearing sphere contain the eye and are not hit",
         [=](World& w) {
             // Triggers are counted in this row, so both of her colliders could be hit; starting
             // inside them is what rules them out.
             withHer(w);
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, kDefaultRaycastLayers, QueryTriggers::Collide); },
         "player"},
        {"a ray from inside her capsule passes out of it too",
         [=](World& w) {
             // The ray sets out inside a closed shape and must cross its surface to leave; that
             // crossing from within is no hit.
             withHer(w);
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::raycast(kEye, kForward, 60, h); }, "player"},
        {"a mask without the wall's layer sees through it",
         [](World& w) {
             player(w, {0, 0, 10});
             // On layer 8. The row's mask has every bit set but that one, while the player stays
             // on layer 0 and is still seen.
             box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f}, 8);
         },
         [](RaycastHit& h) { return Physics::sphereCast(kEye, 0.5f, kForward, h, 60, LayerMask{~(1u << 8)}); }, "player"},
        {"the ignore-raycast layer is skipped by default",
         [](World& w) {
             player(w, {0, 0, 10});
             // Same place and size as the wall that blocks sight above; only the layer lets the
             // cast through.
             box(w, "glass", {0, 1.5f, 5}, {4, 3, 0.2f}, kIgnoreRaycastLayer);
         },
         sphereFwd, "player"},
        {"trigger volumes are missed by default",
         [](World& w) {
             player(w, {0, 0, 10});
             // The flag is set after the box is made and before the tick, so the query sees a
             // trigger from the start.
             box(w, "zone", {0, 1.5f, 5}, {4, 3, 1}).getComponent<BoxCollider>()->setTrigger(true);
         },
         sphereFwd, "player"},
        {"trigger volumes are hit on request",
         [](World& w) {
             player(w, {0, 0, 10});
             // Its near face is at 5 - 0.5 = 4.5, ahead of the player, so the zone is the first
             // thing met once triggers count.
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
             // The player is 3 to the side of the straight lane and about 3.5 from the right one,
             // far more than the sphere's 0.5 plus the capsule's width, so the sweeps have a gap
             // between them here.
             return Physics::sphereCast(kEye, 0.5f, kForward, h, 60) || Physics::sphereCast(kEye, 0.5f, kRight45, h, 60) ||
                    Physics::sphereCast(kEye, 0.5f, kLeft45, h, 60);
         },
         ""},
        {"the first collider along the cast decides, wherever it was made",
         [](World& w) {
             // Made before the nearer wall, so that creation order and distance disagree.
             box(w, "far", {0, 1.5f, 20}, {4, 3, 0.2f});
             box(w, "near", {0, 1.5f, 8}, {4, 3, 0.2f});
             player(w, {0, 0, 14});
         },
         sphereFwd, "near"},
        {"a thin ray slips past a post the sphere touches",
         [](World& w) {
             // The side toward the ray is at x = 0.6 - 0.1 = 0.5, out of reach for a ray with no
             // width.
             box(w, "post", {0.6f, 1.5f, 5}, {0.2f, 3, 0.2f});
             player(w, {0, 0, 10});
         },
         [](RaycastHit& h) { return Physics::raycast(kEye, kForward, 60, h); }, "player"},
        {"the sphere touches the post",
         [](World& w) {
             // The sphere reaches x = 0.5, exactly where the post begins, so this pins the
             // boundary: touching is hitting.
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
        World w;
        c.build(w);
        // Nothing here has a body, so the step moves no object and the distances in the rows still
        // hold.
        w.tick(0.02);
        RaycastHit h;
        bool hit = c.cast(h);
        // An expected "" fails if the cast returns true with a collider, whatever its name.
        EXPECT_EQ(hitName(hit, h), c.expected);
    }
}

// Callers find the owner of a hit through the record's transform, so it must lead to the body even
// when the collider sits on a child.
TEST(PhysicsCasts, HitRecordOfABodyChild) {
    World w;
    auto& body = w.createObject("body");
    body.transform().setPosition({0, 0, 10});
    auto& rb = body.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& part = w.createObject("part", &body.transform());
    part.transform().setLocalPosition({0, 1, 0});
    // The child has no Rigidbody of its own and so belongs to the one on its parent.
    part.addComponent<SphereCollider>().setRadius(0.5f);
    auto& other = w.createObject("other", &body.transform());
    other.transform().setLocalPosition({3, 1, 0});
    other.addComponent<BoxCollider>();

    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, kForward, 60, h));
    EXPECT_EQ(h.collider.get(), part.getComponent<SphereCollider>());
    EXPECT_EQ(h.rigidbody.get(), &rb);
    // The body's transform at (0, 0, 10), not that of part at (0, 1, 10).
    EXPECT_EQ(h.transform.get(), &body.transform());
    EXPECT_NEAR(h.distance, 9.5f, 1e-3);
    EXPECT_NEAR(h.point.z, 9.5f, 1e-3);
    // The normal points back along the ray, out of the sphere's near side.
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-3);
    ASSERT_TRUE(Physics::raycast({3, 1, 0}, kForward, 60, h));
    EXPECT_EQ(h.collider.get(), other.getComponent<BoxCollider>());
}

// Casts must follow each change to a collider without waiting for a tick. A change of position
// needs a sync; switching the collider or its object on and off does not.
TEST(PhysicsCasts, MovedAndDisabledCollidersAreSeenAtOnce) {
    World w;
    auto& wall = box(w, "wall", {0, 1.5f, 5}, {4, 3, 0.2f});
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    wall.transform().setPosition({0, 1.5f, 7});
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    // The near face of a wall 0.2 thick now centred at 7.
    EXPECT_NEAR(h.distance, 6.9f, 1e-3);
    wall.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
    wall.getComponent<BoxCollider>()->setEnabled(true);
    // Tests the object's switch by itself, with the collider enabled again just before.
    wall.setActive(false);
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
    wall.setActive(true);
    EXPECT_TRUE(Physics::raycast(kEye, kForward, 60, h));
    w.destroy(wall);
    // Without a tick the destruction is still pending after destroy; this completes it before the
    // last cast.
    w.flushDestroyed();
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h));
}

// A mesh is one-sided for rays: the winding of its indices decides from which side it can be hit.
TEST(PhysicsCasts, MeshFrontFacesOnlyForRaysAndOverlapSphere) {
    World w;
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // front faces up
    auto& floor = w.createObject("floor");
    // The collider takes the mesh as shared and const, so the mesh can serve others but is not
    // changed through the collider.
    floor.addComponent<MeshCollider>().setMesh(std::shared_ptr<const Mesh>(mesh));
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({1, 2, 1}, Vec3::down(), 10, h));
    EXPECT_NEAR(h.distance, 2.0f, 1e-3);
    // The same spot as above, met from behind: no hit, though the quad is well within the reach of
    // 10.
    EXPECT_FALSE(Physics::raycast({1, -2, 1}, Vec3::up(), 10, h));
    EXPECT_TRUE(Physics::sphereCast({1, 2, 1}, 0.5f, Vec3::down(), h, 10));
    // The centre stops one radius above the floor, after 1.5 of the 2.
    EXPECT_NEAR(h.distance, 1.5f, 1e-2);
    // A sphere already touching the floor does not hit it.
    EXPECT_FALSE(Physics::sphereCast({1, 0.3f, 1}, 0.5f, Vec3::down(), h, 10));

    // Its near side is at x = 2 - 0.5 = 1.5, between the two overlap radii of 1 and 2 tried below.
    box(w, "crate", {2, 0.5f, 0}, {1, 1, 1});
    auto found = Physics::overlapSphere({0, 0.2f, 0}, 1.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "floor");
    EXPECT_EQ(Physics::overlapSphere({0, 0.2f, 0}, 2.0f).size(), 2u);
}

// The triangles a collider hands out must be wound so that their normals point out of the shape,
// the same rule by which the floor mesh above faces up.
TEST(PhysicsShapes, WorldTrianglesFaceOutward) {
    World w;
    auto& o = box(w, "box", {1, 2, 3}, {2, 4, 6});
    // The three shapes share one object and so one centre, (1, 2, 3), against which outward is
    // measured.
    for (Collider* c : std::vector<Collider*>{o.getComponent<BoxCollider>(), &o.addComponent<SphereCollider>(),
                                              &o.addComponent<CapsuleCollider>()}) {
        // New lists for each shape, since the call appends to what is there.
        std::vector<Vec3> v;
        std::vector<int> ix;
        c->appendWorldTriangles(v, ix);
        ASSERT_EQ(ix.size() % 3, 0u);
        // Twelve triangles, as many as a box needs with two for each of its six faces.
        ASSERT_GE(ix.size(), 36u);
        for (size_t i = 0; i < ix.size(); i += 3) {
            Vec3 a = v[size_t(ix[i])], b = v[size_t(ix[i + 1])], cc = v[size_t(ix[i + 2])];
            Vec3 n = cross(b - a, cc - a);
            // Compares the normal with the line from the shape's centre to the triangle's middle.
            // For a convex shape around that centre, a positive product means the face looks
            // outward.
            EXPECT_GT(dot(n, (a + b + cc) * (1 / 3.0f) - Vec3{1, 2, 3}), 0) << c->typeName() << " triangle " << i / 3;
        }
    }
    std::vector<Vec3> v;
    std::vector<int> ix;
    o.getComponent<BoxCollider>()->appendWorldTriangles(v, ix);
    EXPECT_EQ(ix.size(), 36u);
    for (Vec3 p : v) {
        // Each vertex must be a corner, so it lies exactly half the size, (1, 2, 3), from the
        // centre on each axis.
        EXPECT_NEAR(std::fabs(p.x - 1), 1, 1e-4);
        EXPECT_NEAR(std::fabs(p.y - 2), 2, 1e-4);
        EXPECT_NEAR(std::fabs(p.z - 3), 3, 1e-4);
    }
}

// ---- Triggers and collisions ------------------------------------------------------------------------

TEST(PhysicsContacts, TriggerEnterStayExitOnceEachWithAMovingBody) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    // Set before the first tick, so the enter, stay and exit counted below are all delivered to a
    // disabled component.
    zc.setEnabled(false);  // contacts reach it anyway
    auto& mover = w.createObject("mover");
    mover.transform().setPosition({-5, 0, 0});
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& child = w.createObject("probe", &mover.transform());
    // The sphere sits on a child while the body sits on the parent, to see which of the two
    // objects hears of the contact.
    child.addComponent<SphereCollider>().setRadius(0.5f);
    auto& mc = mover.addComponent<Counter>();
    auto& cc = child.addComponent<Counter>();
    for (int i = 0; i <= 50; ++i) {
        // Runs from x = -5 to 5 in steps of 0.2. The sphere overlaps the zone while |x| is below
        // 1.5, about 15 ticks, so no step can jump over the zone and there is time for more than
        // five stays.
        mover.transform().setPosition({-5.0f + 0.2f * float(i), 0, 0});
        w.tick(0.02);
    }
    EXPECT_EQ(zc.enter, 1);
    EXPECT_EQ(zc.exit, 1);
    EXPECT_GT(zc.stay, 5);
    // The reported collider is the child's sphere itself, not something on the body's object.
    EXPECT_EQ(zc.last, child.getComponent<SphereCollider>());
    // The body's object hears about its child's contacts too.
    EXPECT_EQ(mc.enter, 1);
    EXPECT_EQ(mc.exit, 1);
    EXPECT_EQ(cc.enter, 1);
    EXPECT_EQ(cc.last, zone.getComponent<BoxCollider>());
    // With a trigger in the pair, no collision is reported to either side.
    EXPECT_EQ(zc.cEnter + mc.cEnter, 0);
}

// An exit is sent for moving apart, not for vanishing. Coming back counts as a fresh enter, so a
// listener that pairs enters with exits can't rely on them to balance.
TEST(PhysicsContacts, LeavingByDeactivationOrDisableIsSilent) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {4, 4, 4});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    auto& mover = w.createObject("mover");
    mover.addComponent<Rigidbody>().setKinematic(true);
    auto& sc = mover.addComponent<SphereCollider>();
    w.tick(0.02);
    // The second tick lets the pair go from enter to stay before it is broken.
    w.tick(0.02);
    ASSERT_EQ(zc.enter, 1);
    mover.setActive(false);
    w.tick(0.02);
    // Checked over two ticks, so an exit that came a step late would be caught as well.
    w.tick(0.02);
    EXPECT_EQ(zc.exit, 0);
    // Nothing has moved; the old pair was dropped, so the same overlap is reported as new.
    mover.setActive(true);
    w.tick(0.02);
    EXPECT_EQ(zc.enter, 2);
    sc.setEnabled(false);
    w.tick(0.02);
    EXPECT_EQ(zc.exit, 0);
    sc.setEnabled(true);
    w.tick(0.02);
    EXPECT_EQ(zc.enter, 3);
    w.destroy(mover);
    w.tick(0.02);
    w.tick(0.02);
    EXPECT_EQ(zc.exit, 0);
    // No exit is sent, but the pair must still be forgotten, or it would refer to a destroyed
    // collider.
    EXPECT_EQ(w.findSystem<PhysicsWorld>()->contactPairCount(), 0u);
}

// With time stopped, ticking must neither report contacts nor move bodies, though the two shapes
// overlap from the start.
TEST(PhysicsContacts, NothingAtTimeScaleZero) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {4, 4, 4});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    auto& mover = w.createObject("mover");
    // Left non-kinematic with gravity on, so a step that did run would show in its height.
    mover.addComponent<Rigidbody>();
    mover.addComponent<SphereCollider>();
    w.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(zc.enter + zc.stay, 0);
    EXPECT_EQ(mover.transform().position().y, 0.0f);
}

TEST(PhysicsContacts, ABodyFallsOntoTheFloorAndCollides) {
    World w;
    // The centre at -0.5 with a height of 1 puts the top face at y = 0.
    auto& floor = box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& fc = floor.addComponent<Counter>();
    auto& ball = w.createObject("ball");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    auto& bc = ball.addComponent<Counter>();
    // Two seconds. The fall of 1.5 takes about 0.55 s, some 28 steps, and the rest lets the ball
    // settle and collect stays.
    for (int i = 0; i < 100; ++i) w.tick(0.02);
    // At rest the centre is one radius above the floor.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    // Exactly one enter: the ball must not lose and regain contact while it settles.
    EXPECT_EQ(bc.cEnter, 1);
    EXPECT_EQ(fc.cEnter, 1);
    EXPECT_GT(bc.cStay, 10);
    // A listener is told about the other side: the ball gets the floor here, and the floor gets
    // the ball's body below.
    EXPECT_EQ(bc.lastCollision.gameObject, &floor);
    ASSERT_FALSE(bc.lastCollision.contacts.empty());
    EXPECT_GT(bc.lastCollision.contacts[0].normal.y, 0.9f);  // the floor pushes the ball up
    EXPECT_EQ(fc.lastCollision.rigidbody, ball.getComponent<Rigidbody>());
}

TEST(PhysicsContacts, LayersThatDoNotCollidePassThrough) {
    World w;
    auto* pw = w.findSystem<PhysicsWorld>();
    // Layer 0 is the floor's and 9 the ball's. The rule is set before either exists, so it holds
    // from the first contact.
    pw->setLayersCollide(0, 9, false);
    box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& ball = w.createObject("ball");
    ball.setLayer(9);
    ball.transform().setPosition({0, 1, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>();
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    // One second of free fall from y = 1 ends near 1 - 4.9 = -3.9; a ball held by the floor would
    // still be above 0.
    EXPECT_LT(ball.transform().position().y, -2.0f);
}

// ---- Bodies ----------------------------------------------------------------------------------------

TEST(PhysicsBodies, KinematicStaysGravityFalls) {
    World w;
    auto& a = w.createObject("kinematic");
    a.addComponent<Rigidbody>().setKinematic(true);
    a.addComponent<BoxCollider>();
    auto& b = w.createObject("dynamic");
    b.transform().setPosition({5, 0, 0});
    b.addComponent<Rigidbody>();
    b.addComponent<BoxCollider>();
    // Has no collider: a body needs none to be simulated. The three stand 5 apart so that they
    // can't touch.
    auto& c = w.createObject("weightless");
    c.transform().setPosition({10, 0, 0});
    c.addComponent<Rigidbody>().setUseGravity(false);
    for (int i = 0; i < 50; ++i) w.tick(0.02);  // one second
    EXPECT_EQ(a.transform().position().y, 0.0f);
    // Free fall gives -4.905 after one second. Adding up 50 separate steps comes out slightly
    // different, hence the wide tolerance, while the velocity is a plain sum and is checked more
    // closely.
    EXPECT_NEAR(b.transform().position().y, -0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
    EXPECT_EQ(c.transform().position().y, 0.0f);
    // Kinematic again: it hangs where it is.
    b.getComponent<Rigidbody>()->setKinematic(true);
    // The height is read after the switch and must then hold exactly; the velocity gathered in the
    // fall is dropped too.
    float y = b.transform().position().y;
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(b.transform().position().y, y);
    EXPECT_EQ(b.getComponent<Rigidbody>()->velocity(), Vec3{});
}

TEST(PhysicsBodies, ForceModes) {
    struct Case { ForceMode mode; float mass; Vec3 push; Vec3 expected; };
    // Force is push * 0.02 / mass, so {300, 0, 400} on mass 2 gives {3, 0, 4}. Acceleration leaves
    // the mass out: 500 * 0.02 = 10. Impulse leaves the time out: 10 / 2 = 5. VelocityChange adds
    // the push as it is, whatever the mass.
    const Case cases[] = {
        {ForceMode::Force, 1, {0, 0, 500}, {0, 0, 10}},          // 500 N for one 0.02 s step
        {ForceMode::Force, 2, {300, 0, 400}, {3, 0, 4}},
        {ForceMode::Acceleration, 2, {0, 0, 500}, {0, 0, 10}},
        {ForceMode::Impulse, 2, {0, 0, 10}, {0, 0, 5}},
        {ForceMode::VelocityChange, 5, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        World w;
        auto& o = w.createObject("o");
        auto& rb = o.addComponent<Rigidbody>();
        // Gravity would add to the y speed in each step and spoil the comparison.
        rb.setUseGravity(false);
        rb.setMass(c.mass);
        o.addComponent<SphereCollider>();
        rb.addForce(c.push, c.mode);
        // The push is applied in this step; addForce before it only hands the force over.
        w.tick(0.02);
        Vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3);
        w.tick(0.02);  // a force acts for one step only
        // In the first row a force that stayed on would give 20 here instead of 10.
        EXPECT_NEAR(rb.velocity().z, c.expected.z, 1e-3);
    }
}

TEST(PhysicsBodies, FreezesHold) {
    World w;
    // Tilted by 20 degrees, its highest edge reaches about y = 1.2, so a body held at y = 3 stays
    // clear of it and one that sank would run into it.
    box(w, "ramp", {0, -1, 0}, {10, 1, 10}).transform().setEulerAngles({0, 0, 20});
    auto& o = w.createObject("o");
    o.transform().setPosition({0, 3, 0});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraint::FreezePositionY | RigidbodyConstraint::FreezeRotation);
    o.addComponent<BoxCollider>();
    // Of this velocity only x may take effect: 1 m/s for one second ends at x = 1, while the 5
    // upward and the spin set below are frozen out.
    rb.setVelocity({1, 5, 0});
    rb.setAngularVelocity({0, 3, 0});
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    // Compared exactly: a frozen axis must not drift at all, not even by rounding.
    EXPECT_EQ(o.transform().position().y, 3.0f);
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3);
    EXPECT_EQ(o.transform().rotation(), Quat::identity());

    // The body is still moving along x at this point, so the freeze has to stop the old motion as
    // well as the new push.
    rb.setConstraints(RigidbodyConstraint::FreezeAll);
    rb.addForce({100, 100, 100}, ForceMode::VelocityChange);
    Vec3 p = o.transform().position();
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(o.transform().position(), p);
}

// An item that is dropped and picked up: its collider turns from static to part of a body and
// back, without being made anew.
TEST(PhysicsBodies, AddingAndRemovingABodyAtRunTime) {
    World w;
    box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& item = w.createObject("item");
    item.transform().setPosition({0, 3, 0});
    // The collider is on a child, so it has to notice a body that comes and goes on its parent.
    auto& hold = w.createObject("hold", &item.transform());
    hold.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    w.tick(0.02);
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, Vec3::down(), 20, h));
    // A static collider gives a hit with no rigidbody.
    EXPECT_FALSE(h.rigidbody);
    // The drop: a default body is added and the item falls.
    auto& rb = item.addComponent<Rigidbody>();
    // The link holds straight after addComponent, before any tick.
    EXPECT_EQ(hold.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    for (int i = 0; i < 100; ++i) w.tick(0.02);
    // Half the box's 0.5 above the floor's top at y = 0.
    EXPECT_NEAR(item.transform().position().y, 0.25f, 0.05f);
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, Vec3::down(), 20, h));
    EXPECT_EQ(h.rigidbody.get(), &rb);
    EXPECT_EQ(h.transform.get(), &item.transform());
    // The pick: the body is destroyed; the collider stays, static, where the item is.
    w.destroy(rb);
    // The destroyed component is gone after this tick, not straight after destroy.
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<Rigidbody>(), nullptr);
    // With no body left, a position set by hand must stay: no leftover simulation may pull the
    // item down or back.
    item.transform().setPosition({2, 1, 0});
    w.tick(0.02);
    ASSERT_TRUE(Physics::raycast({2, 10, 0}, Vec3::down(), 20, h));
    EXPECT_EQ(h.collider.get(), hold.getComponent<BoxCollider>());
    EXPECT_FALSE(h.rigidbody);
    EXPECT_EQ(item.transform().position().y, 1.0f);
}

// A collider follows the hierarchy: it belongs to the body above it, and to none once it is taken
// out.
TEST(PhysicsBodies, ReparentingUnderABodyJoinsIt) {
    World w;
    auto& hand = w.createObject("hand");
    auto& rb = hand.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& item = box(w, "item", {5, 0, 0}, {1, 1, 1});
    item.transform().setParent(&hand.transform());
    // The tick after each reparenting lets physics take up the new parent before the link is read.
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    item.transform().setParent(nullptr);
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// Bad values are refused or clamped at the way in. A single NaN in a simulated body would spread
// to whatever is computed from it.
TEST(PhysicsBodies, BadInputNeverEntersThePhysicsWorld) {
    World w;
    auto& o = w.createObject("o");
    auto& rb = o.addComponent<Rigidbody>();
    auto& bc = o.addComponent<BoxCollider>();
    rb.setMass(-1);
    // NaN compares false with everything, so a check such as "mass <= 0" alone would let it in; it
    // needs a test of its own.
    rb.setMass(NAN);
    EXPECT_EQ(rb.mass(), 1.0f);
    rb.addForce({NAN, 0, 0});
    rb.setVelocity({INFINITY, 0, 0});
    bc.setSize({0, -2, NAN});  // the non-finite one is refused, the others clamp
    bc.setSize({0, -2, 1});
    // Set on the transform and not through the body, so it is the other way into the simulation
    // that is tried here.
    o.transform().setPosition({NAN, 0, 0});
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_TRUE(o.transform().position().isFinite());
    EXPECT_TRUE(rb.velocity().isFinite());
    RaycastHit h;
    // A NaN radius, and below a NaN reach, must give a miss rather than a hit with meaningless
    // numbers.
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, NAN, kForward, h, 10));
    EXPECT_FALSE(Physics::raycast({0, 0, -5}, kForward, NAN, h));
}

// ---- Registration, probes and load checks ---------------------------------------------------------

TEST(PhysicsRegistry, FieldsProbesAndChecks) {
    World w;
    auto& o = w.createObject("o");
    o.addComponent<Rigidbody>().setKinematic(true);
    o.addComponent<CapsuleCollider>();
    const TypeInfo* colliderType = types().find("Collider");
    ASSERT_NE(colliderType, nullptr);
    // Looked up by the base type, this finds the capsule: registered types know what they derive
    // from.
    Component* c = o.getComponent(*colliderType);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(readField(*c, "enabled"), json(true));
    EXPECT_EQ(readField(*c, "direction"), json(1));
    Component* rbc = o.getComponent(*types().find("Rigidbody"));
    EXPECT_EQ(readField(*rbc, "isKinematic"), json(true));
    EXPECT_EQ(readField(*rbc, "velocity"), json::array({0, 0, 0}));
    ReadContext rc;
    // Flags are written as a list of names, which the field combines into one value; reading it
    // back below gives the same names in the same order.
    EXPECT_EQ(writeField(*rbc, "constraints", json::array({"FreezePositionY", "FreezeRotationX"}), rc), "");
    EXPECT_EQ(o.getComponent<Rigidbody>()->constraints(),
              RigidbodyConstraint::FreezePositionY | RigidbodyConstraint::FreezeRotationX);
    EXPECT_EQ(readField(*rbc, "constraints"), json::array({"FreezePositionY", "FreezeRotationX"}));

    struct Bad { const char* type; const char* field; json value; };
    // Each row is one value a content file must not hold: zero or negative sizes, a direction out
    // of range, an unknown flag name. Where the setters refuse or clamp such input at run time,
    // the check reports it.
    const Bad bad[] = {
        {"BoxCollider", "size", json::array({1, 0, 1})},   {"BoxCollider", "size", json::array({1, -1, 1})},
        {"SphereCollider", "radius", 0},                   {"CapsuleCollider", "height", -2},
        {"CapsuleCollider", "direction", 3},               {"Rigidbody", "mass", 0},
        {"Rigidbody", "constraints", json::array({"FreezeSideways"})},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.type) + "." + b.field);
        // New for each row, so the count of one below belongs to this value alone.
        std::vector<std::string> errors;
        CheckContext ctx;
        ctx.file = "content/scenes/x.json";
        ctx.pointer = "/objects/0/components/0/" + std::string(b.field);
        ctx.errors = &errors;
        const FieldInfo* f = types().find(b.type)->findField(b.field);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->codec->check(b.value, ctx));
        ASSERT_EQ(errors.size(), 1u);
        // The message has to carry the file and the pointer to the field, so that whoever edits
        // the content can find the place.
        EXPECT_NE(errors[0].find("content/scenes/x.json:/objects/0/components/0/"), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    // Two vertices allow the indices 0 and 1. The 5 is the third entry, so the error points to
    // indices/2, and no mesh is returned.
    EXPECT_EQ(Mesh::fromJson(json::parse(R"({"mesh": {"vertices": [[0,0,0],[1,0,0]], "indices": [0, 1, 5]}})"), "m.json", errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("m.json:/mesh/indices/2"), std::string::npos) << errors[0];
}

// The casts meet boxes, spheres and capsules in closed form; marching the sphere along the cast
// and asking each shape for its distance must find the same first contact.
TEST(PhysicsCasts, SweepsAgreeWithMarchingTheSphere) {
    World w;
    Random::seed(3);
    // The pointers stay valid for the whole test, as the objects are only switched on and off and
    // never destroyed before w goes.
    std::vector<Collider*> shapes;
    for (int i = 0; i < 3; ++i) {
        auto& o = w.createObject("shape" + std::to_string(i));
        o.transform().setPosition({0, 0, 6});
        if (i == 0) shapes.push_back(&o.addComponent<BoxCollider>());
        if (i == 1) shapes.push_back(&o.addComponent<SphereCollider>());
        if (i == 2) shapes.push_back(&o.addComponent<CapsuleCollider>());
        // An inactive object is skipped by casts, so a round meets just the shape it switches on.
        o.setActive(false);
    }
    int hits = 0;
    for (int round = 0; round < 60; ++round) {
        Collider* c = shapes[size_t(round % 3)];
        GameObject& o = c->gameObject();
        o.setActive(true);
        o.transform().setPosition({Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(4.0f, 8.0f)});
        o.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f)});
        // Uneven scaling is the hard case for spheres and capsules; the cast and distanceTo must
        // treat it alike.
        o.transform().setLocalScale({Random::range(0.5f, 2.0f), Random::range(0.5f, 2.0f), Random::range(0.5f, 2.0f)});
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->setSize({1, 2, 0.5f});
        c->setCenter({0.2f, -0.1f, 0.3f});
        // No tick runs in this test, so the new pose has to be pushed to the queries by hand.
        Physics::syncTransforms();
        float radius = round % 2 ? 0.5f : 0.0f;
        Vec3 dir = Vec3{Random::range(-0.3f, 0.3f), Random::range(-0.3f, 0.3f), 1}.normalized();
        RaycastHit h;
        // Radius 0 goes through raycast, so rays and sphere sweeps are held to the same march.
        bool hit = radius > 0 ? Physics::sphereCast({0, 0, 0}, radius, dir, h, 14) : Physics::raycast({0, 0, 0}, dir, 14, h);
        float marched = -1;
        for (float t = 0; t < 14; t += 0.001f)
            if (c->distanceTo(dir * t) <= radius) {
                marched = t;
                break;
            }
        SCOPED_TRACE(c->typeName() + " round " + std::to_string(round));
        EXPECT_EQ(hit, marched >= 0);
        if (hit && marched >= 0) {
            ++hits;
            // The march finds the contact up to one step of 0.001 late; the rest of the tolerance
            // is for rounding.
            EXPECT_NEAR(h.distance, marched, 0.003f);
            EXPECT_NEAR(c->distanceTo(h.point), 0.0f, 0.01f);  // the point lies on the surface
            EXPECT_LT(dot(h.normal, dir), 0.0f);
        }
        o.setActive(false);
    }
    // At least a quarter of the 60 rounds must hit, or the checks on distance, point and normal
    // would show little.
    EXPECT_GE(hits, 15);
}

TEST(PhysicsSettings, GravityTriggerRuleAndCollisionMatrixComeFromTheProject) {
    struct Restore {
        // The settings are shared by the whole program. The reset in the destructor also runs when
        // an ASSERT leaves the test early, so later tests don't get this gravity.
        ~Restore() { ProjectSettings::get().reset(); }
    } restore;
    auto errors = ProjectSettings::get().loadJson(json::parse(R"({
        "layers": {"8": "Player", "9": "Ghost"},
        "physics": {"gravity": [0, -2, 0], "queriesHitTriggers": true, "ignoreLayerCollisions": [["Player", "Ghost"], [0, 9]]}
    })"), "project.json");
    ASSERT_TRUE(errors.empty());
    // Made after the load, so that its physics starts out with the loaded values.
    World w;
    auto* pw = w.findSystem<PhysicsWorld>();
    EXPECT_EQ(pw->gravity(), (Vec3{0, -2, 0}));
    EXPECT_TRUE(pw->queriesHitTriggers());
    EXPECT_FALSE(pw->layersCollide(8, 9));
    // The pair is written as [0, 9] and asked for as (9, 0): the matrix holds both ways, and takes
    // layer numbers as well as names. Players on 8 still meet layer 0.
    EXPECT_FALSE(pw->layersCollide(9, 0));
    EXPECT_TRUE(pw->layersCollide(8, 0));
    auto& zone = box(w, "zone", {0, 1.5f, 5}, {4, 3, 1});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    RaycastHit h;
    // The query names no trigger rule, so the project's queriesHitTriggers decides; the Ignore on
    // the next cast overrides it.
    EXPECT_EQ(hitName(Physics::raycast(kEye, kForward, 60, h), h), "zone");
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h, kDefaultRaycastLayers, QueryTriggers::Ignore));
    auto& o = w.createObject("o");
    o.addComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    // Half of 2 times one second squared. The body has no collider, so nothing else acts on it.
    EXPECT_NEAR(o.transform().position().y, -1.0f, 0.05f);
}

// A body moved by setting its transform must shove a free one ahead of it and not be pushed back
// itself.
TEST(PhysicsBodies, AKinematicBodyPushesAFreeOne) {
    World w;
    auto& pusher = w.createObject("pusher");
    pusher.addComponent<Rigidbody>().setKinematic(true);
    pusher.addComponent<BoxCollider>();
    auto& crate = w.createObject("crate");
    crate.transform().setPosition({1.5f, 0, 0});
    auto& rb = crate.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    crate.addComponent<BoxCollider>();
    for (int i = 0; i < 50; ++i) {
        // 0.04 a step is 2 m/s, ending at 0.04 * 49 = 1.96. The crate begins at 1.5, so it can
        // pass 2.5 only by being pushed.
        pusher.transform().setPosition({0.04f * float(i), 0, 0});
        w.tick(0.02);
    }
    EXPECT_GT(crate.transform().position().x, 2.5f);
    // Exact, as contact must not shift a kinematic body from where it was put.
    EXPECT_EQ(pusher.transform().position().x, 0.04f * 49);
}

TEST(PhysicsBodies, AFastSmallBodyDoesNotPassThroughAThinWall) {
    World w;
    auto& wall = box(w, "wall", {0, 0, 5}, {4, 4, 0.1f});
    auto& wc = wall.addComponent<Counter>();
    auto& spear = w.createObject("spear");
    auto& rb = spear.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    spear.addComponent<SphereCollider>().setRadius(0.1f);
    // Positions checked only at the end of steps would be 4.8 and then 6.0. The sphere ends at 4.9
    // in the first, short of the wall's near face at 4.95, and is past the wall in the second, so
    // the path between steps has to be tested too.
    rb.setVelocity({0, 0, 60});  // 1.2 m per step
    for (int i = 0; i < 25; ++i) w.tick(0.02);
    EXPECT_LT(spear.transform().position().z, 5.0f);
    // Stopping is not enough: the wall must also be told of the contact.
    EXPECT_GE(wc.cEnter, 1);
}

// Trigger overlaps of spheres and capsules are decided in closed form; sampling the trigger's
// core against the other shape's distance must agree.
TEST(PhysicsContacts, TriggerOverlapsAgreeWithDistances) {
    Random::seed(11);
    int checked = 0, inside = 0;
    for (int round = 0; round < 80; ++round) {
        World w;
        auto& zone = w.createObject("zone");
        zone.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), 0});
        // Odd rounds use a sphere as the trigger and even ones a capsule; the other shape goes by
        // round % 3, so the six pairings come up in turn.
        Collider* trigger = round % 2 ? static_cast<Collider*>(&zone.addComponent<SphereCollider>())
                                      : static_cast<Collider*>(&zone.addComponent<CapsuleCollider>());
        trigger->setTrigger(true);
        auto& zc = zone.addComponent<Counter>();
        auto& body = w.createObject("body");
        body.transform().setPosition({Random::range(-1.5f, 1.5f), Random::range(-1.5f, 1.5f), Random::range(-1.5f, 1.5f)});
        body.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f)});
        // Kinematic, so gravity can't move the body between the sampling and the tick.
        body.addComponent<Rigidbody>().setKinematic(true);
        Collider* other = nullptr;
        if (round % 3 == 0) other = &body.addComponent<BoxCollider>();
        else if (round % 3 == 1) other = &body.addComponent<SphereCollider>();
        else other = &body.addComponent<CapsuleCollider>();
        // The truth: the closest point of the trigger's core to the other shape.
        ShapeDesc d = trigger->describe();
        // Stays zero for a sphere, which shrinks the core to its centre; a capsule's core is the
        // segment from centre - axis to centre + axis.
        Vec3 axis;
        if (d.kind == ShapeDesc::Capsule) axis[d.axis] = d.halfSegment;
        float closest = 1e9f;
        for (int i = 0; i <= 400; ++i) {
            // i = 0 gives one end of the core, 200 the centre and 400 the other end.
            Vec3 local = d.center - axis + axis * (2.0f * float(i) / 400.0f);
            // Distance from the core less the radius is the gap between the surfaces, negative
            // when they overlap. The zone is not scaled, so its local radius holds in the world as
            // well.
            closest = std::min(closest, other->distanceTo(zone.transform().transformPoint(local)) - d.radius);
        }
        if (std::fabs(closest) < 0.02f) continue;  // too close to call by sampling
        w.tick(0.02);
        ++checked;
        // Adds 1 for an overlap and 0 otherwise.
        inside += closest < 0;
        SCOPED_TRACE("round " + std::to_string(round));
        // After a single tick an overlapping pair has sent its one enter and a separate pair none.
        // The streamed values give the poses needed to look into a failing round.
        EXPECT_EQ(zc.enter, closest < 0 ? 1 : 0) << closest << " at " << body.transform().position().x << "," << body.transform().position().y << "," << body.transform().position().z << " first " << other->distanceTo(zone.transform().transformPoint(d.center - axis)) << " last " << other->distanceTo(zone.transform().transformPoint(d.center + axis));
    }
    EXPECT_GT(checked, 60);
    // Together with the next check this asks for more than ten overlaps and at least ten misses,
    // so a rule that gave the same answer each time could not pass.
    EXPECT_GT(inside, 10);
    EXPECT_LT(inside, checked - 10);
}
