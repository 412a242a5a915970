// The HUD as a player sees it: canvases drawn over the 3D view, read back pixel by pixel.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <functional>

#include "platform/ads/AdNetworks.h"
#include "platform/app/App.h"
#include "platform/gfx/Camera.h"
#include "platform/render/CanvasPainter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/render/RenderFixture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using namespace ph::test;

namespace {

// Pure blue has no red or green, so the pixel counts below can recognise drawn things by those two
// channels.
constexpr Color kBlue{0, 0, 1, 1};

// A camera clearing to blue and a canvas at the landscape reference size the game uses.
class HudTest : public ::testing::Test {
public:
    void SetUp() override {
        // Input is shared by the process, so a touch or mouse button left down elsewhere must be
        // dropped before the UI sees it.
        Input::reset();
        client = offscreenClient();
        ASSERT_NE(client, nullptr);
        GameObject& cam = w.createObject("Camera");
        Camera& c = cam.addComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = kBlue;
        canvasObj = &w.createObject("Canvas");
        canvas = &canvasObj->addComponent<Canvas>();
        canvas->referenceResolution = {1920, 1080};
    }
    void TearDown() override { Input::reset(); }

    // Anchors and pivot share one point, so size is absolute and position is the offset from that
    // point of the parent to the same point of the widget. Anchor {1, 0} with position {-60, 60}
    // puts the bottom-right corner 60 left of and 60 above the parent's. Without a parent the
    // widget hangs under the canvas.
    GameObject& widget(const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = w.createObject(name, &(parent ? *parent : *canvasObj).transform());
        Rect& r = o.addComponent<Rect>();
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.position = position;
        r.size = size;
        return o;
    }
    Image& image(GameObject& o, Color c) {
        Image& i = o.addComponent<Image>();
        i.color = c;
        return i;
    }
    Text& label(GameObject& o, const std::string& s, int size) {
        // The component is a RichText handed back as its base Text, so tags in the string are read
        // as markup.
        Text& t = o.addComponent<RichText>();
        t.text = s;
        t.fontSize = size;
        t.color = Color::white();
        t.alignment = TextAnchor::MiddleCenter;
        return t;
    }
    // Where the UI lays `o` out on a screen of this size.
    ScreenRect rectOn(const GameObject& o, int width, int height) {
        // The size set here stays in force after the call, also for a later raycast or tick.
        Input::setScreenSize({float(width), float(height)});
        return UISystem::screenRectOf(o);
    }
    Picture shot(int width, int height) {
        // The size is set before the tick so that the frame and the picture agree on it. The tick
        // also takes in pending input, so a press set just before a shot shows in it, and each
        // shot moves the World on by a sixtieth of a second.
        Input::setScreenSize({float(width), float(height)});
        w.tick(1.0 / 60);
        return client->capture(w, width, height);
    }

    Client* client = nullptr;
    // The World owns the canvas objects that the two pointers below refer to.
    World w;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

// Screen pixel (origin bottom-left, as the UI counts) of a picture (rows from the top).
Rgb at(const Picture& p, float x, float y) { return pixel(p, int(x), p.height - 1 - int(y)); }

// Channels are compared one by one; the default slack of 6 out of 255 leaves room for rounding in
// blending.
bool near(Rgb c, Rgb want, int tol = 6) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}
bool isBlue(Rgb c) { return near(c, {0, 0, 255}); }

}  // namespace

TEST_F(HudTest, AButtonsRectangleCarriesItsColourAtEveryShapeOfScreen) {
    // Anchored to the bottom-right corner, as a phone's action button is.
    GameObject& b = widget("Action", {1, 0}, {-60, 60}, {240, 160});
    image(b, {1, 0, 0, 1});
    b.addComponent<Button>();
    // The first size is 16:9 and the second is wider at the same height, so a layout stretched
    // with the width would show.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1680, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The expected place comes from the layout code and the colours from the picture, so the
        // test catches the two disagreeing at either size.
        ScreenRect r = rectOn(b, width, height);
        Picture p = shot(width, height);
        // The rectangle sits where the layout puts it, a corner margin from the right edge.
        EXPECT_LT(r.max.x, float(width) - 10);
        EXPECT_TRUE(near(at(p, r.center().x, r.center().y), {255, 0, 0})) << describe(at(p, r.center().x, r.center().y));
        EXPECT_TRUE(near(at(p, r.min.x + 2, r.min.y + 2), {255, 0, 0}));
        EXPECT_TRUE(near(at(p, r.max.x - 2, r.max.y - 2), {255, 0, 0}));
        // Outside samples keep 3 pixels away from the border, so a partly covered edge pixel is
        // not mistaken for spill.
        EXPECT_TRUE(isBlue(at(p, r.min.x - 3, r.center().y)));
        EXPECT_TRUE(isBlue(at(p, r.max.x + 3, r.center().y)));
        EXPECT_TRUE(isBlue(at(p, r.center().x, r.max.y + 3)));
        EXPECT_TRUE(isBlue(at(p, float(width) / 2, float(height) / 2)));
    }
}

TEST_F(HudTest, AButtonIsTintedWhilePressedAndWhenItCannotBeUsed) {
    GameObject& o = widget("Pause", {0.5f, 0.5f}, {0, 0}, {300, 300});
    image(o, Color::white());
    Button& b = o.addComponent<Button>();
    b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Vec2 c = rectOn(o, 640, 360).center();
    EXPECT_TRUE(near(at(shot(640, 360), c.x, c.y), {255, 255, 255}));
    Input::setMouse(c, 0, true);
    Picture pressed = shot(640, 360);
    // Half of white is 127.5, which rounds to 128.
    EXPECT_TRUE(near(at(pressed, c.x, c.y), {128, 128, 128})) << describe(at(pressed, c.x, c.y));
    // Dragged off the button it shows normal again; back on it, pressed.
    Input::setMousePosition({5, 5});
    EXPECT_TRUE(near(at(shot(640, 360), c.x, c.y), {255, 255, 255}));
    Input::setMouse(c, 0, false);
    // This frame lets the UI handle the release before the button is disabled.
    w.tick(1.0 / 60);
    // Greyed out: the disabled colour, half see-through over the blue.
    b.interactable = false;
    Picture off = shot(640, 360);
    // At half opacity a grey of about 200 gives roughly 100 in red and green, and in blue 100 plus
    // half of 255, about 227.
    EXPECT_TRUE(near(at(off, c.x, c.y), {99, 99, 227}, 8)) << describe(at(off, c.x, c.y));
}

TEST_F(HudTest, ALabelDrawsGlyphPixelsInsideItsRectangleOnly) {
    GameObject& o = widget("Task", {0.5f, 0.5f}, {0, 0}, {500, 120});
    // More than fits: the rest must be cut, not spill.
    label(o, "Oil the <b>treadmill</b> before she comes back from the kitchen, then hide in the cupboard", 48);
    const int W = 960, H = 540;
    ScreenRect r = rectOn(o, W, H);
    Picture p = shot(W, H);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb c = at(p, float(x), float(y));
            if (c.r < 40) continue;  // blue background: no glyph here
            // Pixel x covers the span from x to x + 1, so one that starts up to a pixel before the
            // lower edge can still overlap the rectangle; hence the slack on the minimum sides.
            bool in = float(x) >= r.min.x - 1 && float(x) <= r.max.x && float(y) >= r.min.y - 1 && float(y) <= r.max.y;
            (in ? inside : outside)++;
        }
    // Without this lower bound a label that drew nothing at all would satisfy the check for spill.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

TEST_F(HudTest, APanelScaledToNothingShowsAndCatchesNothingOfItsChildren) {
    // A dialogue pop-up as the HUD animates it: the box scales to 0 when closed, and its text
    // and button keep sizes of their own.
    GameObject& box = widget("Box", {0.5f, 0.5f}, {0, 0}, {800, 200});
    image(box, {0.2f, 0.2f, 0.2f, 1});
    GameObject& text = widget("Text", {0.5f, 0.5f}, {0, 0}, {700, 150}, &box);
    label(text, "Her hair dryer is on the study desk.", 48);
    GameObject& close = widget("Close", {1, 1}, {0, 0}, {80, 80}, &box);
    image(close, {1, 0, 0, 1});
    close.addComponent<Button>();
    const int W = 960, H = 540;
    auto nonBlue = [&](const Picture& p) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += !isBlue(at(p, float(x), float(y)));
        return n;
    };
    UISystem* ui = w.findSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    Vec2 closeAt = rectOn(close, W, H).center();
    // Shows that the button can be hit at full size; otherwise finding nothing in the closed state
    // would prove little.
    EXPECT_EQ(ui->raycast(closeAt), &close);
    // An animation may stop just short of 0, and at 0.0001 the 800 wide box is 0.08 wide, so that
    // has to count as closed as well.
    for (float s : {0.0f, 0.0001f}) {
        SCOPED_TRACE(s);
        box.transform().setLocalScale({s, s, 1});
        EXPECT_EQ(nonBlue(shot(W, H)), 0);
        // Its button keeps its own size where the box shrank to: no finger lands on it there.
        EXPECT_EQ(ui->raycast(rectOn(close, W, H).center()), nullptr);
    }
    // Opening, it shows again, its text smaller than when fully open.
    box.transform().setLocalScale({0.7f, 0.7f, 1});
    Picture opening = shot(W, H);
    box.transform().setLocalScale({1, 1, 1});
    Picture open = shot(W, H);
    EXPECT_GT(nonBlue(opening), 1000);
    // At scale 0.7 the box covers 0.7 times 0.7, about half, of its full area.
    EXPECT_GT(nonBlue(open), nonBlue(opening));
}

TEST_F(HudTest, ARadialFillOfAQuarterCoversOneQuadrant) {
    GameObject& o = widget("Clock", {0.5f, 0.5f}, {0, 0}, {400, 400});
    Image& i = image(o, {1, 0, 0, 1});
    i.type = ImageType::Filled;
    i.fillMethod = FillMethod::Radial360;
    i.fillAmount = 0.25f;
    ScreenRect r = rectOn(o, 640, 360);
    Picture p = shot(640, 360);
    Vec2 c = r.center();
    // A quarter of the width, so a step of q both ways from the centre lands in the middle of a
    // quadrant.
    float q = r.size().x / 4;
    // From the bottom, clockwise: the quarter to the left of the bottom.
    EXPECT_TRUE(near(at(p, c.x - q, c.y - q), {255, 0, 0})) << describe(at(p, c.x - q, c.y - q));
    // This sample and the next lie 3 pixels inside the two straight edges of the quarter, near
    // their outer ends, so a sweep that starts late or stops early would miss one.
    EXPECT_TRUE(near(at(p, c.x - 2 * q + 3, c.y - 3), {255, 0, 0}));
    EXPECT_TRUE(near(at(p, c.x - 3, c.y - 2 * q + 3), {255, 0, 0}));
    EXPECT_TRUE(isBlue(at(p, c.x + q, c.y - q)));
    EXPECT_TRUE(isBlue(at(p, c.x - q, c.y + q)));
    EXPECT_TRUE(isBlue(at(p, c.x + q, c.y + q)));
    // Horizontal and vertical fills take their share from their origin.
    i.fillMethod = FillMethod::Horizontal;
    // Half the width from the left: the sample at -q is covered and the one at +q is not.
    i.fillAmount = 0.5f;
    Picture h = shot(640, 360);
    EXPECT_TRUE(near(at(h, c.x - q, c.y), {255, 0, 0}));
    EXPECT_TRUE(isBlue(at(h, c.x + q, c.y)));
    i.fillMethod = FillMethod::Vertical;
    i.fillOrigin = 1;  // from the top
    Picture v = shot(640, 360);
    EXPECT_TRUE(near(at(v, c.x, c.y + q), {255, 0, 0}));
    EXPECT_TRUE(isBlue(at(v, c.x, c.y - q)));
}

TEST_F(HudTest, GroupsFadeSlidersFillAndLaterCanvasesCover) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument so that the captureless lambdas can reach its helpers
        // and its World.
        std::function<void(HudTest&, GameObject& spot)> build;
        Rgb want;
    };
    const Case cases[] = {
        {"a group at half alpha blends its white with the blue",
         [](HudTest& t, GameObject& spot) {
             spot.addComponent<CanvasGroup>().alpha = 0.5f;
             // The image sits on a child, so the alpha has to be passed down the tree. Half of
             // white over blue gives 127.5 in red and green while blue stays at 255.
             t.image(t.widget("Inner", {0.5f, 0.5f}, {0, 0}, {400, 100}, &spot), Color::white());
         },
         {128, 128, 255}},
        {"a group at alpha 0 hides its subtree",
         [](HudTest& t, GameObject& spot) {
             spot.addComponent<CanvasGroup>().alpha = 0;
             t.image(t.widget("Inner", {0.5f, 0.5f}, {0, 0}, {400, 100}, &spot), Color::white());
         },
         {0, 0, 255}},
        {"a slider at 0.75 is filled at three quarters",
         [](HudTest&, GameObject& spot) {
             Slider& s = spot.addComponent<Slider>();
             s.value = 0.75f;
             s.fillColor = {0, 1, 0, 1};
             // The handle is made invisible so that it cannot colour the sampled pixel.
             s.handleColor = Color::clear();
         },
         {0, 255, 0}},
        {"a canvas of a higher sort order covers",
         [](HudTest& t, GameObject& spot) {
             t.image(spot, {1, 0, 0, 1});
             // Top is a root object, not a child of the spot, which is why the loop has to destroy
             // it separately.
             GameObject& top = t.w.createObject("Top");
             top.addComponent<Canvas>().sortOrder = 10;
             t.image(top, {1, 1, 0, 1});
         },
         {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& spot = widget("Spot", {0.5f, 0.5f}, {0, 0}, {400, 100});
        c.build(*this, spot);
        // Sampled a little right of the middle: inside the slider's three quarters.
        Vec2 p = rectOn(spot, 640, 360).center() + Vec2{30, 0};
        Rgb got = at(shot(640, 360), p.x, p.y);
        EXPECT_TRUE(near(got, c.want, 8)) << describe(got);
        // The cases reuse the same names in one World, so the old objects are destroyed and a
        // frame is run before the next case builds its own.
        w.destroy(spot);
        if (GameObject* top = w.find("Top")) w.destroy(*top);
        w.tick(1.0 / 60);
    }
}

TEST_F(HudTest, SpritesReadTheRightWayUpAndRichTextTakesItsColour) {
    // Supplies the folder that the relative sprite path is looked up in, so it has to live until
    // the picture is taken.
    ph::test::TempContent content;
    // Two pixels: red on top, green below.
    const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::filesystem::create_directories(std::filesystem::path(content.dir()) / "sprites");
    // One pixel wide and two high with four bytes per pixel, so a row is 4 bytes long. PNG rows
    // run from the top, which puts red above green.
    ASSERT_TRUE(stbi_write_png((content.dir() + "/sprites/two.png").c_str(), 1, 2, 4, px, 4));
    GameObject& o = widget("Picture", {0.25f, 0.5f}, {0, 0}, {200, 400});
    image(o, Color::white()).setSprite(std::string("sprites/two.png"));
    GameObject& l = widget("Label", {0.75f, 0.5f}, {0, 0}, {400, 200});
    label(l, "<color=#00ff00>WWW</color>", 120);
    ScreenRect r = rectOn(o, 640, 360), lr = rectOn(l, 640, 360);
    Picture p = shot(640, 360);
    // Two pixels are stretched over the whole height and may mix towards the middle, so the
    // samples are taken near the ends with a wide tolerance.
    EXPECT_TRUE(near(at(p, r.center().x, r.max.y - 10), {255, 0, 0}, 30)) << describe(at(p, r.center().x, r.max.y - 10));
    EXPECT_TRUE(near(at(p, r.center().x, r.min.y + 10), {0, 255, 0}, 30)) << describe(at(p, r.center().x, r.min.y + 10));
    int green = 0, white = 0;
    for (float y = lr.min.y; y < lr.max.y; ++y)
        for (float x = lr.min.x; x < lr.max.x; ++x) {
            Rgb c = at(p, x, y);
            green += c.g > 200 && c.r < 60;
            // label() sets the text to white, so a white pixel would mean that the colour tag was
            // ignored. The blue background counts for neither total.
            white += c.r > 200 && c.g > 200;
        }
    EXPECT_GT(green, 200);
    EXPECT_EQ(white, 0);
}

TEST_F(HudTest, MarkersPointAtTheirObjectsAndTheRadarShowsThem) {
    GameObject& cam = *w.find("Camera");
    cam.transform().setPosition({0, 1, 0});
    GameObject& ahead = w.createObject("Key");
    // At the camera's height and straight ahead, the object projects to the middle of the picture,
    // at 320, 180.
    ahead.transform().setPosition({0, 1, 5});
    ahead.addComponent<NavigationMarker>();
    Picture p = shot(640, 360);
    // Just above the middle of the screen: the pointer hangs over the object.
    int marked = 0;
    // Searches the 40 by 40 pixels that begin at the middle row and go up, centred on the object's
    // column.
    for (int y = 180; y < 180 + 40; ++y)
        for (int x = 300; x < 340; ++x) marked += near(at(p, float(x), float(y)), {255, 209, 64}, 40);
    EXPECT_GT(marked, 50);

    // Behind the player and to the left: an arrow on the left border, none elsewhere.
    ahead.transform().setPosition({-2, 1, -5});
    Picture behind = shot(640, 360);
    // Anything in the marker's colour more than 60 pixels from the left edge counts as misplaced.
    int left = 0, elsewhere = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) (x < 60 ? left : elsewhere) += near(at(behind, float(x), float(y)), {255, 209, 64}, 40);
    EXPECT_GT(left, 50);
    EXPECT_EQ(elsewhere, 0);

    // The radar: a dot ahead of the player shows above the radar's centre.
    ahead.getComponent<NavigationMarker>()->setEnabled(false);
    ahead.transform().setPosition({0, 1, 10});
    MinimapMarker& dot = ahead.addComponent<MinimapMarker>();
    dot.color = {1, 0, 0, 1};
    GameObject& radar = widget("Radar", {0, 1}, {20, -20}, {300, 300});
    // An object 10 ahead with a range of 20 belongs halfway to the rim, which is where the samples
    // at radius * 0.5 look.
    radar.addComponent<Minimap>().range = 20;
    ScreenRect rr = rectOn(radar, 640, 360);
    Picture map = shot(640, 360);
    Vec2 c = rr.center();
    float radius = rr.size().x / 2;
    EXPECT_GT(at(map, c.x, c.y + radius * 0.5f).r, 200) << describe(at(map, c.x, c.y + radius * 0.5f));
    // The mirrored point below the centre has to stay dark, or the map would be upside down.
    EXPECT_LT(at(map, c.x, c.y - radius * 0.5f).r, 60);
    dot.active = false;
    EXPECT_LT(at(shot(640, 360), c.x, c.y + radius * 0.5f).r, 60);
}

TEST_F(HudTest, TheFloatingStickShowsUnderTheFinger) {
    Input::touchBegan(0, {100, 100});
    // A frame between touch and move lets the stick take its centre at 100, 100 before the finger
    // slides 30 pixels to the right.
    w.tick(1.0 / 60);
    Input::touchMoved(0, {130, 100});
    Picture p = shot(640, 360);
    EXPECT_GT(brightness(at(p, 130, 100)), brightness({0, 0, 255}) + 60);
    EXPECT_TRUE(isBlue(at(p, 500, 300)));
}

TEST_F(HudTest, TheDebugPanelsTextIsDrawnFromTheTopLeft) {
    CanvasPainter* painter = client->canvasPainter();
    ASSERT_NE(painter, nullptr);
    // An empty frame first, then one line over it.
    Picture before = shot(320, 180);
    (void)before;
    // The text goes to a target of the test's own, cleared to black, so any lit pixel in it
    // belongs to the text.
    gl::Framebuffer fbo = gl::makeFramebuffer();
    gl::Renderbuffer colour = gl::makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 320, 180);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour.id());
    glViewport(0, 0, 320, 180);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The line starts 4 pixels from the top and is 16 high, so it ends at about 20, inside the 24
    // rows counted as lit.
    painter->drawText({fbo.id(), 320, 180}, {4, 4}, 16, Color::white(), "16.7 ms  120 draws");
    std::vector<uint8_t> px = gl::readPixels(0, 0, 320, 180);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Pixels are four bytes each, so the index times 4 reads the red byte, which is enough to find
    // white on black.
    int lit = 0, below = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (px[(size_t(y) * 320 + size_t(x)) * 4] > 128) (y < 24 ? lit : below)++;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(below, 0);
}

TEST_F(HudTest, TheStandInAdvertisementCoversTheScreenAndTheBannerSitsOnTop) {
    // The flag outlives the test, so the last line sets it back to headless.
    App::setHeadless(false);
    ads::configure({{"display", {{"ready", true}, {"loadDelay", 0.1}, {"failEvery", 0}}}});
    ads::DisplayNetwork::initialize();
    auto ad = ads::DisplayNetwork::createInterstitial("i");
    ad->load();
    // 20 frames of 0.02 make 0.4 seconds, well past the load delay of 0.1, so the advertisement is
    // ready when show() is called.
    for (int i = 0; i < 20; ++i) w.tick(0.02);
    ad->show();
    for (int i = 0; i < 5; ++i) w.tick(0.02);
    Picture p = shot(640, 360);
    // Dark all over, the word in white across the middle, the light close button top right.
    EXPECT_TRUE(near(at(p, 20, 20), {20, 20, 26}, 4)) << describe(at(p, 20, 20));
    int white = 0;
    // The test looks for bright pixels along a single row at half the height, which the word has
    // to cross.
    for (int x = 200; x < 440; ++x) white += brightness(at(p, float(x), 180)) > 600;
    EXPECT_GT(white, 10);
    EXPECT_GT(brightness(at(p, 640 - 20, 360 - 20)), 550) << describe(at(p, 620, 340));
    // Closed, the game shows again; a banner is a black strip along the top.
    Input::setMouse({640 - 20, 360 - 20}, 0, true);
    // Press and release fall in separate frames, so that the UI sees a whole click on the close
    // button.
    w.tick(0.02);
    Input::setMouse({640 - 20, 360 - 20}, 0, false);
    w.tick(0.02);
    auto banner = ads::DisplayNetwork::createBanner("b", {320, 50}, ads::BannerPosition::Top);
    // The callback is set before load() so that it cannot be missed. It refers to the local
    // banner, which therefore has to stay in scope while frames run.
    banner->onLoaded = [&] { banner->show(); };
    banner->load();
    for (int i = 0; i < 20; ++i) w.tick(0.02);
    Picture b = shot(640, 360);
    // A banner 320 wide in the middle of 640 would span 160 to 480, so black at x 5 shows that the
    // strip runs on towards the border.
    EXPECT_TRUE(near(at(b, 5, 358), {0, 0, 0})) << describe(at(b, 5, 358));
    EXPECT_TRUE(isBlue(at(b, 5, 300)));
    EXPECT_TRUE(isBlue(at(b, 320, 180)));
    banner->destroy();
    // The frame after destroy() runs before the application is switched back to headless.
    w.tick(0.02);
    App::setHeadless(true);
}
