/*
 * Feeds small JSON scenarios to a ScenarioRunner that writes into a string, then compares the
 * printed lines and the counts in ScenarioResult with what each scenario should give. Most tests
 * go through runScenario, which makes a fresh runner for each scenario; those that need a crash
 * trail, a step source or a frame hook build their own. Exit statuses are checked by starting the
 * real program on files in the temporary folder. Two tests register step kinds of their own first,
 * because a scenario can only name kinds that are already known when its steps are checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Probes.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Runner.h"
#include "tests/support/Program.h"

using namespace ph;
using ph::test::runProgram;
using nlohmann::json;

namespace {

// Returns everything the runner printed; the result is copied out only when the caller passes a
// place for it. The name given here stands in front of the runner's messages about malformed
// steps.
std::string runScenario(const json& sc, ScenarioResult* out = nullptr) {
    std::ostringstream s;
    ScenarioRunner r(s);
    ScenarioResult res = r.run(sc, ".", "test.json");
    if (out) *out = res;
    return s.str();
}

// The smallest scene the step tests need: its one object carries the id that "#a" refers to, so a
// case fails for the fault it is about and not for a missing target.
const json kScene = json::parse(R"({"scene": "S", "objects": [{"id": "a", "name": "A"}]})");

// The stream is a temporary, closed at the end of its statement, so the text is complete on disk
// before a program is started on it. A file of the same name from an earlier run is replaced.
std::string writeTemp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p) << text;
    return p.string();
}

}  // namespace

// The faulty step is placed second, after a valid print at time 0. That is why the messages say
// step 1, and why a missing print line shows that the whole list is checked before its first step
// runs.
TEST(ScenarioRunner, AMalformedStepIsAnErrorNamingItsIndexAndNothingRuns) {
    struct Case { const char* step; const char* message; };
    // The messages are looked for as parts of the output, so each case names just the piece that
    // identifies its fault. A step that is no object has no kind to name and is reported with a
    // question mark.
    const Case cases[] = {
        {R"({"at": 1, "do": "clik", "target": "#a"})", "step 1 (clik): unknown step kind \"clik\""},
        {R"({"do": "print", "probe": "time.time"})", "step 1 (print): expected exactly one of \"at\""},
        {R"({"at": -1, "do": "print", "probe": "time.time"})", "\"at\": expected a number of seconds >= 0"},
        {R"({"at": 1, "do": "expect", "probe": "time.time"})", "exactly one of \"equals\", \"near\" or \"contains\""},
        {R"({"at": 1, "do": "expect", "probe": "time.time", "near": 1})", "\"near\" needs \"tol\""},
        {R"({"at": 1, "do": "teleport", "target": "#a", "position": [1, 2]})", "expected \"position\": [x, y, z]"},
        {R"(["not", "an", "object"])", "step 1 (?): expected an object"},
        {R"({"at": 1, "do": "walk", "to": [1, 2]})", "step 1 (walk): \"to\": expected a point [x, y, z]"},
        {R"({"at": 1, "do": "look", "target": "#a", "optional": "yes"})", "step 1 (look): \"optional\": expected true or false"},
        {R"({"at": 1, "do": "click", "target": "#a", "direct": 1})", "step 1 (click): \"direct\": expected true or false"},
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

TEST(ScenarioRunner, FailuresAreCountedAndFormattedAndTheSummaryComesLast) {
    // The first two expectations pass, the second because 3 and 3.05 differ by less than the
    // tolerance of 0.1. The third finds true instead of false, and the fourth asks for an object
    // that does not exist, which is a failed step and not a malformed file. The print adds to
    // neither count, and it still runs after the two failures.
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
    EXPECT_NE(out.find("t=0.500 print time.time = 0.5\n"), std::string::npos) << out;
    // The summary is 19 characters long with its newline, so comparing the last 19 shows that
    // nothing is printed after it.
    EXPECT_EQ(out.substr(out.size() - 19), "2 passed, 2 failed\n");
}

TEST(ScenarioRunner, AnIdTargetReachesItsComponentsAndTheObjectsBelowItByName) {
    // Glow is inactive on purpose: names below an id must also find objects that are switched off.
    // The parents sit at the origin, so Shell's position reads [0, 2, 0] whether it is taken in
    // the world or relative to its parent.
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
    // The three misses are told apart. Glo fits no child of #a and is reported as an unknown
    // component type, Shel is reported as a missing object with its whole path, and Rigidbody is a
    // known type that Glow does not carry.
    EXPECT_NE(out.find("unknown component type Glo"), std::string::npos) << out;
    EXPECT_NE(out.find("no object #a/Glow/Shel"), std::string::npos) << out;
    EXPECT_NE(out.find("#a/Glow has no Rigidbody"), std::string::npos) << out;
}

// The pen's walls are centred 2 m from the middle and 4.3 m long, so each reaches 2.15 m, the
// outer face of its neighbours, and the corners leave no gap. The corner mark at (1.3, 1.3) is
// inside, about 1.84 m from the boy; the mark at x = 6 is outside and has no path to it. The lamp
// is 0.01 m to the side and 2.4 m above the eye, almost 90 degrees up, which is further than the
// view turns.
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
        {"id": "corner", "name": "Corner", "position": [1.3, 0, 1.3]},
        {"id": "lamp", "name": "Lamp", "position": [0.01, 4, 0]}]})");
    struct Case { const char* step; const char* message; };
    // The 0.50 m in the messages is the distance a walk accepts when its step gives no "within".
    // At that distance the corner is still some 1.34 m of walking away, too far for a timeout of
    // 0.1 s.
    const Case cases[] = {
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "timeout": 2})", "t=0.100 FAIL step 0 (walk): no path from ("},
        {R"({"at": 0.1, "do": "walk", "target": "#corner", "timeout": 0.1})",
         "FAIL step 0 (walk): Boy did not reach #corner within 0.50 m in 0.1 s: still"},
        {R"({"at": 0.1, "do": "walk", "target": "#ghost"})", "FAIL step 0 (walk): no object #ghost"},
        {R"({"at": 0.1, "do": "walk", "to": [6, 0, 0]})", "t=0.100 FAIL step 0 (walk): no path from ("},
        {R"({"at": 0.1, "do": "walk", "to": [1.3, 0, 1.3], "timeout": 0.1})", "did not reach (1.30, 0.00, 1.30) within 0.50 m"},
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "within": 0})", "\"within\" must be a number above 0"},
        {R"({"at": 0.1, "do": "walk", "target": "#mark", "player": "#mark"})", "#mark has no UserControl to steer it"},
        {R"({"at": 0.1, "do": "look", "target": "#lamp"})", "Boy's view ends"},
    };
    // Each scenario holds a single step, so exactly one failure is expected. A missing target, a
    // "within" of 0 or a player that cannot be steered counts as a failure of that step, in the
    // same way as a walk that finds no path.
    for (const Case& c : cases) {
        json sc = {{"scene", scene}, {"steps", json::array({json::parse(c.step)})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        EXPECT_EQ(r.failed, 1) << c.step << " gave: " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.step << " gave: " << out;
    }
    // An optional walk that cannot arrive ends there and says why; one that can, arrives.
    for (const char* step : {R"({"at": 0.1, "do": "walk", "to": [6, 0, 0], "optional": true})",
                             R"({"at": 0.1, "do": "walk", "target": "#corner", "timeout": 0.1, "optional": true})",
                             R"({"at": 0.1, "do": "walk", "to": [1.3, 0, 1.3], "within": 0.3})"}) {
        // json::array is spelled out because a braced list with a single JSON value in it can be
        // read as a copy of that value instead of a list of one.
        json sc = {{"scene", scene}, {"steps", json::array({json::parse(step)})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        EXPECT_EQ(r.failed, 0) << step << " gave: " << out;
        // Only the third step has "within", so its presence marks the walk that should arrive. A
        // new case has to keep to that, or this check expects the wrong outcome for it.
        const bool reaches = json::parse(step).contains("within");
        EXPECT_EQ(out.find("print walk ended short: ") != std::string::npos, !reaches) << step << " gave: " << out;
    }
    // A failed walk lets the stick go: the boy stands still afterwards.
    json sc = {{"scene", scene}, {"steps", json::parse(R"([
        {"at": 0.1, "do": "walk", "target": "#corner", "timeout": 0.3},
        {"at": 1.5, "do": "expect", "probe": "#boy/Rigidbody.velocity", "near": [0, 0, 0], "tol": 0.01}])")}};
    // The walk gives up at about 0.4 s and the velocity is read at 1.5 s, which leaves the boy
    // about a second to come to rest. If the stick stayed pushed, he would still be moving or
    // pressing on.
    ScenarioResult r;
    std::string out = runScenario(sc, &r);
    EXPECT_EQ(r.passed, 1) << out;
}

// Numbers are rounded to four decimals and lose their trailing zeros, so 1/3 gives 0.3333, and
// -0.00001 rounds to a plain 0 without a minus sign. An array of numbers is written as a point in
// round brackets, an array of strings as a list in square ones.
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

// The statuses tell the outcomes apart: 0 for a good file, 1 for a scenario that ran with a failed
// expectation, 2 for a file that could not be used. The output is cleared between runs so that
// each search sees the text of one run.
TEST(Program, CheckAndRunExitWithStatusTwoOnBadFilesAndZeroOnGoodOnes) {
    std::string out;
    std::string bad = writeTemp("prankhouse-bad-scene.json",
                                R"({"scene": "S", "objects": [{"components": [{"type": "DemoTimer", "delay": "soon"}]}]})");
    // The message gives the place of the bad value as a path through the JSON: first object, first
    // component, its delay.
    EXPECT_EQ(runProgram("check " + bad, out), 2);
    EXPECT_NE(out.find(":/objects/0/components/0/delay: expected a number, got \"soon\""), std::string::npos) << out;
    out.clear();
    std::string good = writeTemp("prankhouse-good-scene.json", R"({"scene": "S", "objects": [{"name": "A"}]})");
    EXPECT_EQ(runProgram("check " + good, out), 0) << out;
    out.clear();
    // The scenario names its scene by file name alone, which works because both files lie in the
    // temporary folder. The scenario itself is well formed; the fault in the scene it loads is
    // enough for status 2.
    std::string scenario = writeTemp("prankhouse-bad-scenario.json",
                                     R"({"scene": "prankhouse-bad-scene.json", "steps": []})");
    EXPECT_EQ(runProgram("run " + scenario, out), 2);
    EXPECT_NE(out.find("expected a number"), std::string::npos) << out;
    out.clear();
    // This uses the good scene written above, so the scene has to be written first. The scenario
    // is valid and only its expectation is wrong, hence status 1 and not 2.
    std::string failing = writeTemp("prankhouse-failing-scenario.json",
        R"({"scene": "prankhouse-good-scene.json", "steps": [{"at": 0, "do": "expect", "probe": "time.scale", "equals": 2}]})");
    EXPECT_EQ(runProgram("run " + failing, out), 1);
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}

TEST(ScenarioRunner, AClickIsAFingersTapThatFailsNamingWhatCaughtIt) {
    // Each button sets the bar's fill to its own value; the screen is 1280 x 720, origin at the
    // bottom left, so a widget placed at (x, y) from the centre is tapped at (640 + x, 360 + y).
    auto button = [](const char* id, std::array<int, 2> at, double fill, const char* extra = "") {
        // The extra text is pasted in as raw JSON between the name and the components, so a caller
        // that passes any must end it with a comma. std::to_string writes the fill with six
        // decimals, as 0.100000 for 0.1.
        return json::parse(std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", )" + extra +
                           R"( "components": [{"type": "Rect", "position": [)" + std::to_string(at[0]) + ", " +
                           std::to_string(at[1]) + R"(]}, {"type": "Image"}, {"type": "Button", "onClick": [
                           {"target": "#bar", "component": "Image", "call": "setFillAmount", "arg": )" +
                           std::to_string(fill) + "}]}]}");
    };
    // Order matters twice here. A later sibling lies on top, so the cover has to follow the button
    // it hides; it spans 150 to each side of (0, 200) and reaches no other button's centre. The
    // lines below also pick children by index: 2 is labelled, 5 is faded, 9 is grey.
    json children = json::array({
        json::parse(R"({"id": "bar", "name": "Bar", "components": [{"type": "Rect", "position": [0, -340], "size": [400, 20]},
                        {"type": "Image", "imageType": "Filled", "fillAmount": 1}]})"),
        button("open", {-400, 200}, 0.1),
        button("labelled", {-200, 0}, 0.2),
        button("covered", {0, 200}, 0.3),
        json::parse(R"({"id": "cover", "name": "Cover", "components": [{"type": "Rect", "position": [0, 200], "size": [300, 300]},
                        {"type": "Image"}]})"),
        json::parse(R"({"id": "faded", "name": "Faded", "components": [{"type": "CanvasGroup", "alpha": 0}]})"),
        button("shrunk", {-400, -200}, 0.5, R"("scale": [0, 0, 1],)"),
        button("off", {900, 0}, 0.6),
        button("inactive", {0, -200}, 0.7, R"("active": false,)"),
        button("grey", {400, -200}, 0.8),
    });
    // Anchored from corner to corner with no size of its own, the label fills its button, so the
    // centre of the one is the centre of the other and both are tapped at the same point.
    children[2]["children"] = json::array({json::parse(R"({"id": "label", "name": "Label", "components": [
        {"type": "Rect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Text", "text": "GO"}]})")});
    // The button sits under a group whose alpha is 0, so it is the group, not the button, that
    // keeps the tap away.
    children[5]["children"] = json::array({button("hidden", {400, 200}, 0.4)});
    // Component 2 is the Button, after the Rect and the Image.
    children[9]["components"][2]["interactable"] = false;
    // The canvas's reference size equals the screen's, so widget positions are not scaled and the
    // sums above hold: hidden at (400, 200) is tapped at (1040, 560).
    json scene = {{"scene", "Taps"},
                  {"objects", json::array({{{"id", "canvas"}, {"name", "Canvas"},
                                            {"components", json::array({{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}})},
                                            {"children", children}}})}};
    // The fill is the bar's value after the step. The bar starts at 1 and no button sets 1, so 1
    // means that no button fired, and any other value tells which one did. The failure is null
    // where the step must not fail.
    struct Case { const char* step; double fill; const char* failure; };
    const Case cases[] = {
        {R"({"frame": 0, "do": "click", "target": "#open"})", 0.1, nullptr},
        // A tap on a button's label is a tap on the button.
        {R"({"frame": 0, "do": "click", "target": "#label"})", 0.2, nullptr},
        {R"({"frame": 0, "do": "click", "target": "#covered"})", 1, "#covered is covered by #cover at (640, 560)"},
        {R"({"frame": 0, "do": "click", "target": "#covered", "direct": true})", 0.3, nullptr},
        {R"({"frame": 0, "do": "click", "target": "#hidden"})", 1,
         "#hidden cannot be tapped at (1040, 560): a group above it is invisible to the pointer"},
        {R"({"frame": 0, "do": "click", "target": "#shrunk"})", 1, "#shrunk cannot be tapped at (240, 160): it is scaled to nothing"},
        {R"({"frame": 0, "do": "click", "target": "#off"})", 1, "#off cannot be tapped at (1540, 360): its centre is off the screen"},
        // A button not on offer is not on the screen: the tap does nothing, and is no fault.
        {R"({"frame": 0, "do": "click", "target": "#inactive"})", 1, nullptr},
        // A greyed-out button takes the finger and does nothing, as on a phone.
        {R"({"frame": 0, "do": "click", "target": "#grey"})", 1, nullptr},
        {R"({"frame": 0, "do": "click", "target": "#bar"})", 1, "#bar cannot be tapped at (640, 20): it has no Button"},
    };
    for (const Case& c : cases) {
        // Both steps are set for frame 0, but the expectation waits until the click is done. The
        // time it prints therefore shows how long the click took. The tolerance of 1e-4 covers the
        // rounding of values such as 0.1 in the fill.
        json sc = {{"scene", scene},
                   {"steps", json::array({json::parse(c.step),
                                          {{"frame", 0}, {"do", "expect"}, {"probe", "#bar/Image.fill"}, {"near", c.fill}, {"tol", 1e-4}}})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        EXPECT_EQ(r.failed, c.failure ? 1 : 0) << c.step << " gave: " << out;
        if (c.failure) EXPECT_NE(out.find(c.failure), std::string::npos) << c.step << " gave: " << out;
        // The finger is down one frame and up the next; the direct call takes none.
        const bool direct = json::parse(c.step).value("direct", false);
        // Two frames at 60 a second are 0.033 s. The inactive and the greyed-out button take them
        // as well, although nothing fires; the direct call is over at 0.000.
        if (!c.failure) EXPECT_NE(out.find(direct ? "t=0.000 ok #bar" : "t=0.033 ok #bar"), std::string::npos) << c.step << " gave: " << out;
    }
    // Case 8 is the tap on the grey button, so a case inserted before it moves this index. The
    // step does not fail, and this line in the output is what tells the reader why nothing
    // happened.
    std::string out = runScenario({{"scene", scene}, {"steps", json::array({json::parse(cases[8].step)})}});
    EXPECT_NE(out.find("click on grey does nothing: its Button is not interactable"), std::string::npos) << out;
}

TEST(ScenarioRunner, LogCountsOfErrorsAndWarningsGoByLevelNotWording) {
    // The static makes the registration happen once per process, even when the test is repeated.
    // The comma expression drops what add returns and gives the variable a value to hold.
    static const bool registered = (ScenarioSteps::add("__log", [](StepContext& c) {
                                        const std::string level = c.step["level"].get<std::string>();
                                        const std::string text = c.step["text"].get<std::string>();
                                        if (level == "error") Log::error(text);
                                        else if (level == "warning") Log::warning(text);
                                        else Log::info(text);
                                        return true;
                                    }),
                                    true);
    (void)registered;
    struct Line { const char* level; const char* text; };
    // Neither error line contains the word error, while two information lines do, and one of them
    // also contains warning. Counting by wording would give other numbers than counting by level.
    const Line lines[] = {
        {"error", "cannot create the data folder /x: permission denied"},
        {"error", "disk full"},
        {"warning", "read-only file system; progress kept in memory"},
        {"info", "no error here, and no warning either"},
        {"info", "the error panel opened"},
    };
    json steps = json::array();
    for (const Line& l : lines) steps.push_back({{"frame", 0}, {"do", "__log"}, {"level", l.level}, {"text", l.text}});
    struct Count { const char* probe; int equals; };
    // The words error and warning select a level and give 2 and 1. Other text is searched for in
    // the lines themselves: disk occurs only in "disk full", and "no error" only in the first
    // information line.
    const Count counts[] = {{"log.count:error", 2}, {"log.count:warning", 1}, {"log.count:disk", 1}, {"log.count:no error", 1}};
    // The expectations come after the log steps at the same frame, and steps run in the order of
    // the list, so every line has been logged before it is counted.
    for (const Count& c : counts) steps.push_back({{"frame", 0}, {"do", "expect"}, {"probe", c.probe}, {"equals", c.equals}});
    ScenarioResult r;
    std::string out = runScenario({{"scene", kScene}, {"steps", steps}}, &r);
    EXPECT_EQ(r.failed, 0) << out;
    // Only expectations count as passed; the log steps do not add to the number.
    EXPECT_EQ(r.passed, int(std::size(counts))) << out;
}

TEST(ScenarioRunner, AWalkWhoseSceneGoesAwayFailsNamingTheLoad) {
    // Level 1 in the game's own scene: the boy has the controls from 16 s on. Each call loads a
    // scene a frame into the walk that follows it.
    struct Case { const char* method; const char* failure; };
    // Menu is the one call that goes to another scene, so its message says loaded where the others
    // say reloaded. At 30 frames a second the load comes at about 16.03 s, which is printed as
    // 16.0.
    const Case cases[] = {
        {"Restart", "#boy was destroyed during the walk (scene GamePlay reloaded at 16.0 s)"},
        {"Menu", "#boy was destroyed during the walk (scene MainMenu loaded at 16.0 s)"},
        {"LevelSkip", "#boy was destroyed during the walk (scene GamePlay reloaded at 16.0 s)"},
        {"Next", "#boy was destroyed during the walk (scene GamePlay reloaded at 16.0 s)"},
    };
    for (const Case& c : cases) {
        json sc = {{"scene", "content/scenes/GamePlay.json"},
                   {"prefs", {{"CurrentLevel", 0}, {"UnlockedLevel", 0}, {"CurrentCharacter", 0}}},
                   {"fps", 30},
                   {"steps", json::array({{{"at", 16.0}, {"do", "call"}, {"target", "#gm/GameManager"}, {"method", c.method}},
                                          {{"at", 16.0}, {"do", "walk"}, {"target", "#l1OilSpot"}, {"timeout", 30}}})}};
        ScenarioResult r;
        std::string out = runScenario(sc, &r);
        // The call itself succeeds, so the one failure is the walk's. It ends when the boy is
        // destroyed, without waiting for the 30 s timeout.
        EXPECT_EQ(r.failed, 1) << c.method << " gave: " << out;
        EXPECT_NE(out.find(c.failure), std::string::npos) << c.method << " gave: " << out;
        // The stick is let go: the new scene's player is not steered by a walk that ended.
        EXPECT_EQ(Input::moveAxis(), (Vec2{0, 0})) << c.method;
    }
}

TEST(ScenarioRunner, AFatalSignalLeavesTheFileTheStepAndTheTime) {
    // The step kind is registered before EXPECT_EXIT, because the child process that runs the
    // scenario has to know it as well.
    static const bool registered =
        (ScenarioSteps::add("__abort", [](StepContext&) -> bool { std::abort(); }), true);
    (void)registered;
    json sc = json::parse(R"({"scene": {"scene": "S", "objects": []}, "steps": [
        {"at": 0, "do": "print", "probe": "time.time"},
        {"at": 1.5, "do": "__abort"}]})");
    // The block runs in a child process, so neither the crash nor the installed signal handlers
    // touch the test process. The pattern is matched against the child's standard error, which is
    // why the runner writes to std::cerr. KilledBySignal asks that the signal still ends the
    // process after the report is written; a handler that called exit would not match. The middle
    // of the pattern lets other lines stand between the print and the report.
    EXPECT_EXIT(
        {
            ScenarioRunner::installCrashTrail();
            ScenarioRunner r(std::cerr);
            r.run(sc, ".", "tests/crashing.json");
        },
        testing::KilledBySignal(SIGABRT),
        "t=0.000 print time.time = 0\n(.|\n)*crash: signal 6 \\(ABRT\\) in tests/crashing.json, in step 1 \\(__abort\\), t=1.500 s, game time 1.500 s");
}

TEST(ScenarioRunner, AStepSourceGoesOnWhereTheFileEndsAndAFrameHookCanStopTheRun) {
    // The second step is for frame 2, but the first has already taken the run to frame 5, so it
    // runs at once there. Hence the two equal lines at 0.083 s, which is 5 frames at 60 a second.
    std::vector<json> given = {json::parse(R"({"frame": 5, "do": "print", "probe": "time.frame"})"),
                               json::parse(R"({"frame": 2, "do": "print", "probe": "time.frame"})")};
    size_t asked = 0;
    std::ostringstream s;
    ScenarioRunner r(s);
    r.setStepSource([&](World&, int64_t) -> std::optional<json> {
        ++asked;
        if (asked > given.size()) return std::nullopt;
        return given[asked - 1];
    });
    ScenarioResult res = r.run({{"scene", kScene}, {"steps", json::parse(R"([{"frame": 1, "do": "print", "probe": "time.frame"}])")}},
                               ".", "test.json");
    // Two calls bring a step and the third brings none. After that answer the source is not asked
    // again and the run ends.
    EXPECT_EQ(asked, 3u);
    EXPECT_FALSE(res.malformed);
    // In order, each at its frame or at once when that has passed.
    EXPECT_NE(s.str().find("print time.frame = 1\n"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("t=0.083 print time.frame = 5\nt=0.083 print time.frame = 5\n"), std::string::npos) << s.str();

    // A step from the source is checked as a file's is.
    std::ostringstream bad;
    ScenarioRunner r2(bad);
    // This source would go on giving steps for ever; the run ends because the first one is
    // malformed. The file has no steps of its own, so the source's first is step 0.
    r2.setStepSource([&](World&, int64_t) -> std::optional<json> { return json::parse(R"({"frame": 1, "do": "nope"})"); });
    EXPECT_TRUE(r2.run({{"scene", kScene}, {"steps", json::array()}}, ".", "test.json").malformed);
    EXPECT_NE(bad.str().find("test.json: step 0 (nope): unknown step kind"), std::string::npos) << bad.str();

    // The hook is asked before each frame and ends the run where it says, inside a step too.
    std::ostringstream hooked;
    ScenarioRunner r3(hooked);
    // The hook turns false at 0.5 s, while the run is still waiting for the print at 2 s. The
    // print must therefore be missing from the output, and the result says that the run was
    // stopped.
    r3.setFrameHook([](World&, double clock) { return clock < 0.5; });
    ScenarioResult h = r3.run({{"scene", kScene}, {"steps", json::parse(R"([{"at": 2, "do": "print", "probe": "time.time"}])")}},
                              ".", "test.json");
    EXPECT_TRUE(h.stopped);
    EXPECT_EQ(hooked.str().find("print time.time"), std::string::npos) << hooked.str();
}
