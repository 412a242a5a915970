#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasks.h"
#include "antagonist/HexmasterTasksController.h"
#include "core/GameManager.h"
#include "platform/core/Core.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/PathAgent.h"
#include "platform/physics/Physics.h"
#include "tests/support/LogCapture.h"

using namespace ph;

namespace {

// The teacher standing at the origin facing +z, with her body capsule and hearing sphere, and
// the player somewhere around her. No floor: nothing falls, the bodies are kinematic.
struct Room {
    // Owns the objects that the raw pointers below refer to, so those pointers are good only as
    // long as the room exists.
    World w;
    GameObject* her = nullptr;
    GameObject* player = nullptr;
    EnemySightNew* sight = nullptr;

    Room() {
        her = &w.createObject("Dreda");
        her->setTag("AI");
        her->addComponent<Rigidbody>().setKinematic(true);
        auto& body = her->addComponent<CapsuleCollider>();
        body.setRadius(0.3f);
        body.setHeight(1.7f);
        body.setCenter({0, 0.85f, 0});
        auto& ears = her->addComponent<SphereCollider>();
        // As a trigger the sphere reports who enters without blocking anyone; the capsule above is
        // her solid body.
        ears.setTrigger(true);
        ears.setRadius(3.0f);
        sight = &her->addComponent<EnemySightNew>();

        player = &w.createObject("Player");
        player->setTag("Player");
        player->addComponent<Rigidbody>().setKinematic(true);
        auto& c = player->addComponent<CapsuleCollider>();
        c.setRadius(0.3f);
        c.setHeight(1.8f);
        c.setCenter({0, 0.9f, 0});
        // This world has no level controller to supply the player, so the player is handed to her
        // directly.
        sight->player = player;
    }

    // The position is the centre and the size is the full extent: a wall at {0, 1.25, 4} sized {4,
    // 2.5, 0.2} stands from y 0 to 2.5 and from z 3.9 to 4.1.
    void wall(Vec3 at, Vec3 size) {
        auto& o = w.createObject("Wall");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
    }

    // Runs one sight test without a tick, so the state loop does not step. The sync comes first
    // because no physics step has yet picked up positions set through the transforms, and the
    // casts would otherwise work on old poses.
    states look() {
        Physics::syncTransforms();
        sight->SightTest();
        return sight->state;
    }
};

// Replaces both task actions with counters, so a test can tell how often she stopped or restarted
// her task.
struct CountingTask : HexmasterTasksController {
    int stops = 0, performs = 0;
    void StopAll() override { ++stops; }
    void PerformTask() override { ++performs; }
};

}  // namespace

// ---- The sight test -------------------------------------------------------------------------------

struct SightCase {
    const char* name;
    Vec3 player;
    // Applied after the player is placed and before the look, to add walls or change her fields;
    // null when the case needs nothing more.
    std::function<void(Room&)> extra;
    states expected;
    // Checked apart from the state, because the target is kept in several states: chase, attack
    // and the alarm's Trapped.
    bool targeted;
};

TEST(EnemySightNew, SightLanesDecideChaseAndCapture) {
    // About 4.24 on both axes, which puts the player 6 away at exactly 45 degrees.
    const float lane = 6.0f / std::sqrt(2.0f);
    // She sees along three lanes: straight ahead and 45 degrees to either side. The angle 0.3927
    // is 22.5 degrees, midway between two lanes, where a player 6 away is about 2.3 from both and
    // stays unseen. Distance then picks the state: 1 is still a capture, 1.05 a chase. At 61 even
    // the near side of the capsule, at 60.7, is out of reach. The floor case has its top at y
    // 0.003, so her capsule overlaps it slightly.
    const SightCase cases[] = {
        // Up close the player's capsule comes within the cast sphere's radius of her eye.
        {"plain view at 0.5: captured", {0, 0, 0.5f}, nullptr, states::ATTACK, true},
        {"plain view at 0.6: captured", {0, 0, 0.6f}, nullptr, states::ATTACK, true},
        {"plain view at 0.75: captured", {0, 0, 0.75f}, nullptr, states::ATTACK, true},
        {"plain view at 0.95: captured", {0, 0, 0.95f}, nullptr, states::ATTACK, true},
        {"plain view at exactly attackDistance: captured", {0, 0, 1}, nullptr, states::ATTACK, true},
        {"a little farther: chase", {0, 0, 1.05f}, nullptr, states::CHASE, true},
        {"attackDistance + 0.1: chase", {0, 0, 1.1f}, nullptr, states::CHASE, true},
        {"close on the right lane: captured", {0.5f, 0, 0.5f}, nullptr, states::ATTACK, true},
        {"a wall within 0.5 of her eye hides the player behind it", {0, 0, 0.75f},
         [](Room& r) { r.wall({0, 1.25f, 0.27f}, {4, 2.5f, 0.04f}); }, states::PATROL, false},
        {"a wall within 0.5 of her eye hides the player farther off", {0, 0, 5},
         [](Room& r) { r.wall({0, 1.25f, 0.3f}, {4, 2.5f, 0.1f}); }, states::PATROL, false},
        {"the floor she has sunk into a little does not blind her", {0, 0, 5},
         [](Room& r) { r.wall({0, -0.497f, 0}, {40, 1, 40}); }, states::CHASE, true},
        {"a wall at her back within 0.5 does not blind her", {0, 0, 5},
         [](Room& r) { r.wall({0, 1.25f, -0.4f}, {4, 2.5f, 0.2f}); }, states::CHASE, true},
        {"close behind her, within the cast sphere: unseen", {0, 0, -0.5f}, nullptr, states::PATROL, false},
        {"far ahead within reach: chase", {0, 0, 50}, nullptr, states::CHASE, true},
        {"behind a wall within reach: unseen", {0, 0, 8}, [](Room& r) { r.wall({0, 1.25f, 4}, {4, 2.5f, 0.2f}); },
         states::PATROL, false},
        {"on the right 45-degree lane", {lane, 0, lane}, nullptr, states::CHASE, true},
        {"on the left 45-degree lane", {-lane, 0, lane}, nullptr, states::CHASE, true},
        {"between the lanes: unseen", {6 * std::sin(0.3927f), 0, 6 * std::cos(0.3927f)}, nullptr, states::PATROL, false},
        {"square to her side: unseen", {6, 0, 0}, nullptr, states::PATROL, false},
        {"behind her: unseen", {0, 0, -6}, nullptr, states::PATROL, false},
        {"beyond the reach of the casts: unseen", {0, 0, 61}, nullptr, states::PATROL, false},
        {"in view with an alarm pending: held", {0, 0, 1}, [](Room& r) { r.sight->Alarm = true; }, states::Trapped, true},
        {"a wall on the right lane does not hide the player ahead", {0, 0, 5},
         [](Room& r) { r.wall({2, 1.25f, 2}, {0.5f, 2.5f, 0.5f}); }, states::CHASE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new room for each case, since the state, the target and any walls would otherwise leak
        // into the next one.
        Room r;
        r.player->transform().setPosition(c.player);
        if (c.extra) c.extra(r);
        EXPECT_EQ(r.look(), c.expected);
        EXPECT_EQ(bool(r.sight->target), c.targeted);
    }
}

TEST(EnemySightNew, SightTestRunsOnlyWhileEnabled) {
    Room r;
    r.player->transform().setPosition({0, 0, 5});
    r.sight->setEnabled(false);
    r.w.tick(1.0 / 60);
    // The player stands in plain view 5 ahead, so staying on patrol shows that the tick ran no
    // sight test.
    EXPECT_EQ(r.sight->state, states::PATROL);
    r.sight->setEnabled(true);
    r.w.tick(1.0 / 60);
    EXPECT_EQ(r.sight->state, states::CHASE);
}

TEST(EnemySightNew, ChaseEndsBeyondSightDistanceOnly) {
    Room r;
    // The chase is set by hand because the player stays behind her throughout, where a sight test
    // could not start one.
    r.sight->state = states::CHASE;
    r.sight->target = r.player;
    r.player->transform().setPosition({40, 0, -40});  // unseen, within 60
    // 40 on both axes is about 56.6 away: losing sight of the player does not end a chase by
    // itself, only distance does.
    EXPECT_EQ(r.look(), states::CHASE);
    EXPECT_TRUE(r.sight->target);
    r.player->transform().setPosition({50, 0, -50});  // 70.7 away
    EXPECT_EQ(r.look(), states::PATROL);
    EXPECT_FALSE(r.sight->target);
}

TEST(EnemySightNew, AChaseThatGetsHerNowhereIsGivenUp) {
    // She cannot get at the kid (no legs here, as for a kid up on a shelf or behind a door she
    // cannot open): 5 s later she goes back to her routine, and the kid is safe there a while.
    Room r;
    auto& task = r.w.createObject("Chair").addComponent<CountingTask>();  // she was reading here
    r.sight->CurrentTask = &task;
    r.player->transform().setPosition({0, 0, 5});
    ASSERT_EQ(r.look(), states::CHASE);
    r.w.time().deltaTime = 1.0f / 60;
    int steps = 0;
    while (r.sight->state == states::CHASE && steps < 1000) {
        r.sight->onChase();
        ++steps;
    }
    EXPECT_NEAR(steps, 300, 1);
    EXPECT_FALSE(r.sight->target);
    EXPECT_EQ(task.stops, 1);     // the chase broke her reading off,
    EXPECT_EQ(task.performs, 1);  // and giving up, still at her chair, she reads again
    EXPECT_EQ(r.look(), states::PATROL);  // still where she could not get at the kid
    r.player->transform().setPosition({0, 0, 5.6f});
    EXPECT_EQ(r.look(), states::PATROL);
    r.player->transform().setPosition({0, 0, 8});
    EXPECT_EQ(r.look(), states::CHASE);  // off that spot the kid is chased again
}

TEST(EnemySightNew, TheDoubleInTheKidsPlaceIsSeenWhileTheKidIsOff) {
    // The double that pushes the barrier has the kid's body but not the kid's tag.
    struct Case { const char* name; bool kidOn, registered; states expected; };
    const Case cases[] = {
        {"the kid off, the double in its place: chased", false, true, states::CHASE},
        {"the kid on: a double is only a double", true, true, states::PATROL},
        {"the kid off, a double nobody put in its place", false, false, states::PATROL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        test::LogCapture log;
        auto& gm = r.w.createObject("GM").addComponent<GameManager>();
        auto& pusher = r.w.createObject("Pusher");
        pusher.addComponent<Rigidbody>().setKinematic(true);
        pusher.addComponent<CapsuleCollider>().setCenter({0, 0.9f, 0});
        pusher.transform().setPosition({0, 0, 5});
        if (c.registered) gm.StandIn = &pusher;
        r.player->transform().setPosition({20, 0, -20});
        r.player->setActive(c.kidOn);
        EXPECT_EQ(r.look(), c.expected);
        EXPECT_EQ(r.sight->target.get(), c.expected == states::CHASE ? &pusher : nullptr);
    }
}

TEST(EnemySightNew, AChaseRunsAtOnceWhateverTaskHeldHerStill) {
    Room r;
    auto& agent = r.her->addComponent<PathAgent>();
    r.sight->NewAi = &agent;
    auto reading = [&](const char* name) -> BookReading& {
        auto& t = r.w.createObject(name).addComponent<BookReading>();
        t.HexmasterAIController = r.sight;
        r.sight->CurrentTask = &t;
        t.PerformTask();  // she stands to read: her legs are the task's
        return t;
    };
    BookReading& chair = reading("Chair");
    ASSERT_FALSE(agent.enabled());
    r.sight->state = states::CHASE;
    r.sight->target = r.player;
    r.sight->onChase();
    EXPECT_TRUE(agent.enabled());
    EXPECT_EQ(chair.runningRoutines("PerformingTask"), 0);  // broken off, not left to move her on later

    // A task whose point she runs through mid-chase is broken off as well.
    BookReading& sofa = reading("Sofa");
    ASSERT_FALSE(agent.enabled());
    r.sight->onChase();
    EXPECT_TRUE(agent.enabled());
    EXPECT_EQ(sofa.runningRoutines("PerformingTask"), 0);
}

// ---- The state loop ----------------------------------------------------------------------------------

TEST(EnemySightNew, HerStateLoopRestartsWheneverHerObjectBecomesActive) {
    Room r;
    r.w.tick(1.0 / 60);
    ASSERT_EQ(r.sight->runningRoutines("FSM"), 1);

    // The spray switches her behaviour off while she laughs and on again: her state stays.
    r.sight->state = states::Idle;
    r.sight->setEnabled(false);
    r.sight->setEnabled(true);
    EXPECT_EQ(r.sight->state, states::Idle);
    // Switching the component neither stops the loop nor starts a second one beside it; only the
    // object's own activation does that.
    EXPECT_EQ(r.sight->runningRoutines("FSM"), 1);

    // Her object switched off and on during the laugh: she patrols again, behaviour still off.
    r.sight->setEnabled(false);
    r.her->setActive(false);
    EXPECT_EQ(r.sight->runningRoutines("FSM"), 0);
    // Cleared on purpose, so that finding it true again proves that reactivation resets it.
    r.sight->alive = false;
    r.her->setActive(true);
    EXPECT_EQ(r.sight->state, states::PATROL);
    EXPECT_TRUE(r.sight->alive);
    EXPECT_FALSE(r.sight->enabled());
    EXPECT_EQ(r.sight->runningRoutines("FSM"), 1);

    // The loop steps: an idle step counts the investigation clock.
    r.sight->state = states::Idle;
    const float before = r.sight->timer;
    r.w.tick(1.0 / 60);
    // Her behaviour is still switched off here, so the rising timer shows that the loop steps
    // regardless of enabled().
    EXPECT_GT(r.sight->timer, before);
}

// ---- Hearing and leaving -----------------------------------------------------------------------------

TEST(EnemySightNew, HearingCountsThePlayerObjectItselfOnlyWhilePatrolling) {
    Room r;
    auto& child = r.w.createObject("Hand", &r.player->transform());
    child.setTag("Player");
    auto& handCollider = child.addComponent<SphereCollider>();
    auto& playerCollider = *r.player->getComponent<CapsuleCollider>();

    // Raised first so that the two entries can be told apart: the ignored one leaves it set, the
    // accepted one clears it.
    r.sight->Alarm = true;
    r.sight->onTriggerEnter(handCollider);
    EXPECT_EQ(r.sight->state, states::PATROL);  // a child's collider is not the player
    EXPECT_TRUE(r.sight->Alarm);

    r.sight->onTriggerEnter(playerCollider);
    EXPECT_EQ(r.sight->state, states::INVESTIGATE);
    EXPECT_FALSE(r.sight->Alarm);

    r.sight->state = states::CHASE;
    r.sight->onTriggerEnter(playerCollider);
    // Hearing acts only from patrol; otherwise a player crossing her hearing sphere would turn a
    // running chase back into an investigation.
    EXPECT_EQ(r.sight->state, states::CHASE);

    // Leaving compares tags, so the child's collider counts.
    r.sight->target = r.player;
    r.sight->onTriggerExit(handCollider);
    EXPECT_EQ(r.sight->state, states::PATROL);
    EXPECT_FALSE(r.sight->target);
}

// ---- Movement points ---------------------------------------------------------------------------------

TEST(EnemySightNew, MovementPointIndex) {
    Room r;
    std::vector<GameObject*> points;
    for (int i = 0; i < 3; ++i) {
        points.push_back(&r.w.createObject("Point" + std::to_string(i)));
        r.sight->waypoints.emplace_back(points.back());
    }
    // Writes one digit per point, so "010" means that only the second is active.
    auto active = [&] {
        std::string s;
        for (auto* p : points) s += p->activeSelf() ? '1' : '0';
        return s;
    };
    // One operation with the index and active points expected after it. The steps share one room
    // and run in order, so each builds on the one before.
    struct Step {
        std::function<void()> op;
        int index;
        const char* active;
    };
    // The three points start out active together, and the first step already has to leave just one
    // on. Increments run 1, 2 and back to 0. A specific index may be 0 to 3, where 3, the number
    // of points, means 0; 4 and -1 are refused and keep both index and points as they were.
    const Step steps[] = {
        {[&] { r.sight->IncrementIndex(); }, 1, "010"},
        {[&] { r.sight->IncrementIndex(); }, 2, "001"},
        {[&] { r.sight->IncrementIndex(); }, 0, "100"},  // wraps
        {[&] { r.sight->SetSpecificIndex(2); }, 2, "001"},
        {[&] { r.sight->SetSpecificIndex(3); }, 0, "100"},  // the number of points selects 0
        {[&] { r.sight->SetSpecificIndex(1); }, 1, "010"},
        {[&] { r.sight->SetSpecificIndex(4); }, 1, "010"},  // outside: nothing changes
        {[&] { r.sight->SetSpecificIndex(-1); }, 1, "010"},
    };
    test::LogCapture log;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].op();
        EXPECT_EQ(r.sight->wayPointInd, steps[i].index);
        EXPECT_EQ(active(), steps[i].active);
    }
    // A refused index is reported once. The range in the message ends at 3 rather than 2 because
    // the number of points is itself accepted.
    EXPECT_EQ(log.count("SetSpecificIndex: index 4 is outside 0 to 3"), 1);
    EXPECT_EQ(log.count("SetSpecificIndex: index -1 is outside 0 to 3"), 1);
}

// ---- Investigation -----------------------------------------------------------------------------------

TEST(EnemySightNew, InvestigationStopsTheTaskOnceAndRestartsItOnlyNearby) {
    struct Case {
        const char* name;
        Vec3 task;
        // Seconds spent idle before the investigation begins. Idle time and investigation run on
        // the same timer.
        float idleBefore;
        int framesToEnd;  // investigate steps until she is back on patrol
        int performs;
    };
    // The investigation ends once the timer reaches ten seconds, which is 600 steps of 1/60. Ten
    // seconds of idling beforehand use that up, leaving a single step. She restarts the task from
    // 1.5 away but not from 2.
    const Case cases[] = {
        {"next to the task: restarted", {0, 0, 1.5f}, 0, 600, 1},
        {"2 away from the task: not restarted", {0, 0, 2}, 0, 600, 0},
        {"after 10 s of idle time: ends on its first step", {0, 0, 1}, 10, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        auto& taskObject = r.w.createObject("Task");
        taskObject.transform().setPosition(c.task);
        auto& task = taskObject.addComponent<CountingTask>();
        r.sight->CurrentTask = &task;
        // The world is never ticked here, so the frame time that her steps add to the timer has to
        // be set by hand.
        r.w.time().deltaTime = 1.0f / 60;
        // Adding 0.5 before the cast rounds to the nearest whole frame instead of cutting down: 10
        // seconds give 600 calls.
        for (int i = 0; i < int(c.idleBefore * 60 + 0.5f); ++i) r.sight->OnIdle();
        r.sight->state = states::INVESTIGATE;
        int steps = 0;
        // The cap ends the loop even if she never leaves the investigation; the step count below
        // then fails.
        while (r.sight->state == states::INVESTIGATE && steps < 10000) {
            r.sight->onInvestigate();
            ++steps;
        }
        EXPECT_EQ(steps, c.framesToEnd);
        // One stop over as many as 600 steps: the task is halted when the investigation begins,
        // not again on later steps.
        EXPECT_EQ(task.stops, 1);
        EXPECT_EQ(task.performs, c.performs);
        EXPECT_EQ(r.sight->timer, 0.0f);
        // When she is too far away to restart the task, it stays marked as stopped after she
        // returns to patrol; a restart clears that mark and sets StartTask instead.
        EXPECT_EQ(r.sight->stopTask, c.performs == 0);
        EXPECT_EQ(r.sight->StartTask, c.performs == 1);
    }
}

TEST(EnemySightNew, AnAlarmSheCannotGetNearEndsWhereHerWayEnds) {
    // The noise comes from the middle of a 6 m block: she cannot get within 2 m of it. She
    // runs to the nearest floor, looks about from there, and whatever she chased is dropped.
    Room r;
    auto& nav = r.w.system<NavigationSystem>();
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {30, 0.2f, 30}, NavArea::Walkable);
    g.addBox({0, 1, 8}, {6, 2, 6}, NavArea::Obstacle);
    ASSERT_TRUE(nav.setGeometry(g, NavSettings{}));
    auto& agent = r.her->addComponent<PathAgent>();
    r.sight->NewAi = &agent;
    r.sight->aIDestinationSetter = &r.her->addComponent<DestinationSetter>();
    r.player->transform().setPosition({0, 0, -40});
    auto& noise = r.w.createObject("Pumpkin");
    noise.transform().setPosition({0, 0, 8});
    r.sight->target = r.player;
    r.sight->state = states::CHASE;
    r.sight->SetAlarm(&noise.transform());
    bool looked = false;
    for (int frame = 0; frame < 60 * 20 && !looked; ++frame) {
        r.w.tick(1.0 / 60);
        // As her motor would: along the way her agent asks for.
        r.her->transform().setPosition(r.her->transform().position() + agent.desiredVelocity() * r.w.time().deltaTime);
        looked = r.sight->state == states::INVESTIGATE;
    }
    EXPECT_TRUE(looked);
    EXPECT_FALSE(r.sight->Alarm);
    EXPECT_FALSE(r.sight->target);
    EXPECT_GT(distance(r.her->transform().position(), noise.transform().position()), 2.0f);
    EXPECT_LT(distance(r.her->transform().position(), noise.transform().position()), 4.0f);
}
