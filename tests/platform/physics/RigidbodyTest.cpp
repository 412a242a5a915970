// Bodies: gravity, kinematic bodies, forces, freezes, joining and leaving at run time.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace ph;
using namespace ph::test;

// Builds small worlds of bodies and colliders, advances them in 0.02 s ticks, then reads back
// transforms, velocities, contact counts or ray hits. Bodies are set up or changed between ticks
// and the motion is read after them, so the number of ticks fixes the simulated time behind each
// expected value. Gravity is switched off where it would disturb a measurement. Tolerances leave
// room for stepped integration, while exact position checks mark places the simulation must not
// shift at all.
TEST(PhysicsBodies, KinematicStaysGravityFalls) {
    World w;
    auto& a = w.createObject("kinematic");
    a.addComponent<Rigidbody>().setKinematic(true);
    a.addComponent<BoxCollider>();
    auto& b = w.createObject("dynamic");
    b.transform().setPosition({5, 0, 0});
    b.addComponent<Rigidbody>();
    b.addComponent<BoxCollider>();
    auto& c = w.createObject("weightless");
    c.transform().setPosition({10, 0, 0});
    c.addComponent<Rigidbody>().setUseGravity(false);
    for (int i = 0; i < 50; ++i) w.tick(0.02);  // one second
    EXPECT_EQ(a.transform().position().y, 0.0f);
    // Stepping velocity before position gives about -5.0 after 50 steps instead of the exact
    // -4.905, hence the wide tolerance.
    EXPECT_NEAR(b.transform().position().y, -0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
    EXPECT_EQ(c.transform().position().y, 0.0f);
    // Kinematic again: it hangs where it is.
    b.getComponent<Rigidbody>()->setKinematic(true);
    float y = b.transform().position().y;
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(b.transform().position().y, y);
    // The fall speed of about 9.8 m/s must be dropped on the switch, not kept for later.
    EXPECT_EQ(b.getComponent<Rigidbody>()->velocity(), Vec3{});
}

// A fresh world per case makes the starting speed zero, so the final velocity is the push's whole
// effect. Force gives push times 0.02 over mass: (300, 0, 400) on mass 2 becomes (3, 0, 4).
// Acceleration leaves out the mass, Impulse divides by mass but ignores the step length, and
// VelocityChange uses neither.
TEST(PhysicsBodies, ForceModes) {
    struct Case { ForceMode mode; float mass; Vec3 push; Vec3 expected; };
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
        rb.setUseGravity(false);
        rb.setMass(c.mass);
        o.addComponent<SphereCollider>();
        rb.addForce(c.push, c.mode);
        w.tick(0.02);
        Vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3);
        w.tick(0.02);  // a force acts for one step only
        EXPECT_NEAR(rb.velocity().z, c.expected.z, 1e-3);
    }
}

TEST(PhysicsBodies, FreezesHold) {
    World w;
    box(w, "ramp", {0, -1, 0}, {10, 1, 10}).transform().setEulerAngles({0, 0, 20});
    auto& o = w.createObject("o");
    o.transform().setPosition({0, 3, 0});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraint::FreezePositionY | RigidbodyConstraint::FreezeRotation);
    o.addComponent<BoxCollider>();
    // The upward 5 m/s lies on a frozen axis and must have no effect, while 1 m/s along x is free
    // and covers 1 m in the 50 steps.
    rb.setVelocity({1, 5, 0});
    rb.setAngularVelocity({0, 3, 0});
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    EXPECT_EQ(o.transform().position().y, 3.0f);
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3);
    EXPECT_EQ(o.transform().rotation(), Quat::identity());

    rb.setConstraints(RigidbodyConstraint::FreezeAll);
    // Without the freeze this would move the body 2 m per step on each axis.
    rb.addForce({100, 100, 100}, ForceMode::VelocityChange);
    Vec3 p = o.transform().position();
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(o.transform().position(), p);
}

TEST(PhysicsBodies, AddingAndRemovingABodyAtRunTime) {
    World w;
    box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& item = w.createObject("item");
    item.transform().setPosition({0, 3, 0});
    auto& hold = w.createObject("hold", &item.transform());
    hold.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    w.tick(0.02);
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, Vec3::down(), 20, h));
    EXPECT_FALSE(h.rigidbody);
    // The drop: a default body is added and the item falls.
    auto& rb = item.addComponent<Rigidbody>();
    // The existing child collider is attached at once, before any tick.
    EXPECT_EQ(hold.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    for (int i = 0; i < 100; ++i) w.tick(0.02);
    // The floor's top is at y = 0 and the cube is 0.5 high, so its centre rests at 0.25. The 2.75
    // m drop takes about 0.75 s, well inside these two seconds.
    EXPECT_NEAR(item.transform().position().y, 0.25f, 0.05f);
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, Vec3::down(), 20, h));
    EXPECT_EQ(h.rigidbody.get(), &rb);
    // The collider sits on the child, but the hit reports the transform of the body that owns it.
    EXPECT_EQ(h.transform.get(), &item.transform());
    // The pick: the body is destroyed; the collider stays, static, where the item is.
    w.destroy(rb);
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<Rigidbody>(), nullptr);
    // Casting at x = 2 after this move shows that the static collider still follows its parent's
    // transform.
    item.transform().setPosition({2, 1, 0});
    w.tick(0.02);
    ASSERT_TRUE(Physics::raycast({2, 10, 0}, Vec3::down(), 20, h));
    EXPECT_EQ(h.collider.get(), hold.getComponent<BoxCollider>());
    EXPECT_FALSE(h.rigidbody);
    EXPECT_EQ(item.transform().position().y, 1.0f);
}

// A collider's body follows from the hierarchy: it joins the parent's body when moved under it and
// has none after leaving. Each change is checked after one tick.
TEST(PhysicsBodies, ReparentingUnderABodyJoinsIt) {
    World w;
    auto& hand = w.createObject("hand");
    auto& rb = hand.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& item = box(w, "item", {5, 0, 0}, {1, 1, 1});
    item.transform().setParent(&hand.transform());
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    item.transform().setParent(nullptr);
    w.tick(0.02);
    EXPECT_EQ(item.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST(PhysicsBodies, BadInputNeverEntersThePhysicsWorld) {
    World w;
    auto& o = w.createObject("o");
    auto& rb = o.addComponent<Rigidbody>();
    auto& bc = o.addComponent<BoxCollider>();
    rb.setMass(-1);
    rb.setMass(NAN);
    // Both refused values leave the default mass in place.
    EXPECT_EQ(rb.mass(), 1.0f);
    rb.addForce({NAN, 0, 0});
    rb.setVelocity({INFINITY, 0, 0});
    bc.setSize({0, -2, NAN});  // the non-finite one is refused, the others clamp
    bc.setSize({0, -2, 1});
    o.transform().setPosition({NAN, 0, 0});
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_TRUE(o.transform().position().isFinite());
    EXPECT_TRUE(rb.velocity().isFinite());
    RaycastHit h;
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, NAN, kForward, h, 10));
    EXPECT_FALSE(Physics::raycast({0, 0, -5}, kForward, NAN, h));
}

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
        pusher.transform().setPosition({0.04f * float(i), 0, 0});
        w.tick(0.02);
    }
    EXPECT_GT(crate.transform().position().x, 2.5f);
    // Exact equality shows that the contact does not push back on the kinematic body.
    EXPECT_EQ(pusher.transform().position().x, 0.04f * 49);
}

// At 1.2 m per step the sphere's centre would go from z = 4.8 to 6.0. With radius 0.1 it touches
// the wall, which spans 4.95 to 5.05, at neither position, so checking overlaps only at step ends
// would miss it.
TEST(PhysicsBodies, AFastSmallBodyDoesNotPassThroughAThinWall) {
    World w;
    auto& wall = box(w, "wall", {0, 0, 5}, {4, 4, 0.1f});
    auto& wc = wall.addComponent<Counter>();
    auto& spear = w.createObject("spear");
    auto& rb = spear.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    spear.addComponent<SphereCollider>().setRadius(0.1f);
    rb.setVelocity({0, 0, 60});  // 1.2 m per step
    for (int i = 0; i < 25; ++i) w.tick(0.02);
    EXPECT_LT(spear.transform().position().z, 5.0f);
    // The wall has no body of its own, yet its behaviour must still hear the contact.
    EXPECT_GE(wc.cEnter, 1);
}
