/*
 * Builds small worlds in code, drives the character motors with known movement vectors and checks
 * the resulting body velocity, position, facing and animator parameters. Some tests call move or
 * look directly, while the UserControl tests set the shared input axis and let the component feed
 * the motor during each tick. Tests that measure walking first run a few frames so that the
 * capsule settles on the floor. Input is static state shared by the whole process, so tests that
 * touch it must leave it reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/motor/ThirdPersonCharacter.h"
#include "platform/motor/UserControl.h"
#include "platform/physics/Physics.h"
#include "tests/support/Frames.h"
#include "tests/support/TempContent.h"

using namespace ph;

namespace {

// The box is 1 thick and centred at y = -0.5, so its top lies at y = 0, the height where
// characters are created.
void floor(World& w) {
    auto& f = w.createObject("floor");
    f.transform().setPosition({0, -0.5f, 0});
    f.addComponent<BoxCollider>().setSize({200, 1, 200});
}

// A character standing on the floor: capsule, upright body.
GameObject& character(World& w, const char* name) {
    // The object's origin is at its feet: the capsule is lifted by 1, so a standing character
    // reads y near 0. Rotation is frozen so that physics cannot tip the body over; turning is left
    // to the motor.
    auto& o = w.createObject(name);
    auto& rb = o.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraint::FreezeRotation);
    o.addComponent<CapsuleCollider>().setCenter({0, 1, 0});
    return o;
}

// An animator whose controller has the gait parameters a motor writes.
Animator& gaitAnimator(GameObject& o, ph::test::TempContent& content) {
    // The motor writes parameters by name, so these names and types must match what it sets.
    // Callers declare content before the World, so it is destroyed after the world that uses the
    // file.
    std::string path = content.write(
        "controllers/walker.json",
        {{"controller", "Walker"},
         {"parameters", json::array({{{"name", "Forward"}, {"type", "float"}},
                                     {{"name", "Turn"}, {"type", "float"}},
                                     {{"name", "OnGround"}, {"type", "bool"}}})},
         {"layers", {{{"name", "Base"}, {"states", {{{"name", "Move"}, {"loop", true}}}}}}}});
    auto& anim = o.addComponent<Animator>();
    anim.setController(AssetRef<AnimatorController>(path));
    return anim;
}

// Fixed frames of 0.02 s make distances easy to derive: 50 frames are one second.
void run(World& w, int frames) { test::runFrames(w, frames, 1.0 / 50); }

// Resets on both sides of a test, so it neither inherits an axis from an earlier test nor leaves
// one behind. The destructor also runs when a fatal assertion returns early.
struct InputReset {
    InputReset() { Input::reset(); }
    ~InputReset() { Input::reset(); }
};

}  // namespace

TEST(ThirdPersonCharacter, MovesAsFedCutToLengthOne) {
    World w;
    floor(w);
    auto& o = character(w, "her");
    auto& m = o.addComponent<ThirdPersonCharacter>();
    m.runSpeed = 1;
    run(w, 5);
    for (int i = 0; i < 50; ++i) {
        // The vector has length 5 and is cut to 1, giving (0.6, 0, 0.8). With runSpeed 1 those are
        // also the expected velocity components. It is fed again before every tick, as a steering
        // component would do.
        m.move({3, 0, 4}, false, false);
        w.tick(1.0 / 50);
    }
    Vec3 v = o.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 0.6f, 0.02f);
    EXPECT_NEAR(v.z, 0.8f, 0.02f);
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 0.6f, 0.05f);  // one second along the fed direction
    EXPECT_NEAR(p.z, 0.8f, 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    // It has turned to face the motion.
    Vec3 f = o.transform().forward();
    EXPECT_NEAR(f.x, 0.6f, 0.02f);
    EXPECT_NEAR(f.z, 0.8f, 0.02f);
    EXPECT_TRUE(m.onGround());
    EXPECT_NEAR(m.forwardAmount(), 1.0f, 1e-4);
}

TEST(ThirdPersonCharacter, LengthSelectsTheGaitAndTheAnimatorHearsIt) {
    ph::test::TempContent content;
    World w;
    floor(w);
    auto& o = character(w, "her");
    Animator& anim = gaitAnimator(o, content);
    auto& m = o.addComponent<ThirdPersonCharacter>();
    run(w, 5);
    m.move({0, 0, 0.2f}, false, false);  // her patrol speed: a slow gait
    // No tick lies between move and these checks: the call itself must write the animator
    // parameters and the body's velocity. She still faces +z, so a vector along +z needs no turn.
    EXPECT_NEAR(anim.getFloat("Forward"), 0.2f, 1e-4);
    EXPECT_NEAR(anim.getFloat("Turn"), 0.0f, 1e-4);
    EXPECT_TRUE(anim.getBool("OnGround"));
    EXPECT_NEAR(o.getComponent<Rigidbody>()->velocity().z, 0.2f * m.runSpeed, 1e-3);
    // Forward carries the length of the cut vector, not its part along the facing: (-5, 0, 0)
    // becomes length 1 and reads 1 although it points sideways. Turn is the angle to the motion in
    // radians, negative to the left, so a quarter turn is -kPi / 2.
    m.move({-5, 0, 0}, false, false);  // to her left: a turn to the left at full gait
    EXPECT_NEAR(anim.getFloat("Forward"), 1.0f, 1e-4);
    EXPECT_NEAR(anim.getFloat("Turn"), -kPi / 2, 1e-3);
}

TEST(ThirdPersonCharacter, KinematicBodyIsNotMoved) {
    World w;
    floor(w);
    auto& o = character(w, "her");
    o.getComponent<Rigidbody>()->setKinematic(true);
    auto& m = o.addComponent<ThirdPersonCharacter>();
    for (int i = 0; i < 20; ++i) {
        m.move({1, 0, 0}, false, false);
        w.tick(1.0 / 50);
    }
    // Compared exactly, not within a tolerance: a kinematic body must keep its pose untouched,
    // with neither drift nor a turn towards the fed direction.
    EXPECT_EQ(o.transform().position(), Vec3{});
    EXPECT_EQ(o.transform().rotation(), Quat::identity());
}

TEST(FirstPersonController, WalksOrRunsAndNothingMovesWhileKinematic) {
    World w;
    floor(w);
    auto& o = character(w, "boy");
    auto& fp = o.addComponent<FirstPersonController>();
    run(w, 5);
    // The stick's y is forward, which is +z for an unturned body. The controller starts out
    // walking, so a full stick gives walkSpeed.
    fp.move({0, 1});
    EXPECT_NEAR(o.getComponent<Rigidbody>()->velocity().z, fp.walkSpeed, 1e-4);
    fp.walking = false;
    fp.move({3, 4});  // cut to length 1
    Vec3 v = o.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 0.6f * fp.runSpeed, 1e-3);
    EXPECT_NEAR(v.z, 0.8f * fp.runSpeed, 1e-3);

    auto& rb = *o.getComponent<Rigidbody>();
    rb.setKinematic(true);
    // The pose is recorded after the switch to kinematic, then both move and look are fed for 20
    // frames. Position, rotation and camera pitch must all stay exactly as they were.
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    for (int i = 0; i < 20; ++i) {
        fp.move({0, 1});
        fp.look({50, 10});
        w.tick(1.0 / 50);
    }
    EXPECT_EQ(o.transform().position(), p);
    EXPECT_EQ(o.transform().rotation(), q);
    EXPECT_EQ(fp.pitch(), 0.0f);
}

TEST(FirstPersonController, TheBodysAnimatorHearsTheGait) {
    ph::test::TempContent content;
    World w;
    floor(w);
    auto& o = character(w, "boy");
    Animator& anim = gaitAnimator(o, content);
    auto& fp = o.addComponent<FirstPersonController>();
    run(w, 5);
    // Forward is the length of the cut stick, halved while walking: a stick of 0.5 gives 0.5 * 0.5
    // = 0.25. Turn here reaches -1 for a full push to the left, not the radians that the third
    // person motor writes.
    struct Case { bool walking; Vec2 stick; float forward; float turn; };
    const Case cases[] = {
        {true, {0, 1}, 0.5f, 0},      // a full walk is half a run
        {true, {0, 0.5f}, 0.25f, 0},  // a half-pushed stick walks slowly
        {false, {0, 3}, 1.0f, 0},     // running, the stick cut to length 1
        {false, {-1, 0}, 1.0f, -1},   // sideways to the left
        {true, {0, 0}, 0, 0},         // standing
    };
    // The cases share one controller and animator in sequence, so the standing case also shows
    // that the values of the sideways case before it are cleared.
    for (const Case& c : cases) {
        fp.walking = c.walking;
        fp.move(c.stick);
        EXPECT_NEAR(anim.getFloat("Forward"), c.forward, 1e-4) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(anim.getFloat("Turn"), c.turn, 1e-4);
    }
    // A held body (a pick, a capture) stands, whatever the stick says.
    o.getComponent<Rigidbody>()->setKinematic(true);
    fp.move({0, 1});
    EXPECT_EQ(anim.getFloat("Forward"), 0.0f);
}

TEST(FirstPersonController, LookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    World w;
    auto& o = w.createObject("boy");
    auto& cam = w.createObject("camera", &o.transform());
    auto& fp = o.addComponent<FirstPersonController>();
    fp.camera = &cam.transform();
    // 450 pixels * 0.2 = 90 degrees, applied as yaw to the body.
    fp.look({450, 0});  // 0.2 degrees per pixel
    EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-2);
    // A positive y lowers the pitch and a negative one raises it. 10000 pixels would be 2000
    // degrees, far past the limit, so the pitch must stop at exactly the bound.
    fp.look({0, 10000});
    EXPECT_EQ(fp.pitch(), fp.minimumPitch);
    fp.look({0, -100000});
    EXPECT_EQ(fp.pitch(), fp.maximumPitch);
    // Pitch goes to the camera's local rotation, so it adds to the yaw the camera inherits from
    // the body.
    EXPECT_NEAR(cam.transform().localEulerAngles().x, fp.maximumPitch, 1e-2);
}

TEST(UserControl, SteersWhileEnabledAndStopsWhenSwitchedOff) {
    // Declared before the World, so the input is reset only after the world has been destroyed.
    InputReset input;
    World w;
    floor(w);
    auto& o = character(w, "boy");
    o.addComponent<FirstPersonController>();
    auto& uc = o.addComponent<UserControl>();
    run(w, 5);
    // The axis stays pushed for the rest of the test. The stop below must therefore come from
    // disabling the component, and enabling it again is enough to resume.
    Input::setMoveAxis({0, 1});
    run(w, 25);
    float z = o.transform().position().z;
    EXPECT_GT(z, 1.0f);
    uc.setEnabled(false);  // the capture, a task: the player cannot steer
    run(w, 25);
    EXPECT_NEAR(o.transform().position().z, z, 0.1f);
    EXPECT_NEAR(o.getComponent<Rigidbody>()->velocity().z, 0.0f, 0.05f);
    uc.setEnabled(true);
    run(w, 25);
    EXPECT_GT(o.transform().position().z, z + 1.0f);
}

TEST(UserControl, FeedsTheThirdPersonMotorRelativeToTheCamera) {
    InputReset input;
    World w;
    floor(w);
    auto& cam = w.createObject("camera");
    // Stick forward must follow the camera's heading on the ground, +x here, at full length. At
    // runSpeed 2 one second covers 2 units. If the downward tilt shortened the vector, the
    // distance would be 2 * cos 30 = 1.73, outside the tolerance of 0.15.
    cam.transform().setEulerAngles({30, 90, 0});  // looking along +x, down a little
    auto& o = character(w, "girl");
    auto& m = o.addComponent<ThirdPersonCharacter>();
    m.runSpeed = 2;
    auto& uc = o.addComponent<UserControl>();
    uc.cameraTransform = &cam.transform();
    run(w, 5);
    Input::setMoveAxis({0, 1});
    run(w, 50);
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 0.15f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
}
