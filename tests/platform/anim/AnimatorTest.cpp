/*
 * Checks how an Animator plays controllers described in JSON: layers of states, transitions on
 * parameters, timed events, curves and state behaviours. Most tests build a document, let the
 * fixture write it to a content file and attach it to an object, then set parameters, run frames
 * of 1/60 s and read back states, parameters or child transforms. Parameter changes act on the
 * next frame, so a tick must come between setting one and checking its effect. Small registered
 * helper types record what the animator calls. One test without the fixture feeds broken documents
 * straight to the parser, and another plays a single clip with the Animation component.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// Counts the enters and exits of the state it sits on, like the punishment states do.
class CountingStateBehaviour : public StateMachineBehaviour {
public:
    // Static because the test has no handle to the instance that the controller creates from its
    // file. SetUp puts enters and exits back to 0 before each test.
    static inline int enters = 0;
    static inline int exits = 0;
    static inline int lastLayer = -1;
    // Filled from the state's entry in the controller file. A negative value leaves the
    // "Punishment" parameter alone.
    int setsPunishment = -1;
    void onStateEnter(Animator& a, int layer) override {
        ++enters;
        lastLayer = layer;
        if (setsPunishment >= 0) a.setInteger("Punishment", setsPunishment);
    }
    void onStateExit(Animator&, int) override { ++exits; }
};

// Gives its animator another body on entry, as a spawner swapping controllers would.
class SwappingStateBehaviour : public StateMachineBehaviour {
public:
    // Path of the controller to change to. A test sets it before firing the trigger that leads
    // into the state.
    static inline std::string swapTo;
    // Replaces the controller while the animator is still working through the entered state's
    // behaviours, which is the situation the swap test is about.
    void onStateEnter(Animator& a, int) override { a.setController(AssetRef<AnimatorController>(swapTo)); }
};

// Receives animation events, like the player-damage sequences do.
class EventReceiver : public Behaviour {
public:
    // Shared by both operations below, so a test that uses both has to expect the sum.
    int hits = 0;
    float lastArg = 0;
    void Hit() { ++hits; }
    void HitWith(float v) {
        ++hits;
        lastArg = v;
    }
};

}  // namespace

// The quoted name is the one a controller file uses as "type". It differs from the C++ name.
PH_REGISTER_TYPE(CountingStateBehaviour, "TestCountingStateBehaviour", ph::StateMachineBehaviour) {
    t.field("setsPunishment", &CountingStateBehaviour::setsPunishment);
}
PH_REGISTER_TYPE(SwappingStateBehaviour, "TestSwappingStateBehaviour", ph::StateMachineBehaviour) {}
PH_REGISTER_TYPE(EventReceiver, "TestEventReceiver", ph::Behaviour) {
    // The names registered here are what an event's "call" refers to.
    t.op("Hit", &EventReceiver::Hit);
    t.op("HitWith", &EventReceiver::HitWith);
}

namespace {

// Tests depend on the kinds as well as the names: "Open" must stay a bool for the checks that
// reject a float write or a curve on it, and "PushValue" must stay a float so that curves can
// drive it.
json params() {
    return json::array({{{"name", "Punish"}, {"type", "bool"}},
                        {{"name", "Punishment"}, {"type", "int"}},
                        {{"name", "PushValue"}, {"type", "float"}, {"default", 0.0}},
                        {{"name", "Pick"}, {"type", "trigger"}},
                        {{"name", "Open"}, {"type", "bool"}}});
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountingStateBehaviour::enters = CountingStateBehaviour::exits = 0;
    }
    // Every call writes a new file, c0.json, c1.json and so on, so two documents in one test never
    // share a path and the asset cache cannot hand back an earlier one. The receiver sits on the
    // same object as the animator, where events look for it, and the receiver member follows the
    // newest object.
    Animator& make(const json& controllerDoc, GameObject** objOut = nullptr) {
        std::string path = content.write("controllers/c" + std::to_string(n++) + ".json", controllerDoc);
        GameObject& o = w.createObject("Dreda");
        receiver = &o.addComponent<EventReceiver>();
        Animator& a = o.addComponent<Animator>();
        a.setController(AssetRef<AnimatorController>(path));
        if (objOut) *objOut = &o;
        return a;
    }
    void run(double seconds) { test::runFor(w, seconds, 1.0 / 60); }
    // Declared before the world and so destroyed after it: the files are still there while the
    // world is taken down.
    ph::test::TempContent content;
    World w;
    test::LogCapture capture;
    EventReceiver* receiver = nullptr;
    int n = 0;
};

}  // namespace

TEST_F(AnimatorTest, AnyStateBoolEntersTargetOnceAndRunsItsBehaviour) {
    json doc = {{"controller", "Dreda"},
                {"parameters", params()},
                {"layers",
                 {{{"name", "Base"},
                   {"states",
                    {{{"name", "Idle"}, {"loop", true}},
                     {{"name", "Punishing"},
                      {"length", 2},
                      {"behaviours", {{{"type", "TestCountingStateBehaviour"}, {"setsPunishment", 1}}}}}}},
                   {"anyState", {{{"to", "Punishing"}, {"conditions", {{{"param", "Punish"}}}}}}}}}}};
    Animator& a = make(doc);
    run(0.2);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(CountingStateBehaviour::enters, 0);
    a.setBool("Punish", true);
    // The flag stays true for about 60 frames, yet the state is entered once: an any-state
    // transition does not fire again into the state that is already playing. The 2 s length keeps
    // the state from reaching its end during this run.
    run(1.0);
    EXPECT_EQ(a.currentStateName(), "Punishing");
    EXPECT_EQ(CountingStateBehaviour::enters, 1);
    EXPECT_EQ(CountingStateBehaviour::lastLayer, 0);
    EXPECT_EQ(a.getInteger("Punishment"), 1);  // the state behaviour's fields come from the file
    EXPECT_EQ(CountingStateBehaviour::exits, 0);
}

TEST_F(AnimatorTest, PunishmentMovesOnWhileItsFlagStaysSet) {
    // The flag stays true for the rest of the level: the any-state transition must not pull
    // her back out of the punishment animation it led to.
    json doc = json::parse(R"({
      "controller": "Dreda",
      "parameters": [ {"name": "Punish", "type": "bool"}, {"name": "Punishment", "type": "int"} ],
      "layers": [ { "states": [
        { "name": "Idle", "loop": true },
        { "name": "Punishing", "length": 0.2,
          "behaviours": [ {"type": "TestCountingStateBehaviour", "setsPunishment": 1} ],
          "transitions": [ {"to": "Kick", "conditions": [ {"param": "Punishment", "op": "equals", "value": 1} ], "exitTime": 1} ] },
        { "name": "Kick", "length": 2, "loop": true } ],
        "anyState": [ {"to": "Punishing", "conditions": [ {"param": "Punish"} ], "notFrom": ["Kick"]} ] } ] })");
    Animator& a = make(doc);
    // Entering Punishing sets Punishment to 1. After one full pass of 0.2 s the exit time is
    // reached and the condition holds, so Kick follows. Punish is still true then; without
    // "notFrom" the any-state transition would pull her back into Punishing and the enter count
    // would rise above 1.
    a.setBool("Punish", true);
    run(1.0);
    EXPECT_EQ(a.currentStateName(), "Kick");
    EXPECT_EQ(CountingStateBehaviour::enters, 1);
    EXPECT_EQ(CountingStateBehaviour::exits, 1);
    // A misspelt state in the list has to be refused when the file is read, because at run time it
    // would quietly exclude nothing.
    doc["layers"][0]["anyState"][0]["notFrom"] = {"Kik"};
    std::vector<std::string> errors;
    EXPECT_FALSE(AnimatorController::parse(doc, "d.json", errors));
    EXPECT_EQ(errors.front(), "d.json:/layers/0/anyState/0/notFrom/0: unknown state \"Kik\"");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    json doc = {{"controller", "Seller"},
                {"parameters", params()},
                {"layers",
                 {{{"states",
                    {{{"name", "Idle"}, {"loop", true}, {"transitions", {{{"to", "Pick"}, {"conditions", {{{"param", "Pick"}}}}}}}},
                     {{"name", "Pick"}, {"length", 0.5}, {"transitions", {{{"to", "Idle"}, {"exitTime", 1.0}}}}}}}}}}};
    Animator& a = make(doc);
    // A trigger reads as true through getBool until a transition takes it, and one tick is enough
    // for that here.
    a.setTrigger("Pick");
    EXPECT_TRUE(a.getBool("Pick"));
    w.tick(1.0 / 60);
    EXPECT_EQ(a.currentStateName(), "Pick");
    EXPECT_FALSE(a.getBool("Pick"));
    // Exit time is measured in passes of the state, not in seconds: 1.0 of a 0.5 s state is
    // reached after 0.5 s, inside these 0.6 s.
    run(0.6);
    EXPECT_EQ(a.currentStateName(), "Idle");  // back after its exit time, and no second pick
    run(0.5);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // An unused trigger stays set until something takes it or it is reset.
    a.setTrigger("Pick");
    // Reset before any frame has run. Had the trigger survived, the 0.5 s Pick state would still
    // be playing after the 0.2 s below.
    a.resetTrigger("Pick");
    run(0.2);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventFiresOncePerPassThroughItsTime) {
    struct Case {
        bool loop;
        double seconds;
        int hits;
    };
    // Looping for 3.1 s, the event at 0.5 s fires at 0.5, 1.5 and 2.5, which is 3 times, and the
    // one at 0 s fires at 0, 1, 2 and 3, so the receiver counts 7. Without a loop each fires once,
    // making 2. After 0.4 s only the event at 0 s has run, making 1.
    for (Case c : {Case{true, 3.1, 3}, Case{false, 3.1, 1}, Case{true, 0.4, 0}}) {
        json doc = {{"controller", "Damage"},
                    {"parameters", params()},
                    {"layers",
                     {{{"states",
                        {{{"name", "Hit"},
                          {"length", 1.0},
                          {"loop", c.loop},
                          {"events", {{{"time", 0.5}, {"call", "Hit"}}, {{"time", 0.0}, {"call", "HitWith"}, {"arg", 2.5}}}}}}}}}}};
        Animator& a = make(doc);
        run(c.seconds);
        // The 0 s event runs at the start of each pass, the 0.5 s one halfway through it.
        int passes = c.loop ? int(c.seconds) + 1 : 1;
        EXPECT_EQ(receiver->hits, c.hits + passes) << "loop " << c.loop << " for " << c.seconds << " s";
        EXPECT_FLOAT_EQ(receiver->lastArg, 2.5f);
        // The cases share one world, so the finished object is switched off before the next one is
        // made.
        a.gameObject().setActive(false);
    }
}

TEST_F(AnimatorTest, LayerWeightsReadBack) {
    json doc = {{"controller", "Player"},
                {"parameters", params()},
                {"layers",
                 {{{"name", "Base"}, {"states", {{{"name", "Idle"}}}}},
                  {{"name", "Carry"}, {"states", {{{"name", "Hold"}}}}},
                  {{"name", "Carry2"}, {"weight", 0.25}, {"states", {{{"name", "Hold"}}}}}}}};
    Animator& a = make(doc);
    EXPECT_FLOAT_EQ(a.getLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 0.0f);  // upper layers start off unless the file says
    EXPECT_FLOAT_EQ(a.getLayerWeight(2), 0.25f);
    a.setLayerWeight(1, 1.0f);
    // Weights are clamped to 1 at the top, as the check below shows.
    a.setLayerWeight(2, 7.0f);
    a.setLayerWeight(9, 1.0f);  // no such layer: a warning
    run(0.1);
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(2), 1.0f);
    // Reading a layer that does not exist gives 0. After the write and this read the log still
    // holds a single warning.
    EXPECT_FLOAT_EQ(a.getLayerWeight(9), 0.0f);
    EXPECT_EQ(capture.count("no layer 9"), 1);
    const TypeInfo* t = a.typeInfo();
    ASSERT_TRUE(t && t->probe);
    // The number after the colon picks the layer. "Hold" is playing although nothing chose it:
    // with no "default" in the file, a layer starts in its only state.
    EXPECT_EQ(t->probe(a, "layer:1"), json(1.0f));
    EXPECT_EQ(t->probe(a, "state:1"), json("Hold"));
}

TEST_F(AnimatorTest, CurveDrivesPushValueWhileItsStatePlays) {
    json doc = {{"controller", "Pusher"},
                {"parameters", params()},
                {"layers",
                 {{{"states",
                    {{{"name", "Stand"}, {"transitions", {{{"to", "Push"}, {"conditions", {{{"param", "Open"}}}}}}}},
                     {{"name", "Push"},
                      {"length", 1.0},
                      {"loop", true},
                      {"curves", {{"PushValue", {{0, 0}, {0.5, 2}, {1, 2}}}}}}}}}}}};
    Animator& a = make(doc);
    run(0.5);
    EXPECT_FLOAT_EQ(a.getFloat("PushValue"), 0.0f);  // no code writes it, and the idle state does not
    a.setBool("Open", true);
    // This tick takes the transition, so the time that follows is spent inside Push.
    w.tick(1.0 / 60);
    run(0.25);
    // The curve climbs from 0 to 2 over the first 0.5 s, so 0.25 s gives 0.25 / 0.5 * 2 = 1. One
    // frame more or less changes that by about 0.07, which the tolerance of 0.1 allows.
    EXPECT_NEAR(a.getFloat("PushValue"), 1.0f, 0.1f);
    run(0.5);
    // About 0.75 s into the state, on the flat stretch between the keys at 0.5 and 1.
    EXPECT_NEAR(a.getFloat("PushValue"), 2.0f, 0.05f);
    const TypeInfo* t = a.typeInfo();
    EXPECT_NEAR(t->probe(a, "param:PushValue")->get<float>(), 2.0f, 0.05f);
    EXPECT_EQ(t->probe(a, "state"), json("Push"));
    // An unknown parameter gives an empty result instead of a made-up 0.
    EXPECT_FALSE(t->probe(a, "param:Nope").has_value());
}

TEST_F(AnimatorTest, DoorTransformCurveSwingsAChildAndHoldsWhileDisabled) {
    json doc = {{"controller", "Door"},
                {"parameters", params()},
                {"layers",
                 {{{"default", "Closed"},
                   {"states",
                    {{{"name", "Closed"},
                      {"transforms", {{{"path", "Frame/Wing"}, {"rotation", {{"y", {{0, 0}}}}}}}},
                      {"transitions", {{{"to", "Open"}, {"conditions", {{{"param", "Open"}, {"op", "true"}}}}}}}},
                     {{"name", "Open"},
                      {"length", 1.0},
                      {"transforms", {{{"path", "Frame/Wing"}, {"rotation", {{"y", {{0, 0}, {1, 90}}}}}}}},
                      {"transitions", {{{"to", "Closed"}, {"conditions", {{{"param", "Open"}, {"op", "false"}}}}}}}}}}}}}};
    GameObject* door = nullptr;
    Animator& a = make(doc, &door);
    // The children are made after the controller was set, so the path "Frame/Wing", which starts
    // at the animator's own object, has to be found later than that.
    GameObject& frame = w.createObject("Frame", &door->transform());
    GameObject& wing = w.createObject("Wing", &frame.transform());
    run(0.3);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 0, 1e-3);
    a.setBool("Open", true);
    run(0.5);
    // The wing turns 90 degrees in 1 s, so it should be near 45 here. The bounds are wide because
    // what matters is that it is part of the way; the exact value is kept for the comparisons
    // below.
    float halfway = wing.transform().localEulerAngles().y;
    EXPECT_GT(halfway, 20);
    EXPECT_LT(halfway, 70);
    a.setEnabled(false);  // a disabled animator holds still
    run(1.0);
    EXPECT_FLOAT_EQ(wing.transform().localEulerAngles().y, halfway);
    w.time().timeScale = 0;  // and so does every animator while the game is paused
    a.setEnabled(true);
    run(1.0);
    EXPECT_FLOAT_EQ(wing.transform().localEulerAngles().y, halfway);
    w.time().timeScale = 1;
    // The swing goes on from where it was held, reaches its last key and stays there, since the
    // state does not loop.
    run(1.0);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 90, 1e-2);
    a.setBool("Open", false);
    // Closed has a single key at 0, so the wing does not swing back over a second: it is already
    // at 0 within 0.1 s.
    run(0.1);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 0, 1e-3);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndNeverCrashes) {
    json doc = {{"controller", "Door"}, {"parameters", params()}, {"layers", {{{"states", {{{"name", "Idle"}}}}}}}};
    Animator& a = make(doc);
    // Three writes and one read of the same unknown name must leave one warning, so code that runs
    // every frame does not flood the log.
    for (int i = 0; i < 3; ++i) a.setBool("Opne", true);
    EXPECT_FALSE(a.getBool("Opne"));
    EXPECT_EQ(capture.count("unknown parameter \"Opne\""), 1);
    EXPECT_FALSE(a.hasParameter("Opne"));
    EXPECT_TRUE(a.hasParameter("Open"));
    a.setFloat("Open", 1.0f);  // wrong kind: a warning, the bool is untouched
    EXPECT_FALSE(a.getBool("Open"));
    EXPECT_EQ(capture.count("of another kind"), 1);

    // Without any controller too.
    GameObject& o = w.createObject("NoController");
    Animator& bare = o.addComponent<Animator>();
    bare.setTrigger("Pick");
    // Without a controller there is no state to name, so the result is an empty string. Running
    // frames in this condition must work too.
    EXPECT_EQ(bare.currentStateName(), "");
    run(0.1);
    EXPECT_EQ(capture.count("(no controller)"), 1);
}

TEST_F(AnimatorTest, OperationsAreCallableFromContent) {
    json doc = {{"controller", "Panel"}, {"parameters", params()}, {"layers", {{{"states", {{{"name", "Idle"}}}}}}}};
    Animator& a = make(doc);
    std::string error;
    // Content calls operations by name with loosely typed values. resolveOp picks the overload
    // that fits the arguments, or returns null and fills in the error.
    const OpInfo* op = resolveOp(*a.typeInfo(), "setBool", {Value("Open"), Value(true)}, &error);
    ASSERT_TRUE(op) << error;
    op->call(a, {Value("Open"), Value(true)});
    EXPECT_TRUE(a.getBool("Open"));
    // Resolved but not called: the point is that an integer layer and a float weight are accepted
    // together.
    op = resolveOp(*a.typeInfo(), "setLayerWeight", {Value(0), Value(0.5f)}, &error);
    ASSERT_TRUE(op) << error;
}

TEST(AnimatorControllerCheck, BadControllersNameTheFileAndPointer) {
    // Builds a new valid document for each case, so one broken value never reaches the next case.
    auto base = [] {
        return json{{"controller", "X"},
                    {"parameters", params()},
                    {"layers",
                     {{{"states",
                        {{{"name", "A"}, {"transitions", {{{"to", "B"}, {"conditions", {{{"param", "Open"}}}}}}}},
                         {{"name", "B"}, {"length", 1}}}}}}}};
    };
    // Pointer says where the value goes, and expect is the start of the first error message: the
    // file, a colon, the place and the reason.
    struct Case {
        std::string pointer;
        json value;
        std::string expect;
    };
    std::vector<Case> cases = {
        {"/layers/0/states/0/transitions/0/conditions/0/param", "Opne", "c.json:/layers/0/states/0/transitions/0/conditions/0/param: unknown parameter \"Opne\""},
        {"/layers/0/states/0/transitions/0/to", "C", "c.json:/layers/0/states/0/transitions/0/to: unknown state \"C\""},
        {"/layers/0/states/0/transitions/0", json{{"conditions", json::array()}, {"exitTime", 1}}, "c.json:/layers/0/states/0/transitions/0: a transition without a target"},
        {"/layers/0/states/1/length", -1, "c.json:/layers/0/states/1/length: a motion's length must be above 0 s"},
        {"/layers/0/states/1/events", json::array({{{"time", 2.0}, {"call", "setBool"}}}), "c.json:/layers/0/states/1/events/0/time: event time"},
        {"/layers/0/states/1/transitions", json::array({{{"to", "A"}, {"exitTime", -0.5}}}), "c.json:/layers/0/states/1/transitions/0/exitTime: an exit time cannot be negative"},
        {"/layers/0/states/1/curves", json{{"PushValue", {{-1, 0}, {1, 1}}}}, "c.json:/layers/0/states/1/curves/PushValue/0: key time"},
        {"/layers/0/states/1/curves", json{{"Open", {{0, 0}}}}, "c.json:/layers/0/states/1/curves/Open: curves drive float parameters"},
        {"/layers/0/states/1/behaviours", json::array({{{"type", "Animator"}}}), "c.json:/layers/0/states/1/behaviours/0/type: \"Animator\" is not a state behaviour"},
        {"/layers/0/default", "Z", "c.json:/layers/0/default: unknown state \"Z\""},
        {"/parameters/0/type", "boolean", "c.json:/parameters/0/type: expected \"bool\""},
    };
    for (auto& c : cases) {
        json doc = base();
        // Indexing with a JSON pointer replaces a value that exists and creates a key that does
        // not. That is how "events", "curves" or "default", which the base document lacks, get in.
        doc[json::json_pointer(c.pointer)] = c.value;
        std::vector<std::string> errors;
        EXPECT_EQ(AnimatorController::parse(doc, "c.json", errors), nullptr) << c.pointer;
        ASSERT_FALSE(errors.empty()) << c.pointer;
        // rfind with position 0 matches only at the start of the text, so this is a prefix test
        // and the message may go on after the expected part.
        EXPECT_EQ(errors.front().rfind(c.expect, 0), 0u) << errors.front();
    }
    std::vector<std::string> errors;
    // The unchanged document must parse without errors; otherwise the cases above could fail for a
    // reason other than the value they put in.
    EXPECT_NE(AnimatorController::parse(base(), "c.json", errors), nullptr);
    EXPECT_TRUE(errors.empty());
    // The kind of asset is recognised from the document's contents, with no file name given.
    ASSERT_TRUE(AssetKinds::detect(base()));
    EXPECT_EQ(AssetKinds::detect(base())->key, "controller");
}

TEST_F(AnimatorTest, LegacyAnimationPlaysItsClipOnce) {
    std::string path = content.write("animations/spin.json",
                                     {{"animation", "Spin"},
                                      {"length", 1.0},
                                      {"transforms", {{{"path", ""}, {"position", {{"y", {{0, 0}, {1, 2}}}}}}}},
                                      {"events", {{{"time", 1.0}, {"call", "Hit"}}}}});
    GameObject& o = w.createObject("Light");
    auto& r = o.addComponent<EventReceiver>();
    Animation& anim = o.addComponent<Animation>();
    anim.clip = AssetRef<AnimationClip>(path);
    anim.play();
    run(0.5);
    // Halfway along a curve from 0 to 2 the height is 1. A frame moves it by 2 / 60, about 0.03,
    // which the tolerance covers.
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 0.05f);
    EXPECT_TRUE(anim.isPlaying());
    run(1.0);
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, 2.0f);
    EXPECT_FALSE(anim.isPlaying());
    // The event lies exactly at the end of the 1 s clip. It must still fire, and just once,
    // although the run goes on for another half second.
    EXPECT_EQ(r.hits, 1);
}

TEST_F(AnimatorTest, ExampleDoorControllerOpensAndClosesItsWing) {
    // Reads the project's own content instead of the fixture's temporary files, so this test also
    // guards the door controller that is kept there.
    ph::setContentRoot(PRANKHOUSE_SOURCE_DIR "/content");
    GameObject& door = w.createObject("Door");
    GameObject& wing = w.createObject("Wing", &door.transform());
    Animator& a = door.addComponent<Animator>();
    // Assigns the field directly instead of calling setController, so the animator has to pick the
    // controller up by itself.
    a.controller = AssetRef<AnimatorController>("controllers/door.json");
    run(0.5);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 0, 1e-3);
    a.setBool("Open", true);
    run(1.0);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 90, 1e-2);
    a.setBool("Open", false);
    run(1.0);
    EXPECT_EQ(a.currentStateName(), "Closed");
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 0, 1e-2);
    // A misspelt parameter would leave a warning in the log, as the test for unknown parameters
    // shows, so none may appear here.
    for (auto& line : capture.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

TEST_F(AnimatorTest, StateBehaviourMaySwapTheControllerUnderItself) {
    json doc = {{"controller", "Swap"},
                {"parameters", params()},
                {"layers",
                 {{{"states",
                    {{{"name", "Idle"}, {"transitions", {{{"to", "Swap"}, {"conditions", {{{"param", "Pick"}}}}}}}},
                     {{"name", "Swap"},
                      {"behaviours", {{{"type", "TestSwappingStateBehaviour"}}, {{"type", "TestCountingStateBehaviour"}}}}}}}}}}};
    // The Swap state has two behaviours. The first replaces the controller while the list is being
    // run, so the second, which counts, belongs to a controller that is no longer in use and must
    // not be called.
    Animator& a = make(doc);
    // First to another controller, then to the very same file (the cache hands back the same asset).
    SwappingStateBehaviour::swapTo = content.write("controllers/other.json",
                                                   {{"controller", "Other"}, {"layers", {{{"states", {{{"name", "Rest"}}}}}}}});
    a.setTrigger("Pick");
    run(0.1);
    EXPECT_EQ(a.currentStateName(), "Rest");
    EXPECT_EQ(CountingStateBehaviour::enters, 0);  // the old controller's walk stopped with the swap
    // c0.json is the file that make wrote first in this test. The state will now swap to the
    // controller that is already playing, so comparing the old and new asset cannot reveal the
    // change. The animator must still start again in Idle and skip the counting behaviour.
    a.setController(AssetRef<AnimatorController>("controllers/c0.json"));
    SwappingStateBehaviour::swapTo = "controllers/c0.json";
    a.setTrigger("Pick");
    run(0.1);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(CountingStateBehaviour::enters, 0);
}

TEST_F(AnimatorTest, UpperLayerBlendsOverTheBaseByItsWeight) {
    // Both layers drive the same arm and the same parameter, the base towards 0 and the upper one
    // towards 80 degrees and 2. Any value in between therefore shows the weight directly.
    json doc = json::parse(R"({
      "controller": "Carry",
      "parameters": [ {"name": "PushValue", "type": "float"} ],
      "layers": [
        { "states": [ { "name": "Walk", "curves": { "PushValue": [[0, 0]] },
                        "transforms": [ {"path": "Arm", "rotation": {"x": [[0, 0]]}} ] } ] },
        { "name": "Carry", "weight": 0, "states": [ { "name": "Hold", "loop": true,
                        "curves": { "PushValue": [[0, 2]] },
                        "transforms": [ {"path": "Arm", "rotation": {"x": [[0, 80]]}} ],
                        "events": [ {"time": 0, "call": "Hit"} ] } ] } ] })");
    GameObject* body = nullptr;
    Animator& a = make(doc, &body);
    GameObject& arm = w.createObject("Arm", &body->transform());
    run(0.5);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 0, 1e-3);
    EXPECT_FLOAT_EQ(a.getFloat("PushValue"), 0);
    EXPECT_EQ(receiver->hits, 0);  // a layer at weight 0 sends no events
    a.setLayerWeight(1, 0.5f);
    run(0.5);
    // At weight 0.5 the arm is at 0 + (80 - 0) * 0.5 = 40 degrees, and the parameter is mixed in
    // the same way: halfway from 0 to 2 is 1.
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 40, 0.01);
    EXPECT_NEAR(a.getFloat("PushValue"), 1, 1e-4);
    a.setLayerWeight(1, 1);
    run(1.1);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 80, 0.01);
    // A lower bound, because the number of passes that began since the weight left 0 is not what
    // is being tested.
    EXPECT_GE(receiver->hits, 1);
}
