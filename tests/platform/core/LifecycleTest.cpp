/*
 * Drives a World frame by frame and checks which callbacks its behaviours get, how often and in
 * what order. Recorder writes "label:callback" into one list shared by the tests, so a test
 * empties that list before the part it compares; ActivationWatcher keeps a list of its own. Time
 * comes only from the seconds handed to tick, so step counts and clock values can be worked out
 * beforehand. The later tests destroy objects and read what is left through Refs, since plain
 * references to destroyed objects dangle.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/content/SceneLoader.h"
#include "tests/support/Recorder.h"

using namespace ph;
using ph::test::events;
using ph::test::Recorder;

namespace {

// Builds a scene from text in memory; "test.json" serves only as its file name. ASSERT_TRUE
// returns from this helper and not from the test, so after a failed load the caller's own checks
// still run.
void load(World& w, const char* text) {
    std::vector<std::string> errors;
    auto doc = std::make_shared<json>(json::parse(text));
    ASSERT_TRUE(SceneLoader::loadNow(w, doc, "test.json", errors)) << (errors.empty() ? "" : errors[0]);
}

// Records activations of its object next to its own enabling.
class ActivationWatcher : public Behaviour {
public:
    std::vector<std::string> seen;
    void awake() override { seen.push_back("awake"); }
    void onObjectActivated() override { seen.push_back("activated"); }
    void onEnable() override { seen.push_back("onEnable"); }
    void onDisable() override { seen.push_back("onDisable"); }
    // Hands over the list and leaves an empty one, so each check sees only what came after the
    // previous one.
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

// The list is copied before it is cleared; holding a reference to it instead would return an empty
// list.
std::vector<std::string> take() {
    auto e = events();
    events().clear();
    return e;
}

}  // namespace

TEST(Lifecycle, SceneLoadRunsAwakeAndEnableInSceneOrderThenStarts) {
    World w;
    events().clear();
    load(w, R"({"scene": "S", "objects": [
        {"id": "a", "name": "A", "components": [{"type": "TestRecorder", "label": "a1"}, {"type": "TestRecorder", "label": "a2"}],
         "children": [{"name": "A1", "components": [{"type": "TestRecorder", "label": "child"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "TestRecorder", "label": "hidden"}]},
        {"name": "B", "components": [{"type": "TestRecorder", "label": "b", "enabled": false}]},
        {"name": "Act", "components": [{"type": "TestRecorder", "label": "act", "deactivateInAwake": true}]}
    ]})");
    // Each behaviour gets awake and onEnable together before the next one's turn, parents before
    // children, and the starts follow in a second pass. "hidden" is missing because its object is
    // inactive. "b" is disabled, so it awakes but is neither enabled nor started. "act" switches
    // its object off in awake and gets nothing more.
    std::vector<std::string> expected = {"a1:awake", "a1:onEnable", "a2:awake", "a2:onEnable", "child:awake",
                                         "child:onEnable", "b:awake", "act:awake", "a1:start", "a2:start", "child:start"};
    EXPECT_EQ(take(), expected);
    w.tick(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a1:update", "a2:update", "child:update"}));
}

TEST(Lifecycle, ActivatingFromStartRunsAwakeEnableAtOnceAndStartBeforeFirstUpdate) {
    World w;
    events().clear();
    load(w, R"({"scene": "S", "objects": [
        {"id": "late", "name": "Late", "active": false, "components": [{"type": "TestRecorder", "label": "late"}],
         "children": [{"name": "LateChild", "components": [{"type": "TestRecorder", "label": "lateChild"}]}]},
        {"name": "Boss", "components": [{"type": "TestRecorder", "label": "boss", "activateInStart": "#late"}]}
    ]})");
    // "late" comes first in the file but is inactive, so boss goes through its callbacks first.
    // Its start activates the subtree, which awakes and enables parent and child on the spot;
    // their starts wait until both are enabled but still run before load returns.
    std::vector<std::string> expected = {"boss:awake", "boss:onEnable", "boss:start", "late:awake", "late:onEnable",
                                         "lateChild:awake", "lateChild:onEnable", "late:start", "lateChild:start"};
    EXPECT_EQ(take(), expected);
}

TEST(Lifecycle, DeactivatingASubtreeDisablesEveryLiveBehaviourAndReactivationDoesNotAwakeAgain) {
    World w;
    auto& root = w.createObject("Root");
    auto& child = w.createObject("Child", &root.transform());
    events().clear();
    root.addComponent<Recorder>().label = "root";  // awake runs before the label is set
    auto& c = child.addComponent<Recorder>();
    c.label = "child";
    // Throws away the awake and onEnable events, which were recorded before the labels were set.
    take();
    root.setActive(false);
    // The child is off only because its parent is; its own flag stays true, and that is what
    // brings it back when the root is switched on again.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"root:onDisable", "child:onDisable"}));
    root.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"root:onEnable", "child:onEnable"}));
}

// A disabled behaviour does not use up its start: after the first tick it is still not started,
// and the tick after enabling brings both start and the first update.
TEST(Lifecycle, DisabledBehaviourGetsNoUpdateAndStartWaitsForEnable) {
    World w;
    auto& o = w.createObject("O");
    auto& r = o.addComponent<Recorder>();
    r.setEnabled(false);
    w.tick(0.1);
    EXPECT_FALSE(r.started());
    EXPECT_EQ(r.updates, 0);
    r.setEnabled(true);
    w.tick(0.1);
    EXPECT_TRUE(r.started());
    EXPECT_EQ(r.updates, 1);
}

TEST(Lifecycle, EveryActivationOfTheObjectReachesABehaviourWhateverItsEnabledFlag) {
    using Seen = std::vector<std::string>;
    World w;
    auto& root = w.createObject("Root");
    auto& o = w.createObject("O", &root.transform());
    auto& watcher = o.addComponent<ActivationWatcher>();
    // On an active object the activation is reported between awake and onEnable, so a behaviour
    // can count on awake having run.
    EXPECT_EQ(watcher.take(), (Seen{"awake", "activated", "onEnable"}));

    watcher.setEnabled(false);
    watcher.setEnabled(true);  // the flag alone is no activation
    EXPECT_EQ(watcher.take(), (Seen{"onDisable", "onEnable"}));

    watcher.setEnabled(false);
    watcher.take();
    o.setActive(false);
    o.setActive(true);
    // The behaviour is disabled, so switching the object off and on causes neither onDisable nor
    // onEnable. Only the activation itself gets through.
    EXPECT_EQ(watcher.take(), (Seen{"activated"}));
    root.setActive(false);
    root.setActive(true);  // through a parent as well
    EXPECT_EQ(watcher.take(), (Seen{"activated"}));

    auto& dormant = w.createObject("Dormant");
    dormant.setActive(false);
    auto& late = dormant.addComponent<ActivationWatcher>();
    late.setEnabled(false);
    // Nothing awakes on an inactive object, so disabling the behaviour here is silent as well.
    EXPECT_EQ(late.take(), Seen{});
    dormant.setActive(true);
    // The first activation awakes even a disabled behaviour, before it is told of the activation;
    // only onEnable is held back.
    EXPECT_EQ(late.take(), (Seen{"awake", "activated"}));
}

TEST(Lifecycle, NoFixedStepsAtTimeScaleZeroWhileFramesGoOn) {
    World w;
    auto& r = w.createObject("O").addComponent<Recorder>();
    w.time().timeScale = 0;
    // A frame of 1/60 s at scale 0 adds no scaled time, so no fixed step falls due, while update
    // still runs once per frame.
    for (int i = 0; i < 60; ++i) w.tick(1.0 / 60);
    EXPECT_EQ(r.fixedUpdates, 0);
    EXPECT_EQ(r.updates, 60);
    EXPECT_EQ(w.time().frameCount, 60u);
    w.time().timeScale = 1;
    for (int i = 0; i < 60; ++i) w.tick(1.0 / 60);
    EXPECT_EQ(r.fixedUpdates, 50);  // 1 s of 0.02 s steps
}

// Holds are counted: two calls of holdTime need two of releaseTime before the clock moves again. A
// hold is separate from the time scale, so letting go needs no remembered scale to restore.
TEST(Lifecycle, AHeldTimeStandsStillWhateverTheScaleAndEachHoldIsLetGoOnce) {
    World w;
    auto& r = w.createObject("O").addComponent<Recorder>();
    w.holdTime();
    w.holdTime();
    for (int i = 0; i < 60; ++i) w.tick(1.0 / 60);
    EXPECT_EQ(w.time().time, 0.0);
    EXPECT_EQ(r.fixedUpdates, 0);
    EXPECT_EQ(r.updates, 60);
    EXPECT_FLOAT_EQ(float(w.time().timeScale), 1.0f);  // the time scale is left as it was
    w.releaseTime();
    w.tick(1.0 / 60);
    EXPECT_EQ(w.time().time, 0.0) << "one hold still holds";
    w.releaseTime();
    // If this took the count below zero, the next hold would only bring it back to zero and would
    // not stop the clock.
    w.releaseTime();  // one too many changes nothing
    EXPECT_FALSE(w.timeHeld());
    for (int i = 0; i < 60; ++i) w.tick(1.0 / 60);
    EXPECT_NEAR(w.time().time, 1.0, 1e-6);
}

// After a 5 s stall the game clock moves on by only a third of a second, while unscaledDeltaTime
// still gives the full 5 s.
TEST(Lifecycle, FrameTimeIsCappedAtAThirdOfASecond) {
    World w;
    w.tick(5.0);
    EXPECT_NEAR(w.time().time, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(w.time().unscaledDeltaTime, 5.0, 1e-6);
}

// Whatever sets the time scale, the frame loop gets one it can run, and a frame never spends
// more than a bounded number of fixed steps catching up: the rest of the backlog is dropped
// with one warning, and the frames after it run normally.
TEST(Lifecycle, TimeScaleStaysInRangeAndAFrameRunsBoundedFixedSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // kMaxFixedSteps limits one frame and each case runs two, hence twice the limit.
    const int most = 2 * World::kMaxFixedSteps;
    struct Case {
        float set, scale;
        bool warns;
        int steps;  // fixed steps in two frames of a third of a second
    };
    // Two frames last 2/3 s. At scale 2 that is 1.33 s, or 66 whole steps of 0.02 s; at scale 1,
    // where NaN ends up, 33. At scale 100 some 3333 steps would be due, so the limit applies. 100
    // itself is in range and gives no warning, while larger values and negative ones are clamped
    // with one.
    for (Case c : {Case{2, 2, false, 66}, Case{0, 0, false, 0}, Case{100, 100, false, most}, Case{1e30f, 100, true, most},
                   Case{inf, 100, true, most}, Case{-5, 0, true, 0}, Case{-inf, 0, true, 0}, Case{nan, 1, true, 33}}) {
        SCOPED_TRACE(c.set);
        CaptureSink log;
        // The sink is a local of this round, so it has to be unregistered when the round ends; the
        // guard is declared after it and so is destroyed first.
        ScopedLogSink guard(log);
        World w;
        auto& r = w.createObject("O").addComponent<Recorder>();
        w.time().timeScale = c.set;
        EXPECT_EQ(float(w.time().timeScale), c.scale);
        EXPECT_EQ(log.count("time scale:"), c.warns ? 1 : 0);
        w.tick(1.0 / 3);
        w.tick(1.0 / 3);
        EXPECT_EQ(r.fixedUpdates, c.steps);
        // Dropping steps does not hold back the clock: at scale 100 it still reads about 66.7 s
        // after the two frames.
        EXPECT_NEAR(w.time().time, 2.0 / 3 * c.scale, 1e-3);
        EXPECT_EQ(log.count("fixed steps"), c.steps == most ? 1 : 0);
        // No backlog carries over.
        w.time().timeScale = 1;
        r.fixedUpdates = 0;
        for (int i = 0; i < 50; ++i) w.tick(0.02);
        // One second at scale 1 gives exactly 50 steps. Anything kept from the dropped backlog
        // would show up here as extra ones; a leftover part of a step, such as the third of one
        // after 33.3, does not make a whole.
        EXPECT_EQ(r.fixedUpdates, 50);
    }
}

TEST(Lifecycle, DestructionTakesEffectAtTheEndOfTheFrameAndRefsReadEmpty) {
    World w;
    auto& o = w.createObject("Doomed");
    auto& child = w.createObject("Child", &o.transform());
    auto& r = child.addComponent<Recorder>();
    r.label = "doomed";
    // Only the parent is destroyed, so the Refs to the child and to its component show that the
    // whole subtree goes with it.
    Ref<GameObject> ref(&o), childRef(&child);
    Ref<Recorder> rref(&r);
    events().clear();
    w.destroy(o);
    EXPECT_TRUE(ref);  // still there during the frame
    w.tick(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rref);
    EXPECT_EQ(rref.get(), nullptr);
    // It still had its last frame: destruction waits for the end of it.
    EXPECT_EQ(take(), (std::vector<std::string>{"doomed:start", "doomed:update", "doomed:onDisable", "doomed:onDestroy"}));
}

namespace {

// Moves objects in and out of its tree while it is being destroyed.
class Mover : public Behaviour {
public:
    Ref<GameObject> moveOut, moveIn;
    // Runs when the destruction is already under way. Parent null makes an object a root, while
    // the other call hangs a living object below the dying one, so the tree changes while it is
    // being taken apart.
    void onDestroy() override {
        if (moveOut) moveOut->transform().setParent(nullptr);
        if (GameObject* in = moveIn.get()) in->transform().setParent(&transform());
    }
};

std::string numbered(std::string prefix, int i) { return prefix += std::to_string(i); }

std::vector<std::string> names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (Transform* t : list) out.push_back(t->gameObject().name());
    return out;
}

}  // namespace

// Many objects destroyed in one frame: what stays keeps its order and its places, and objects
// moved out of or into a dying tree meanwhile leave nothing dangling.
TEST(Lifecycle, DestroyingManyObjectsKeepsWhatStaysInOrder) {
    World w;
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(&w.createObject(numbered("R", i)));
        for (int c = 0; c < 4; ++c) w.createObject(numbered("C", c), &roots[i]->transform());
    }
    GameObject& keeper = w.createObject("Keeper");
    auto& mover = roots[4]->addComponent<Mover>();
    mover.moveOut = &roots[4]->transform().child(1)->gameObject();
    mover.moveIn = &keeper;
    auto& keeperLog = keeper.addComponent<Recorder>();
    keeperLog.label = "keeper";
    // Gets the keeper's start and first update out of the way, so that the events compared later
    // come from the destruction alone.
    w.tick(1.0 / 60);

    w.destroy(roots[1]);
    // This child is now due twice, by itself and with its parent, and must still be destroyed only
    // once.
    w.destroy(roots[1]->transform().child(2)->gameObject());  // already inside a doomed tree
    w.destroy(roots[2]->transform().child(0)->gameObject());
    w.destroy(roots[2]->transform().child(3)->gameObject());
    w.destroy(roots[4]);
    w.destroy(roots[5]);
    events().clear();
    w.tick(1.0 / 60);

    // R1, R4 and R5 are gone from here on, so their entries in the vector dangle; the checks below
    // use only those of R2 and R3.
    EXPECT_EQ(names(w.activeScene().roots()), (std::vector<std::string>{"R0", "R2", "R3", "Keeper"}));
    EXPECT_EQ(names(roots[2]->transform().children()), (std::vector<std::string>{"C1", "C2"}));
    // R3 moves up from place 3 to 2 because one root before it went; the keeper moves from 6 to 3
    // because three did.
    EXPECT_EQ(roots[3]->transform().siblingIndex(), 2);
    EXPECT_EQ(keeper.transform().siblingIndex(), 3);
    // Four roots, R0's four children, the two left under R2 and R3's four: 14 objects.
    EXPECT_EQ(w.activeScene().objectCount(), 4u + 4 + 2 + 4);
    EXPECT_EQ(w.find("R2/C2"), &roots[2]->transform().child(1)->gameObject());
    // The keeper was let go as a root, and runs again; the object moved out went with its tree.
    EXPECT_EQ(keeper.transform().parent(), nullptr);
    EXPECT_TRUE(keeper.activeInHierarchy());
    // The keeper is disabled while it hangs in the dying tree and enabled again when let go. It
    // gets no second awake or start, since it was never destroyed.
    EXPECT_EQ(take(), (std::vector<std::string>{"keeper:onDisable", "keeper:onEnable"}));
    // R0, R2 and R3 still have a child C1, so a bare name is looked up among the roots; a C1 there
    // would be the one moved out of R4.
    EXPECT_EQ(w.find("C1"), nullptr);
    for (auto& o : w.activeScene().objects()) EXPECT_NE(o->name(), "R4");
    // Shows that the places are still sound after the removals: R3 goes to the front and the
    // others keep their order behind it.
    roots[3]->transform().setSiblingIndex(0);
    EXPECT_EQ(names(w.activeScene().roots()), (std::vector<std::string>{"R3", "R0", "R2", "Keeper"}));
}

TEST(Lifecycle, DelayedDestructionWaitsInScaledTime) {
    World w;
    Ref<GameObject> ref(&w.createObject("Later"));
    w.destroy(ref.get(), 1.0f);
    w.time().timeScale = 0;
    // Two seconds of frames at scale 0 use up none of the delay.
    for (int i = 0; i < 120; ++i) w.tick(1.0 / 60);
    EXPECT_TRUE(ref);
    w.time().timeScale = 1;
    // 59 frames make 59/60 s, just short of the delay of 1 s; the 60th completes it, and the
    // object goes at the end of that same frame.
    for (int i = 0; i < 59; ++i) w.tick(1.0 / 60);
    EXPECT_TRUE(ref);
    w.tick(1.0 / 60);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    World w;
    auto& o = w.createObject("O");
    Ref<Recorder> r(&o.addComponent<Recorder>());
    w.destroy(r.get());
    // Carries out the pending destruction at once, without running a frame.
    w.flushDestroyed();
    EXPECT_FALSE(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.components().size(), 1u);  // the transform
}
