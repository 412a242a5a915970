#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/motor/UserControl.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"

using namespace ph;

namespace {

// A 1280 x 720 screen with a canvas at the same reference size: canvas units are pixels.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Prefs::useMemoryBackend();
        canvasObj = &w.createObject("Canvas");
        canvasObj->addComponent<Canvas>();
        w.tick(1.0 / 60);
    }
    void TearDown() override { Input::reset(); }

    GameObject& widget(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = w.createObject(name, &(parent ? *parent : *canvasObj).transform());
        Rect& r = o.addComponent<Rect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.position = center;
        r.size = size;
        o.addComponent<Image>();
        return o;
    }
    Button& button(const std::string& name, Vec2 center, int& clicks, GameObject* parent = nullptr) {
        Button& b = widget(name, center, {100, 100}, parent).addComponent<Button>();
        b.addListener([&clicks] { ++clicks; });
        return b;
    }
    void frame() { w.tick(1.0 / 60); }

    World w;
    GameObject* canvasObj = nullptr;
};

}  // namespace

TEST_F(ControlsTest, AFingerOnNoWidgetSteersOnTheLeftAndLooksOnTheRight) {
    float r = ControlsSystem::stickRadius();
    Input::touchBegan(0, {200, 200});
    Input::touchBegan(1, {1000, 300});
    frame();
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));
    Input::touchMoved(0, {200 + r * 0.5f, 200});  // half way right
    Input::touchMoved(1, {1012, 300});             // 12 pixels right in one frame
    frame();
    EXPECT_NEAR(Input::moveAxis().x, 0.5f, 1e-4f);
    EXPECT_EQ(Input::lookDelta(), (Vec2{12, 0}));
    Input::touchMoved(0, {200, 200 + r * 3});  // far forward: full deflection, no further
    frame();
    EXPECT_NEAR(Input::moveAxis().y, 1.0f, 1e-4f);
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));  // the resting finger drags nothing
    auto v = w.system<ControlsSystem>().stickView();
    EXPECT_TRUE(v.active);
    EXPECT_NEAR((v.knob - v.origin).length(), r, 1e-3f);
    // A second finger on the same side changes nothing.
    Input::touchBegan(2, {1100, 500});
    Input::touchMoved(2, {1200, 500});
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));
    Input::touchEnded(0, {200, 200 + r * 3});
    Input::touchEnded(1, {1002, 300});  // the last bit of the drag still counts
    frame();
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    EXPECT_EQ(Input::lookDelta(), (Vec2{-10, 0}));
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));
}

TEST_F(ControlsTest, TheMouseActsAsOneFingerAndItsRightButtonLooksAnywhere) {
    Input::setMouse({900, 400}, 0, true);
    frame();
    Input::setMousePosition({880, 430});
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{-20, 30}));
    Input::setMouse({880, 430}, 0, false);
    frame();
    Input::setMousePosition({800, 430});
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));  // released: moving the mouse does nothing
    Input::setMouse({100, 100}, 1, true);          // the left half, right button
    frame();
    Input::setMousePosition({105, 90});
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{5, -10}));
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
}

TEST_F(ControlsTest, APointerThatLandsOnAWidgetIsTheWidgets) {
    int clicks = 0;
    Button& b = button("Jump", {1000, 300}, clicks);
    b.interactable = false;  // greyed out: takes the finger all the same
    widget("Label", {200, 200}, {100, 100});
    Input::touchBegan(0, {1000, 300});
    Input::touchBegan(1, {200, 200});
    frame();
    Input::touchMoved(0, {1100, 300});
    Input::touchMoved(1, {300, 200});
    frame();
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0}));
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, LosingTheFocusLetsGoWithoutATap) {
    int clicks = 0;
    button("Pause", {600, 600}, clicks);
    int taps = 0;
    button("Pick", {1100, 200}, taps).gameObject().addComponent<KeyShortcut>().key = Key::E;
    Input::touchBegan(0, {600, 600});
    Input::setKey(Key::W, true);
    Input::setKey(Key::E, true);  // held on the button as the focus goes
    frame();
    Input::cancelPointers();
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Input::touches().empty() || Input::touches()[0].phase == TouchPhase::Canceled);
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    EXPECT_FALSE(w.system<UISystem>().isPointerOnWidget(0));
    EXPECT_EQ(taps, 0);
    frame();
    EXPECT_EQ(taps, 0);
}

TEST_F(ControlsTest, AKeyPressesItsWidgetThroughTheRouter) {
    int clicks = 0;
    Button& action = button("Action", {1100, 200}, clicks);
    action.gameObject().addComponent<KeyShortcut>().key = Key::E;
    GameObject& hold = widget("Push", {900, 200}, {100, 100});
    auto& pe = hold.addComponent<PointerEvents>();
    hold.addComponent<KeyShortcut>().key = Key::F;

    Input::setKey(Key::E, true);
    frame();
    EXPECT_EQ(clicks, 0);  // a tap lands when the key comes up, as a finger's does
    Input::setKey(Key::E, false);
    frame();
    EXPECT_EQ(clicks, 1);
    // Down and up again between two frames (a quick tap on a slow frame): a tap all the same.
    Input::setKey(Key::E, true);
    Input::setKey(Key::E, false);
    frame();
    frame();
    EXPECT_EQ(clicks, 2);

    Input::setKey(Key::F, true);
    frame();
    frame();
    EXPECT_TRUE(pe.pressed());  // held as long as the key is
    Input::setKey(Key::F, false);
    frame();
    EXPECT_FALSE(pe.pressed());

    // Under a panel, or switched off, the key reaches nothing, like a finger.
    GameObject& panel = widget("Panel", {640, 360}, {1280, 720});
    Input::setKey(Key::E, true);
    frame();
    Input::setKey(Key::E, false);
    frame();
    EXPECT_EQ(clicks, 2);
    panel.setActive(false);
    action.interactable = false;
    Input::setKey(Key::E, true);
    frame();
    Input::setKey(Key::E, false);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, EscapeGoesToTheButtonOfThePanelOpenedLast) {
    int pause = 0, resume = 0;
    button("Pause", {100, 650}, pause).gameObject().addComponent<KeyShortcut>().key = Key::Escape;
    GameObject& panel = w.createObject("PausePanel", &canvasObj->transform());
    button("Resume", {640, 360}, resume, &panel).gameObject().addComponent<KeyShortcut>().key = Key::Escape;
    panel.setActive(false);
    auto esc = [&] {
        Input::setKey(Key::Escape, true);
        frame();
        Input::setKey(Key::Escape, false);
        frame();
    };
    esc();
    EXPECT_EQ(pause, 1);
    panel.setActive(true);  // both reachable now: the one enabled last takes it
    esc();
    EXPECT_EQ(resume, 1);
    EXPECT_EQ(pause, 1);
}

TEST_F(ControlsTest, NumberedCopiesAnswerToTheDigitsInTheirOrder) {
    GameObject& row = w.createObject("Row", &canvasObj->transform());
    int clicks[3] = {};
    std::vector<GameObject*> slots;
    for (int i = 0; i < 3; ++i) {
        Button& b = button("Slot" + std::to_string(i), {400 + 150.0f * i, 600}, clicks[i], &row);
        auto& k = b.gameObject().addComponent<KeyShortcut>();
        k.key = Key::Digit1;
        k.numbered = true;
        slots.push_back(&b.gameObject());
    }
    auto tap = [&](Key k) {
        Input::setKey(k, true);
        frame();
        Input::setKey(k, false);
        frame();
    };
    tap(Key::Digit2);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0] + clicks[2], 0);
    // The first goes: the others move up a digit, and 3 taps nothing.
    slots[0]->setActive(false);
    tap(Key::Digit1);
    tap(Key::Digit3);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(clicks[2], 0);
    tap(Key::Digit2);
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ControlsTest, TheKeyShowsOnTheButtonOnlyWhileTheKeysAreInUse) {
    int clicks = 0;
    Button& b = button("Drop", {1100, 200}, clicks);
    GameObject& badge = widget("KeyBadge", {0, 0}, {40, 40}, &b.gameObject());
    Text& caption = badge.addComponent<Text>();
    badge.setActive(false);
    auto& k = b.gameObject().addComponent<KeyShortcut>();
    k.key = Key::Return;
    k.label = &caption;
    frame();
    EXPECT_FALSE(badge.activeSelf());  // nobody has touched a key: a phone shows no letters
    Input::setKey(Key::W, true);
    frame();
    Input::setKey(Key::W, false);
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_EQ(caption.text, "Enter");
    // Hidden and shown again, the button shows its key at once.
    b.gameObject().setActive(false);
    frame();
    b.gameObject().setActive(true);
    EXPECT_TRUE(badge.activeSelf());
    Input::touchBegan(0, {300, 300});
    frame();
    EXPECT_FALSE(badge.activeSelf());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, TheStoredSensitivityTurnsTheLook) {
    GameObject& boy = w.createObject("Boy");
    boy.addComponent<FirstPersonController>();
    boy.addComponent<UserControl>();
    frame();
    Input::setLookDelta({100, 0});
    frame();
    Input::setLookDelta({0, 0});
    EXPECT_NEAR(boy.transform().eulerAngles().y, 20, 0.01f);  // the motor's own 0.2 degrees per pixel
    Prefs::setFloat("Sensitivity", 0.5f);
    Input::setLookDelta({100, 0});
    frame();
    Input::setLookDelta({0, 0});
    EXPECT_NEAR(boy.transform().eulerAngles().y, 70, 0.01f);
}
