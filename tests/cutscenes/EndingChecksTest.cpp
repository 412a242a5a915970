/*
 * Builds small scenes as JSON in memory and checks what `SceneLoader::prepare` reports about a
 * trigger whose events can end the level. Helpers turn calls, timelines and triggers into JSON;
 * the fixture writes the timeline files first, then places the trigger under test among fixed
 * objects and returns the error list. One table drives the test: a row pairs a trigger with a
 * fragment of the expected error, or with null for a scene that must load without errors. No world
 * is created or ticked, so endings are found from the scene data alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/SceneLoader.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

json call(const std::string& target, const std::string& component, const std::string& op, json arg = nullptr) {
    json c = {{"target", target}, {"component", component}, {"call", op}};
    // Only null counts as no argument. `false` and 0 are not null, so `setActive` false and
    // cutscene 0 still reach the scene with their `arg`.
    if (!arg.is_null()) c["arg"] = arg;
    return c;
}

// Puts all `calls` in one signal at second 2, which is also the timeline's duration. An empty list
// gives a timeline that calls nothing.
json timeline(const std::string& name, std::vector<json> calls) {
    return {{"timeline", name}, {"duration", 2},
            {"tracks", json::array({{{"type", "signal"}, {"name", "Flow"}, {"signals", json::array({{{"time", 2}, {"calls", calls}}})}}})}};
}

// A level with a registry of three cutscenes (0 ends nothing, 1 completes the level, 2 hands
// over to 1), a timeline player of its own, an armed hook and two cutscene controllers, and the
// trigger under test.
class EndingChecks : public ::testing::Test {
protected:
    EndingChecks() {
        content.write("timelines/idle.json", timeline("Idle", {}));
        // Calls inside the timeline files find their objects by path, so `/Activities/Level1` and
        // `/Registry` must match the names and nesting that `check` builds. Calls in the scene
        // itself use `#id`.
        content.write("timelines/end.json", timeline("End", {call("/Activities/Level1", "Activity", "ActivityComplete")}));
        content.write("timelines/chain.json", timeline("Chain", {call("/Registry", "TimelineManager", "PlayFromTimelines", 1)}));
    }

    // Returns the errors for a scene holding `tested` as the second component of the object
    // `trigger`, after its collider.
    std::vector<std::string> check(const json& tested, const json& more = json::array()) {
        // Order matters: `trigger` is the seventh object, and the test expects its errors under
        // `/objects/6/components/1`. The treadmill's controller plays cutscene 0, which ends
        // nothing, so an ending reported there must come from the `TeacherRunningOnTreadmill`
        // beside it.
        json objects = {
            {{"id", "registry"}, {"name", "Registry"}, {"components", {{{"type", "TimelineManager"},
                {"Custscens", {"timelines/idle.json", "timelines/end.json", "timelines/chain.json"}}}}}},
            {{"name", "Activities"}, {"children", {{{"id", "act"}, {"name", "Level1"}, {"components", {{{"type", "Activity"}}}}}}}},
            {{"id", "director"}, {"name", "Director"}, {"components", {{{"type", "PlayableDirector"}, {"playableAsset", "timelines/end.json"}}}}},
            {{"id", "hook"}, {"active", false}, {"children", {{{"name", "Ending"}, {"components", {{{"type", "TimelineEvents"},
                {"OnTimelineStart", {call("#registry", "TimelineManager", "PlayFromTimelines", 1)}}}}}}}}},
            {{"id", "controller"}, {"components", {{{"type", "TimelineController"}, {"Cutscene", 1}}}}},
            {{"id", "treadmill"}, {"components", {{{"type", "TimelineController"}, {"Cutscene", 0}},
                                                  {{"type", "TeacherRunningOnTreadmill"}}}}},
            {{"id", "trigger"}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}, tested}}},
        };
        // Extra objects go after the fixed ones, which keeps `trigger` at index 6.
        for (const json& o : more) objects.push_back(o);
        std::vector<std::string> errors;
        SceneLoader::prepare(std::make_shared<json>(json{{"scene", "S"}, {"objects", objects}}), "s.json", errors);
        return errors;
    }

    test::TempContent content;
};

const json kRoutine = json::array({"PATROL", "INVESTIGATE"});

// A trigger of `type` whose event list `field` holds the one call `c`, saying `states` if given.
json trigger(const char* type, const char* field, const json& c, const json& states = nullptr) {
    json t = {{"type", type}, {field, json::array({c})}};
    // An empty array is not null, so it is written as `HerStates: []`, which lets a row tell an
    // empty list from a missing one.
    if (!states.is_null()) t["HerStates"] = states;
    return t;
}

json play(int cutscene) { return call("#registry", "TimelineManager", "PlayFromTimelines", cutscene); }

}  // namespace

// Follows endings through direct calls, delayed lists, cutscenes, hooks and other triggers. For
// example, `play(2)` starts chain.json, whose signal plays cutscene 1, whose signal completes the
// activity; `play(9)` is past the three entries and is expected to be reported as cutscene 2.
TEST_F(EndingChecks, ATriggerThatEndsTheLevelMustSayWhichOfHerStatesItTakes) {
    struct Case {
        const char* name;
        json trigger;
        const char* error;  // part of the one error expected; null: none
    };
    const json complete = call("#act", "Activity", "ActivityComplete");
    const Case cases[] = {
        {"her area completing the activity", trigger("DredaTrigger", "TriggerEvents", complete),
         "DredaTrigger ends the level (its TriggerEvents completes the activity #act)"},
        {"the same, saying her states", trigger("DredaTrigger", "TriggerEvents", complete, kRoutine), nullptr},
        {"an empty list says nothing", trigger("DredaTrigger", "TriggerEvents", complete, json::array()), "DredaTrigger ends the level"},
        {"the delayed list winning through the level flow",
         trigger("DredaTrigger", "WaitEvent", call("#gm", "GameManager", "ActivityCompleted", 1.0)), "its WaitEvent wins the level"},
        {"a cutscene that hands over to the ending", trigger("DredaTrigger", "TriggerEvents", play(2)),
         "plays cutscene 2 (UpdatedHexmasterTreadmillFallingTimeLine), which plays cutscene 1"},
        {"a cutscene past the list plays the last one", trigger("DredaTrigger", "TriggerEvents", play(9)), "plays cutscene 2"},
        {"a cutscene that ends nothing", trigger("DredaTrigger", "TriggerEvents", play(0)), nullptr},
        {"the player's area switching on an ending hook",
         trigger("TriggerEvent", "triggerEvent", call("#hook", "GameObject", "setActive", true)), "switches on Ending, whose OnTimelineStart"},
        {"switching the hook off fires nothing", trigger("TriggerEvent", "triggerEvent", call("#hook", "GameObject", "setActive", false)),
         nullptr},
        {"her car playing a timeline of its own", trigger("TeacherCarTrigger", "TriggerEvent", call("#director", "PlayableDirector", "play")),
         "plays timelines/end.json on Director"},
        {"a cutscene controller's own cutscene", trigger("WaitTrigger", "TriggerEvents", call("#controller", "TimelineController", "Play")),
         "WaitTrigger ends the level"},
        {"the treadmill task falls off once the belt is oiled",
         trigger("SimpleHexmasterTasksIncrement", "PerformTaskEvent", call("#treadmill", "TimelineController", "Play")),
         "SimpleHexmasterTasksIncrement ends the level"},
        {"running another trigger that ends it", trigger("DredaTrigger", "TriggerEvents", call("#other", "DredaTrigger", "InvokeFunction")),
         "runs Other's DredaTrigger, which"},
        {"arming a set piece that says its states is not ending it",
         trigger("DredaTrigger", "TriggerEvents", call("#armed", "GameObject", "setActive", true)), nullptr},
        {"a trigger that runs itself ends nothing by that",
         trigger("DredaTrigger", "TriggerEvents", call("#trigger", "DredaTrigger", "InvokeFunction")), nullptr},
    };
    // `other` and `armed` state `HerStates` themselves; without it they would add errors of their
    // own and break the count of one. Running `other` still makes the tested trigger an ending,
    // while switching on `armed` does not.
    const json more = {
        {{"id", "other"}, {"name", "Other"}, {"components", {trigger("DredaTrigger", "TriggerEvents", complete, kRoutine)}}},
        {{"id", "armed"}, {"active", false}, {"components", {trigger("DredaTrigger", "TriggerEvents", complete, kRoutine)}}},
        {{"id", "gm"}, {"components", {{{"type", "GameManager"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors = check(c.trigger, more);
        if (!c.error) {
            // `errors.front()` is evaluated only when the expectation fails, so an empty list is
            // never read.
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        // Stops the whole test on a wrong count, since the lines below read `errors[0]`; later
        // rows then do not run.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // The error must point at the tested trigger's own `HerStates`, not at the hook, timeline
        // or other trigger through which the level ends.
        EXPECT_NE(errors[0].find("s.json:/objects/6/components/1/HerStates: "), std::string::npos) << errors[0];
    }
}
