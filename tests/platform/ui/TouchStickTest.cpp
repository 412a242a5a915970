#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"

using namespace ph;

namespace {

// A stick widget on the right of a 1280 x 720 screen (where a bare finger would look, not steer).
class TouchStickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Prefs::useMemoryBackend();
        GameObject& canvas = w.createObject("Canvas");
        canvas.addComponent<Canvas>();
        stickObject = &w.createObject("Stick", &canvas.transform());
        Rect& r = stickObject->addComponent<Rect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.position = {1000, 200};
        r.size = {400, 400};
        stickObject->addComponent<Image>().color = {1, 1, 1, 0};
        stickObject->addComponent<TouchStick>();
        frame();
    }
    void TearDown() override { Input::reset(); }
    void frame() { w.tick(1.0 / 60); }

    World w;
    GameObject* stickObject = nullptr;
};

}  // namespace

TEST_F(TouchStickTest, APointerOnTheWidgetSteersAndOnlyTheFirstCounts) {
    const float r = ControlsSystem::stickRadius();
    Input::touchBegan(0, {1000, 200});
    frame();
    Input::touchMoved(0, {1000, 200 + r * 0.5f});
    Input::touchBegan(1, {1100, 200});  // a second finger on the stick
    frame();
    EXPECT_NEAR(Input::moveAxis().y, 0.5f, 1e-4f);
    EXPECT_EQ(Input::lookDelta(), (Vec2{0, 0})) << "the stick is no look field";
    Input::touchMoved(1, {1100 + r, 200});
    frame();
    EXPECT_NEAR(Input::moveAxis().x, 0.0f, 1e-4f);
    EXPECT_TRUE(w.system<ControlsSystem>().stickView().active);
    Input::touchEnded(0, {1000, 200 + r * 0.5f});
    frame();
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    Input::touchEnded(1, {1100 + r, 200});

    // The mouse steers through it too, and hiding it under the pointer stops the player.
    Input::setMouse({1000, 200}, 0, true);
    frame();
    Input::setMousePosition({1000 - r, 200});
    frame();
    EXPECT_NEAR(Input::moveAxis().x, -1.0f, 1e-4f);
    stickObject->setActive(false);
    frame();
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
}
