/*
 * Writes scene and prefab JSON into a temporary content directory and checks what SceneLoader and
 * SceneManager make of it. The loader tests call SceneLoader directly and read its errors from a
 * vector they own. The manager tests ask for a scene by name, keep the shared operation and tick
 * the World until it is done, because the swap happens in the World's frames and not in the call.
 * Where a test has both, the content directory is declared before the World and so outlives it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Settings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempContent.h"

using namespace ph;

namespace {

// Runs only the prepare step, which takes a path and an error list but no World, so a broken scene
// can be examined without one.
std::vector<std::string> errorsOf(const std::string& sceneText, test::TempContent& dir) {
    std::string path = dir.writeText("scenes/S.json", sceneText);
    std::vector<std::string> errors;
    auto prepared = SceneLoader::prepare(path, errors);
    // Holds in both directions: a null result must come with an error, and an error must come with
    // a null result. A half-built scene returned next to errors fails here, and so does a refusal
    // without a reason.
    EXPECT_EQ(prepared == nullptr, !errors.empty());
    return errors;
}

// Asks for a scene in its first update and waits there until the read is done, as a fast
// machine's worker would have it done before the frame ends.
class AskForNext final : public Behaviour {
public:
    // Doubles as the flag that the scene was already asked for: once it is set, later updates
    // return at once and no second load starts.
    std::shared_ptr<SceneLoadOperation> op;
    void update() override {
        if (op) return;
        op = SceneManager::get().loadSceneAsync("Next");
        // Without this wait the first frame would end with the read done or not done depending on
        // how soon the worker ran, and the test would check a different case from run to run.
        SceneManager::get().finishReading();
    }
};

// Asks for a scene in its first update and goes on.
class AskOnce final : public Behaviour {
public:
    // The reading is left to whatever mode the manager is in, so the test can count the frames
    // between asking, reading and replacing.
    std::shared_ptr<SceneLoadOperation> op;
    void update() override {
        if (!op) op = SceneManager::get().loadSceneAsync("Next");
    }
};

}  // namespace

// Each case breaks a scene in one way and gives a piece of the message it must cause. Most pieces
// start with a colon because the file's path comes before it, followed by the JSON pointer to the
// faulty value. Pointers count from 0: of two objects with id "a", the first keeps it and the
// error points at /objects/1/id.
TEST(SceneLoader, EveryErrorClassNamesTheFileThePointerAndWhatWasExpected) {
    // The name labels a failure, but it also decides something: the text "prefab cycle" is
    // compared below to choose which file must be blamed, so renaming that case changes what is
    // expected.
    struct Case { const char* name; const char* scene; const char* expected; };
    const Case cases[] = {
        {"malformed JSON", R"({"scene": "S", "objects": [ {"name": "A",, } ]})", "malformed JSON at line 1, column"},
        {"unknown type", R"({"scene": "S", "objects": [{"components": [{"type": "NoSuchThing"}]}]})",
         ":/objects/0/components/0/type: unknown component type \"NoSuchThing\""},
        {"unknown field", R"({"scene": "S", "objects": [{"components": [{"type": "TestRecorder", "lable": "x"}]}]})",
         ":/objects/0/components/0/lable: unknown field \"lable\" of TestRecorder"},
        {"wrong kind", R"({"scene": "S", "objects": [{"components": [{"type": "TestRecorder", "label": 3}]}]})",
         ":/objects/0/components/0/label: expected a string, got 3"},
        {"wrong kind bool", R"({"scene": "S", "objects": [{"components": [{"type": "TestRecorder", "deactivateInAwake": "yes"}]}]})",
         "expected a boolean, got \"yes\""},
        {"dangling id", R"({"scene": "S", "objects": [{"components": [{"type": "TestRecorder", "activateInStart": "#ghost"}]}]})",
         ":/objects/0/components/0/activateInStart: dangling reference \"#ghost\""},
        {"duplicate id", R"({"scene": "S", "objects": [{"id": "a"}, {"id": "a"}]})", ":/objects/1/id: duplicate id \"a\""},
        {"prefab cycle", R"({"scene": "S", "objects": [{"prefab": "prefabs/loop.json"}]})", "prefab cycle"},
        {"path outside content", R"({"scene": "S", "objects": [{"prefab": "../etc/passwd"}]})", "paths may not leave content/"},
        {"absolute path", R"({"scene": "S", "objects": [{"prefab": "/etc/passwd"}]})", "absolute paths are not allowed"},
        {"unknown object key", R"({"scene": "S", "objects": [{"nmae": "A"}]})", ":/objects/0/nmae: unknown key"},
        {"unknown tag", R"({"scene": "S", "objects": [{"tag": "NoSuchTag"}]})", ":/objects/0/tag: unknown tag"},
        {"missing objects", R"({"scene": "S"})", ":/objects: expected an array of objects"},
        {"abstract type", R"({"scene": "S", "objects": [{"components": [{"type": "Behaviour"}]}]})", "abstract type"},
        {"bad vector", R"({"scene": "S", "objects": [{"position": [1, "x", 2]}]})", ":/objects/0/position: expected an array of 3 numbers"},
        {"bad override", R"({"scene": "S", "objects": [{"prefab": "prefabs/ok.json", "set": {"TestRecorder.nope": 1}}]})",
         "/objects/0/set/TestRecorder.nope: unknown field \"nope\""},
        {"missing prefab", R"({"scene": "S", "objects": [{"name": "A"}, {"prefab": "prefabs/gone.json"}]})",
         ":/objects/1/prefab: missing prefab file: prefabs/gone.json"},
        {"missing sound", R"({"scene": "S", "objects": [{"components": [{"type": "AudioSource", "clip": "sounds/gone.wav"}]}]})",
         ":/objects/0/components/0/clip: missing clip file: sounds/gone.wav"},
        {"slash in an id", R"({"scene": "S", "objects": [{"id": "a/b"}]})", ":/objects/0/id: an id cannot contain \"/\""},
        {"child under a missing object", R"({"scene": "S", "objects": [{"prefab": "prefabs/ok.json",
             "children": [{"name": "Extra", "under": "Nowhere"}]}]})",
         ":/objects/0/children/0/under: the prefab has no object \"Nowhere\""},
        {"path below an instance that is not there",
         R"({"scene": "S", "objects": [{"prefab": "prefabs/ok.json", "id": "ok"},
             {"components": [{"type": "TestRecorder", "activateInStart": "#ok/Missing"}]}]})",
         ":/objects/1/components/0/activateInStart: dangling reference \"#ok/Missing\""},
    };
    for (const Case& c : cases) {
        test::TempContent dir;
        // This prefab has itself as a child, so expanding it without a check would never end. The
        // other one, ok.json, is sound, so that the cases using it fail only for what the scene
        // adds: a wrong field in "set", a wrong "under" or a wrong path.
        dir.writeText("prefabs/loop.json", R"({"object": {"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]}})");
        dir.writeText("prefabs/ok.json", R"({"object": {"name": "Ok", "components": [{"type": "TestRecorder"}]}})");
        auto errors = errorsOf(c.scene, dir);
        // Leaves the test before errors[0] is read below from an empty list.
        ASSERT_FALSE(errors.empty()) << c.name;
        bool found = false;
        // One mistake may be reported with others, so the expected text may be in any of the
        // errors. The file's name is then asked of the first error alone.
        for (auto& e : errors) found |= e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": got " << errors[0];
        // A cycle is reported where it is: in the prefab that contains itself.
        const char* where = std::string(c.name) == "prefab cycle" ? "prefabs/loop.json" : "scenes/S.json";
        EXPECT_NE(errors[0].find(where), std::string::npos) << c.name << ": " << errors[0];
    }
}

// Covers a prefab inside a prefab, overrides on one instance, and ids that count only within their
// own file: door.json is placed three times, each copy with its own "root" and "wing", and no
// duplicate id is reported.
TEST(SceneLoader, PrefabsNestWithOverridesAndIdsScopedPerFile) {
    test::TempContent dir;
    dir.writeText("prefabs/door.json", R"({"object": {"id": "root", "name": "Door",
        "components": [{"type": "TestRecorder", "label": "door", "activateInStart": "#wing"}],
        "children": [{"id": "wing", "name": "Wing", "active": false, "children": [{"prefab": "prefabs/knob.json"}]}]}})");
    dir.writeText("prefabs/knob.json", R"({"object": {"name": "Knob"}})");
    // The three doors differ on purpose: the kitchen door overrides name, position and label, the
    // front door changes nothing, and the back door gets an extra child. In "#frontDoor/Wing/Knob"
    // the first part is an id of this scene and the rest are object names.
    std::string scene = dir.writeText("scenes/S.json", R"({"scene": "House", "objects": [
        {"prefab": "prefabs/door.json", "id": "kitchenDoor", "name": "KitchenDoor", "position": [3, 0, 1],
         "set": {"TestRecorder.label": "kitchen"}},
        {"prefab": "prefabs/door.json", "id": "frontDoor"},
        {"id": "bell", "components": [{"type": "TestRecorder", "activateInStart": "#frontDoor/Wing/Knob"}]},
        {"prefab": "prefabs/door.json", "id": "backDoor",
         "children": [{"id": "sign", "name": "Sign", "under": "Wing/Knob",
                       "components": [{"type": "TestRecorder", "label": "sign"}]}]}]})");
    World w;
    std::vector<std::string> errors;
    // The message is built only when the load fails, so errors[0] is not touched on success, when
    // the list is empty.
    ASSERT_TRUE(SceneLoader::loadNow(w, scene, errors)) << errors[0];
    GameObject* kitchen = w.activeScene().findById("kitchenDoor");
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->name(), "KitchenDoor");
    EXPECT_NEAR(kitchen->transform().position().x, 3, 1e-6);
    auto* r = kitchen->getComponent<test::Recorder>();
    EXPECT_EQ(r->label, "kitchen");
    // Each instance's reference points into its own copy, and start switched it on.
    GameObject* wing = &kitchen->transform().child(0)->gameObject();
    EXPECT_EQ(r->activateInStart.get(), wing);
    // The prefab declares the wing inactive and no frame has been ticked, so the starts that
    // switched it on ran inside loadNow.
    EXPECT_TRUE(wing->activeSelf());
    EXPECT_EQ(wing->transform().child(0)->gameObject().name(), "Knob");
    // The override on the kitchen door must stay with that instance; the front door still has the
    // label written in the prefab.
    EXPECT_EQ(w.activeScene().findById("frontDoor")->getComponent<test::Recorder>()->label, "door");
    // A scene points below a prefab's copy by the names of its children.
    GameObject* frontKnob = &w.activeScene().findById("frontDoor")->transform().child(0)->child(0)->gameObject();
    EXPECT_EQ(w.activeScene().findById("bell")->getComponent<test::Recorder>()->activateInStart.get(), frontKnob);
    // A child added to a placed prefab may hang below one of its objects.
    GameObject* sign = w.activeScene().findById("sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform().parent()->gameObject().name(), "Knob");
    EXPECT_EQ(sign->getComponent<test::Recorder>()->label, "sign");
    // Each door has a Knob, so the name alone does not tell which one holds the sign. Three steps
    // up, past Knob and Wing, must end at the back door itself.
    EXPECT_EQ(sign->transform().parent()->parent()->parent(), &w.activeScene().findById("backDoor")->transform());
    EXPECT_EQ(w.activeScene().name(), "House");
}

// Loads a good scene and then a bad one into the same World. A failed loadNow returns false and
// leaves the name and the objects of the running scene alone, which needs the whole file to be
// checked before the first change.
TEST(SceneLoader, ABadFileLeavesTheCurrentSceneAsItWas) {
    test::TempContent dir;
    World w;
    std::vector<std::string> errors;
    std::string good = dir.writeText("scenes/good.json", R"({"scene": "Good", "objects": [{"id": "a", "name": "A"}]})");
    ASSERT_TRUE(SceneLoader::loadNow(w, good, errors));
    // The error is in the last object: nothing of the first must appear.
    std::string bad = dir.writeText("scenes/bad.json",
        R"({"scene": "Bad", "objects": [{"name": "First"}, {"components": [{"type": "TestRecorder", "label": false}]}]})");
    EXPECT_FALSE(SceneLoader::loadNow(w, bad, errors));
    EXPECT_EQ(w.activeScene().name(), "Good");
    EXPECT_EQ(w.find("/First"), nullptr);
    EXPECT_NE(w.find("/A"), nullptr);
}

TEST(SceneManager, LoadsOnAWorkerWhileFramesGoOnAndReplacesAtTheEndOfAFrame) {
    test::TempContent dir;
    dir.writeText("scenes/Next.json", R"({"scene": "Next", "objects": [{"name": "N", "components": [{"type": "TestRecorder", "label": "next"}]},
        {"name": "Keep", "dontDestroyOnLoad": true}]})");
    World w;
    auto& old = w.createObject("Old");
    // The plain reference dangles once the scene is replaced. The Ref reads empty instead, so the
    // check after the loop can ask whether the object is gone without touching it.
    Ref<GameObject> oldRef(&old);
    auto op = SceneManager::get().loadSceneAsync("Next");
    EXPECT_FALSE(op->isDone());
    int frames = 0;
    // The limit turns a load that never finishes into a failed assertion below instead of a test
    // that hangs.
    while (!op->isDone() && frames < 1000) {
        EXPECT_LE(op->progress(), 1.0f);
        w.tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // frames of real time
        ++frames;
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(w.activeScene().name(), "Next");
    EXPECT_FALSE(oldRef);
    EXPECT_NE(w.find("/N"), nullptr);
    GameObject* keep = w.find("/Keep");
    ASSERT_NE(keep, nullptr);
    // dontDestroyOnLoad puts the object in the World's persistent scene and not in the one just
    // loaded, which is why the next load does not take it away.
    EXPECT_EQ(keep->scene(), &w.persistentScene());
    // A later load keeps the persistent object.
    auto again = SceneManager::get().loadSceneAsync("Next");
    for (int i = 0; i < 1000 && !again->isDone(); ++i) {
        w.tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(w.persistentScene().find("/Keep"), nullptr);
}

// The first tick asks and has the file read before it ends, yet the old scene must still be there
// afterwards. The second tick ends with the new one.
TEST(SceneManager, ALoadAskedForInAFrameReplacesTheSceneAtTheEndOfTheNextOneHoweverFastTheRead) {
    test::TempContent dir;
    dir.writeText("scenes/Next.json", R"({"scene": "Next", "objects": [{"name": "N"}]})");
    World w;
    auto& asker = w.createObject("Asker").addComponent<AskForNext>();
    w.tick(1.0 / 60);
    ASSERT_TRUE(asker.op);
    EXPECT_FALSE(asker.op->isDone());
    EXPECT_NE(w.activeScene().name(), "Next");
    // The asker is destroyed with the old scene in this frame, so from here on the test looks at
    // the World and no longer at asker.op.
    w.tick(1.0 / 60);
    EXPECT_EQ(w.activeScene().name(), "Next");
}

// Where there are no threads (a web page), the scene is read at the end of the frame after the
// one that asked (so that one draws the loading screen), and it replaces the current scene a
// frame later; a failed read leaves the scene as it was.
TEST(SceneManager, ReadBetweenFramesTheLoadingFrameIsDrawnFirst) {
    test::TempContent dir;
    dir.writeText("scenes/Next.json", R"({"scene": "Next", "objects": [{"name": "N"}]})");
    SceneManager::setReadBetweenFrames(true);
    // The mode is static and would carry over into the tests after this one. A destructor puts it
    // back even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { SceneManager::setReadBetweenFrames(false); }
    } restore;
    World w;
    auto& asker = w.createObject("Asker").addComponent<AskOnce>();
    test::LogCapture log;
    w.tick(1.0 / 60);  // asks in its update; the frame ends with nothing read
    ASSERT_TRUE(asker.op);
    auto op = asker.op;  // the asker goes with the old scene
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // Asked for while "Next" is still pending. Neither load may spoil the other: "Next" has to
    // arrive on its usual frame, and this one has to fail later without undoing it.
    auto missing = SceneManager::get().loadSceneAsync("NoSuchScene");
    w.tick(1.0 / 60);  // read at the end of this one, the old scene still there
    // 0.9 means read but not yet in place; the last tenth comes with the replacement, so progress
    // reaches 1 only when the operation is done.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(w.activeScene().name(), "Next");
    w.tick(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(w.activeScene().name(), "Next");
    EXPECT_NE(w.find("/N"), nullptr);
    // A few frames are enough here because the read is done between frames: no worker has to be
    // given real time, so there is no sleep.
    for (int i = 0; i < 4 && !missing->isDone(); ++i) w.tick(1.0 / 60);
    EXPECT_TRUE(missing->failed());
    EXPECT_EQ(w.activeScene().name(), "Next");
    // Exactly one message, for the missing scene; the load that worked must not leave one.
    EXPECT_EQ(log.count("was not loaded"), 1);
}

// One name has no file and the other tries to climb out of the content directory. Both have to end
// as a finished, failed operation, with the object already in the World untouched.
TEST(SceneManager, AMissingOrUnnamedSceneFailsAndTheGameGoesOn) {
    test::TempContent dir;
    World w;
    test::LogCapture log;
    w.createObject("Stay");
    for (const char* name : {"NoSuchScene", "../../etc/passwd"}) {
        auto op = SceneManager::get().loadSceneAsync(name);
        for (int i = 0; i < 1000 && !op->isDone(); ++i) {
            w.tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op->failed()) << name;
        EXPECT_NE(w.find("/Stay"), nullptr);
    }
    // At least one message for each of the two names; further lines with the same words do no
    // harm.
    EXPECT_GE(log.count("was not loaded"), 2);
}
