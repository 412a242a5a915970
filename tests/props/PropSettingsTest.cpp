/*
 * Holds the props to three things: the content check refuses settings that cannot work, props
 * broken in a live world warn and go idle, and healthy ones spawn, turn or finish as their
 * settings say. The check tests write JSON into a temporary content root and compare error texts;
 * the others tick a World by 1/60 s frames and read captured log lines or the props' own state.
 * The broken props and the spawner are built on an inactive object that is switched on once its
 * fields are set, so they start with the values under test.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/gfx/Renderer.h"
#include "platform/prefs/Prefs.h"
#include "props/ChangeMaterial.h"
#include "props/GifAnimation.h"
#include "props/RandomRotate.h"
#include "props/Rotator.h"
#include "props/SPAWNER.h"
#include "props/TextureChanger.h"
#include "props/Trails.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// Each call overwrites the same scene file, so cases can share one content folder. `write` returns
// a content-relative path, hence the folder is put back in front for `checkFile`. An accepted
// scene gives an empty list.
std::vector<std::string> check(ph::test::TempContent& content, const std::string& objects) {
    std::vector<std::string> errors;
    std::string path = content.write("scenes/props.json", json{{"scene", "Props"}, {"objects", json::parse(objects)}});
    SceneLoader::checkFile(content.dir() + "/" + path, errors);
    return errors;
}

}  // namespace

// Settings that would leave a prop spinning in place or doing nothing are refused when the level
// is checked or loaded, at the value that is wrong.
TEST(PropSettings, TheContentCheckRefusesWhatCannotWork) {
    ph::test::TempContent content;
    content.write("materials/a.json", json{{"material", "A"}});
    content.write("prefabs/street.json", json::parse(R"({"object": {"name": "Street", "components": [
        {"type": "SPAWNER", "characters": [null, null], "randomTime": 2}]}})"));
    // `expected` is a JSON pointer and its message. A field that is present is reported at its own
    // pointer, an absent one at its component with "(unset)", and a prefab override at its key
    // under "set".
    struct Case { const char* name; const char* objects; const char* expected; };
    const Case cases[] = {
        {"a material list with nothing in it", R"([{"components": [{"type": "ChangeMaterial", "material": [], "time": 1}]}])",
         "/objects/0/components/0/material: needs at least one material"},
        {"no material list at all", R"([{"components": [{"type": "ChangeMaterial", "time": 1}]}])",
         "/objects/0/components/0: material (unset): needs at least one material"},
        {"a negative period", R"([{"components": [{"type": "ChangeMaterial", "material": ["materials/a.json"], "time": -1}]}])",
         "/objects/0/components/0/time: must be 0 or more"},
        {"a curve without keys", R"([{"components": [{"type": "Rotator", "curve": [], "speed": 1}]}])",
         "/objects/0/components/0/curve: needs at least one key"},
        {"an animation without pictures", R"([{"components": [{"type": "GifAnimation"}]}])",
         "/objects/0/components/0: animatedImages (unset): needs at least one sprite"},
        {"a spawner that never waits", R"([{"components": [{"type": "SPAWNER", "characters": [null, null], "randomTime": 0}]}])",
         "/objects/0/components/0/randomTime: the first spawn period must be above 0"},
        {"a spawner with one character", R"([{"components": [{"type": "SPAWNER", "characters": [null]}]}])",
         "/objects/0/components/0/characters: needs at least two characters"},
        {"a bad override of a good prefab", R"([{"prefab": "prefabs/street.json", "set": {"SPAWNER.randomTime": -3}}])",
         "/objects/0/set/SPAWNER.randomTime: the first spawn period must be above 0"},
        {"a negative material slot", R"([{"components": [{"type": "TextureChanger", "MaterialIndex": -1}]}])",
         "/objects/0/components/0/MaterialIndex: must be 0 or more"},
    };
    for (auto& c : cases) {
        auto errors = check(content, c.objects);
        // Exactly one error: a case must not set off a second complaint. The assertion also guards
        // the `errors[0]` below.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // The text is searched for, as the temporary folder's name comes before it. With
        // "props.json:" in front, the pointer has to start right after the file name.
        EXPECT_NE(errors[0].find(std::string("props.json:") + c.expected), std::string::npos) << c.name << ": " << errors[0];
    }
    // The good counterparts: the prefab with its own randomTime of 2, a material list with no time
    // given, and a curve of a single key. They fail if the check grows too strict.
    EXPECT_TRUE(check(content, R"([{"prefab": "prefabs/street.json"},
        {"components": [{"type": "ChangeMaterial", "material": ["materials/a.json"]}, {"type": "Rotator", "curve": [[0, 1]]}]}])")
                    .empty());
}

// Set in a running scene (a scenario step, a copy made by code), the same settings make the prop
// stand idle after one warning rather than misbehave.
TEST(PropSettings, AtRunTimeABrokenPropWarnsOnceAndStandsIdle) {
    // Declared before the world so that it is destroyed after it and still captures what is logged
    // while the world goes down.
    ph::test::LogCapture log;
    World w;
    auto& o = w.createObject("Broken");
    o.setActive(false);
    auto& gif = o.addComponent<GifAnimation>();
    auto& fan = o.addComponent<Rotator>();
    fan.speed = 5;
    o.addComponent<MeshRenderer>();
    auto& sign = o.addComponent<ChangeMaterial>();
    // The material list stays empty as well, and that is the field the warning has to name.
    sign.time = 0;
    auto& street = o.addComponent<SPAWNER>();
    // Two settings are wrong here, the zero period and the empty character list; each gets its own
    // warning, counted separately below.
    street.randomTime = 0;
    o.setActive(true);
    // Two seconds of frames: a warning repeated on each update would push the counts below far
    // above 1.
    for (int i = 0; i < 120; ++i) w.tick(1.0 / 60);
    EXPECT_EQ(log.count("GifAnimation on 'Broken': animatedImages:"), 1);
    EXPECT_EQ(log.count("Rotator on 'Broken': curve:"), 1);
    EXPECT_EQ(log.count("SPAWNER on 'Broken': randomTime:"), 1);
    EXPECT_EQ(log.count("SPAWNER on 'Broken': characters:"), 1);
    EXPECT_EQ(log.count("ChangeMaterial on 'Broken': material:"), 1);
    EXPECT_EQ(sign.runningRoutines("ChangeMaterial"), 0);
    EXPECT_EQ(street.liveCopies(), 0);
    // With a speed of 5 but no curve to follow, the fan must not have turned at all.
    EXPECT_LT(angle(o.transform().rotation(), Quat::identity()), 1e-3f);
    (void)gif;
}

namespace {

// A street with one spawner facing 90 degrees about y and a row of inactive characters for it to
// copy. The copies are active, which is how the tests tell them from their originals. `w` comes
// first because `spawner` is created from it during initialisation.
struct Street {
    World w;
    GameObject& spawner = w.createObject("Street");
    SPAWNER* s = nullptr;
    explicit Street(int characters, float deviation = 20) {
        spawner.setActive(false);
        spawner.transform().setPositionAndRotation({0, 0, 0}, Quat::euler(0, 90, 0));
        s = &spawner.addComponent<SPAWNER>();
        for (int i = 0; i < characters; ++i) {
            auto& c = w.createObject("Walker" + std::to_string(i));
            c.setActive(false);
            s->characters.emplace_back(&c);
        }
        s->randomTime = 1;
        s->deviation = deviation;
        // Last, when the characters, period and deviation are all in place.
        spawner.setActive(true);
    }
};

}  // namespace

// Runs 200 s of frames. Each new copy is measured once and then moved far away, while a rise in
// the live count marks the time of a spawn. No copy is destroyed, so the count never falls.
TEST(SPAWNER, SpawnsEveryOneToThreeSecondsFromAllButTheLastCharacterBesideItself) {
    Random::seed(3);
    Street street(5);
    std::vector<double> spawnTimes;
    std::set<std::string> sources;
    std::set<int> intervals;
    int seen = 0;
    for (int frame = 0; frame < 60 * 200; ++frame) {
        street.w.tick(1.0 / 60);
        street.w.forEachObject([&](GameObject& o) {
            // Skips the inactive originals, objects of other names, and copies already measured:
            // those stand at x = 1000, and 1000 squared is far over 100.
            if (!o.activeSelf() || o.name().rfind("Walker", 0) != 0 || o.transform().position().sqrLength() > 100) return;
            // A copy: it stands beside the spawner, at most 1 along its right axis (world -z here),
            // turned at most 20 degrees off its heading.
            EXPECT_LE(std::abs(o.transform().position().z), 1.0f + 1e-4f);
            EXPECT_NEAR(o.transform().position().x, 0, 1e-4);
            EXPECT_LE(angle(o.transform().rotation(), Quat::euler(0, 90, 0)), 20.0f + 1e-3f);
            sources.insert(o.name());
            o.transform().setPosition({1000, 0, 0});  // walked off
        });
        if (street.s->liveCopies() > seen) {
            seen = street.s->liveCopies();
            spawnTimes.push_back(street.w.time().time);
        }
    }
    // Even if every wait were the longest, about 3 s, 200 s would hold some 66 spawns, so 50
    // leaves room and still gives the sets below enough samples.
    ASSERT_GT(spawnTimes.size(), 50u);
    for (size_t i = 1; i < spawnTimes.size(); ++i) {
        // Starts from the second spawn, since the first has no earlier one to measure from.
        const double gap = spawnTimes[i] - spawnTimes[i - 1];
        // Due once the counter has passed 1, 2 or 3 whole seconds: within two frames after.
        const int whole = int(std::floor(gap + 1e-9));
        // 2.5 frames is about 0.042 s: a gap of 2.033 s, two frames late, passes as 2, while 2.05
        // s, three frames late, fails. The 1e-9 above keeps a gap a hair under 2 from being
        // floored to 1.
        EXPECT_TRUE(whole >= 1 && whole <= 3 && gap - whole < 2.5 / 60) << "gap " << gap;
        intervals.insert(whole);
    }
    EXPECT_EQ(intervals, (std::set<int>{1, 2, 3}));
    // Copies keep the name of their original, so the names show the sources. Walker4, the last of
    // the five, must not be among them.
    EXPECT_EQ(sources, (std::set<std::string>{"Walker0", "Walker1", "Walker2", "Walker3"}));
}

// Forces a spawn attempt on each frame to reach the limit quickly. 620 frames against a limit of
// 500 leave well over a hundred attempts that must be refused with a single message.
TEST(SPAWNER, HoldsAtFiveHundredLiveCopiesAndSaysSoOnce) {
    ph::test::LogCapture log;
    Street street(2);
    for (int frame = 0; frame < 620; ++frame) {
        street.s->timeCounter = 100;  // due every frame
        street.w.tick(1.0 / 60);
    }
    EXPECT_EQ(street.s->liveCopies(), SPAWNER::kMaxLiveCopies);
    EXPECT_EQ(log.count("500 of its copies are still alive"), 1);
    // A despawned copy makes room for the next.
    GameObject* one = nullptr;
    // With two characters only the first is ever copied, so an active Walker0 is a copy.
    street.w.forEachObject([&](GameObject& o) {
        if (!one && o.name() == "Walker0" && o.activeSelf()) one = &o;
    });
    ASSERT_NE(one, nullptr);
    street.w.destroy(one);
    street.s->timeCounter = 100;
    street.w.tick(1.0 / 60);  // the copy goes at the end of this frame
    // The destroyed copy still counted when the spawner ran in that frame, so nothing was spawned,
    // and its removal left 499. The next due frame fills the gap.
    EXPECT_EQ(street.s->liveCopies(), SPAWNER::kMaxLiveCopies - 1);
    street.s->timeCounter = 100;
    street.w.tick(1.0 / 60);
    EXPECT_EQ(street.s->liveCopies(), SPAWNER::kMaxLiveCopies);
    // Being refused again in the frame of the despawn, and being full again now, adds no second
    // message.
    EXPECT_EQ(log.count("500 of its copies are still alive"), 1);
}

TEST(RandomRotate, EachFrameTurnsWithinItsRangeAboutItsOwnUpAndRightAxes) {
    Random::seed(11);
    World w;
    auto& jelly = w.createObject("Jelly");
    jelly.addComponent<RandomRotate>().range = 10;
    float largest = 0;
    for (int i = 0; i < 300; ++i) {
        Quat before = jelly.transform().rotation();
        w.tick(1.0 / 60);
        // The inverse of the old rotation on the left gives the turn as seen from the object's own
        // axes, whatever way it already faces.
        Quat step = before.inverse() * jelly.transform().rotation();
        // A turn about up then right by at most 10 each is a rotation of at most about 14.1 degrees.
        float a = angle(step, Quat::identity());
        largest = std::max(largest, a);
        EXPECT_LE(a, 14.2f);
    }
    // The upper bound alone would also pass for a prop that never moved; this shows that the range
    // is really used.
    EXPECT_GT(largest, 7.0f);
}

TEST(Trails, AChainWithoutMarkersEndsAtOnce) {
    World w;
    auto& chain = w.createObject("Chain");
    auto& t = chain.addComponent<Trails>();
    // One tick is enough for the routine to start, find nothing to do and end.
    w.tick(1.0 / 60);
    EXPECT_EQ(t.runningRoutines("Trails"), 0);
}

// Scene errors name the prop, its object and the field, once, and the prop goes on without it.
TEST(PropSettings, SceneErrorsAreSaidOnceAndSkipped) {
    ph::test::LogCapture log;
    // The level set here and the `deleteAll` at the end then touch only preferences held in
    // memory.
    Prefs::useMemoryBackend();
    // The index the Baloons prop is expected to reject: 5, against an array of two.
    Prefs::setInt("CurentLevel", 5);
    World w;
    std::vector<std::string> errors;
    ph::test::TempContent content;
    content.write("materials/a.json", json{{"material", "A"}});
    content.write("textures/t.png", json("not read in this test: only the path is set"));
    // The load itself must succeed: these mistakes show only once the props run and look at their
    // arrays and targets.
    ASSERT_TRUE(SceneLoader::loadNow(w, std::make_shared<json>(json::parse(R"({"scene": "S", "objects": [
        {"name": "Balloons", "components": [{"type": "Baloons", "Baloon": ["#set0", "#set1"]}]},
        {"id": "set0", "active": false}, {"id": "set1", "active": false},
        {"name": "Wardrobe", "components": [{"type": "SkinnedMeshRenderer", "materials": ["materials/a.json", "materials/a.json"]},
                                            {"type": "TextureChanger", "MaterialIndex": 3}]},
        {"name": "Gif", "components": [{"type": "GifAnimation", "animatedImages": ["textures/t.png"]}]},
        {"name": "Balloon", "components": [{"type": "BaloonLookAt"}]}]})")),
                                     "s.json", errors))
        << errors[0];
    // Half a second: long enough for a repeated error to show, and well short of the 6 s after
    // which BaloonLookAt looks for its target.
    for (int i = 0; i < 30; ++i) w.tick(1.0 / 60);
    w.forEachObject([](GameObject& o) {
        // Gives the changer a texture to apply, which is when it needs the material slot; slot 3
        // does not exist in a list of two.
        if (auto* t = o.getComponent<TextureChanger>()) t->AddTexture(TextureRef("textures/t.png"));
    });
    EXPECT_EQ(log.count("Baloons on 'Balloons': Baloon: index 5 is outside the array (2 entries)"), 1);
    EXPECT_EQ(log.count("TextureChanger on 'Wardrobe': MaterialIndex: index 3 is outside the mesh's materials (2 entries)"), 1);
    EXPECT_EQ(log.count("GifAnimation on 'Gif': animateImageObj: not set"), 1);
    EXPECT_EQ(log.count("BaloonLookAt on 'Balloon': target: not set"), 0);  // not before its 6 s
    Prefs::deleteAll();
}
