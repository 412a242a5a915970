/*
 * Drives a push sequence through simulated touches and fixed 0.02 s steps. While the button is
 * held, the controller raises the animator's "Push" and moves the pusher and the barrier by
 * "PushValue". Once the barrier is nearer than 3.5 to the target, the push ends and a one second
 * wait leads to the events. The fixture builds the scene and starts it with one step, so a test
 * begins with the links already made. The last test needs no push: it checks which visitor of the
 * car trigger sets TeacherGone, the flag that decides whether TaskCompleted follows TargetReached.
 */
#include <string>
#include <vector>

#include "cutscenes/TriggerEvent.h"
#include "interaction/PushController.h"
#include "platform/anim/Animator.h"
#include "tests/cutscenes/SetPieceFixture.h"

using namespace ph;

namespace {

// The pushing character 1 behind the barrier, both facing +z, the parking target at z = 10 and
// the push button in the middle of the screen.
class PushTest : public ::testing::Test, public ph::test::SetPieceLevel {
protected:
    void SetUp() override {
        pusher = &world.createObject("Pusher");
        // The pusher stays inactive while its components and references are filled in, so the
        // controller starts with all of them set when it is activated below.
        pusher->setActive(false);
        pusher->transform().setPosition({0, 0, -1});
        auto& anim = pusher->addComponent<Animator>();
        anim.controller = AssetRef<AnimatorController>(content.write("controllers/pusher.json", {
            {"controller", "Pusher"},
            {"parameters", {{{"name", "Push"}, {"type", "bool"}, {"default", false}},
                            {{"name", "PushValue"}, {"type", "float"}, {"default", 0.0}}}},
            {"layers", {{{"name", "Base"}, {"weight", 1}, {"default", "Idle"}, {"states", {{{"name", "Idle"}}}}}}}}));
        animator = &anim;
        push = &pusher->addComponent<PushController>();
        barrier = &world.createObject("Barrier").transform();
        target = &world.createObject("ParkingTarget").transform();
        target->setPosition({0, 0, 10});
        buttonObject = &widget("PushButton", center);
        push->PushButton = &buttonObject->addComponent<Button>();
        push->Barier = barrier;
        push->ParkingTarget = target;
        car = &world.createObject("CarTrigger").addComponent<TeacherCarTrigger>();
        // The listener does nothing, but the trigger ignores the car while its list is empty, so
        // the case where the car has passed needs one.
        car->TriggerEvent.addListener([] {});
        push->carTrigger = car;
        // Both events write to one list, so a comparison checks their order as well as their
        // number.
        push->TargetReachedEvent.addListener([this] { fired.push_back("TargetReached"); });
        push->TaskCompletedEvent.addListener([this] { fired.push_back("TaskCompleted"); });
        pusher->setActive(true);
        step();
    }

    // The touch stays down over later steps until letGo() ends it with the same finger number, 0.
    void hold() { Input::touchBegan(0, center); }
    void letGo() { Input::touchEnded(0, center); }
    // Puts the barrier `d` in front of the target and the push animation at `speed`.
    void barrierAt(float d, float speed) {
        // The target is at z = 10, so a distance of 8 puts the barrier at z = 2.
        barrier->setPosition({0, 0, 10 - d});
        animator->setFloat("PushValue", speed);
    }

    const Vec2 center{640, 360};
    GameObject* pusher = nullptr;
    Animator* animator = nullptr;
    PushController* push = nullptr;
    Transform* barrier = nullptr;
    Transform* target = nullptr;
    GameObject* buttonObject = nullptr;
    TeacherCarTrigger* car = nullptr;
    std::vector<std::string> fired;
};

}  // namespace

TEST_F(PushTest, TheStartLinksTheButtonAndTheCarTrigger) {
    EXPECT_EQ(push->PlayerAnimator.get(), animator);
    EXPECT_EQ(car->pushController.get(), push);
    EXPECT_NE(buttonObject->getComponent<PointerEvents>(), nullptr);
}

TEST_F(PushTest, HoldingTheButtonSlidesBothAtThePushValue) {
    barrierAt(8, 2.0f);
    hold();
    step();
    EXPECT_TRUE(push->Push);
    EXPECT_TRUE(animator->getBool("Push"));
    // The start positions are read after the step that began the push, so its movement is not
    // counted. The ten steps that follow cover 0.4 and leave the barrier well outside the stopping
    // distance.
    Vec3 b0 = barrier->position(), p0 = pusher->transform().position();
    step(10);  // 0.2 s at 2 per second
    EXPECT_NEAR(barrier->position().z - b0.z, 0.4f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().z - p0.z, 0.4f, 1e-4f);
    letGo();
    step();
    EXPECT_FALSE(push->Push);
    EXPECT_FALSE(animator->getBool("Push"));
}

TEST_F(PushTest, APushValueOfZeroMovesNothing) {
    // The boolean turns on but the positions hold, which shows that the movement comes from the
    // float alone.
    barrierAt(8, 0.0f);
    hold();
    step(10);
    EXPECT_TRUE(animator->getBool("Push"));
    EXPECT_FLOAT_EQ(barrier->position().z, 2.0f);
    EXPECT_FLOAT_EQ(pusher->transform().position().z, -1.0f);
}

TEST_F(PushTest, AnExactDistanceOfThreePointFiveGoesOn) {
    // A speed of zero keeps the barrier at z = 6.5 for all five steps, so the limit itself is
    // tested: the comparison must be strict.
    barrierAt(3.5f, 0.0f);
    hold();
    step(5);
    EXPECT_FALSE(push->Reached);
    EXPECT_TRUE(buttonObject->activeSelf());
    EXPECT_TRUE(push->Push);
}

// One way for the push to end: the name becomes the test's suffix, and the events are listed in
// the order they must fire.
struct EndCase {
    const char* name;
    bool carPassed;
    std::vector<std::string> events;
};

class PushEndTest : public PushTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PushEndTest, ReachingTheTargetEndsThePushInThatStep) {
    if (GetParam().carPassed) {
        GameObject& teacherCar = walker("Car", "TeacherCar");
        // The handler is called directly, so the car needn't be moved through the trigger's
        // volume.
        car->onTriggerEnter(*teacherCar.getComponent<Collider>());
        EXPECT_TRUE(push->TeacherGone);
    }
    pusher->transform().setRotation(Quat::euler(0, 0, 0));
    barrierAt(3.51f, 1.0f);  // 0.02 in one step: 3.49 after it
    hold();
    step();
    EXPECT_TRUE(push->Reached);
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_FALSE(push->Push);
    // The player takes the pusher's place in the step that ends the push, while the pusher itself
    // stays active until the wait is over.
    EXPECT_NEAR(distance(player->transform().position(), pusher->transform().position()), 0, 1e-5f);
    EXPECT_TRUE(pusher->activeSelf());
    EXPECT_TRUE(fired.empty());
    // The finger stays down: with the button hidden "Push" stays off.
    step();
    EXPECT_FALSE(animator->getBool("Push"));
    // One step has already passed since the end, so this reaches 0.92 s and the run after it 1.02
    // s, with the one second mark between them.
    run(0.9);
    EXPECT_TRUE(pusher->activeSelf());
    EXPECT_TRUE(fired.empty());
    run(0.1);
    EXPECT_FALSE(pusher->activeSelf());
    EXPECT_EQ(fired, GetParam().events);
    run(2);
    EXPECT_EQ(fired, GetParam().events);  // once
}

INSTANTIATE_TEST_SUITE_P(Cases, PushEndTest,
                         ::testing::Values(EndCase{"TaskDone", false, {"TargetReached", "TaskCompleted"}},
                                           EndCase{"CarPassedFirst", true, {"TargetReached"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushTest, TheEndWaitsOutAPause) {
    barrierAt(3.51f, 1.0f);
    hold();
    step();
    ASSERT_TRUE(push->Reached);
    // With the time scale at zero the wait makes no progress, however many frames run. The full
    // second is still due afterwards, hence the run of 1.02.
    world.time().timeScale = 0;
    run(3);
    EXPECT_TRUE(pusher->activeSelf());
    world.time().timeScale = 1;
    run(1.02);
    EXPECT_FALSE(pusher->activeSelf());
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PushTest, AMissingBarrierIsSaidOnceAndNothingMoves) {
    // The reference is cleared after the start, so the check has to happen while stepping. Twenty
    // steps with the button held must still log a single error.
    push->Barier = Ref<Transform>();
    animator->setFloat("PushValue", 2.0f);
    hold();
    step(20);
    EXPECT_EQ(errors("PushController on 'Pusher': Barier: not set"), 1);
    EXPECT_FLOAT_EQ(pusher->transform().position().z, -1.0f);
    EXPECT_FALSE(animator->getBool("Push"));
}

TEST(TeacherCarTriggerTest, OnlyTheCarWithAWiredListMarksTheTeacherGone) {
    ph::test::SetPieceLevel level;
    auto& pushObject = level.world.createObject("Pusher");
    auto* push = &pushObject.addComponent<PushController>();
    auto& triggerObject = level.volume("CarTrigger", {0, 0, 0});
    auto* trigger = &triggerObject.addComponent<TeacherCarTrigger>();
    // No start links the two here as in the fixture, so the trigger is given its controller by
    // hand.
    trigger->pushController = push;
    int fired = 0;
    GameObject& carObject = level.walker("Car", "TeacherCar");
    GameObject& boy = level.walker("Walker", "Player");

    // An empty list: the car passes and nothing happens.
    carObject.transform().setPosition({0, 0, 0});
    level.step(2);
    EXPECT_FALSE(push->TeacherGone);
    // The car has to leave the volume first, or moving it back later would not count as a new
    // entry.
    carObject.transform().setPosition({0, 0, 100});
    level.step(2);

    trigger->TriggerEvent.addListener([&] { ++fired; });
    // The list is now wired, so if the walker sets nothing off, it is because it isn't the car.
    boy.transform().setPosition({0, 0, 0});
    level.step(2);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(push->TeacherGone);
    carObject.transform().setPosition({0, 0, 0.5f});
    level.step(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(push->TeacherGone);
}
