/*
 * Checks that the scene loader accepts a small, fully wired level and names the place of each slip
 * made in it. For each case wiredLevel parses the same document anew, a lambda changes a value or
 * removes a reference or component, and check returns the errors that prepare collects. The slips
 * and the expected pointers address objects and components by position, so the order in the JSON
 * text matters as much as its content.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"

using namespace ph;
using nlohmann::json;

namespace {

// A level whose push sequence, activators, triggers and count-down are all wired.
json wiredLevel() {
    // Counted from 0, the pusher is object 0, the timer 5, the trigger 6, the friend 7, the
    // environment 8 and the players 9. An object inserted before one of these shifts the indexes
    // in the case table, so new ones belong at the end.
    return json::parse(R"({"scene": "S", "objects": [
      {"id": "pusher", "components": [{"type": "Animator"},
          {"type": "PushController", "Barier": "#barrier", "ParkingTarget": "#parking", "PushButton": "#pushButton",
           "carTrigger": "#carTrigger"}]},
      {"id": "barrier"},
      {"id": "parking"},
      {"id": "pushButton", "components": [{"type": "Rect"}, {"type": "Image"}, {"type": "Button"}]},
      {"id": "carTrigger", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TeacherCarTrigger"}]},
      {"id": "timer", "components": [{"type": "Rect"}, {"type": "RichText"},
                                     {"type": "MyTimer", "timerText": "#timer", "levelTime": 120}]},
      {"id": "trigger", "components": [{"type": "TriggerEvent", "time": 2, "timebool": true}]},
      {"id": "friend", "components": [{"type": "NavMeshAgent"}, {"type": "FollowAi"}, {"type": "AnimTrue"}]},
      {"id": "env", "components": [{"type": "EnvActivator", "Env": "#barrier"}]},
      {"id": "players", "components": [{"type": "PlayerActivation", "Players": ["#barrier", "#parking"]},
                                       {"type": "DummyPlayerActivator", "DummyPlayers": ["#barrier", "#parking"]}]},
      {"id": "floor", "components": [{"type": "NavMeshSurface"}, {"type": "BoxCollider", "size": [20, 0.1, 20]}]}]})");
}

// The name "s.json" is a label that comes back as the prefix of the messages; the document itself
// is handed over in memory.
std::vector<std::string> check(const json& doc) {
    std::vector<std::string> errors;
    SceneLoader::prepare(std::make_shared<json>(doc), "s.json", errors);
    return errors;
}

}  // namespace

// The baseline for the slips: as the untouched level gives no errors, an error in a case below
// comes from its slip.
TEST(SetPieceChecks, AWiredLevelPasses) {
    auto errors = check(wiredLevel());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SetPieceChecks, BadValuesAndWiringSlipsAreLoadErrorsWhereTheyAre) {
    struct Case {
        const char* name;
        std::function<void(json&)> slip;
        const char* expect;
    };
    // The explicit json& return type is needed: a deduced one would return a copy of the component
    // array, and the slips would edit that copy instead of the document.
    auto o = [](json& d, int i) -> json& { return d["objects"][i]["components"]; };
    // 1e300 is a valid double but exceeds the largest float, about 3.4e38, hence the "finite
    // number" error. Erasing a component moves those after it down by one: without the Animator,
    // PushController is at 0 instead of 1, and AnimTrue is at 1 instead of 2 once the agent or
    // FollowAi is gone. A list without its entry 1 is blamed as a whole, while a null entry 0 is
    // blamed at its own index.
    const Case cases[] = {
        {"negative count-down", [&](json& d) { o(d, 5)[2]["levelTime"] = -1; },
         "s.json:/objects/5/components/2/levelTime: expected 0 or more seconds for the count-down, got -1"},
        {"count-down past every float", [&](json& d) { o(d, 5)[2]["levelTime"] = 1e300; },
         "s.json:/objects/5/components/2/levelTime: expected a finite number"},
        {"count-down without its label", [&](json& d) { o(d, 5)[2].erase("timerText"); },
         "s.json:/objects/5/components/2/timerText: not set"},
        {"negative delay", [&](json& d) { o(d, 6)[0]["time"] = -0.5; },
         "s.json:/objects/6/components/0/time: expected 0 or more seconds for the delayed list's wait, got -0.5"},
        {"push without a barrier", [&](json& d) { o(d, 0)[1].erase("Barier"); },
         "s.json:/objects/0/components/1/Barier: not set: there is nothing to push"},
        {"push without its target", [&](json& d) { o(d, 0)[1].erase("ParkingTarget"); },
         "s.json:/objects/0/components/1/ParkingTarget: not set"},
        {"push without its button", [&](json& d) { o(d, 0)[1].erase("PushButton"); },
         "s.json:/objects/0/components/1/PushButton: not set"},
        {"push without the animator", [&](json& d) { o(d, 0).erase(0); },
         "s.json:/objects/0/components/0: PushController needs the pushing character's Animator"},
        {"follower without its agent", [&](json& d) { o(d, 7).erase(0); },
         "s.json:/objects/7/components/1: AnimTrue needs a NavMeshAgent"},
        {"follower without FollowAi", [&](json& d) { o(d, 7).erase(1); },
         "s.json:/objects/7/components/1: AnimTrue needs a FollowAi"},
        {"environment not set", [&](json& d) { o(d, 8)[0].erase("Env"); }, "s.json:/objects/8/components/0/Env: not set"},
        {"no girl", [&](json& d) { o(d, 9)[0]["Players"] = {"#barrier"}; },
         "s.json:/objects/9/components/0/Players: needs an entry for the girl (1)"},
        {"empty boy", [&](json& d) { o(d, 9)[1]["DummyPlayers"] = {nullptr, "#parking"}; },
         "s.json:/objects/9/components/1/DummyPlayers/0: needs an entry for the boy (0)"},
    };
    for (const Case& c : cases) {
        // Parsed afresh, so one case's slip can't show up in the next.
        json doc = wiredLevel();
        c.slip(doc);
        auto errors = check(doc);
        bool found = false;
        // One match is enough, since a slip may lead to more than one error. The expected text
        // includes file and pointer, so the right message at the wrong place fails.
        for (auto& e : errors) found |= e.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << (errors.empty() ? std::string("no error") : errors.front());
    }
}
