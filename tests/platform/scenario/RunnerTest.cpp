/*
 * Feeds JSON scenarios to a ScenarioRunner and judges it by the text it writes and the counts in
 * its result. Scenarios run in this process carry their scene inline and need no files. The last
 * test starts the built program instead, because exit statuses exist only there. Its temp files
 * build on each other: the scenarios name scene files written earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scenario/Runner.h"
#include "tests/support/Program.h"

using namespace ph;
using ph::test::runProgram;
using nlohmann::json;

namespace {

// Each call makes its own runner and stream, so no count or text carries over from one case to the
// next. Pass out to get the counts as well as the text.
std::string runScenario(const json& sc, ScenarioResult* out = nullptr) {
    std::ostringstream s;
    ScenarioRunner r(s);
    ScenarioResult res = r.run(sc, ".", "test.json");
    if (out) *out = res;
    return s.str();
}

const json kScene = json::parse(R"({"scene": "S", "objects": [{"id": "a", "name": "A"}]})");

// The unnamed stream closes at the end of its statement, so the text is written out before another
// process is given the path.
std::string writeTemp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p) << text;
    return p.string();
}

}  // namespace

// Each bad step stands second, behind a valid print at time 0. Steps count from 0, so the messages
// say step 1. The print's output must be missing, which shows that the whole list is checked
// before the first step runs.
TEST(ScenarioRunner, AMalformedStepIsAnErrorNamingItsIndexAndNothingRuns) {
    struct Case { const char* step; const char* message; };
    const Case cases[] = {
        {R"({"at": 1, "do": "clik", "target": "#a"})", "step 1 (clik): unknown step kind \"clik\""},
        {R"({"do": "print", "probe": "time.time"})", "step 1 (print): expected exactly one of \"at\""},
        {R"({"at": -1, "do": "print", "probe": "time.time"})", "\"at\": expected a number of seconds >= 0"},
        {R"({"at": 1, "do": "expect", "probe": "time.time"})", "exactly one of \"equals\", \"near\" or \"contains\""},
        {R"({"at": 1, "do": "expect", "probe": "time.time", "near": 1})", "\"near\" needs \"tol\""},
        {R"({"at": 1, "do": "teleport", "target": "#a", "position": [1, 2]})", "expected \"position\": [x, y, z]"},
        {R"(["not", "an", "object"])", "step 1 (?): expected an object"},
    };
    for (const Case& c : cases) {
        json sc = {{"scene", kScene}, {"steps", json::array({json::parse(R"({"at": 0, "do": "print", "probe": "time.time"})"),
                                                            json::parse(c.step)})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        EXPECT_TRUE(r.malformed) << c.step;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.step << " gave: " << out;
        EXPECT_EQ(out.find("print time.time"), std::string::npos) << "a step ran before the check";
    }
}

// Both expectations at 0 pass, the second because 3.05 is only 0.05 from 3 and the tolerance is
// 0.1. Both at 0.5 fail, yet the run goes on to the print, which counts as neither.
TEST(ScenarioRunner, FailuresAreCountedAndFormattedAndTheSummaryComesLast) {
    json sc = json::parse(R"({"scene": {"scene": "S", "objects": [{"id": "a", "name": "A", "position": [1, 2, 3]}]}, "steps": [
        {"at": 0, "do": "expect", "probe": "#a.position", "equals": [1, 2, 3]},
        {"at": 0, "do": "expect", "probe": "#a.position", "near": [1, 2, 3.05], "tol": 0.1},
        {"at": 0.5, "do": "expect", "probe": "#a.active", "equals": false},
        {"at": 0.5, "do": "expect", "probe": "#nobody.active", "equals": true},
        {"at": 0.5, "do": "print", "probe": "time.time"}]})");
    ScenarioResult r;
    std::string out = runScenario(sc, &r);
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(out.find("t=0.000 ok #a.position = (1, 2, 3)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("t=0.500 FAIL #a.active = true (expected false)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("no object #nobody"), std::string::npos) << out;
    // The time in front has three decimals and the value is trimmed, so the same half second
    // appears as 0.500 and as 0.5.
    EXPECT_NE(out.find("t=0.500 print time.time = 0.5\n"), std::string::npos) << out;
    // The summary with its newline is 19 characters, so nothing may follow it.
    EXPECT_EQ(out.substr(out.size() - 19), "2 passed, 2 failed\n");
}

// Glow is inactive, yet it and Shell below it are found. The last three probes fail on purpose,
// each with its own message: a last part that is neither a child nor a component type, a misspelt
// name further down, and a known type the object does not have.
TEST(ScenarioRunner, AnIdTargetReachesItsComponentsAndTheObjectsBelowItByName) {
    json sc = json::parse(R"({"scene": {"scene": "S", "objects": [{"id": "a", "name": "A", "children": [
            {"name": "Glow", "active": false, "children": [{"name": "Shell", "position": [0, 2, 0],
             "components": [{"type": "BoxCollider"}]}]}]}]}, "steps": [
        {"at": 0, "do": "expect", "probe": "#a/Glow.active", "equals": false},
        {"at": 0, "do": "expect", "probe": "#a/Glow/Shell.position", "equals": [0, 2, 0]},
        {"at": 0, "do": "expect", "probe": "#a/Glow/Shell/BoxCollider.enabled", "equals": true},
        {"at": 0, "do": "expect", "probe": "#a/Glo.active", "equals": false},
        {"at": 0, "do": "expect", "probe": "#a/Glow/Shel.active", "equals": false},
        {"at": 0, "do": "expect", "probe": "#a/Glow/Rigidbody.isKinematic", "equals": false}]})");
    ScenarioResult r;
    std::string out = runScenario(sc, &r);
    EXPECT_EQ(r.passed, 3) << out;
    EXPECT_NE(out.find("unknown component type Glo"), std::string::npos) << out;
    EXPECT_NE(out.find("no object #a/Glow/Shel"), std::string::npos) << out;
    EXPECT_NE(out.find("#a/Glow has no Rigidbody"), std::string::npos) << out;
}

// The walls stand 2 m from the centre and are 0.3 m thick, so they reach 2.15 m out and a length
// of 4.3 m closes the corners. The floor runs to 10 m, so the mark at 6 m is on it but cut off.
// The lamp is 2.4 m above the eye and 0.01 m aside, almost 90 degrees up.
TEST(ScenarioRunner, WalkAndLookFailWithALineThatSaysWhy) {
    // A boy in a closed pen, a mark outside it, and a lamp straight overhead.
    json scene = json::parse(R"({"scene": "Pen", "objects": [
        {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "NavMeshSurface"}, {"type": "BoxCollider", "size": [20, 0.2, 20]}]},
        {"name": "Pen", "components": [{"type": "NavMeshModifier"}], "children": [
            {"position": [0, 1, 2], "components": [{"type": "BoxCollider", "size": [4.3, 2, 0.3]}]},
            {"position": [0, 1, -2], "components": [{"type": "BoxCollider", "size": [4.3, 2, 0.3]}]},
            {"position": [2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 4.3]}]},
            {"position": [-2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 4.3]}]}]},
        {"id": "boy", "name": "Boy", "tag": "Player", "components": [
            {"type": "Rigidbody", "mass": 50, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "FirstPersonController", "camera": "#eye"}, {"type": "UserControl"}],
         "children": [{"id": "eye", "name": "Eye", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]}]},
        {"id": "mark", "name": "Mark", "position": [6, 0, 0]},
        {"id": "lamp", "name": "Lamp", "position": [0.01, 4, 0]}]})");
    struct Case { const char* step; const char* message; };
    // The first walk names no distance, so the 0.50 m in its message is the default. A bad
    // argument, such as a within of 0, also ends as one failed step.
    const Case cases[] = {
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "timeout": 2})",
         "FAIL step 0 (walk): Boy did not reach #mark within 0.50 m in 2.0 s: still"},
        {R"({"at": 0.1, "do": "walk", "target": "#ghost"})", "FAIL step 0 (walk): no object #ghost"},
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "within": 0})", "\"within\" must be a number above 0"},
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "player": "#mark"})", "#mark has no UserControl to steer it"},
        {R"({"at": 0.1, "do": "look", "target": "#lamp"})", "Boy's view ends"},
    };
    for (const Case& c : cases) {
        json sc = {{"scene", scene}, {"steps", json::array({json::parse(c.step)})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        EXPECT_EQ(r.failed, 1) << c.step << " gave: " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.step << " gave: " << out;
    }
    // A failed walk lets the stick go: the boy stands still afterwards.
    json sc = {{"scene", scene}, {"steps", json::parse(R"([
        {"at": 0.1, "do": "walk", "target": "#mark", "timeout": 1},
        {"at": 1.5, "do": "expect", "probe": "#boy/Rigidbody.velocity", "near": [0, 0, 0], "tol": 0.01}])")}};
    ScenarioResult r;
    std::string out = runScenario(sc, &r);
    // The one pass is the velocity check. The walk gives up about 1.1 s in, which leaves the boy
    // 0.4 s to come to rest.
    EXPECT_EQ(r.passed, 1) << out;
}

// Fractions are rounded to four decimals without trailing zeros, and a tiny negative number must
// not show as -0. Arrays of numbers get round brackets, arrays of strings square ones.
TEST(ScenarioRunner, ValuesAreFormattedAsTheOutputPromises) {
    EXPECT_EQ(ScenarioRunner::format(json(true)), "true");
    EXPECT_EQ(ScenarioRunner::format(json(0.5)), "0.5");
    EXPECT_EQ(ScenarioRunner::format(json(1.0 / 3.0)), "0.3333");
    EXPECT_EQ(ScenarioRunner::format(json(-0.00001)), "0");
    EXPECT_EQ(ScenarioRunner::format(json(3)), "3");
    EXPECT_EQ(ScenarioRunner::format(json::array({1.0, 0.0, 2.5})), "(1, 0, 2.5)");
    EXPECT_EQ(ScenarioRunner::format(json(nullptr)), "none");
    EXPECT_EQ(ScenarioRunner::format(json::array({"interstitial", "banner"})), "[interstitial, banner]");
}

// Status 2 means a file did not pass its check, 1 that the scenario ran but an expectation failed.
// The output is cleared between runs, so a match can only come from the latest one.
TEST(Program, CheckAndRunExitWithStatusTwoOnBadFilesAndZeroOnGoodOnes) {
    std::string out;
    std::string bad = writeTemp("prankhouse-bad-scene.json",
                                R"({"scene": "S", "objects": [{"components": [{"type": "DemoTimer", "delay": "soon"}]}]})");
    EXPECT_EQ(runProgram("check " + bad, out), 2);
    EXPECT_NE(out.find(":/objects/0/components/0/delay: expected a number, got \"soon\""), std::string::npos) << out;
    out.clear();
    std::string good = writeTemp("prankhouse-good-scene.json", R"({"scene": "S", "objects": [{"name": "A"}]})");
    EXPECT_EQ(runProgram("check " + good, out), 0) << out;
    out.clear();
    // With no steps, only the scene can go wrong. It is named without a folder because both files
    // lie in the temp folder.
    std::string scenario = writeTemp("prankhouse-bad-scenario.json",
                                     R"({"scene": "prankhouse-bad-scene.json", "steps": []})");
    EXPECT_EQ(runProgram("run " + scenario, out), 2);
    EXPECT_NE(out.find("expected a number"), std::string::npos) << out;
    out.clear();
    std::string failing = writeTemp("prankhouse-failing-scenario.json",
        R"({"scene": "prankhouse-good-scene.json", "steps": [{"at": 0, "do": "expect", "probe": "time.scale", "equals": 2}]})");
    EXPECT_EQ(runProgram("run " + failing, out), 1);
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}
