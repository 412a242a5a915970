/*
 * Takes the game's own GamePlay scene document, damages a copy of it in one place and expects
 * SceneLoader::prepare to report the damage at its exact JSON pointer. gamePlay parses the scene,
 * a slip lambda edits a fresh copy, and the errors from prepare are then searched for the expected
 * text. Object indexes are looked up in the intact document first, because the expected pointers
 * are built from them. Short lists are also tried under a file name outside the content folder,
 * where they must pass.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Settings.h"

using namespace ph;
using nlohmann::json;

namespace {

const std::string& gamePlayFile() {
    static const std::string f = contentRoot() + "/scenes/GamePlay.json";
    return f;
}

// A failed parse is recorded as a test failure but doesn't stop the test: the caller gets an empty
// object and goes on with that.
json gamePlay() {
    std::vector<std::string> errors;
    auto doc = SceneLoader::parseFile(gamePlayFile(), errors);
    EXPECT_TRUE(doc) << (errors.empty() ? "" : errors.front());
    return doc ? *doc : json::object();
}

// The top-level object with `id`, and its index.
json& byId(json& doc, const std::string& id, size_t* index = nullptr) {
    // On a document without "objects" this inserts a null entry, whose size is 0, so the search
    // falls through to the failure below.
    json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i].value("id", "") == id) {
            if (index) *index = i;
            return objs[i];
        }
    ADD_FAILURE() << "no object " << id;
    // The returned reference has to outlive the call, so a failed lookup hands out a static value.
    // The caller's index keeps what it held before.
    static json none;
    return none;
}

// prepare gets its own copy through the shared pointer, so the caller's document stays as it was.
// The prepared scene is dropped, as the callers look at the errors alone.
std::vector<std::string> check(const json& doc, const std::string& file) {
    std::vector<std::string> errors;
    SceneLoader::prepare(std::make_shared<json>(doc), file, errors);
    return errors;
}

}  // namespace

TEST(LevelChecks, TheGamesGamePlayHasAllTenLevelsAndEveryCutscene) {
    auto errors = check(gamePlay(), gamePlayFile());
    // The streamed text is evaluated when the expectation fails, so front() isn't reached on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(LevelChecks, AShortPerLevelArrayIsALoadErrorAtTheArray) {
    struct Case {
        const char* name;
        std::function<void(json&)> slip;
        std::string pointer;  // of the GameManager / TimelineManager / ActivityManager component
        const char* expect;
    };
    json doc = gamePlay();
    size_t gm = 0, tl = 0, am = 0;
    byId(doc, "gm", &gm);
    byId(doc, "timelines", &tl);
    byId(doc, "activityManager", &am);
    // Pointer to an object's first component: index 3 gives "/objects/3/components/0".
    auto at = [](size_t i) { return "/objects/" + std::to_string(i) + "/components/0"; };
    // Erasing one of ten entries makes the loader count 9 and blame the array, while a null at
    // index 3 keeps the length and is blamed at "/PlayerPosition/3". The last slip shortens the
    // children of "activities", yet the error is expected at the activityManager component that
    // needs them.
    const Case cases[] = {
        {"nine task texts", [](json& d) { byId(d, "gm")["components"][0]["LevelTasks"].erase(9); }, at(gm),
         "/LevelTasks: expected 10 entries (a task text per level), got 9"},
        {"a start point left out", [](json& d) { byId(d, "gm")["components"][0]["PlayerPosition"][3] = nullptr; }, at(gm),
         "/PlayerPosition/3: not set (a start point per level)"},
        {"her movement points of one level missing", [](json& d) { byId(d, "gm")["components"][0]["HexmasterPositions"].erase(0); },
         at(gm), "/HexmasterPositions: expected 10 entries (her movement points per level), got 9"},
        {"a cutscene without its timeline", [](json& d) { byId(d, "timelines")["components"][0]["Custscens"].erase(39); },
         at(tl), "/Custscens: expected 40 entries (a timeline per cutscene value), got 39"},
        {"an activity short", [](json& d) { byId(d, "activities")["children"].erase(9); }, at(am),
         "/Activities: expected 10 activities under #activities (one per level), got 9"},
    };
    for (const Case& c : cases) {
        json d = doc;
        c.slip(d);
        auto errors = check(d, gamePlayFile());
        bool found = false;
        // A substring search over all errors, so the file name in front of the pointer and further
        // errors from the same slip don't matter.
        for (auto& e : errors) found = found || e.find(c.pointer + c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << (errors.empty() ? "no error" : errors.front());
    }
}

TEST(LevelChecks, AGamePlayOutsideTheContentFolderMayHoldFewerLevels) {
    json d = gamePlay();
    byId(d, "gm")["components"][0]["LevelTasks"].erase(9);
    byId(d, "timelines")["components"][0]["Custscens"].erase(39);
    // The cuts are two of those refused above; the file name is what differs.
    auto errors = check(d, "tests/fixtures/one_level.json");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(LevelChecks, AMissingPrefabOrSoundRefusesTheWholeSceneNamingFileAndPointer) {
    json doc = gamePlay();
    size_t gm = 0, levels = 0;
    byId(doc, "gm", &gm);
    // This object is found by its name, which byId can't do, as it compares ids.
    for (size_t i = 0; i < doc["objects"].size(); ++i)
        if (doc["objects"][i].value("name", "") == "Levels") levels = i;
    struct Case {
        const char* name;
        std::function<void(json&)> slip;
        std::string pointer;
        const char* file;
    };
    const Case cases[] = {
        {"a level's prop whose prefab file is gone",
         [&](json& d) { d["objects"][levels]["children"][0]["children"][0]["prefab"] = "prefabs/house/props/gone.json"; },
         "/objects/" + std::to_string(levels) + "/children/0/children/0/prefab", "prefabs/house/props/gone.json"},
        {"a sound file that is not there", [](json& d) { byId(d, "gm")["components"][0]["DoorOpen"] = "sounds/gone.wav"; },
         "/objects/" + std::to_string(gm) + "/components/0/DoorOpen", "sounds/gone.wav"},
    };
    for (const Case& c : cases) {
        json d = doc;
        c.slip(d);
        std::vector<std::string> errors;
        auto prepared = SceneLoader::prepare(std::make_shared<json>(d), gamePlayFile(), errors);
        // An error in the list isn't enough: prepare must also return no scene.
        EXPECT_FALSE(prepared) << c.name << ": the scene was prepared all the same";
        bool found = false;
        // Pointer and missing file have to stand in the same message, so two unrelated errors
        // can't satisfy the case together.
        for (auto& e : errors)
            found = found || (e.find("GamePlay.json:" + c.pointer) != std::string::npos && e.find(c.file) != std::string::npos);
        EXPECT_TRUE(found) << c.name << ": " << (errors.empty() ? "no error" : errors.front());
    }
}
