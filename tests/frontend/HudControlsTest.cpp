/*
 * Runs a countdown timer, a held button and a drag field through simulated frames and input, and
 * checks what each one shows or reports. Both fixtures take their world, widget helper and frame
 * stepping from the shared level base. Timer tests build their own timer with a chosen number of
 * seconds, while touch tests share one button and one field made before each test. Touch and mouse
 * events go in through Input, and a step then lets the widgets take them in before their state is
 * read.
 */
#include <string>

#include "frontend/FixedButton.h"
#include "frontend/FixedTouchField.h"
#include "frontend/MyTimer.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/motor/UserControl.h"
#include "tests/cutscenes/SetPieceFixture.h"

using namespace ph;
using Level = ph::test::SetPieceLevel;

namespace {

class TimerTest : public ::testing::Test, public Level {
protected:
    // The object is off while the label and levelTime are filled in, so the component finds both
    // in place when it wakes.
    MyTimer& timer(float levelTime) {
        GameObject& o = widget("Timer", {640, 680}, {200, 60});
        o.setActive(false);
        label = &o.addComponent<RichText>();
        MyTimer& t = o.addComponent<MyTimer>();
        t.timerText = label;
        t.levelTime = levelTime;
        o.setActive(true);
        return t;
    }
    RichText* label = nullptr;
};

}  // namespace

TEST(MyTimerFormat, MinutesThenRoundedSecondsUnpadded) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Minutes are cut down first and the rest is rounded afterwards with no carry, so 59.6 reads
    // 0:60 and not 1:0. 89.98 leaves 29.98 after one minute and reads 1:30. A count slightly below
    // zero must read 0:0, without a minus sign.
    for (Case c : {Case{125, "2:5"}, Case{125.3f, "2:5"}, Case{60, "1:0"}, Case{59.6f, "0:60"}, Case{59.5f, "0:60"},
                   Case{89.98f, "1:30"}, Case{0, "0:0"}, Case{-0.01f, "0:0"}})
        EXPECT_EQ(MyTimer::format(c.seconds), c.text) << c.seconds;
}

TEST_F(TimerTest, CountsDownInGameTimeAndFailsTheLevelOnceAtZero) {
    MyTimer& t = timer(90);
    step();
    EXPECT_EQ(label->text, "1:30");
    run(40);
    // The single step above has already used one frame, so 90 less 40 leaves 50 minus kFrame.
    EXPECT_NEAR(t.textCount, 50 - kFrame, 0.01);
    // A pause of 10 s loses no time.
    world.time().timeScale = 0;
    run(10);
    EXPECT_NEAR(t.textCount, 50 - kFrame, 0.01);
    world.time().timeScale = 1;
    // Stops just short of the 50 - kFrame still left; the 0.2 s after it crosses zero.
    run(49.9);
    EXPECT_FALSE(failed());
    run(0.2);
    EXPECT_TRUE(failed());
    EXPECT_FALSE(t.setval);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(label->text, "0:0");
    // Once: with the panel closed again and time running, nothing fails it a second time.
    failPanel->setActive(false);
    // Set again in case failing the level stopped game time. With the scale at 0 the next run
    // would count nothing and prove nothing.
    world.time().timeScale = 1;
    run(2);
    // The timer is disabled by now, so the check is also called by hand to show that it does not
    // fail the level again.
    t.checkTime();
    EXPECT_FALSE(failed());
    // Switched on again it only refills its count: a finished timer stays finished.
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    run(1);
    // Exactly 90 after a full second of running: the count was refilled but is not going down.
    EXPECT_FLOAT_EQ(t.textCount, 90);
    EXPECT_FALSE(failed());
}

TEST_F(TimerTest, AStartOfZeroFailsOnTheFirstStep) {
    timer(0);
    step();
    EXPECT_TRUE(failed());
}

TEST_F(TimerTest, StoppedItHoldsItsCountAndResumesFromIt) {
    MyTimer& t = timer(60);
    run(20);
    t.boolenbabled(false);
    const float left = t.textCount;
    run(30);
    EXPECT_FLOAT_EQ(t.textCount, left);
    t.boolenbabled(true);
    // About 40 s remain of the 60, and the measured value is used so that frame rounding does not
    // matter. The two runs end 0.1 s before and 0.1 s after zero.
    run(left - 0.1);
    EXPECT_FALSE(failed());
    run(0.2);
    EXPECT_TRUE(failed());
}

TEST_F(TimerTest, WithoutItsLabelItSaysSoOnceAndDoesNotRun) {
    MyTimer& t = timer(0.5f);
    // Cleared after waking but before the first step. The 2 s run goes well past the 0.5 s start,
    // so a timer that still counted would fail the level, and an error on every frame would be
    // counted many times.
    t.timerText = Ref<RichText>();
    run(2);
    EXPECT_FALSE(failed());
    EXPECT_EQ(errors("MyTimer on 'Timer': timerText: not set"), 1);
}

namespace {

class TouchControlsTest : public ::testing::Test, public Level {
protected:
    void SetUp() override {
        button = &widget("JumpButton", buttonAt).addComponent<FixedButton>();
        field = &widget("TouchField", fieldAt, {600, 600}).addComponent<FixedTouchField>();
        step();
    }
    const Vec2 buttonAt{100, 100}, fieldAt{900, 360};
    FixedButton* button = nullptr;
    FixedTouchField* field = nullptr;
};

}  // namespace

TEST_F(TouchControlsTest, TheButtonIsHeldByATouchOrTheMouseAndASecondFingerDoesNotLetGo) {
    Input::touchBegan(0, buttonAt);
    step();
    EXPECT_TRUE(button->Pressed);
    // This finger lands on the button too, 10 units from the first. Lifting it must not release a
    // press that belongs to finger 0.
    Input::touchBegan(1, buttonAt + Vec2{10, 0});
    step();
    Input::touchEnded(1, buttonAt + Vec2{10, 0});
    Input::touchBegan(2, {600, 600});  // elsewhere
    step();
    Input::touchEnded(2, {600, 600});
    step();
    EXPECT_TRUE(button->Pressed) << "the first finger still holds it";
    Input::touchEnded(0, buttonAt);
    step();
    EXPECT_FALSE(button->Pressed);

    Input::setMouse(buttonAt, 0, true);
    step();
    EXPECT_TRUE(button->Pressed);
    Input::setMouse(buttonAt + Vec2{300, 300}, 0, false);  // let go anywhere
    step();
    EXPECT_FALSE(button->Pressed);
}

TEST_F(TouchControlsTest, TheButtonHiddenWhileHeldLetsGo) {
    Input::touchBegan(0, buttonAt);
    step();
    // No step follows. Pressed has to clear as the object goes off, although the finger is still
    // down.
    button->gameObject().setActive(false);
    EXPECT_FALSE(button->Pressed);
}

TEST_F(TouchControlsTest, TheFieldReportsEachFramesDragAndNothingAtRest) {
    Input::touchBegan(0, fieldAt);
    step();
    EXPECT_TRUE(field->Pressed);
    EXPECT_EQ(field->PointerId, 0);
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
    Input::touchMoved(0, fieldAt + Vec2{12, 0});
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{12, 0}));
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0})) << "the finger rests";
    // The distance is per frame and not from the start of the drag: (12, 0) to (12, -5) gives (0,
    // -5).
    Input::touchMoved(0, fieldAt + Vec2{12, -5});
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, -5}));
    // The finger lifts 28 units from its last place, yet the frame that sees the release reports
    // no drag.
    Input::touchEnded(0, fieldAt + Vec2{40, -5});
    step();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
}

TEST_F(TouchControlsTest, TheFieldFollowsTheMouseThatPressedIt) {
    Input::setMouse(fieldAt, 0, true);
    step();
    EXPECT_EQ(field->PointerId, kMousePointerId);
    Input::setMousePosition(fieldAt + Vec2{5, 3});
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{5, 3}));
    Input::setMouse(fieldAt + Vec2{5, 3}, 0, false);
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
}

TEST_F(TouchControlsTest, TheFieldFollowsOnlyTheFingerThatStartedIt) {
    // Finger 0 rests elsewhere, finger 1 presses the field: it is second in the touch list.
    Input::touchBegan(0, {300, 600});
    Input::touchBegan(1, fieldAt);
    step();
    EXPECT_EQ(field->PointerId, 1);
    // A third finger lands on the field and moves: it changes nothing.
    Input::touchBegan(2, fieldAt + Vec2{50, 0});
    step();
    // Finger 2 moves 40 across in the same frame as finger 1 moves 7, so a mix of the two would
    // show in the result.
    Input::touchMoved(2, fieldAt + Vec2{90, 0});
    Input::touchMoved(1, fieldAt + Vec2{0, 7});
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 7}));
    Input::touchEnded(2, fieldAt + Vec2{90, 0});
    step();
    EXPECT_TRUE(field->Pressed);
    // Finger 0 lifts: finger 1 is now first in the list and still the one followed.
    Input::touchEnded(0, {300, 600});
    step();
    // From (0, 7) to (4, 7) is (4, 0). A field that remembered the finger's place in the list
    // instead of its id would look for a second entry that is gone.
    Input::touchMoved(1, fieldAt + Vec2{4, 7});
    step();
    EXPECT_EQ(field->TouchDist, (Vec2{4, 0}));
}

TEST_F(TouchControlsTest, DraggingTheFieldTurnsThePlayerInTheSameFrame) {
    // Stored before the walker is built, so the value is there however early it is read.
    Prefs::setFloat("Sensitivity", 0.5f);
    GameObject& boy = world.createObject("Walker");
    boy.addComponent<FirstPersonController>();
    boy.addComponent<UserControl>();
    step();
    Input::touchBegan(0, fieldAt);
    step();
    const float yaw = boy.transform().eulerAngles().y;
    Input::touchMoved(0, fieldAt + Vec2{20, 0});
    step();
    // A drag of 20 at sensitivity 0.5 is a turn of 10 degrees. Only one step has run since the
    // move, so the field must have its distance ready before the player's control uses it.
    EXPECT_NEAR(boy.transform().eulerAngles().y - yaw, 10.0f, 1e-3f);
}
