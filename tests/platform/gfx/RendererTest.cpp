/*
 * Tests the data side of rendering without drawing a pixel: which cameras a frame would use, which
 * material a renderer slot shows, what scene checks refuse, and how particles are born, move and
 * die. Scenes are written as JSON and loaded through SceneLoader, or only checked by it, with
 * small files put in a temporary content folder. The particle tests step a world by hand at 60
 * frames a second, so counts and positions can be worked out beforehand.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Texture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// The 24 bytes of a PNG that the headless loaders read: signature and the IHDR size.
void writePng(const ph::test::TempContent& content, const std::string& path, int w, int h) {
    auto full = std::filesystem::path(content.dir()) / path;
    std::filesystem::create_directories(full.parent_path());
    // Eight signature bytes, the IHDR length 13 and its name fill bytes 0 to 15. The rest start as
    // zero and take the size below.
    unsigned char b[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        // PNG stores sizes with the high byte first: a width of 300 becomes 0, 0, 1, 44 in bytes
        // 16 to 19, and the height follows in 20 to 23.
        b[16 + i] = (uint32_t(w) >> (24 - 8 * i)) & 0xff;
        b[20 + i] = (uint32_t(h) >> (24 - 8 * i)) & 0xff;
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // loader opens it.
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(b), sizeof b);
}

// Only prepares the scene, with no world to load it into, and hands back the errors found. Their
// paths begin with "s.json:/objects/".
std::vector<std::string> checkScene(const json& objects) {
    std::vector<std::string> errors;
    SceneLoader::prepare(std::make_shared<json>(json{{"scene", "S"}, {"objects", objects}}), "s.json", errors);
    return errors;
}

}  // namespace

// What a frame draws, by depth, from the last camera that paints over the whole screen: a corner
// view goes on top of the play view, a full-screen cutscene camera hides both (and so costs
// nothing), a camera that only clears depth draws over what is there, a switched-off or inactive
// one is not drawn.
TEST(Camera, AFrameDrawsFromTheLastCameraThatPaintsOverTheScreen) {
    // objects is a scene's object list in which %1 and %2 stand for the play and corner cameras;
    // drawn is the expected names in drawing order, parted by spaces.
    struct Case {
        const char* objects;
        const char* drawn;
    };
    const char* play = R"({"name": "Play", "components": [{"type": "Camera"}]})";
    // Its rect leaves most of the screen uncovered, so it cannot hide the cameras below it. At
    // depth 0.5 it is drawn after Play even where the scene lists it first.
    const char* corner = R"({"name": "Corner", "components": [{"type": "Camera", "depth": 0.5, "rect": [0.7, 0.6, 0.28, 0.3]}]})";
    const Case cases[] = {
        {"[]", ""},
        {"[%1]", "Play"},
        {"[%2, %1]", "Play Corner"},
        {R"([%1, %2, {"name": "Cutscene", "components": [{"type": "Camera", "depth": 1}]}])", "Cutscene"},
        {R"([%1, %2, {"name": "Overlay", "components": [{"type": "Camera", "depth": 1, "clearFlags": "Depth"}]}])",
         "Play Corner Overlay"},
        {R"([%1, %2, {"name": "Off", "components": [{"type": "Camera", "depth": 1, "enabled": false}]},
             {"name": "Gone", "active": false, "components": [{"type": "Camera", "depth": 1}]}])", "Play Corner"},
    };
    for (const Case& c : cases) {
        std::string objects = c.objects;
        // Swaps each two-character key for its camera until none is left. This ends because
        // neither camera's text contains a key.
        for (auto [key, value] : {std::pair{"%1", play}, std::pair{"%2", corner}})
            for (size_t at; (at = objects.find(key)) != std::string::npos;) objects.replace(at, 2, value);
        SCOPED_TRACE(objects);
        // A fresh world for each case, so no camera is left over from the one before.
        World w;
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::loadNow(w, std::make_shared<json>(json{{"scene", "S"}, {"objects", json::parse(objects)}}),
                                         "s.json", errors));
        std::string drawn;
        for (const Camera* cam : camerasDrawn(w)) drawn += (drawn.empty() ? "" : " ") + cam->gameObject().name();
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(Renderer, SlotsDrawTheSharedAssetUntilTheObjectTakesItsOwnCopy) {
    ph::test::TempContent content;
    content.write("materials/a.json", json{{"material", "A"}});
    // Slot 1 of the wardrobe and the other object both use this asset, which is what lets the test
    // tell a private change from a shared one.
    content.write("materials/b.json", json{{"material", "B"}, {"textures", {{"_MainTex", "textures/old.png"}}}});
    writePng(content, "textures/old.png", 4, 4);
    writePng(content, "textures/new.png", 8, 2);
    World w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::loadNow(w, std::make_shared<json>(json::parse(R"({"scene": "S", "objects": [
        {"id": "wardrobe", "components": [{"type": "SkinnedMeshRenderer", "materials": ["materials/a.json", "materials/b.json"]}]},
        {"id": "other", "components": [{"type": "MeshRenderer", "material": "materials/b.json", "color": [1, 0, 0, 1]}]}]})")),
                                     "s.json", errors))
        << errors[0];
    auto* wardrobe = w.activeScene().findById("wardrobe")->getComponent<Renderer>();
    auto* other = w.activeScene().findById("other")->getComponent<MeshRenderer>();
    ASSERT_EQ(wardrobe->materialCount(), 2u);
    EXPECT_EQ(wardrobe->drawnMaterial(0)->name, "A");
    EXPECT_EQ(other->color, (Color{1, 0, 0, 1}));

    TextureRef fresh("textures/new.png");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->width, 8);
    // Asking for the slot's own material gives this renderer a private copy to change; from then
    // on the slot draws that copy, while sharedMaterial still returns the asset.
    wardrobe->ownMaterial(1)->setMainTexture(fresh.path());
    EXPECT_EQ(wardrobe->drawnMaterial(1)->mainTexture(), "textures/new.png");
    EXPECT_EQ(types().find<Renderer>()->probe(*wardrobe, "texture:1"), json("textures/new.png"));
    // The asset and every other object drawing it keep the old texture.
    EXPECT_EQ(other->drawnMaterial(0)->mainTexture(), "textures/old.png");
    EXPECT_EQ(wardrobe->sharedMaterial(1)->mainTexture(), "textures/old.png");

    // A copy of the object takes a copy of its own material, not the same one.
    auto* copy = w.instantiate(wardrobe->gameObject()).getComponent<Renderer>();
    EXPECT_EQ(copy->drawnMaterial(1)->mainTexture(), "textures/new.png");
    // Changing the instance's material must not reach back into the object it was made from.
    copy->ownMaterial(1)->setMainTexture("");
    EXPECT_EQ(wardrobe->drawnMaterial(1)->mainTexture(), "textures/new.png");

    // A new shared material replaces the slot, own copy and all.
    wardrobe->setSharedMaterial(MaterialRef("materials/a.json"), 1);
    // Without dropping the own copy, the slot would go on drawing new.png and ignore the material
    // just set.
    EXPECT_FALSE(wardrobe->hasOwnMaterial(1));
    EXPECT_EQ(wardrobe->drawnMaterial(1)->name, "A");
    // There are only slots 0 and 1; asking past them gives null, so callers with an unsure index
    // must check.
    EXPECT_EQ(wardrobe->ownMaterial(5), nullptr);
}

TEST(GfxData, ContentNamesLightsSpritesAndRefusesSettingsThatShowNothing) {
    ph::test::TempContent content;
    writePng(content, "sprites/glow.png", 16, 16);
    World w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::loadNow(w, std::make_shared<json>(json::parse(R"({"scene": "S", "objects": [
        {"id": "lamp", "components": [{"type": "Light", "lightType": "Spot", "intensity": 2, "range": 4, "spotAngle": 40},
                                      {"type": "SpriteRenderer", "sprite": "sprites/glow.png", "color": [1, 1, 0, 0.5]}]}]})")),
                                     "s.json", errors))
        << errors[0];
    GameObject* lamp = w.activeScene().findById("lamp");
    EXPECT_EQ(lamp->getComponent<Light>()->type, LightType::Spot);
    EXPECT_EQ(lamp->getComponent<Light>()->range, 4.0f);
    EXPECT_EQ(lamp->getComponent<SpriteRenderer>()->sprite->width, 16);
    EXPECT_EQ(lamp->getComponent<SpriteRenderer>()->color.a, 0.5f);

    // Each scene has exactly one fault, and expected is the start of its message: file, path to
    // the field and, in most cases, the reason.
    struct Case { const char* name; json objects; const char* expected; };
    const Case cases[] = {
        {"no emission", json::parse(R"([{"components": [{"type": "ParticleSystem", "rate": 0}]}])"),
         "s.json:/objects/0/components/0/rate: must be above 0"},
        {"no lifetime", json::parse(R"([{"components": [{"type": "ParticleSystem", "lifetime": -1}]}])"),
         "s.json:/objects/0/components/0/lifetime: must be above 0"},
        {"missing sprite", json::parse(R"([{"components": [{"type": "SpriteRenderer", "sprite": "sprites/none.png"}]}])"),
         "s.json:/objects/0/components/0/sprite: missing sprite file"},
        {"light type", json::parse(R"([{"components": [{"type": "Light", "lightType": "Area"}]}])"),
         "s.json:/objects/0/components/0/lightType:"},
    };
    for (auto& c : cases) {
        auto errors = checkScene(c.objects);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // rfind from position 0 can match only at the very start, so this is a prefix test and any
        // further wording in the message is free to change.
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << c.name << ": " << errors[0];
    }

    // A material's textures are content too.
    std::vector<std::string> materialErrors;
    content.write("materials/m.json", json{{"material", "M"}, {"textures", {{"_MainTex", "textures/gone.png"}}}});
    SceneLoader::checkFile(content.dir() + "/materials/m.json", materialErrors);
    ASSERT_EQ(materialErrors.size(), 1u);
    // The file was named by its full path in the temporary folder, so the test looks for the
    // message anywhere in the text and not at its start.
    EXPECT_NE(materialErrors[0].find("/textures/_MainTex: missing texture file"), std::string::npos) << materialErrors[0];
}

namespace {

// A world with one particle object, left inactive so that a test can change its settings before
// switching it on. Members are initialised in the order declared: the object needs the world, and
// ps is bound to the component that init adds to the object, so that order must stay.
struct Emitter {
    World w;
    GameObject& o = w.createObject("Sparks");
    ParticleSystem& ps;
    Emitter() : ps(init(o)) {}
    static ParticleSystem& init(GameObject& o) {
        o.setActive(false);
        auto& p = o.addComponent<ParticleSystem>();
        // Ten births a second, a life of one second and no spread: each particle flies straight
        // along the object's up axis at 2 units a second, so its place follows from its age.
        p.rate = 10;
        p.lifetime = 1;
        p.spread = 0;
        p.startSpeed = 2;
        return p;
    }
    void run(double seconds) {
        // Rounded, not cut off, so that a product landing just under a whole number does not lose
        // a frame: 0.55 s is 33 ticks.
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) w.tick(1.0 / 60);
    }
};

}  // namespace

TEST(ParticleSystem, EmitsByRateLivesByLifetimeAndStandsStillInAPause) {
    Emitter e;
    e.o.transform().setEulerAngles({0, 0, 90});  // its up axis points along -x
    e.o.setActive(true);
    e.run(0.55);
    // Particles 0..5 were born at 0, 0.1, ... 0.5 s.
    EXPECT_EQ(e.ps.particleCount(), 6);
    std::vector<Particle> ps;
    e.ps.particles(ps);
    ASSERT_EQ(ps.size(), 6u);
    // The oldest particle comes first. Born at 0, it has flown 0.55 s at speed 2, which is 1.1
    // units along -x.
    EXPECT_NEAR(ps[0].position.x, -2 * 0.55, 1e-3);
    EXPECT_NEAR(ps[0].position.y, 0, 1e-3);
    EXPECT_GT(ps[5].color.a, ps[0].color.a);  // the old ones fade out

    // At scale 0 the ticks go on but no particle ages, moves or is born, so the same six stand
    // where they were.
    e.w.time().timeScale = 0;
    e.run(2);
    e.ps.particles(ps);
    EXPECT_EQ(e.ps.particleCount(), 6);
    EXPECT_NEAR(ps[0].position.x, -2 * 0.55, 1e-3);
    e.w.time().timeScale = 1;

    e.run(1.5);  // age 2.05: those born after 1.05 s live
    // The ten were born at 1.1, 1.2 and so on up to 2.0 s.
    EXPECT_EQ(e.ps.particleCount(), 10);
    // Stopping ends the births only. The living play out their second, so the system counts as
    // alive until the 1.1 s below have passed.
    e.ps.stop();
    EXPECT_TRUE(e.ps.isAlive());
    e.run(1.1);
    EXPECT_EQ(e.ps.particleCount(), 0);
    EXPECT_FALSE(e.ps.isAlive());
    e.ps.play();
    // A restart gives birth to its first particle at once, before any tick.
    EXPECT_EQ(e.ps.particleCount(), 1);
    e.ps.clear();
    EXPECT_EQ(e.ps.particleCount(), 0);
    // Clearing removes the particles but does not stop the emission.
    EXPECT_TRUE(e.ps.isEmitting());
}

TEST(ParticleSystem, AOneShotDestroysItsObjectWhenItsLastParticleDies) {
    Emitter e;
    e.ps.looping = false;
    e.ps.duration = 0.5f;
    e.ps.stopAction = ParticleStopAction::Destroy;
    // Turns false once the object is destroyed, which a plain reference could not show. After that
    // e.o and e.ps must not be used, so the last check goes through this alone.
    Ref<GameObject> self(&e.o);
    e.o.setActive(true);
    e.run(1.4);  // emits until 0.5 s, the last particle dies at 1.5 s
    ASSERT_TRUE(self);
    EXPECT_FALSE(e.ps.isEmitting());
    EXPECT_EQ(e.ps.particleCount(), 1);
    // Brings the total to 1.6 s, past the last death at 1.5 s, when the stop action takes the
    // object away.
    e.run(0.2);
    EXPECT_FALSE(self);
}
