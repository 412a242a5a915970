// SDL events pushed into SDL's own queue, taken from it by the client as a window would, reach
// the game through the same pointer routing, widgets and stick the scenario steps use.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/motor/FirstPersonController.h"
#include "platform/motor/UserControl.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/render/RenderFixture.h"

using namespace ph;

namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Prefs::useMemoryBackend();
        client = test::offscreenClient();
        ASSERT_NE(client, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        client->window().windowSize(winW, winH);
        int dw = 0, dh = 0;
        client->window().drawableSize(dw, dh);
        Input::setScreenSize({float(dw), float(dh)});
        canvasObj = &w.createObject("Canvas");
        canvasObj->addComponent<Canvas>().referenceResolution = {1920, 1080};
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::reset();
    }

    // A widget centred at a fraction of the screen, a fifth of its height tall.
    GameObject& widget(const std::string& name, Vec2 at) {
        GameObject& o = w.createObject(name, &canvasObj->transform());
        Rect& r = o.addComponent<Rect>();
        r.anchorMin = r.anchorMax = at;
        r.size = {216, 216};
        o.addComponent<Image>();
        return o;
    }

    // What the client does each frame before the simulation: take SDL's queue, then tick.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) client->handleEvent(e);
            int dw = 0, dh = 0;
            client->window().drawableSize(dw, dh);
            Input::setScreenSize({float(dw), float(dh)});
            w.tick(1.0 / 50);
        }
    }

    Uint32 windowId() const { return SDL_GetWindowID(client->window().sdl()); }
    // Positions as fractions of the window, y from the top as SDL counts.
    void mouseButton(bool down, float fx, float fy) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(fx * float(winW));
        e.button.y = int(fy * float(winH));
        SDL_PushEvent(&e);
    }
    void mouseMove(float fx, float fy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = int(fx * float(winW));
        e.motion.y = int(fy * float(winH));
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        e.tfinger.windowID = windowId();
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode s, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = s;
        SDL_PushEvent(&e);
    }

    GameObject& player() {
        GameObject& f = w.createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<BoxCollider>().setSize({100, 1, 100});
        GameObject& p = w.createObject("Boy");
        auto& rb = p.addComponent<Rigidbody>();
        rb.setConstraints(RigidbodyConstraint::FreezeRotation);
        p.addComponent<CapsuleCollider>().setCenter({0, 1, 0});
        p.addComponent<FirstPersonController>();
        p.addComponent<UserControl>();
        return p;
    }

    Client* client = nullptr;
    int winW = 0, winH = 0;
    World w;
    GameObject* canvasObj = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, TheMouseAndAFingerPressReleaseAndTapThroughTheRouter) {
    // A hold button (pressed while the pointer is down on it) and a tap button.
    auto& hold = widget("Push", {0.75f, 0.25f}).addComponent<PointerEvents>();
    int taps = 0;
    widget("Pause", {0.25f, 0.25f}).addComponent<Button>().addListener([&] { ++taps; });
    frames();

    mouseButton(true, 0.75f, 0.75f);  // SDL counts from the top: the lower right quarter
    frames();
    EXPECT_TRUE(hold.pressed());
    mouseButton(false, 0.75f, 0.75f);
    frames();
    EXPECT_FALSE(hold.pressed());

    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    frames();
    EXPECT_EQ(taps, 0);
    finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
    frames();
    EXPECT_EQ(taps, 1);
    // A finger that slides off before lifting does not tap.
    finger(SDL_FINGERDOWN, 9002, 0.25f, 0.75f);
    finger(SDL_FINGERMOTION, 9002, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 9002, 0.5f, 0.5f);
    frames();
    EXPECT_EQ(taps, 1);
    // Both fingers down at once hold and tap independently.
    finger(SDL_FINGERDOWN, 7, 0.75f, 0.75f);
    finger(SDL_FINGERDOWN, 8, 0.25f, 0.75f);
    frames();
    EXPECT_TRUE(hold.pressed());
    finger(SDL_FINGERUP, 8, 0.25f, 0.75f);
    frames();
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(hold.pressed());  // the other finger still holds it
    finger(SDL_FINGERUP, 7, 0.75f, 0.75f);
    frames();
    EXPECT_FALSE(hold.pressed());
}

TEST_F(SdlInputTest, DraggingOnTheRightHalfTurnsThePlayerByTheStoredSensitivity) {
    GameObject& boy = player();
    Prefs::setFloat("Sensitivity", 0.5f);
    frames(3);
    Vec2 screen = Input::screenSize();
    // A finger drags a tenth of the width to the right.
    finger(SDL_FINGERDOWN, 1, 0.6f, 0.5f);
    frames();
    finger(SDL_FINGERMOTION, 1, 0.7f, 0.5f);
    frames();
    finger(SDL_FINGERUP, 1, 0.7f, 0.5f);
    frames();
    float turned = boy.transform().eulerAngles().y;
    EXPECT_NEAR(turned, 0.1f * screen.x * 0.5f, 0.6f);
    // The mouse, held and moved, drags the same way; released, it looks nowhere.
    mouseButton(true, 0.6f, 0.5f);
    frames();
    mouseMove(0.7f, 0.5f);
    frames();
    mouseButton(false, 0.7f, 0.5f);
    mouseMove(0.9f, 0.5f);
    frames(2);
    EXPECT_NEAR(boy.transform().eulerAngles().y, 2 * turned, 1.2f);
}

TEST_F(SdlInputTest, KeysMoveThePlayerAsTheStickWould) {
    GameObject& boy = player();
    auto* rb = boy.getComponent<Rigidbody>();
    frames(5);
    Input::setMoveAxis({-1, 1});  // the stick, pushed forward and left
    frames(10);
    Vec3 byStick = rb->velocity();
    Input::setMoveAxis({0, 0});
    frames(10);
    EXPECT_NEAR(rb->velocity().z, 0, 0.05f);
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_A, true);
    frames(10);
    Vec3 byKeys = rb->velocity();
    EXPECT_GT(byKeys.z, 0.5f);
    EXPECT_NEAR(byKeys.x, byStick.x, 0.05f);
    EXPECT_NEAR(byKeys.z, byStick.z, 0.05f);
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_A, false);
    frames(10);
    EXPECT_NEAR(rb->velocity().z, 0, 0.05f);
    // A finger on the left half is the stick too: pushed up, the player walks forward.
    finger(SDL_FINGERDOWN, 3, 0.2f, 0.7f);
    frames();
    finger(SDL_FINGERMOTION, 3, 0.2f, 0.2f);
    frames(10);
    EXPECT_GT(rb->velocity().z, 0.5f);
    finger(SDL_FINGERUP, 3, 0.2f, 0.2f);
    frames(10);
    EXPECT_NEAR(rb->velocity().z, 0, 0.05f);
}

TEST_F(SdlInputTest, LosingTheFocusReleasesWhatWasHeld) {
    auto& hold = widget("Push", {0.75f, 0.25f}).addComponent<PointerEvents>();
    int taps = 0;
    widget("Pause", {0.25f, 0.25f}).addComponent<Button>().addListener([&] { ++taps; });
    finger(SDL_FINGERDOWN, 5, 0.75f, 0.75f);
    mouseButton(true, 0.25f, 0.75f);
    key(SDL_SCANCODE_W, true);
    frames();
    ASSERT_TRUE(hold.pressed());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    frames();
    EXPECT_FALSE(hold.pressed());
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0}));
    // The finger's late release finds nothing to release.
    finger(SDL_FINGERUP, 5, 0.75f, 0.75f);
    frames();
    EXPECT_EQ(taps, 0);
}
