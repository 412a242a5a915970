/*
 * Small scenes are drawn through the shared offscreen client and judged by a few pixels, by
 * whole-picture differences, by triangle counts or by logged text. A test fills a World through
 * the add helpers, takes a Picture with capture, then compares colours with margins wide enough
 * for shading. Several scenes run once static and once moving, because static shapes go into
 * merged buffers and the others do not. A scene without a directional light of its own is lit by a
 * built-in sun. The view matrix and the triangle count read from the client belong to its latest
 * capture, so they are fetched before the next one. The skybox is set through a static call and
 * outlives a World, so tests that set it put it back to null.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>

#include "platform/gfx/Camera.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "tests/platform/render/RenderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using namespace ph::test;

namespace {

// Clears to a solid colour, so a pixel nothing covers reads as exactly that colour. The returned
// reference lets a test change the flags, depth, mask or rectangle before the first capture.
Camera& addCamera(World& w, Vec3 position, Vec3 euler, Color clear) {
    GameObject& o = w.createObject("Camera");
    o.transform().setPosition(position);
    o.transform().setRotation(Quat::euler(euler));
    Camera& c = o.addComponent<Camera>();
    c.clearFlags = CameraClearFlags::SolidColor;
    c.backgroundColor = clear;
    return c;
}

// The object is named after its shape, which is how a later test finds the roof with find("box").
// The shape may also be the path of a mesh file.
MeshRenderer& addShape(World& w, const char* shape, Vec3 position, Vec3 scale, Color color) {
    GameObject& o = w.createObject(shape);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.color = color;
    return r;
}

// Red may be as low as 90 because light and shading dim a lit surface, while green and blue must
// stay low. A half-transparent red over blue fails here through its blue part.
bool isRed(Rgb c) { return c.r > 90 && c.g < 40 && c.b < 40; }
// Much tighter than isRed: the clear colour takes no light, so it should come back almost
// unchanged.
bool isBlue(Rgb c) { return c.r < 10 && c.g < 10 && c.b > 245; }

}  // namespace

// The centre shows that the box is drawn, and the points round it that it has a sensible size and
// does not fill the picture.
TEST(SceneRenderer, ARedBoxBeforeTheCameraOnABlueClearColour) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    for (bool isStatic : {false, true}) {
        World w;
        addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        addShape(w, "box", {0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1}).isStatic = isStatic;
        Picture img = client->capture(w, 320, 180);
        ASSERT_EQ(img.width, 320);
        EXPECT_TRUE(isRed(pixel(img, 160, 90))) << "static " << isStatic << ": centre " << describe(pixel(img, 160, 90));
        EXPECT_TRUE(isBlue(pixel(img, 2, 2))) << "static " << isStatic << ": corner " << describe(pixel(img, 2, 2));
        // The box is one metre across three metres away: it covers the middle only.
        EXPECT_TRUE(isBlue(pixel(img, 160, 10)));
        EXPECT_TRUE(isBlue(pixel(img, 40, 90)));
    }
}

// A scale of -1 in x reverses the winding of the triangles, so a renderer that culls back faces
// would drop the quad unless it allows for the mirror. The static pass asks the same of merged
// geometry.
TEST(SceneRenderer, AMirroredQuadStillFacesTheCamera) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    for (bool isStatic : {false, true}) {
        World w;
        addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        // One-sided: drawn only from the front, which a mirror must not turn away.
        addShape(w, "quad", {0, 0, 3}, {-1, 1, 1}, {1, 0, 0, 1}).isStatic = isStatic;
        Rgb c = pixel(client->capture(w, 160, 90), 80, 45);
        EXPECT_TRUE(isRed(c)) << (isStatic ? "static: " : "") << describe(c);
    }
}

// Fog runs from 10 to 30. The near box stands at 3, before the start, and must keep its red; the
// far one at 40 is past the end and must be wholly fog green, with none of its own red left.
TEST(SceneRenderer, FogTakesFarThingsToItsColour) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
    addShape(w, "box", {-0.8f, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
    addShape(w, "box", {8, 0, 40}, {10, 10, 1}, {1, 0, 0, 1});
    RenderSettings& rs = w.createObject("Settings").addComponent<RenderSettings>();
    rs.fog = true;
    rs.fogColor = {0, 1, 0, 1};
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 30;
    Picture img = client->capture(w, 320, 180);
    Rgb nearBox = pixel(img, 130, 90), farBox = pixel(img, 192, 90);
    EXPECT_TRUE(isRed(nearBox)) << describe(nearBox);
    EXPECT_TRUE(farBox.g > 240 && farBox.r < 15) << describe(farBox);
}

TEST(SceneRenderer, WhatIsOffOrBehindIsNotDrawn) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
    } cases[] = {
        {"renderer switched off", [](MeshRenderer& r) { r.setEnabled(false); }},
        {"object inactive", [](MeshRenderer& r) { r.gameObject().setActive(false); }},
        {"behind the camera", [](MeshRenderer& r) { r.gameObject().transform().setPosition({0, 0, -3}); }},
        {"on a layer the camera leaves out", [](MeshRenderer& r) { r.gameObject().setLayer(5); }},
    };
    // A fresh World for each pairing keeps one change from hiding another. The background is blue,
    // so a box that has gone leaves blue at the centre.
    for (auto& c : cases)
        for (bool isStatic : {false, true}) {
            World w;
            // ~(1u << 5) clears bit 5 and keeps the other layers. The box starts on a layer that
            // is still drawn, as the first capture confirms, and disappears when the last case
            // moves it to layer 5.
            addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}).cullingMask.bits = ~(1u << 5);
            MeshRenderer& r = addShape(w, "box", {0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
            r.isStatic = isStatic;
            // Drawn once as it is, so a merged buffer has to notice the change.
            ASSERT_TRUE(isRed(pixel(client->capture(w, 160, 90), 80, 45)));
            c.change(r);
            Picture img = client->capture(w, 160, 90);
            EXPECT_TRUE(isBlue(pixel(img, 80, 45))) << c.what << (isStatic ? " (static)" : "") << ": " << describe(pixel(img, 80, 45));
        }
}

// Three colours tell the possible mistakes apart: a vertical flip puts green on top, and a
// left-right flip swaps red and yellow.
TEST(SceneRenderer, ATextureIsSampledTheRightWayUp) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    ph::test::TempContent content;
    // Top left red, top right yellow, bottom half green.
    const int n = 8;
    std::vector<uint8_t> px(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Four bytes a pixel, rows from the top, since stbi_write_png takes the first row as
            // the top one. Pixel x = 5, y = 1 starts at byte (1 * 8 + 5) * 4 = 52 and is yellow.
            uint8_t* p = &px[size_t((y * n + x) * 4)];
            bool top = y < n / 2, left = x < n / 2;
            p[0] = top ? 255 : 0;
            p[1] = top ? (left ? 0 : 255) : 255;
            p[2] = 0;
            p[3] = 255;
        }
    std::filesystem::create_directories(content.dir() + "/textures");
    ASSERT_TRUE(stbi_write_png((content.dir() + "/textures/updown.png").c_str(), n, n, 4, px.data(), n * 4));
    // The unlit shader keeps the texture's colours free of shading, which lets the checks below
    // ask for channels above 200.
    content.write("materials/updown.json", {{"material", "UpDown"}, {"shader", "unlit"}, {"textures", {{"_MainTex", "textures/updown.png"}}}});

    for (const char* shape : {"quad", "box"}) {
        World w;
        addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        MeshRenderer& r = addShape(w, shape, {0, 0, 1.5f}, {1, 1, 1}, Color::white());
        r.setSharedMaterial(MaterialRef("materials/updown.json"));
        Picture img = client->capture(w, 320, 320);
        // The near face spans about a third of the picture round the centre.
        Rgb topLeft = pixel(img, 130, 130), topRight = pixel(img, 190, 130), bottom = pixel(img, 160, 190);
        // The samples lie 30 pixels from the centre lines where the colours meet, so filtering
        // between texels cannot blend two of them. One sample is enough for the bottom, which is
        // green across its whole width.
        EXPECT_TRUE(topLeft.r > 200 && topLeft.g < 60) << shape << " top left " << describe(topLeft);
        EXPECT_TRUE(topRight.r > 200 && topRight.g > 200) << shape << " top right " << describe(topRight);
        EXPECT_TRUE(bottom.r < 60 && bottom.g > 200) << shape << " bottom " << describe(bottom);
    }
}

TEST(SceneRenderer, MaterialsGlowShowWhatIsBehindAndMeshFilesDraw) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    TempContent content;
    // A square a metre across facing the camera (-z), in two triangles.
    content.write("meshes/square.json", {{"mesh", {{"vertices", {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {-0.5, 0.5, 0}, {0.5, 0.5, 0}}},
                                                   {"indices", {0, 2, 1, 1, 2, 3}}}}});
    // The base colour is black and reflects nothing, so green at the centre can come only from the
    // emission.
    content.write("materials/glow.json", {{"material", "Glow"}, {"colors", {{"_Color", {0, 0, 0, 1}}, {"_EmissionColor", {0, 1, 0, 1}}}}});
    content.write("materials/glass.json", {{"material", "Glass"}, {"shader", "transparent"}, {"colors", {{"_Color", {1, 0, 0, 0.5}}}}});
    struct Case {
        const char* what;
        const char* shape;
        const char* material;
        Color tint;
        // Judges the centre pixel; the corner is checked apart and must stay clear blue in each
        // case.
        std::function<bool(Rgb)> centre;
    } cases[] = {
        {"a mesh file", "meshes/square.json", "", {1, 0, 0, 1}, isRed},
        {"a black surface that glows green", "box", "materials/glow.json", Color::white(), [](Rgb c) { return c.g > 240 && c.r < 15 && c.b < 15; }},
        // Half red over the blue clear colour: both show.
        {"see-through glass", "box", "materials/glass.json", Color::white(), [](Rgb c) { return c.r > 50 && c.r < 200 && c.b > 90 && c.b < 200 && c.g < 30; }},
        {"a see-through tint", "box", "", {1, 0, 0, 0.5f}, [](Rgb c) { return c.r > 50 && c.r < 200 && c.b > 90 && c.b < 200 && c.g < 30; }},
        {"a mesh file that is not there", "meshes/missing.json", "", {1, 0, 0, 1}, isBlue},
    };
    for (auto& c : cases) {
        // A new capture of the log for each case, opened before anything is drawn, so that the
        // count covers this case alone.
        LogCapture log;
        World w;
        addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        MeshRenderer& r = addShape(w, c.shape, {0, 0, 3}, {1, 1, 1}, c.tint);
        // An empty material name leaves the renderer without a shared material, and the shape is
        // then coloured by its tint.
        if (*c.material) r.setSharedMaterial(MaterialRef(c.material));
        Picture img = client->capture(w, 160, 90);
        // A second frame of the same scene, its picture thrown away: a warning repeated every
        // frame would bring the count below to 2.
        client->capture(w, 160, 90);
        Rgb centre = pixel(img, 80, 45);
        EXPECT_TRUE(c.centre(centre)) << c.what << ": centre " << describe(centre);
        EXPECT_TRUE(isBlue(pixel(img, 2, 2))) << c.what << ": corner " << describe(pixel(img, 2, 2));
        // What cannot be drawn is said once, not every frame.
        EXPECT_EQ(log.count("missing.json"), std::string(c.shape).find("missing") != std::string::npos ? 1 : 0) << c.what;
    }
}

namespace {

// Looking steeply down at a floor; a roof high above covers the half where x < 0 and stays out
// of the picture. A pixel of the floor under the roof and one in the open.
// The floor under the roof's shadow and a lit spot beside it, as drawn now.
std::pair<Rgb, Rgb> shadedAndLit(Client* client, World& w) {
    Picture img = client->capture(w, 320, 180);
    // Holds the matrix of the capture just made, so it has to be read after it. Projecting with it
    // spares the test fixed pixel positions that would go wrong whenever the camera is moved.
    const Mat4& vp = client->scene().lastViewProjection();
    auto screenOf = [&](Vec3 p) {
        Vec3 c = vp.transformPoint(p);
        // The fourth clip coordinate, worked out by hand because the division by it is still to be
        // done. The matrix is indexed column first, so m[3][3] is the constant term.
        float wv = vp.m[0][3] * p.x + vp.m[1][3] * p.y + vp.m[2][3] * p.z + vp.m[3][3];
        // Maps -1..1 to pixels, with y turned over because row 0 is the top: 0, 0 lands on pixel
        // 160, 90. A value of exactly 1 in x would give 320, one past the edge, which the clamp
        // brings back to 319.
        return std::pair<int, int>{std::clamp(int((c.x / wv * 0.5f + 0.5f) * 320), 0, 319),
                                   std::clamp(int((0.5f - c.y / wv * 0.5f) * 180), 0, 179)};
    };
    // The roof ends at x = 0 and is 10 up, and the slanting sun shifts its shadow's edge sideways
    // by about 10 * sin 30 / tan 50 = 4.2. Points at -9 and 6 stay clear of that edge on either
    // side.
    auto [sx, sy] = screenOf({-9, 0, 4});
    auto [lx, ly] = screenOf({6, 0, 4});
    return {pixel(img, sx, sy), pixel(img, lx, ly)};
}

// Builds the whole scene in w and measures it once, so call it once for a World and use
// shadedAndLit for later readings. A light that should count must be in w beforehand, because the
// capture happens here.
std::pair<Rgb, Rgb> roofOverFloor(Client* client, World& w, bool staticRoof) {
    addCamera(w, {0, 8, -6}, {50, 0, 0}, {0, 0, 1, 1});
    addShape(w, "plane", {0, 0, 0}, {6, 1, 6}, {0.8f, 0.8f, 0.8f, 1}).isStatic = true;
    addShape(w, "box", {-15, 10, 0}, {30, 0.5f, 60}, {0.5f, 0.5f, 0.5f, 1}).isStatic = staticRoof;
    return shadedAndLit(client, w);
}

}  // namespace

TEST(SceneRenderer, AShadowedFloorIsDarkerThanALitOne) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    // What stands still and what moves are drawn into the sun's map apart: both cast.
    for (bool staticRoof : {false, true}) {
        World w;
        auto [shaded, lit] = roofOverFloor(client, w, staticRoof);
        // Shade must be under eight tenths of the lit value, in whole numbers: with 300 lit, 239
        // passes and 240 does not.
        EXPECT_LT(brightness(shaded) * 10, brightness(lit) * 8)
            << (staticRoof ? "static" : "moving") << " roof: shaded " << describe(shaded) << ", lit " << describe(lit);
        // Shade is not black: the sky's light still reaches it.
        EXPECT_GT(brightness(shaded), 60);
    }
}

// Guards against shadows kept from earlier frames. The first reading proves that there was a
// shadow to lose, without which the last check would mean nothing.
TEST(SceneRenderer, AMovingCastersShadowGoesWithIt) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    auto [shaded, lit] = roofOverFloor(client, w, false);
    ASSERT_LT(brightness(shaded) * 10, brightness(lit) * 8) << describe(shaded) << " " << describe(lit);
    // Moved a little, then out of the way: where it stood is lit again, with no trace of the
    // shadows it cast the frames before.
    GameObject* roof = w.find("box");
    ASSERT_NE(roof, nullptr);
    roof->transform().setPosition({-14, 10, 0});
    // The picture is not needed, but the frame is: it has the shadow drawn at an in-between place
    // that the next frame must also forget.
    client->capture(w, 320, 180);
    // Thirty wide and centred on 60, the roof now covers x from 30 to 90, too far off for its
    // shadow to reach either measured point.
    roof->transform().setPosition({60, 10, 0});
    auto [was, still] = shadedAndLit(client, w);
    // Both points lie on one flat floor with the same material, so without a shadow they should
    // match; 6 out of a possible 765 leaves room for rounding.
    EXPECT_NEAR(brightness(was), brightness(still), 6) << describe(was) << " " << describe(still);
}

// A caster culled by the camera's view alone would lose its shadow here, although the shadow falls
// where the camera looks.
TEST(SceneRenderer, AMoverOutOfViewStillShadesTheFloorInView) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    addCamera(w, {0, 3, -6}, {27, 0, 0}, {0, 0, 1, 1});
    addShape(w, "plane", {0, 0, 0}, {6, 1, 6}, {0.8f, 0.8f, 0.8f, 1}).isStatic = true;
    // High above and behind the camera, toward the built-in sun from a floor spot in view.
    const Vec3 spot{0, 0, 2}, light = Quat::euler(50, -30, 0).forward();
    // Going back along the light from the spot puts the box on the ray that would have lit it, 12
    // * sin 50 = about 9.2 up. The box is 2 wide, so the comparison point 3 to the side stays in
    // the sun.
    addShape(w, "box", spot - light * 12, {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f, 1});
    Picture img = client->capture(w, 320, 180);
    const Mat4& vp = client->scene().lastViewProjection();
    auto at = [&](Vec3 p) {
        Vec3 c = vp.transformPoint(p);
        float wv = vp.m[0][3] * p.x + vp.m[1][3] * p.y + vp.m[2][3] * p.z + vp.m[3][3];
        return pixel(img, std::clamp(int((c.x / wv * 0.5f + 0.5f) * 320), 0, 319), std::clamp(int((0.5f - c.y / wv * 0.5f) * 180), 0, 179));
    };
    const Rgb shaded = at(spot), lit = at({-3, 0, 2});
    EXPECT_LT(brightness(shaded) * 10, brightness(lit) * 8) << describe(shaded) << " " << describe(lit);
}

// The inset clears to green and the main camera to blue, so each pixel tells which camera drew it.
TEST(SceneRenderer, APictureInPictureCameraDrawsWhereItsRectangleSays) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
    // Her camera: top right corner, a quarter of the width and height, on top.
    Camera& pip = addCamera(w, {0, 0, -20}, {0, 0, 0}, {0, 1, 0, 1});
    pip.depth = 1;
    // Position and size as fractions of the picture, measured from the bottom left. At 400 by 200
    // this is columns 280 to 380 and rows 10 to 60 counted from the top.
    pip.rect = {0.7f, 0.7f, 0.25f, 0.25f};
    // A red box that only the main camera's view would miss: the inset shows it in its middle.
    addShape(w, "box", {0, 0, -16}, {1, 1, 1}, {1, 0, 0, 1});
    Picture img = client->capture(w, 400, 200);
    // Takes the height from the bottom, as the rectangle does, and turns it over for the picture,
    // whose rows run from the top.
    auto at = [&](float fx, float fyFromBottom) { return pixel(img, int(fx * 400), int((1 - fyFromBottom) * 200)); };
    auto green = [](Rgb c) { return c.g > 245 && c.r < 10 && c.b < 10; };
    EXPECT_TRUE(green(at(0.72f, 0.93f))) << describe(at(0.72f, 0.93f));
    EXPECT_TRUE(green(at(0.93f, 0.72f))) << describe(at(0.93f, 0.72f));
    EXPECT_TRUE(isRed(at(0.825f, 0.825f))) << describe(at(0.825f, 0.825f));
    // Outside the rectangle the main camera's picture stays.
    for (auto [fx, fy] : {std::pair{0.68f, 0.8f}, {0.97f, 0.8f}, {0.8f, 0.68f}, {0.8f, 0.97f}, {0.5f, 0.5f}})
        EXPECT_TRUE(isBlue(at(fx, fy))) << fx << ", " << fy << ": " << describe(at(fx, fy));
}

TEST(SceneRenderer, TheHigherDepthCameraCoversTheScreen) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    // Created first on purpose for the check: if cameras were simply drawn in order of creation,
    // the blue one would cover this one.
    Camera& high = addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 1});
    high.depth = 2;
    addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}).depth = 1;
    Rgb c = pixel(client->capture(w, 64, 64), 32, 32);
    EXPECT_EQ(c.g, 255) << describe(c);
    // With this camera gone the lower one has to take over, which shows that it was covered and
    // not broken.
    high.gameObject().setActive(false);
    c = pixel(client->capture(w, 64, 64), 32, 32);
    EXPECT_EQ(c.b, 255) << "with the higher camera off: " << describe(c);
}

// The view is kept for one scene and must not pass to another, hence the inner block: the first
// World is gone before the second is drawn.
TEST(SceneRenderer, WithoutACameraTheLastViewOfTheSceneStays) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    {
        World w;
        Camera& cam = addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        addShape(w, "box", {0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
        ASSERT_TRUE(isRed(pixel(client->capture(w, 160, 90), 80, 45)));
        // The player's camera goes with the player (a capture hands them to a double).
        cam.gameObject().setActive(false);
        Picture img = client->capture(w, 160, 90);
        EXPECT_TRUE(isRed(pixel(img, 80, 45))) << describe(pixel(img, 80, 45));
        EXPECT_TRUE(isBlue(pixel(img, 2, 2))) << describe(pixel(img, 2, 2));
    }
    // Another scene without a camera shows nothing of the last one.
    World other;
    addShape(other, "box", {0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
    Rgb c = pixel(client->capture(other, 160, 90), 80, 45);
    // Black, neither the red box nor the blue clear colour: with no camera so far, this World has
    // no view to fall back on.
    EXPECT_EQ(brightness(c), 0) << describe(c);
}

TEST(SceneRenderer, TheSkyTurnsWithItsMaterialsRotation) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    addCamera(w, {0, 0, 0}, {-35, 0, 0}, {0, 0, 1, 1}).clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>();
    sky->shader = "skybox";
    RenderSettings::setSkybox(sky);
    auto picture = [&](float degrees) {
        // The material is changed after it was set as the skybox, so the pictures differ only if
        // the renderer reads the value anew at each capture.
        sky->setFloat("_Rotation", degrees);
        return client->capture(w, 160, 90);
    };
    // The repeat at 0 shows that two equal captures match byte for byte, so the later differences
    // come from the rotation.
    Picture a = picture(0), again = picture(0), turned = picture(90), back = picture(360);
    RenderSettings::setSkybox(nullptr);
    auto difference = [](const Picture& x, const Picture& y) {
        long d = 0;
        for (size_t i = 0; i < x.rgba.size(); ++i) d += std::abs(int(x.rgba[i]) - int(y.rgba[i]));
        return d;
    };
    EXPECT_EQ(difference(a, again), 0);
    // The clouds move across the picture; a whole turn brings them back.
    EXPECT_GT(difference(a, turned), long(a.rgba.size()));
    // A picture has 160 * 90 * 4 = 57600 bytes. The quarter turn must differ by more than one
    // level a byte on average, the whole turn by less than 1152 in total, which allows for
    // rounding in the angle.
    EXPECT_LT(difference(a, back), long(a.rgba.size()) / 50);
}

TEST(SceneRenderer, APanoramaSkyShowsItsTopAboveAndItsBottomBelow) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    ph::test::TempContent content;
    std::filesystem::create_directories(content.dir() + "/textures");
    const int w = 16, h = 8;
    // Filled with 255 so that alpha is already opaque; the loop writes the colour channels alone.
    std::vector<uint8_t> px(size_t(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t((y * w + x) * 4)];
            p[0] = y < h / 2 ? 255 : 0;  // the top half of the picture red, the bottom half green
            p[1] = y < h / 2 ? 0 : 255;
            p[2] = 0;
        }
    ASSERT_TRUE(stbi_write_png((content.dir() + "/textures/pano.png").c_str(), w, h, 4, px.data(), w * 4));
    auto sky = std::make_shared<Material>();
    // No shader is named here, unlike in the rotation test: the texture by itself has to be enough
    // to get a panorama.
    sky->setTexture("_MainTex", "textures/pano.png");
    RenderSettings::setSkybox(sky);
    // A negative pitch looks up. At 60 degrees the centre pixel is well away from the horizon,
    // where red and green meet.
    for (float pitch : {-60.0f, 60.0f}) {  // up, then down
        World world;
        addCamera(world, {0, 0, 0}, {pitch, 0, 0}, {0, 0, 1, 1}).clearFlags = CameraClearFlags::Skybox;
        Rgb c = pixel(client->capture(world, 64, 64), 32, 32);
        if (pitch < 0) EXPECT_TRUE(c.r > 200 && c.g < 60) << "up: " << describe(c);
        else EXPECT_TRUE(c.g > 200 && c.r < 60) << "down: " << describe(c);
    }
    // Must be undone before the test ends, or a later scene that clears to the skybox would show
    // this picture.
    RenderSettings::setSkybox(nullptr);
}

namespace {

Light& addLight(World& w, LightType type, Vec3 position, Vec3 euler, float intensity, float range = 10) {
    GameObject& o = w.createObject("Light");
    o.transform().setPosition(position);
    o.transform().setRotation(Quat::euler(euler));
    Light& l = o.addComponent<Light>();
    l.type = type;
    l.intensity = intensity;
    l.range = range;
    return l;
}

// Looking straight down at a grey floor with no light from the sky.
World& darkFloor(World& w, bool isStatic = false) {
    addCamera(w, {0, 6, 0}, {90, 0, 0}, {0, 0, 0, 1});
    addShape(w, "plane", {0, 0, 0}, {2, 1, 2}, {0.8f, 0.8f, 0.8f, 1}).isStatic = isStatic;
    RenderSettings& rs = w.createObject("Settings").addComponent<RenderSettings>();
    // With no ambient light and a black clear colour, any brightness comes from the lights a test
    // adds, so a reading of exactly 0 can be demanded.
    rs.ambientSkyColor = rs.ambientGroundColor = Color::black();
    return w;
}

}  // namespace

TEST(SceneRenderer, TheSceneSunLightsFromWhereItPoints) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    auto floorBrightness = [&](Vec3 sunEuler) {
        World w;
        darkFloor(w);
        addLight(w, LightType::Directional, {0, 10, 0}, sunEuler, 1);
        return brightness(pixel(client->capture(w, 64, 64), 32, 32));
    };
    // Straight down, nearly level, and straight up from below. Diffuse light goes with the sine of
    // the height, so 10 degrees gives about 0.17 of the overhead value, well under half. The zero
    // from below also shows that the built-in sun does not shine beside the scene's own.
    int overhead = floorBrightness({90, 0, 0}), low = floorBrightness({10, 0, 0}), below = floorBrightness({-90, 0, 0});
    EXPECT_GT(overhead, 450);
    EXPECT_LT(low, overhead / 2);
    EXPECT_EQ(below, 0) << "a sun under the floor leaves it dark";
}

TEST(SceneRenderer, ASceneSunCastsShadowsWhenItsLightSaysSo) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    for (bool shadows : {true, false}) {
        World w;
        // Where the default sun stands, so only the flag differs.
        addLight(w, LightType::Directional, {0, 10, 0}, {50, -30, 0}, 1).shadows = shadows;
        // The light is already in the World, since this call draws the picture that is measured.
        auto [shaded, lit] = roofOverFloor(client, w, true);
        if (shadows) EXPECT_LT(brightness(shaded) * 10, brightness(lit) * 8) << describe(shaded) << " " << describe(lit);
        else EXPECT_NEAR(brightness(shaded), brightness(lit), 6) << describe(shaded) << " " << describe(lit);
    }
}

TEST(SceneRenderer, MergedGeometryIsCulledInPartsYetAllOfItInViewShows) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    Camera& camera = addCamera(w, {5, 14, -4}, {60, 0, 0}, {0, 0, 1, 1});
    // No shadows: every triangle counted is one the camera's pass drew.
    addLight(w, LightType::Directional, {0, 10, 0}, {50, -30, 0}, 1).shadows = false;
    // Sixteen boxes spread over one merged cell of the plan.
    std::vector<Vec3> boxes;
    // Spaced 2.5 apart, the boxes lie within 0 to 10 both ways and leave gaps of 1.5, so a view
    // along one row can miss its neighbours.
    for (float x : {1.25f, 3.75f, 6.25f, 8.75f})
        for (float z : {1.25f, 3.75f, 6.25f, 8.75f}) {
            boxes.push_back({x, 0.5f, z});
            addShape(w, "box", boxes.back(), {1, 1, 1}, {1, 0, 0, 1}).isStatic = true;
        }
    Picture img = client->capture(w, 320, 180);
    // Read before the second capture replaces it. This is the count with the sixteen boxes in
    // view, the measure for the narrow view.
    const int all = int(client->context().stats().triangles);
    const Mat4& vp = client->scene().lastViewProjection();
    for (Vec3 p : boxes) {
        Vec3 c = vp.transformPoint(p);
        float wv = vp.m[0][3] * p.x + vp.m[1][3] * p.y + vp.m[2][3] * p.z + vp.m[3][3];
        int sx = int((c.x / wv * 0.5f + 0.5f) * 320), sy = int((0.5f - c.y / wv * 0.5f) * 180);
        // Stops the test rather than clamping: a box outside the picture would make both the
        // colour check and the full count meaningless.
        ASSERT_TRUE(sx >= 0 && sx < 320 && sy >= 0 && sy < 180) << p.x << "," << p.z;
        EXPECT_TRUE(isRed(pixel(img, sx, sy))) << "box at " << p.x << "," << p.z << ": " << describe(pixel(img, sx, sy));
    }
    // Through a narrow lens along one row of the cell, only that row's four boxes are drawn.
    camera.gameObject().transform().setPosition({1.25f, 0.5f, -3});
    camera.gameObject().transform().setRotation(Quat::identity());
    // The far box's centre is 11.75 away, where this lens reaches less than 1 to the side, while
    // the next row begins 2 away.
    camera.fov = 5;
    client->capture(w, 320, 180);
    // Four boxes of sixteen are a quarter: at 12 triangles a box, 48 * 4 = 192 just equals the
    // full count. Drawing the merged cell whole would give four times too much.
    EXPECT_LE(client->context().stats().triangles * 4, all);
}

TEST(SceneRenderer, ALampLightsWhatIsNearItAndCanBeSwitchedOff) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    // A merged floor and a moving one: each draw takes the lamps that reach it.
    for (bool isStatic : {false, true}) {
        World w;
        darkFloor(w, isStatic);
        // A sun of intensity 0 still takes the place of the built-in one, which would otherwise
        // light the floor and spoil the zeros below.
        addLight(w, LightType::Directional, {0, 10, 0}, {90, 0, 0}, 0);  // night
        Light& lamp = addLight(w, LightType::Point, {-3, 1, 0}, {0, 0, 0}, 1.5f, 4);
        lamp.color = {1, 0.9f, 0.6f, 1};
        Picture lit = client->capture(w, 160, 160);
        // The camera sees x -3.5..3.5 over 160 pixels: the lamp stands over pixel 11.
        int underLamp = brightness(pixel(lit, 11, 80)), farSide = brightness(pixel(lit, 140, 80));
        EXPECT_GT(underLamp, 300) << isStatic << ": " << describe(pixel(lit, 11, 80));
        // Pixel 140 shows x of about 2.6, more than 5 from the lamp and so beyond its range of 4;
        // it must get nothing at all, not merely less.
        EXPECT_EQ(farSide, 0) << isStatic << ": " << describe(pixel(lit, 140, 80));
        lamp.setEnabled(false);
        // The floor was already drawn with the lamp on, so a list of lamps kept from that frame
        // would show up here.
        EXPECT_EQ(brightness(pixel(client->capture(w, 160, 160), 11, 80)), 0) << isStatic;
    }
}

TEST(SceneRenderer, ASpriteShowsItsPictureFromBothSides) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    ph::test::TempContent content;
    std::filesystem::create_directories(content.dir() + "/sprites");
    std::vector<uint8_t> red(16 * 16 * 4);
    // Sets red and alpha; green and blue keep the zeros the vector starts with.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    ASSERT_TRUE(stbi_write_png((content.dir() + "/sprites/red.png").c_str(), 16, 16, 4, red.data(), 16 * 4));
    // At 180 degrees the sprite has its back to the camera and would vanish if back faces were
    // culled.
    for (float yaw : {0.0f, 180.0f}) {
        World w;
        addCamera(w, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
        GameObject& o = w.createObject("Marker");
        o.transform().setPosition({0, 0, 2});
        o.transform().setRotation(Quat::euler(0, yaw, 0));
        SpriteRenderer& s = o.addComponent<SpriteRenderer>();
        s.sprite = SpriteRef("sprites/red.png");
        s.pixelsPerUnit = 16;  // one metre across
        Picture img = client->capture(w, 160, 90);
        EXPECT_TRUE(pixel(img, 80, 45).r > 240 && pixel(img, 80, 45).b < 15) << yaw << ": " << describe(pixel(img, 80, 45));
        EXPECT_TRUE(isBlue(pixel(img, 10, 45)));
    }
}

TEST(SceneRenderer, ParticlesDrawWhileTheSystemPlays) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    addCamera(w, {0, 1, -4}, {0, 0, 0}, {0, 0, 1, 1});
    GameObject& o = w.createObject("Sparks");
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.rate = 50;
    ps.startSize = 0.3f;
    ps.color = ps.endColor = {1, 1, 1, 1};
    // Half a second of world time, enough for about 25 particles at 50 a second. They must exist
    // before the first capture is counted.
    for (int i = 0; i < 30; ++i) w.tick(1.0 / 60.0);
    // Counts pixels with strong red. The blue background has none and the particles are white from
    // start to end, so the count is theirs alone.
    auto lit = [&] {
        Picture img = client->capture(w, 160, 90);
        int n = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x) n += pixel(img, x, y).r > 128;
        return n;
    };
    EXPECT_GT(lit(), 20);
    ps.stop();
    // Stopping ends the supply and clearing removes those still in the air. No tick follows, so
    // nothing else could have made them disappear by the next capture.
    ps.clear();
    EXPECT_EQ(lit(), 0);
}
