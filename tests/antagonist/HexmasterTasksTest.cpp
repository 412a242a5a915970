/*
 * Plays the teacher's scripted tasks in a small world at sixty frames a second and checks what
 * each leaves behind in animator flags, path agent, waypoint index and event count. Most tests
 * build a Day, put a task on its first point and give run a list of timed checks; run starts the
 * task and ticks the world up to each check in turn. A check may also act, by interrupting or
 * restarting the task, so later checks depend on earlier ones. The spray's reach and the collider
 * filter are tested through SprayMagic and onTriggerEnter instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "antagonist/EnemySightNew.h"
#include "antagonist/HexmasterTasks.h"
#include "core/GameManager.h"
#include "cutscenes/TimelineController.h"
#include "interaction/Item.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/nav/PathAgent.h"
#include "platform/physics/Physics.h"
#include "tests/support/LogCapture.h"

using namespace ph;

namespace {

// Check times are chosen around this step of about 0.0167 s. For a change due at 2 s, the check at
// 1.95 still ends short of it even if rounding adds a frame, and the one at 2.02 runs to about
// 2.033, at least one frame past it.
constexpr double kFrame = 1.0 / 60;

// The teacher with her animator and agent, two movement points, and a task on the first one.
struct Day {
    World w;
    test::LogCapture log;
    GameObject* her = nullptr;
    EnemySightNew* sight = nullptr;
    Animator* anim = nullptr;
    PathAgent* agent = nullptr;
    GameObject* points[2] = {};
    int fired = 0;

    Day() {
        her = &w.createObject("Dreda");
        // The tag onTriggerEnter looks for; the same capsule tagged Player starts nothing.
        her->setTag("AI");
        anim = &her->addComponent<Animator>();
        anim->controller = AssetRef<AnimatorController>("controllers/antagonist.json");
        agent = &her->addComponent<PathAgent>();
        sight = &her->addComponent<EnemySightNew>();
        sight->anim = anim;
        sight->NewAi = agent;
        for (int i = 0; i < 2; ++i) {
            points[i] = &w.createObject("Point" + std::to_string(i));
            // The points lie at x = 0 and x = 5.
            points[i]->transform().setPosition({float(i) * 5, 0, 0});
            sight->waypoints.emplace_back(points[i]);
        }
        // Only the point she is due at is active. Finishing a task switches its point off and the
        // next one on, and that swap is what the tests look for.
        points[1]->setActive(false);
    }

    // The task sits on the point itself, so switching the point off also ends the task's routines.
    // The listener captures `this`, so a Day must stay where it was built; the tests keep it as a
    // local variable.
    template <class T> T& task() {
        auto& t = points[0]->addComponent<T>();
        t.HexmasterAnimator = anim;
        t.HexmasterAIController = sight;
        t.PerformTaskEvent.addListener([this] { ++fired; });
        return t;
    }

    // Runs frames until `seconds` of game time have passed since the task began.
    void until(double seconds) {
        while (w.time().time + 1e-9 < seconds) w.tick(kFrame);
    }
    bool flag(const char* name) { return anim->getBool(name); }
};

struct Check {
    // Counted from the PerformTask call, not from the start of the world. Checks must be in rising
    // order, since time cannot run back: an earlier time would simply be checked at the current
    // one.
    double at;  // seconds after the start
    std::function<void(Day&)> expect;
};

void run(Day& d, HexmasterTasksController& t, const std::vector<Check>& checks) {
    d.w.tick(kFrame);  // starts run, the task looks nothing up without a level controller
    const double t0 = d.w.time().time;
    // PerformTask runs up to its first wait within this call. A check at 0.0 ticks no further
    // frame, since the clock already stands at t0, so it sees exactly what the call did by itself.
    t.PerformTask();
    for (const Check& c : checks) {
        SCOPED_TRACE("at +" + std::to_string(c.at) + " s");
        d.until(t0 + c.at);
        c.expect(d);
    }
}

}  // namespace

// The agent goes off at once, but the event waits for the end of the two seconds of standing and
// comes together with the animation. Ten seconds of reading follow, so the index step falls at 2 +
// 10 = 12 s.
TEST(HexmasterTasks, BookReadingStandsTwoSecondsThenReadsTen) {
    Day d;
    auto& t = d.task<BookReading>();
    run(d, t, {
        {0.0, [](Day& d) { EXPECT_FALSE(d.agent->enabled()); EXPECT_EQ(d.fired, 0); }},
        {1.95, [](Day& d) { EXPECT_FALSE(d.flag("ReadingNewsPaper")); }},
        {2.02, [](Day& d) { EXPECT_TRUE(d.flag("ReadingNewsPaper")); EXPECT_EQ(d.fired, 1); }},
        {11.95, [](Day& d) { EXPECT_TRUE(d.flag("ReadingNewsPaper")); EXPECT_EQ(d.sight->wayPointInd, 0); }},
        {12.02, [](Day& d) {
             EXPECT_FALSE(d.flag("ReadingNewsPaper"));
             EXPECT_TRUE(d.agent->enabled());
             EXPECT_EQ(d.sight->wayPointInd, 1);
             // The task's own object goes off here, so nothing that has to happen in the routine
             // can come after this.
             EXPECT_FALSE(d.points[0]->activeSelf());
             EXPECT_TRUE(d.points[1]->activeSelf());
         }},
    });
}

TEST(HexmasterTasks, InterruptedReadingStopsTheAnimationButNotTheIndexStep) {
    Day d;
    auto& t = d.task<BookReading>();
    // A start through onTriggerEnter records the task here. run calls PerformTask directly, so the
    // test fills the field by hand.
    d.sight->CurrentTask = &t;
    run(d, t, {
        {3.0, [](Day& d) {
             EXPECT_TRUE(d.flag("ReadingNewsPaper"));
             // This just writes the state. The frames up to 3.05, about three of them, have to
             // turn it into a stopped animation and a set stopTask, while the routine keeps
             // waiting for its end at 12 s.
             d.sight->state = states::INVESTIGATE;  // she heard the player
         }},
        {3.05, [](Day& d) { EXPECT_FALSE(d.flag("ReadingNewsPaper")); EXPECT_TRUE(d.sight->stopTask); }},
        {12.02, [](Day& d) { EXPECT_TRUE(d.agent->enabled()); EXPECT_EQ(d.sight->wayPointInd, 1); }},
    });
}

TEST(HexmasterTasks, SecondStartRunsTwoRoutinesUntilTheFirstSwitchesThePointOff) {
    Day d;
    auto& t = d.task<BookReading>();
    run(d, t, {
        {5.0, [&t](Day&) {
             // A second start does not replace the first. Left alone, this routine would end at 5
             // + 2 + 10 = 17 s, so the check at 20 s would catch a second index step.
             t.PerformTask();
             EXPECT_EQ(t.runningRoutines("PerformingTask"), 2);
         }},
        {12.02, [&t](Day& d) {
             EXPECT_EQ(d.sight->wayPointInd, 1);
             // The first routine's index step switched the point off, which ends the second.
             EXPECT_EQ(t.runningRoutines("PerformingTask"), 0);
         }},
        {20.0, [](Day& d) { EXPECT_EQ(d.sight->wayPointInd, 1); }},
    });
}

TEST(HexmasterTasks, ATaskSheIsSentAwayFromEndsAndGivesBackWhatItHeld) {
    // 5 s into each task something sends her on: a call to another point switches hers off,
    // or content stops the task. She walks again, no pose of it stays, and the task's own end
    // never comes to move her on a second time.
    struct Case {
        const char* name;
        bool talk;      // the boyfriend's talk, else her reading
        bool byLerp;    // stopped by LerpObject, else her point switched off
    };
    for (const Case& c : {Case{"reading, sent elsewhere", false, false}, Case{"reading, stopped", false, true},
                          Case{"talk, sent elsewhere", true, false}}) {
        SCOPED_TRACE(c.name);
        Day d;
        auto& bf = d.w.createObject("Boyfriend");
        auto& bfAnim = bf.addComponent<Animator>();
        bfAnim.controller = AssetRef<AnimatorController>("controllers/antagonist_boyfriend.json");
        // The component belongs to the world, so the pointer stays valid after the branch that
        // made it.
        HexmasterTasksController* t = nullptr;
        if (c.talk) {
            auto& talk = d.task<TalkWithBoyFriend>();
            talk.BoyFriend = &bf.transform();
            talk.BoyFriendAnimator = &bfAnim;
            t = &talk;
        } else {
            t = &d.task<BookReading>();
        }
        run(d, *t, {
            {5.0, [&](Day& d) {
                 EXPECT_FALSE(d.agent->enabled());
                 EXPECT_TRUE(d.flag(c.talk ? "Talk" : "ReadingNewsPaper"));
                 // LerpObject ends the task and leaves the index alone; SetSpecificIndex also
                 // moves the index, here to 1, and switches her point off.
                 if (c.byLerp) t->LerpObject();
                 else d.sight->SetSpecificIndex(1);
                 // Checked with no frame in between: the clean-up has to happen inside the call
                 // that ends the task, because a routine that has been ended gets no later frame
                 // to do it in.
                 EXPECT_TRUE(d.agent->enabled());
                 EXPECT_FALSE(d.flag("Talk"));
                 EXPECT_FALSE(d.flag("ReadingNewsPaper"));
                 EXPECT_EQ(t->runningRoutines("PerformingTask"), 0);
                 // The talk takes the boyfriend out of his sitting pose, so ending it early must
                 // put him back as well.
                 if (c.talk) EXPECT_TRUE(bfAnim.getBool("Sit"));
             }},
            {20.0, [&](Day& d) {
                 // Twenty seconds lies past the reading's own end at 12 s and the talk's at 16 s,
                 // so a routine that had survived would have moved the index by now.
                 EXPECT_TRUE(d.agent->enabled());
                 EXPECT_EQ(d.sight->wayPointInd, c.byLerp ? 0 : 1);
             }},
        });
    }
}

TEST(HexmasterTasks, TheSprayCanPutAwayMidLaughEndsTheLaugh) {
    Day d;
    auto& can = d.w.createObject("SprayCan");
    // The spray sits on its own object rather than on a point, so the task helper is not used and
    // the fields are filled here.
    auto& spray = can.addComponent<Spray>();
    spray.HexmasterAnimator = d.anim;
    spray.HexmasterAIController = d.sight;
    run(d, spray, {
        {5.0, [&](Day& d) {
             // A failed ASSERT leaves just this lambda; run still goes on to the later checks.
             ASSERT_EQ(d.sight->state, states::Idle);
             // Switching the can off must do everything the end of the laugh does, within this
             // call: give back sight and agent, clear the flag, return her to PATROL and move the
             // index on. The check at 30 s, past the laugh's normal end at 25 s, shows that the
             // index is not moved twice.
             can.setActive(false);
             EXPECT_TRUE(d.sight->enabled());
             EXPECT_TRUE(d.agent->enabled());
             EXPECT_FALSE(d.flag("Laugh"));
             EXPECT_EQ(d.sight->state, states::PATROL);
             EXPECT_EQ(d.sight->wayPointInd, 1);
             EXPECT_FALSE(spray.SprayBegan);
         }},
        {30.0, [](Day& d) { EXPECT_EQ(d.sight->wayPointInd, 1); }},
    });
}

// The talk ends at 29 s and the paper changes hands one second later, when the index moves too.
// The two papers are separate objects: the seller's goes off as hers comes on.
TEST(HexmasterTasks, NewspaperSellerTalksForThirtySeconds) {
    Day d;
    auto& seller = d.w.createObject("Seller");
    // Five units from the origin, where she stands, so the unit direction towards him is (3/5, 0,
    // 4/5). The forward check at 1.02 s expects these 0.6 and 0.8, by when her turn has to be
    // complete.
    seller.transform().setPosition({3, 0, 4});
    auto& sellerAnim = seller.addComponent<Animator>();
    sellerAnim.controller = AssetRef<AnimatorController>("controllers/antagonist_seller.json");
    auto& sellerPaper = d.w.createObject("SellerPaper");
    sellerPaper.setActive(false);
    auto& herPaper = d.w.createObject("HerPaper");
    herPaper.setActive(false);
    auto& t = d.task<NewsWalaTalk>();
    t.NewsWala = &seller.transform();
    t.NewsWalaAnimator = &sellerAnim;
    t.NewsWalaNewsPaper = &sellerPaper;
    t.HexmasterNewsPaper = &herPaper;
    run(d, t, {
        {0.0, [&](Day& d) {
             EXPECT_TRUE(sellerPaper.activeSelf());
             EXPECT_TRUE(d.flag("AngryTalk"));
             EXPECT_TRUE(sellerAnim.getBool("Talk"));
         }},
        {1.02, [](Day& d) {
             Vec3 f = d.her->transform().forward();
             EXPECT_NEAR(f.x, 0.6f, 1e-3f);
             EXPECT_NEAR(f.z, 0.8f, 1e-3f);
         }},
        {28.95, [&](Day& d) { EXPECT_TRUE(d.flag("AngryTalk")); }},
        {29.02, [&](Day& d) {
             EXPECT_FALSE(d.flag("AngryTalk"));
             EXPECT_FALSE(sellerAnim.getBool("Talk"));
             EXPECT_TRUE(sellerPaper.activeSelf());
         }},
        {30.02, [&](Day& d) {
             EXPECT_FALSE(sellerPaper.activeSelf());
             EXPECT_TRUE(herPaper.activeSelf());
             EXPECT_EQ(d.sight->wayPointInd, 1);
         }},
    });
}

TEST(HexmasterTasks, PuttingTheBookDownTakesOneSecond) {
    Day d;
    auto& onTable = d.w.createObject("BookOnTable");
    // The books start the opposite way round from how they must end, so both checks at 1.02 s need
    // a real change.
    onTable.setActive(false);
    auto& inHand = d.w.createObject("HandBook");
    auto& t = d.task<PuttingBook>();
    t.BookOnTable = &onTable;
    t.HexmasterHandBook = &inHand;
    run(d, t, {
        {0.0, [](Day& d) { EXPECT_EQ(d.log.count("BookPuttingCall"), 1); }},
        {0.95, [&](Day& d) { EXPECT_FALSE(onTable.activeSelf()); EXPECT_EQ(d.sight->wayPointInd, 0); }},
        {1.02, [&](Day& d) {
             EXPECT_TRUE(onTable.activeSelf());
             EXPECT_FALSE(inHand.activeSelf());
             EXPECT_EQ(d.sight->wayPointInd, 1);
         }},
    });
}

TEST(HexmasterTasks, BoyfriendTalkThenHug) {
    Day d;
    auto& bf = d.w.createObject("Boyfriend");
    // On the negative x side, so facing him means a forward x of -1. Here she faces him at once,
    // while with the seller the turn is checked after a second.
    bf.transform().setPosition({-4, 0, 0});
    auto& bfAnim = bf.addComponent<Animator>();
    bfAnim.controller = AssetRef<AnimatorController>("controllers/antagonist_boyfriend.json");
    auto& t = d.task<TalkWithBoyFriend>();
    t.BoyFriend = &bf.transform();
    t.BoyFriendAnimator = &bfAnim;
    run(d, t, {
        {0.0, [&](Day& d) {
             EXPECT_FALSE(d.agent->enabled());
             EXPECT_FALSE(bfAnim.getBool("Sit"));
             EXPECT_TRUE(d.flag("Talk"));
             EXPECT_NEAR(d.her->transform().forward().x, -1.0f, 1e-3f);
         }},
        {3.0, [&](Day& d) {
             // She hears something: her talking stops, the routine goes on.
             ASSERT_TRUE(d.flag("Talk"));
             // StopAll ends the animation but not the routine, which must still reach its steps at
             // 8 s and 16 s. LerpObject, by contrast, ends the routine too.
             t.StopAll();
             EXPECT_FALSE(d.flag("Talk"));
             EXPECT_EQ(t.runningRoutines("PerformingTask"), 1);
         }},
        {8.02, [&](Day& d) { EXPECT_FALSE(d.flag("Talk")); EXPECT_EQ(bfAnim.getLayerWeight(2), 1.0f); }},
        {16.02, [&](Day& d) {
             EXPECT_TRUE(bfAnim.getBool("Sit"));
             EXPECT_TRUE(d.agent->enabled());
             EXPECT_EQ(d.sight->wayPointInd, 1);
             // Layer 2 is at full weight from the 8 s step and has to be back at zero at the end,
             // or it would still lie over his sitting pose.
             EXPECT_EQ(bfAnim.getLayerWeight(2), 0.0f);
         }},
    });
}

// The choice shows in the controller's Cutscene field straight after the call. The index is still
// 0 after 5 s, so unlike the other tasks here this one does not move her on within that time.
TEST(HexmasterTasks, TreadmillPicksItsCutsceneByTheTaskDone) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "treadmill oiled" : "not oiled");
        Day d;
        auto& gmObject = d.w.createObject("GameManager");
        auto& gm = gmObject.addComponent<GameManager>();
        // Set before run, because the task picks its cutscene inside PerformTask.
        gm.TaskDone = done;
        auto& controller = d.points[0]->addComponent<TimelineController>();
        auto& t = d.task<TeacherRunningOnTreadmill>();
        t.timelineController = &controller;
        run(d, t, {
            {0.0, [&](Day& d) {
                 EXPECT_EQ(controller.Cutscene, done ? Cutscene::UpdatedHexmasterTreadmillFallingTimeLine
                                                     : Cutscene::HexmasterTreadmillRunningTimeLine);
                 EXPECT_EQ(d.fired, 1);
                 EXPECT_EQ(d.log.count("PerformingTask"), 1);
             }},
            {5.0, [](Day& d) { EXPECT_EQ(d.sight->wayPointInd, 0); }},
        });
    }
}

TEST(HexmasterTasks, SimpleStepMovesHerOnAtOnce) {
    Day d;
    auto& t = d.task<SimpleHexmasterTasksIncrement>();
    run(d, t, {
        {0.0, [](Day& d) {
             // No frame has run since the call, so the step cannot depend on a routine's wait.
             EXPECT_EQ(d.sight->wayPointInd, 1);
             EXPECT_EQ(d.fired, 1);
         }},
    });
}

TEST(HexmasterTasks, SprayMakesHerLaughForTwentyFiveSecondsAndOffersTheKey) {
    Day d;
    auto& key = d.w.createObject("Key");
    // Key, collider and item all start switched off, so the checks at 0.0 prove that the spray
    // turns on each of the three.
    auto& keyBox = key.addComponent<BoxCollider>();
    keyBox.setEnabled(false);
    auto& item = key.addComponent<Item>();
    item.setEnabled(false);
    key.setActive(false);
    auto& can = d.w.createObject("SprayCan");
    auto& spray = can.addComponent<Spray>();
    spray.HexmasterAnimator = d.anim;
    spray.HexmasterAIController = d.sight;
    spray.Key = &key;
    // The event belongs to the end of the laugh: the count is still 0 at 24.95 s and 1 at 25.02 s.
    spray.PerformTaskEvent.addListener([&d] { ++d.fired; });
    run(d, spray, {
        {0.0, [&](Day& d) {
             EXPECT_TRUE(key.activeSelf());
             EXPECT_TRUE(keyBox.enabled());
             EXPECT_TRUE(item.enabled());
             // Her sight is off during the laugh, yet its timer still has to be past 9.5 at the 10
             // s check.
             EXPECT_FALSE(d.sight->enabled());
             EXPECT_FALSE(d.agent->enabled());
             EXPECT_EQ(d.sight->state, states::Idle);
             EXPECT_TRUE(d.flag("Laugh"));
             EXPECT_TRUE(spray.SprayBegan);
             EXPECT_EQ(d.log.count("Teacher Laughing"), 1);
         }},
        {10.0, [](Day& d) { EXPECT_EQ(d.sight->state, states::Idle); EXPECT_GT(d.sight->timer, 9.5f); }},
        {24.95, [](Day& d) { EXPECT_FALSE(d.sight->enabled()); EXPECT_EQ(d.fired, 0); }},
        {25.02, [&](Day& d) {
             EXPECT_EQ(d.log.count("Teacher TeacherLOOKING"), 1);
             EXPECT_TRUE(d.sight->enabled());
             EXPECT_TRUE(d.agent->enabled());
             EXPECT_FALSE(d.flag("Laugh"));
             EXPECT_EQ(d.sight->state, states::PATROL);
             // The end takes back the collider and the item but leaves the key object itself
             // active.
             EXPECT_FALSE(keyBox.enabled());
             EXPECT_FALSE(item.enabled());
             EXPECT_TRUE(key.activeSelf());
             EXPECT_EQ(d.sight->wayPointInd, 1);
             EXPECT_FALSE(spray.SprayBegan);
             EXPECT_EQ(d.fired, 1);
         }},
    });
}

TEST(HexmasterTasks, SprayHitsHerAnywhereWithinItsReachUnlessSomethingStandsBetween) {
    // The can 1 m above the floor aims along +z; a cupboard beside it is within the start
    // sphere of its cast, as the floor is.
    auto wall = [](Vec3 at) {
        // `at` is captured by value, since the returned function is called long after this
        // parameter is gone. A wall at (0, 1.5, 3) fills y from 0 to 3, x from -4 to 4 and z from
        // 2.9 to 3.1, so it covers her completely at z = 4.
        return [at](Day& d) {
            auto& o = d.w.createObject("Wall");
            o.transform().setPosition(at);
            o.addComponent<BoxCollider>().setSize({8, 3, 0.2f});
        };
    };
    struct Case {
        const char* name;
        Vec3 her;
        bool starts;
        std::function<void(Day&)> extra;
    };
    // The rows sit on both sides of each limit: 15 m is hit and 21 m is not; 4.5 to the side is
    // hit and 9 is not, as her 0.3 radius brings her near edge only to 8.7. The rows behind the
    // can show that being inside the start sphere is not enough.
    const Case cases[] = {
        {"2 m ahead, inside the cast's start sphere", {0, 0, 2}, true, nullptr},
        {"4 m ahead", {0, 0, 4}, true, nullptr},
        {"4 m ahead and 3 to the side", {3, 0, 4}, true, nullptr},
        {"6 m ahead", {0, 0, 6}, true, nullptr},
        {"15 m ahead", {0, 0, 15}, true, nullptr},
        {"15 m ahead and 4.5 to the side", {4.5f, 0, 15}, true, nullptr},
        {"21 m ahead: beyond the spray's reach", {0, 0, 21}, false, nullptr},
        {"off to the side of the 5-wide lane", {9, 0, 10}, false, nullptr},
        {"behind the can, inside the start sphere", {0, 0, -2}, false, nullptr},
        {"behind", {0, 0, -10}, false, nullptr},
        {"4 m ahead behind a wall the start sphere touches", {0, 0, 4}, false, wall({0, 1.5f, 3})},
        {"15 m ahead behind a wall the start sphere touches", {0, 0, 15}, false, wall({0, 1.5f, 3})},
        {"15 m ahead behind a far wall", {0, 0, 15}, false, wall({0, 1.5f, 10})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Day d;
        auto& floor = d.w.createObject("Floor");
        // A box 1 high centred at -0.5 has its top at y = 0.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().setSize({80, 1, 80});
        auto& cupboard = d.w.createObject("Cupboard");
        cupboard.transform().setPosition({-2, 1, 1});
        cupboard.addComponent<BoxCollider>().setSize({1, 2, 1});
        // Kinematic, so the physics step does not let her fall or be pushed from the tested
        // position.
        d.her->addComponent<Rigidbody>().setKinematic(true);
        auto& body = d.her->addComponent<CapsuleCollider>();
        body.setRadius(0.3f);
        body.setHeight(1.7f);
        // Half of the 1.7 height, which puts the foot of the capsule at y = 0, on the floor's top.
        body.setCenter({0, 0.85f, 0});
        d.her->transform().setPosition(c.her);
        if (c.extra) c.extra(d);
        auto& can = d.w.createObject("SprayCan");
        can.transform().setPosition({0, 1, 0});
        auto& spray = can.addComponent<Spray>();
        spray.HexmasterAnimator = d.anim;
        spray.HexmasterAIController = d.sight;
        // One frame first, as in run, so that the components have started before the spray is
        // turned on.
        d.w.tick(kFrame);
        spray.SprayMagic(true);
        d.w.tick(kFrame);
        EXPECT_EQ(spray.SprayBegan, c.starts);
        // Any number of log lines counts as a hit, as the spray stays on for more than one frame.
        EXPECT_EQ(d.log.count("Hexmaster raycast") > 0, c.starts);
        // On a miss the hit may be empty or name something else, such as the wall; it just must
        // not be her.
        EXPECT_EQ(spray.hit.transform.get() == &d.her->transform(), c.starts);
        d.w.tick(kFrame);
        // Further hits while she laughs start nothing more.
        EXPECT_EQ(spray.runningRoutines("PerformingTask"), c.starts ? 1 : 0);
    }
}

namespace {
// Adds nothing, so just an exact type test can tell it from the real capsule; a dynamic_cast to
// CapsuleCollider would let it through.
struct FatCapsule : CapsuleCollider {};
}  // namespace

TEST(HexmasterTasks, OnlyHerBodyCapsuleStartsATask) {
    struct Case {
        const char* name;
        const char* tag;
        int shape;  // 0 capsule, 1 sphere, 2 capsule subclass
        bool starts;
    };
    const Case cases[] = {
        {"her capsule tagged AI", "AI", 0, true},
        {"a sphere tagged AI", "AI", 1, false},
        {"a capsule subclass tagged AI", "AI", 2, false},
        {"a capsule tagged Player", "Player", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Day d;
        auto& t = d.task<SimpleHexmasterTasksIncrement>();
        // Replaces the AI tag that Day gave her.
        d.her->setTag(c.tag);
        // The casts give the branches of the conditional one common type, which three different
        // collider pointers do not have.
        Collider* col = c.shape == 0 ? static_cast<Collider*>(&d.her->addComponent<CapsuleCollider>())
                        : c.shape == 1 ? static_cast<Collider*>(&d.her->addComponent<SphereCollider>())
                                       : static_cast<Collider*>(&d.her->addComponent<FatCapsule>());
        t.onTriggerEnter(*col);
        // A refused collider must leave no trace: the index stays at 0 and the task is not
        // recorded as her current one.
        EXPECT_EQ(d.sight->wayPointInd, c.starts ? 1 : 0);
        EXPECT_EQ(d.sight->CurrentTask == &t, c.starts);
    }
}
