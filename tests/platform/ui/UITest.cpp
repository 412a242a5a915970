/*
 * Drives the UI as a player would: the tests put mouse and touch events into the static Input,
 * tick a World by sixtieths of a second, and check which widget reacted. The fixture supplies a
 * world with one canvas and helpers that build widgets on it and tap them. Events take effect at
 * the next tick, so the order of Input calls and ticks is part of what is tested. Other tests
 * check the layout arithmetic without a tick, run scenario steps, and load sprites.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/ui/UISystem.h"

using namespace ph;

namespace {

// The click counters and logs live in the test bodies while the world is a member and outlives
// them, so nothing may tick the world after a body has returned.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static and shared by the tests in the process, so it is reset on both sides: a
        // finger or screen size left by one test would change the next.
        Input::reset();
        canvasObj = &w.createObject("Canvas");
        canvas = &canvasObj->addComponent<Canvas>();
    }
    void TearDown() override { Input::reset(); }

    // A widget centred at `center` (canvas units) of `size`, under `parent` or the canvas.
    GameObject& widget(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        // Both anchors sit at the parent's lower left corner, so `center` counts from there. Under
        // a parent without a Rect, as in the tap cases below, the positions still work out as
        // canvas units.
        GameObject& o = w.createObject(name, &(parent ? *parent : *canvasObj).transform());
        Rect& r = o.addComponent<Rect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.position = center;
        r.size = size;
        return o;
    }
    // The listener keeps a reference to `clicks`, so the counter has to live as long as the button
    // can be tapped. The Image gives the button a surface that can block a pointer even when the
    // button itself is disabled.
    Button& button(const std::string& name, Vec2 center, Vec2 size, int& clicks, GameObject* parent = nullptr) {
        GameObject& o = widget(name, center, size, parent);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        b.addListener([&clicks] { ++clicks; });
        return b;
    }
    // The press and the release each get their own frame at the same point. The pointer is the
    // mouse, which handlers see as id -1. The point is in screen pixels, equal to canvas units
    // while the scale is 1.
    void tap(Vec2 p) {
        Input::setMouse(p, 0, true);
        w.tick(1.0 / 60);
        Input::setMouse(p, 0, false);
        w.tick(1.0 / 60);
    }

    World w;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UITest, RectsFollowAnchorsPivotAndCanvasScale) {
    Input::setScreenSize({2560, 1440});  // twice the reference resolution
    GameObject& panel = w.createObject("Panel", &canvasObj->transform());
    Rect& pr = panel.addComponent<Rect>();
    pr.anchorMin = {0, 0};
    pr.anchorMax = {1, 1};
    // With stretched anchors the size is added to the parent's: 1280 x 720 less 100 each way is
    // 1180 x 620, centred at 50..1230 by 50..670. Doubled, that is the expected 100..2460 by
    // 100..1340.
    pr.size = {-100, -100};  // a 50-unit margin all round
    GameObject& corner = w.createObject("Corner", &panel.transform());
    Rect& cr = corner.addComponent<Rect>();
    cr.anchorMin = cr.anchorMax = {1, 1};
    // The pivot is the point of the rectangle that `position` places. The panel's upper right
    // corner is (1230, 670), so the pivot lands on (1220, 660) and the rectangle reaches back to
    // (1020, 610), all doubled in pixels.
    cr.pivot = {1, 1};
    cr.position = {-10, -10};
    cr.size = {200, 50};

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(pr.screenRect(), (ScreenRect{{100, 100}, {2460, 1340}}));
    EXPECT_EQ(cr.screenRect(), (ScreenRect{{2040, 1220}, {2440, 1320}}));
}

TEST_F(UITest, ARowLaysOutItsActiveChildrenInOrderAndClosesGaps) {
    Input::setScreenSize({2560, 1440});  // two pixels per canvas unit
    GameObject& panel = widget("Panel", {640, 600}, {600, 200});
    auto& row = panel.addComponent<HorizontalLayoutGroup>();
    row.spacing = 20;
    row.padding = 10;
    // Whatever their own anchors and positions say, the children go side by side.
    GameObject* slots[3] = {&widget("A", {0, 0}, {100, 100}, &panel), &widget("B", {0, 0}, {100, 100}, &panel),
                            &widget("C", {0, 0}, {50, 80}, &panel)};
    // The rectangle is asked for anew at each call and no tick runs in this test, so a changed
    // alignment, scale or active state has to show at once.
    auto rectOf = [&](int i) { return UISystem::screenRectOf(*slots[i]); };
    // The panel spans x 680..1880 and y 1000..1400 in pixels.
    struct Case { TextAnchor align; float firstX, firstY; };
    // The row is 100 + 20 + 100 + 20 + 50 = 290 units, or 580 pixels, and the padding is 20
    // pixels. Upper left starts at 680 + 20 = 700, with its lower edge at 1400 - 20 - 200 = 1180,
    // since y grows upwards. Centred, it starts half a row left of 1280.
    const Case cases[] = {{TextAnchor::UpperLeft, 700, 1180},
                          {TextAnchor::MiddleCenter, 1280 - 290, 1100},
                          {TextAnchor::LowerRight, 1860 - 580, 1020}};
    for (const Case& c : cases) {
        row.childAlignment = c.align;
        EXPECT_EQ(rectOf(0).min, (Vec2{c.firstX, c.firstY})) << int(c.align);
        // Each step is 200 pixels of width and 40 of spacing. The third child is checked for x
        // only, as its lower height gives it another y.
        EXPECT_EQ(rectOf(1).min.x, c.firstX + 240) << int(c.align);
        EXPECT_EQ(rectOf(2).min.x, c.firstX + 480) << int(c.align);
        EXPECT_EQ(rectOf(2).size(), (Vec2{100, 160}));
    }
    // The row starts at 700 again, so the third child belongs at 700 + 480 = 1180. The scaled
    // second child must not push it along.
    row.childAlignment = TextAnchor::MiddleLeft;
    slots[1]->transform().setLocalScale({1.2f, 1.2f, 1});  // a pulse grows it in place
    EXPECT_EQ(rectOf(2).min.x, 1180);
    slots[1]->transform().setLocalScale({1, 1, 1});
    slots[1]->setActive(false);
    // With the second child out, its width and its spacing both go: 700 + 240 = 940.
    EXPECT_EQ(rectOf(2).min.x, 940);  // straight after the first
    // A disabled group leaves the children where their own rectangles put them.
    row.setEnabled(false);
    // Position (0, 0) now means the panel's lower left corner again, and the child is centred on
    // it.
    EXPECT_EQ(rectOf(0).center(), (Vec2{680, 1000}));
}

TEST_F(UITest, TopmostOfTwoOverlappingButtonsGetsTheTap) {
    int below = 0, above = 0;
    // This one spans x 150..250 and the next 190..290, so 230 lies in both and 160 only in the
    // first.
    button("Below", {200, 200}, {100, 100}, below);
    button("Above", {240, 200}, {100, 100}, above);  // later sibling: drawn on top
    tap({230, 200});  // inside both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    tap({160, 200});  // only the lower one
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(UITest, WhatKeepsATapFromAButton) {
    // `change` gets both the button and its holder, so that a case can alter the widget itself or
    // put a group above it. The two counts tell a tap that passes through (0, 1) from one that is
    // swallowed (0, 0).
    struct Case {
        const char* name;
        std::function<void(Button& top, GameObject& topObj)> change;
        int topClicks, bottomClicks;
    };
    const Case cases[] = {
        {"active and interactable", [](Button&, GameObject&) {}, 1, 0},
        {"inactive: the one below gets it", [](Button&, GameObject& o) { o.setActive(false); }, 0, 1},
        {"not interactable: gets nothing and blocks", [](Button& b, GameObject&) { b.interactable = false; }, 0, 0},
        {"button disabled: blocks through its image", [](Button& b, GameObject&) { b.setEnabled(false); }, 0, 0},
        {"group alpha 0: the one below gets it",
         [](Button&, GameObject& o) { o.addComponent<CanvasGroup>().alpha = 0; }, 0, 1},
        {"group not interactable: blocks",
         [](Button&, GameObject& o) { o.addComponent<CanvasGroup>().interactable = false; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int bottom = 0, top = 0;
        GameObject& holder = w.createObject(c.name, &canvasObj->transform());
        button("Bottom", {500, 500}, {100, 100}, bottom, &holder);
        // The holder is made after the bottom button and so is the later sibling, which puts its
        // button on top.
        GameObject& topHolder = w.createObject("TopHolder", &holder.transform());
        Button& topButton = button("Top", {500, 500}, {100, 100}, top, &topHolder);
        c.change(topButton, topHolder);
        tap({500, 500});
        EXPECT_EQ(top, c.topClicks);
        EXPECT_EQ(bottom, c.bottomClicks);
        // The listeners refer to this pass's counters, so the buttons must be gone before those
        // leave scope. Left in place, they would also lie under the next case's pair at the same
        // spot.
        w.destroy(holder);
        w.tick(1.0 / 60);
    }
}

TEST_F(UITest, ATapLandsAtTimeScaleZero) {
    int clicks = 0;
    button("Resume", {300, 300}, {100, 100}, clicks);
    // Scaled time stands still now, yet the button must answer, or a pause menu could never be
    // left.
    w.time().timeScale = 0;
    tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, AClickNeedsTheFingerToComeUpOverTheSameButton) {
    int a = 0, b = 0;
    button("A", {100, 100}, {100, 100}, a);
    button("B", {400, 100}, {100, 100}, b);
    Input::setMouse({100, 100}, 0, true);
    w.tick(1.0 / 60);
    // The press was on one button and the release is over the other, so neither may count it.
    Input::setMouse({400, 100}, 0, false);
    w.tick(1.0 / 60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Down and up between two frames still counts as a tap.
    Input::setMouse({100, 100}, 0, true);
    // No tick lies between press and release here, so looking only at the button's state at the
    // frame would miss the tap.
    Input::setMouse({100, 100}, 0, false);
    w.tick(1.0 / 60);
    EXPECT_EQ(a, 1);
}

TEST_F(UITest, HigherSortOrderCanvasIsOnTop) {
    int low = 0, high = 0;
    GameObject& overlay = w.createObject("Overlay");
    Canvas& oc = overlay.addComponent<Canvas>();
    oc.sortOrder = 5;
    // The overlay comes first in the scene but sorts above the main canvas.
    button("Main", {640, 360}, {200, 200}, low);
    button("Popup", {640, 360}, {200, 200}, high, &overlay);
    tap({640, 360});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // The order is changed on a live canvas, and the next tap must already follow it.
    oc.sortOrder = -1;
    tap({640, 360});
    EXPECT_EQ(low, 1);
}

TEST_F(UITest, ABackgroundPanelBlocksTheHudBehindIt) {
    int hud = 0;
    button("Hud", {100, 100}, {80, 80}, hud);
    GameObject& panel = w.createObject("PausePanel", &canvasObj->transform());
    Rect& r = panel.addComponent<Rect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Nothing is added to the stretched anchors, so the panel covers the whole canvas. It has an
    // Image but no Button, and that is enough to stop the tap.
    r.size = {0, 0};
    panel.addComponent<Image>();
    tap({100, 100});
    EXPECT_EQ(hud, 0);
    panel.setActive(false);
    tap({100, 100});
    EXPECT_EQ(hud, 1);
}

TEST_F(UITest, RemoveAllListenersKeepsThePersistentCalls) {
    GameObject& target = w.createObject("Bar", &canvasObj->transform());
    Image& bar = target.addComponent<Image>();
    int clicks = 0;
    Button& b = button("Shared", {100, 100}, {50, 50}, clicks);
    PersistentCall call;
    call.target = Ref<GameObject>(&target);
    call.component = "Image";
    // The call names its component and method as text, to be found on the target when the button
    // is clicked.
    call.call = "setFillAmount";
    call.arg = 0.25f;
    call.value = Value(0.25f);
    call.hasArg = true;
    b.onClick.addPersistent(call);
    b.addListener([&clicks] { clicks += 10; });
    // The three are the helper's counter, the persistent call and the listener adding 10.
    EXPECT_EQ(b.listenerCount(), 3);

    b.removeAllListeners();
    EXPECT_EQ(b.listenerCount(), 1);
    // Starting from 1 makes sure that the 0.25 below can only come from the persistent call.
    bar.fillAmount = 1;
    tap({100, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);

    const TypeInfo* t = types().find("Button");
    // Asserted rather than expected, because the next line calls through the pointer.
    ASSERT_TRUE(t && t->probe);
    EXPECT_EQ(t->probe(b, "listeners"), nlohmann::json(1));
}

TEST_F(UITest, PointerDownAndUpReachPointerEvents) {
    GameObject& o = widget("Push", {600, 100}, {120, 120});
    auto& pe = o.addComponent<PointerEvents>();
    std::vector<std::string> seen;
    pe.addDownHook([&](const PointerEventData& e) { seen.push_back("down " + std::to_string(e.pointerId)); });
    pe.addUpHook([&](const PointerEventData& e) { seen.push_back("up " + std::to_string(e.pointerId)); });

    Input::touchBegan(0, {600, 100});
    w.tick(1.0 / 60);
    EXPECT_TRUE(pe.pressed());
    Input::touchMoved(0, {900, 400});  // dragging off still releases on the widget
    w.tick(1.0 / 60);
    Input::touchEnded(0, {900, 400});
    w.tick(1.0 / 60);
    tap({600, 100});
    // The finger carries its own id 0, and the mouse tap that follows carries -1.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0", "up 0", "down -1", "up -1"}));
    EXPECT_FALSE(pe.pressed());
}

// A behaviour that takes the pointer on its own widget and writes down what reaches it.
class PointerLog : public Behaviour, public PointerHandler {
public:
    std::vector<std::string> seen;
    // The coordinates are cut to whole numbers so that the entries compare as plain text. Down and
    // up log the position, while a drag logs the movement since the last one.
    static std::string at(const PointerEventData& e, Vec2 v) {
        return std::to_string(e.pointerId) + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
    }
    void onPointerDown(const PointerEventData& e) override { seen.push_back("down " + at(e, e.position)); }
    void onDrag(const PointerEventData& e) override { seen.push_back("drag " + at(e, e.delta)); }
    void onPointerUp(const PointerEventData& e) override { seen.push_back("up " + at(e, e.position)); }
};
PH_REGISTER_TYPE(PointerLog, "TestPointerLog", ph::Behaviour) {}

TEST_F(UITest, ABehaviourGetsDownDragAndUpOnItsOwnWidgetWhileEnabled) {
    int clicks = 0;
    button("Under", {600, 100}, {200, 200}, clicks);
    // This widget has no Image, so the handler alone makes it take the pointer.
    GameObject& o = widget("Field", {600, 100}, {120, 120});
    auto& log = o.addComponent<PointerLog>();
    using Seen = std::vector<std::string>;

    Input::touchBegan(2, {600, 100});
    w.tick(1.0 / 60);
    w.tick(1.0 / 60);  // resting: no drag
    // The drag reports 612 - 600 and 95 - 100, so 12,-5. The next one counts from here, not from
    // the press: 900 - 612 and 400 - 95 give 288,305.
    Input::touchMoved(2, {612, 95});
    w.tick(1.0 / 60);
    Input::touchMoved(2, {900, 400});  // dragged off its rectangle it still follows
    w.tick(1.0 / 60);
    Input::touchEnded(2, {900, 400});
    w.tick(1.0 / 60);
    EXPECT_EQ(log.seen, (Seen{"down 2 600,100", "drag 2 12,-5", "drag 2 288,305", "up 2 900,400"}));
    EXPECT_EQ(clicks, 0) << "it takes the pointer from the button under it";

    // A pointer on the button beside it, not on its own widget, does not reach it.
    log.seen.clear();
    // The button reaches x 500..700 and y 0..200, the field only 540..660 and 40..160, so this
    // point is on the button alone.
    tap({680, 180});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.seen.empty());

    // Switched off, it neither hears the pointer nor takes it: the button under it does.
    log.setEnabled(false);
    tap({600, 100});
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(UITest, TouchPhasesMoveOnAfterEachFrame) {
    Input::touchBegan(3, {10, 10});
    w.tick(1.0 / 60);
    // After a tick the list still shows the phase that frame worked with. The assertion guards the
    // indexing below.
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
    Input::touchMoved(3, {22, 10});
    w.tick(1.0 / 60);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touches()[0].deltaPosition, (Vec2{12, 0}));
    w.tick(1.0 / 60);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touches()[0].deltaPosition, (Vec2{0, 0}));
    Input::touchEnded(3, {22, 10});
    w.tick(1.0 / 60);
    // An ended touch stays listed for the one frame that reports its end, and is gone after the
    // next.
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    w.tick(1.0 / 60);
    EXPECT_TRUE(Input::touches().empty());
}

TEST_F(UITest, SliderClampsNotifiesAndFollowsTheFinger) {
    GameObject& o = widget("Volume", {300, 100}, {200, 20});
    Slider& s = o.addComponent<Slider>();
    std::vector<float> values;
    s.addListener([&](float v) { values.push_back(v); });
    // The value is clamped to 1 before it is compared and reported, so listeners hear 1 and not 2,
    // and setting 1 again changes nothing.
    s.setValue(2.0f);
    s.setValue(1.0f);  // unchanged: no notification
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    // The slider spans x 200..400, so 250 gives 50 / 200 = 0.25 and 350 gives 0.75. The release at
    // the same place adds no further value.
    Input::setMouse({250, 100}, 0, true);  // a quarter along
    w.tick(1.0 / 60);
    Input::setMouse({350, 100}, 0, true);
    w.tick(1.0 / 60);
    Input::setMouse({350, 100}, 0, false);
    w.tick(1.0 / 60);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 0.25f, 0.75f}));
}

TEST_F(UITest, RichTextKeepsItsMarkup) {
    RichText& t = widget("Timer", {0, 0}, {10, 10}).addComponent<RichText>();
    // The last `<` opens no complete tag, so it has to survive as ordinary text.
    t.text = "<b>1:30</b> <color=#ff0000>left</color> a<b";
    EXPECT_EQ(t.plainText(), "1:30 left a<b");
    EXPECT_EQ(readField(t, "text"), nlohmann::json("<b>1:30</b> <color=#ff0000>left</color> a<b"));
}

TEST_F(UITest, ScenarioStepsTapPressAndRelease) {
    int clicks = 0;
    Button& b = button("Pause", {100, 100}, {50, 50}, clicks);
    GameObject& hold = widget("Jump", {800, 100}, {50, 50});
    auto& pe = hold.addComponent<PointerEvents>();
    // Gives an empty text when the step succeeds and its error otherwise, so a failing step must
    // also leave a message to pass the checks for a failure.
    auto run = [&](nlohmann::json step) {
        // The step gets a lookup by path, a component lookup that finds nothing, and a last
        // callback that runs one frame.
        StepContext ctx{w, step,
                        [&](const std::string& t) { return w.find(t); },
                        [](const std::string&) -> Component* { return nullptr; },
                        {},
                        [&] { w.tick(1.0 / 60); }};
        const auto* fn = ScenarioSteps::find(step["do"].get<std::string>());
        EXPECT_TRUE(fn);
        bool ok = fn && (*fn)(ctx);
        return ok ? std::string() : ctx.error;
    };
    EXPECT_EQ(run({{"do", "click"}, {"target", "/Canvas/Pause"}}), "");
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    // The step still succeeds: it reports that the tap could be made, not that the button acted on
    // it.
    EXPECT_EQ(run({{"do", "click"}, {"target", "/Canvas/Pause"}}), "");
    EXPECT_EQ(clicks, 1);
    // A tap on a hold button presses it and lets go; the canvas itself takes no finger.
    EXPECT_EQ(run({{"do", "click"}, {"target", "/Canvas/Jump"}}), "");
    EXPECT_FALSE(pe.pressed());
    EXPECT_NE(run({{"do", "click"}, {"target", "/Canvas"}}), "");

    EXPECT_EQ(run({{"do", "press"}, {"target", "/Canvas/Jump"}}), "");
    EXPECT_TRUE(pe.pressed());
    // A press aims at the middle of the widget and holds there until the release step.
    EXPECT_EQ(Input::mousePosition(), (Vec2{800, 100}));
    EXPECT_EQ(run({{"do", "release"}, {"target", "/Canvas/Jump"}}), "");
    EXPECT_FALSE(pe.pressed());

    EXPECT_EQ(run({{"do", "input"}, {"move", {0, 1}}, {"look", {3, -2}}, {"keys", {{"Space", true}}}}), "");
    // The values given by the step are read after a frame has taken them up.
    w.tick(1.0 / 60);
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 1}));
    EXPECT_EQ(Input::lookDelta(), (Vec2{3, -2}));
    EXPECT_TRUE(Input::keyDown(Key::Space));
    // An unknown key name must fail the step rather than be ignored.
    EXPECT_NE(run({{"do", "input"}, {"keys", {{"Hyper", true}}}}), "");
}

}  // namespace

namespace {

TEST(Sprite, PngSizeFromItsHeaderAndBadFilesNamed) {
    std::string error;
    auto s = AssetCache::load<Sprite>("sprites/button.png", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 16);
    EXPECT_FALSE(AssetCache::load<Sprite>("sprites/none.png", &error));
    EXPECT_NE(error.find("sprites/none.png"), std::string::npos) << error;
    // This file is refused for its content, so the error has to say what is wrong with it.
    EXPECT_FALSE(AssetCache::load<Sprite>("sounds/click.wav", &error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

}  // namespace
