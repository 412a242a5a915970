/*
 * Runs five kinds of trigger through the same scripts of contacts and checks that each fires its
 * event just in the states it was told to accept. A script step writes her state, hands one
 * contact to the trigger and compares a running count of events. An entry made in a state off the
 * list is held until she is in a listed state while still inside, and leaving drops it. A second
 * test removes her and expects the trigger to fire without waiting for a state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "antagonist/DredaTrigger.h"
#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasks.h"
#include "core/GameManager.h"
#include "cutscenes/TriggerEvent.h"
#include "interaction/PushController.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/LogCapture.h"

using namespace ph;

namespace {

// A level with her registered, and one trigger of each kind that reads her state. Contacts are
// handed to the trigger directly, as the physics step would.
struct Level {
    World w;
    test::LogCapture log;
    EnemySightNew* sight = nullptr;
    int fired = 0;

    // The memory backend keeps the stored preferences of the machine out of the test.
    Level() {
        Prefs::useMemoryBackend();
        auto& gm = w.createObject("GameManager").addComponent<GameManager>();
        auto& her = w.createObject("Dreda");
        sight = &her.addComponent<EnemySightNew>();
        // The triggers in the table are handed no pointer to her, so this registration is the link
        // the fixture provides between them and the state the steps write.
        gm.Dreda = &her;
    }

    // What enters the trigger: a capsule with the tag the trigger listens for.
    Collider& visitor(const char* tag) {
        auto& o = w.createObject(std::string("Visitor") + tag);
        o.setTag(tag);
        // A plain capsule suits all five kinds: a task refuses a sphere, and even a subclass of
        // the capsule.
        return o.addComponent<CapsuleCollider>();
    }
};

// One row per trigger type. The types name their events differently, so each factory ties its own
// event to the one counter the test reads.
struct Kind {
    const char* name;
    const char* tag;
    // Makes the trigger taking `accepted`, counting into `fired`; returns it.
    std::function<Behaviour&(Level&, std::vector<states> accepted)> make;
};

// Each call makes a new object for its trigger, and the level's world owns both.
template <class T> T& on(Level& l, const char* name) { return l.w.createObject(name).addComponent<T>(); }

const Kind kKinds[] = {
    {"her area (DredaTrigger)", "ScarryEnemy",
     [](Level& l, std::vector<states> a) -> Behaviour& {
         auto& t = on<DredaTrigger>(l, "Area");
         t.HerStates = std::move(a);
         // The listener keeps a reference to the level, which is sound because the trigger lives
         // in that level's own world.
         t.TriggerEvents.addListener([&l] { ++l.fired; });
         return t;
     }},
    {"her routine task", "AI",
     [](Level& l, std::vector<states> a) -> Behaviour& {
         auto& t = on<SimpleHexmasterTasksIncrement>(l, "Point");
         t.HerStates = std::move(a);
         t.PerformTaskEvent.addListener([&l] { ++l.fired; });
         return t;
     }},
    {"the player's area (TriggerEvent)", "Player",
     [](Level& l, std::vector<states> a) -> Behaviour& {
         auto& t = on<TriggerEvent>(l, "Hint");
         t.HerStates = std::move(a);
         t.simpleTrigger.addListener([&l] { ++l.fired; });
         return t;
     }},
    {"the player's wait area (WaitTrigger)", "Player",
     [](Level& l, std::vector<states> a) -> Behaviour& {
         auto& t = on<WaitTrigger>(l, "Wait");
         t.HerStates = std::move(a);
         t.TriggerEvents.addListener([&l] { ++l.fired; });
         return t;
     }},
    {"her car's trigger", "TeacherCar",
     [](Level& l, std::vector<states> a) -> Behaviour& {
         auto& t = on<TeacherCarTrigger>(l, "Gate");
         t.HerStates = std::move(a);
         t.TriggerEvent.addListener([&l] { ++l.fired; });
         auto& push = l.w.createObject("Push");
         // Switched off before the controller is added, so the component goes onto an inactive
         // object.
         push.setActive(false);
         t.pushController = &push.addComponent<PushController>();
         return t;
     }},
};

enum class Contact { Enter, Stay, Exit };

struct Step {
    states her;
    Contact contact;
    // A running total, not a count for this step: 0, 1, 1 means one event, at the second step.
    int firedSoFar;
};

struct Case {
    const char* name;
    // An empty list accepts every state, and then the event comes on the entry itself, not a step
    // later.
    std::vector<states> accepted;
    std::vector<Step> steps;
};

const std::vector<states> kRoutine = {states::PATROL, states::INVESTIGATE};

const Case kCases[] = {
    // Her sight test runs at the start of each physics step, the contacts at its end: the step
    // after she walks in, she has looked about from inside.
    {"on her routine: goes off the step after she walks in, and once",
     kRoutine, {{states::PATROL, Contact::Enter, 0}, {states::PATROL, Contact::Stay, 1}, {states::PATROL, Contact::Stay, 1}}},
    {"standing to look: goes off", kRoutine, {{states::INVESTIGATE, Contact::Enter, 0}, {states::INVESTIGATE, Contact::Stay, 1}}},
    {"the kid in plain sight from inside: she chases, and it never goes off at her",
     kRoutine, {{states::PATROL, Contact::Enter, 0}, {states::CHASE, Contact::Stay, 0}, {states::ATTACK, Contact::Stay, 0}}},
    {"mid-chase: held while she chases, goes off once she is back on her routine inside",
     kRoutine,
     {{states::CHASE, Contact::Enter, 0}, {states::CHASE, Contact::Stay, 0}, {states::PATROL, Contact::Stay, 1},
      {states::PATROL, Contact::Stay, 1}}},
    {"caught: never, and leaving drops the held entry",
     kRoutine,
     {{states::ATTACK, Contact::Enter, 0}, {states::ATTACK, Contact::Stay, 0}, {states::ATTACK, Contact::Exit, 0},
      {states::PATROL, Contact::Stay, 0}}},
    {"a trigger that does not say goes off in any state", {}, {{states::ATTACK, Contact::Enter, 1}}},
    {"laughing (Idle) is not on the list", kRoutine, {{states::Idle, Contact::Enter, 0}}},
};

}  // namespace

TEST(HerStates, ATriggerGoesOffOnlyInTheStatesItTakes) {
    for (const Kind& k : kKinds) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // A new level for each pair of trigger and script, so no count or held entry carries
            // over.
            Level l;
            Behaviour& trigger = k.make(l, c.accepted);
            Collider& who = l.visitor(k.tag);
            for (const Step& s : c.steps) {
                // The state goes in before the contact, because the trigger decides by the state
                // it finds during the call. No frame is ticked between steps, so her own update
                // cannot change it.
                l.sight->state = s.her;
                if (s.contact == Contact::Enter) trigger.onTriggerEnter(who);
                if (s.contact == Contact::Stay) trigger.onTriggerStay(who);
                if (s.contact == Contact::Exit) trigger.onTriggerExit(who);
                EXPECT_EQ(l.fired, s.firedSoFar);
            }
        }
    }
}

TEST(HerStates, ATriggerWithoutHerInTheLevelIsNotHeldBack) {
    // Her object gone (after the spear, after the shock): nothing is left to hold a set piece.
    Level l;
    GameObject& her = l.sight->gameObject();
    l.w.destroy(&her);
    // Completes the removal here, as no frame runs in this test. From this point `her` and
    // `l.sight` must not be used.
    l.w.flushDestroyed();
    auto& t = on<DredaTrigger>(l, "Area");
    t.HerStates = kRoutine;
    t.TriggerEvents.addListener([&l] { ++l.fired; });
    Collider& visitor = l.visitor("ScarryEnemy");
    t.onTriggerEnter(visitor);
    t.onTriggerStay(visitor);
    // Read after both contacts: the event may come on the entry or on the stay, but not on both.
    EXPECT_EQ(l.fired, 1);
}
