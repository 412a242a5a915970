// Trigger and collision notifications: enter, stay and exit from the pairs after each step.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace ph;
using namespace ph::test;

// A kinematic body carries a child's collider through a trigger zone. The zone, the body's object
// and the child each count what they hear, which shows who is notified and which collider is
// passed along.
TEST(PhysicsContacts, TriggerEnterStayExitOnceEachWithAMovingBody) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    zc.setEnabled(false);  // contacts reach it anyway
    auto& mover = w.createObject("mover");
    mover.transform().setPosition({-5, 0, 0});
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setKinematic(true);
    auto& child = w.createObject("probe", &mover.transform());
    child.addComponent<SphereCollider>().setRadius(0.5f);
    auto& mc = mover.addComponent<Counter>();
    auto& cc = child.addComponent<Counter>();
    // The mover goes from x = -5 to 5 in steps of 0.2. The zone reaches 1 from the centre and the
    // sphere adds 0.5, so they overlap between -1.5 and 1.5. That is about 15 ticks: one enter, a
    // run of stays and one exit.
    for (int i = 0; i <= 50; ++i) {
        mover.transform().setPosition({-5.0f + 0.2f * float(i), 0, 0});
        w.tick(0.02);
    }
    EXPECT_EQ(zc.enter, 1);
    EXPECT_EQ(zc.exit, 1);
    EXPECT_GT(zc.stay, 5);
    // The zone is told the collider that touched it, on the child, and not the body that moves it.
    EXPECT_EQ(zc.last, child.getComponent<SphereCollider>());
    // The body's object hears about its child's contacts too.
    EXPECT_EQ(mc.enter, 1);
    EXPECT_EQ(mc.exit, 1);
    EXPECT_EQ(cc.enter, 1);
    EXPECT_EQ(cc.last, zone.getComponent<BoxCollider>());
    // A trigger pair must not also be reported as a collision.
    EXPECT_EQ(zc.cEnter + mc.cEnter, 0);
}

// The overlap is ended by deactivating, disabling and destroying, and none of them may send an
// exit. Coming back counts as a new contact, so the enter count grows to 2 and then 3. Code that
// pairs enter with exit cannot rely on the exit in these cases.
TEST(PhysicsContacts, LeavingByDeactivationOrDisableIsSilent) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {4, 4, 4});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    auto& mover = w.createObject("mover");
    mover.addComponent<Rigidbody>().setKinematic(true);
    auto& sc = mover.addComponent<SphereCollider>();
    w.tick(0.02);
    w.tick(0.02);
    ASSERT_EQ(zc.enter, 1);
    mover.setActive(false);
    w.tick(0.02);
    w.tick(0.02);
    EXPECT_EQ(zc.exit, 0);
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
    // The pair has to be dropped when its object is destroyed; a leftover would still refer to a
    // collider that is gone.
    EXPECT_EQ(w.findSystem<PhysicsWorld>()->contactPairCount(), 0u);
}

TEST(PhysicsContacts, NothingAtTimeScaleZero) {
    World w;
    auto& zone = box(w, "zone", {0, 0, 0}, {4, 4, 4});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zc = zone.addComponent<Counter>();
    auto& mover = w.createObject("mover");
    mover.addComponent<Rigidbody>();
    mover.addComponent<SphereCollider>();
    // The body is not kinematic and starts inside the zone, so a single physics step would both
    // report an enter and let it fall. Ten ticks without either show that no step ran.
    w.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) w.tick(0.02);
    EXPECT_EQ(zc.enter + zc.stay, 0);
    EXPECT_EQ(mover.transform().position().y, 0.0f);
}

TEST(PhysicsContacts, ABodyFallsOntoTheFloorAndCollides) {
    World w;
    auto& floor = box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& fc = floor.addComponent<Counter>();
    auto& ball = w.createObject("ball");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    auto& bc = ball.addComponent<Counter>();
    // Two seconds leave time to fall 1.5 units and come to rest. The floor's top is at y = 0, so
    // the centre of a ball of radius 0.5 ends at 0.5.
    for (int i = 0; i < 100; ++i) w.tick(0.02);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    // One enter on either side shows that the resting contact holds and does not break and start
    // again.
    EXPECT_EQ(bc.cEnter, 1);
    EXPECT_EQ(fc.cEnter, 1);
    EXPECT_GT(bc.cStay, 10);
    EXPECT_EQ(bc.lastCollision.gameObject, &floor);
    ASSERT_FALSE(bc.lastCollision.contacts.empty());
    EXPECT_GT(bc.lastCollision.contacts[0].normal.y, 0.9f);  // the floor pushes the ball up
    // Each side gets the collision from its own view: the ball is told of the floor's object, the
    // floor of the ball's body.
    EXPECT_EQ(fc.lastCollision.rigidbody, ball.getComponent<Rigidbody>());
}

TEST(PhysicsContacts, LayersThatDoNotCollidePassThrough) {
    World w;
    auto* pw = w.findSystem<PhysicsWorld>();
    // The floor stays on layer 0, so switching off the pair 0 and 9 is enough. The floor reaches
    // down to y = -1, and a ball below -2 has gone right through it.
    pw->setLayersCollide(0, 9, false);
    box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& ball = w.createObject("ball");
    ball.setLayer(9);
    ball.transform().setPosition({0, 1, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>();
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    EXPECT_LT(ball.transform().position().y, -2.0f);
}

// Trigger overlaps of spheres and capsules are decided in closed form; sampling the trigger's
// core against the other shape's distance must agree.
TEST(PhysicsContacts, TriggerOverlapsAgreeWithDistances) {
    // The fixed seed repeats the same shapes in every run, so a failing round number can be
    // reproduced.
    Random::seed(11);
    int checked = 0, inside = 0;
    for (int round = 0; round < 80; ++round) {
        World w;
        auto& zone = w.createObject("zone");
        zone.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), 0});
        // The trigger alternates with round % 2 and the other shape with round % 3, so the six
        // combinations come round evenly, 13 or 14 times each in 80 rounds.
        Collider* trigger = round % 2 ? static_cast<Collider*>(&zone.addComponent<SphereCollider>())
                                      : static_cast<Collider*>(&zone.addComponent<CapsuleCollider>());
        trigger->setTrigger(true);
        auto& zc = zone.addComponent<Counter>();
        auto& body = w.createObject("body");
        body.transform().setPosition({Random::range(-1.5f, 1.5f), Random::range(-1.5f, 1.5f), Random::range(-1.5f, 1.5f)});
        body.transform().setEulerAngles({Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f), Random::range(0.0f, 360.0f)});
        // Kinematic, so gravity does not move the body away from the pose that was measured before
        // the tick.
        body.addComponent<Rigidbody>().setKinematic(true);
        Collider* other = nullptr;
        if (round % 3 == 0) other = &body.addComponent<BoxCollider>();
        else if (round % 3 == 1) other = &body.addComponent<SphereCollider>();
        else other = &body.addComponent<CapsuleCollider>();
        // The truth: the closest point of the trigger's core to the other shape.
        ShapeDesc d = trigger->describe();
        // For a sphere the axis stays zero, and every sample falls on the centre. For a capsule it
        // is half of the core segment along the shape's own axis.
        Vec3 axis;
        if (d.kind == ShapeDesc::Capsule) axis[d.axis] = d.halfSegment;
        float closest = 1e9f;
        for (int i = 0; i <= 400; ++i) {
            // Walks the core from end to end: i = 0 gives center - axis, 200 the centre and 400
            // center + axis. Taking the radius off the distance makes a negative result mean
            // overlap.
            Vec3 local = d.center - axis + axis * (2.0f * float(i) / 400.0f);
            closest = std::min(closest, other->distanceTo(zone.transform().transformPoint(local)) - d.radius);
        }
        // Samples can miss the closest point slightly, so the result may be a little too large.
        // Rounds within 0.02 of touching are left out before the tick and are not counted.
        if (std::fabs(closest) < 0.02f) continue;  // too close to call by sampling
        w.tick(0.02);
        ++checked;
        inside += closest < 0;
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(zc.enter, closest < 0 ? 1 : 0) << closest << " at " << body.transform().position().x << "," << body.transform().position().y << "," << body.transform().position().z << " first " << other->distanceTo(zone.transform().transformPoint(d.center - axis)) << " last " << other->distanceTo(zone.transform().transformPoint(d.center + axis));
    }
    // Guards against a test that passes without proving much: more than 60 of the 80 rounds must
    // be compared, with more than 10 overlapping and more than 10 apart.
    EXPECT_GT(checked, 60);
    EXPECT_GT(inside, 10);
    EXPECT_LT(inside, checked - 10);
}
