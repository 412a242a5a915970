/*
 * Pins down how routines and delayed calls behave on a component: when they start, which clock
 * they wait on, and what ends them. Each test builds its own world, starts coroutines of one
 * helper behaviour under a name, steps the world by fixed frames and then looks at the recorded
 * times or counters. Deactivating or destroying the object ends its routines, while delayed calls
 * outlive a deactivation and end with the object.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace ph;

namespace {

class Waiter : public Behaviour {
public:
    // Game time of each resumption, in order; an empty list means no wait has ended yet.
    std::vector<double> resumedAt;
    Routine waitThenMark(double s, int times = 1) {
        for (int i = 0; i < times; ++i) {
            co_await seconds(s);
            resumedAt.push_back(world().time().time);
        }
    }
    // Waits for t0 + step, t0 + 2 step, ... in turn: a running deadline.
    Routine paced(double step, int times) {
        // Read when the body first runs. Each deadline is counted from here and not from the last
        // resumption, so a late frame does not push the later ones back.
        const double t0 = world().time().time;
        for (int i = 1; i <= times; ++i) {
            co_await untilTime(t0 + i * step);
            resumedAt.push_back(world().time().time);
        }
    }
    // Has no end of its own: it runs until it is stopped or its object goes, and the counter must
    // live that long.
    Routine everyFrame(int* counter) {
        for (;;) {
            co_await nextFrame();
            ++*counter;
        }
    }
    // The log is held by pointer across waits, so it has to outlive the routine.
    Routine nested(std::vector<std::string>* log) {
        log->push_back("outer begins");
        co_await inner(log);
        log->push_back("outer ends");
    }
    Routine inner(std::vector<std::string>* log) {
        log->push_back("inner begins");
        co_await seconds(0.5);
        log->push_back("inner ends");
    }
    // Must be started under the name "self" to stop itself. The stop does not unwind the running
    // body; it takes hold at the co_await, so the line after that is not reached.
    Routine stopSelfThenWait(bool* reached) {
        stopRoutines("self");
        co_await seconds(0.1);
        *reached = true;
    }
};

void run(World& w, double seconds, double fps = 60) { test::runFor(w, seconds, 1.0 / fps); }

}  // namespace

TEST(Routines, RunAtOnceUpToTheFirstWaitAndResumeInScaledTime) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    ASSERT_TRUE(b.startRoutine("wait", b.waitThenMark(0.5)));
    run(w, 0.49);
    EXPECT_TRUE(b.resumedAt.empty());
    run(w, 0.02);
    ASSERT_EQ(b.resumedAt.size(), 1u);
    EXPECT_NEAR(b.resumedAt[0], 0.5, 1e-6);  // thirty sixtieths: no frame slips
}

TEST(Routines, AWaitForAGameTimeThatHasComeGoesOnInTheSameFrame) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    b.startRoutine("paced", b.paced(0.01, 5));
    EXPECT_TRUE(b.resumedAt.empty());
    run(w, 1.0 / 30, 30);
    // 0.01, 0.02 and 0.03 have all come by the first frame at 1/30 s; 0.04 and 0.05 by the next.
    EXPECT_EQ(b.resumedAt, std::vector<double>(3, w.time().time));
    // The second frame brings the time to about 0.067 s, past both 0.04 and 0.05, so the last two
    // marks share it.
    run(w, 1.0 / 30, 30);
    ASSERT_EQ(b.resumedAt.size(), 5u);
    EXPECT_EQ(b.resumedAt[4], w.time().time);
    EXPECT_EQ(b.runningRoutines("paced"), 0);
}

TEST(Routines, TimeScaleZeroFreezesAndAThousandthSlowsAThousandfold) {
    // At scale 0.001, 999 s of frames make 0.999 s of game time, just short of the 1 s wait, and
    // 1001 s make 1.001 s, just past it.
    struct Case { float scale; double runFor; size_t resumed; };
    for (Case c : {Case{0.0f, 100.0, 0}, Case{0.001f, 999.0, 0}, Case{0.001f, 1001.0, 1}, Case{1.0f, 1.01, 1}}) {
        World w;
        auto& b = w.createObject("O").addComponent<Waiter>();
        b.startRoutine("wait", b.waitThenMark(1.0));
        w.time().timeScale = c.scale;
        run(w, c.runFor, 10);
        EXPECT_EQ(b.resumedAt.size(), c.resumed) << "scale " << c.scale << " for " << c.runFor << " s";
    }
}

TEST(Routines, NextFrameWaitsGoOnAtTimeScaleZero) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    int frames = 0;
    b.startRoutine("loop", b.everyFrame(&frames));
    // Scaled time stands still from here, yet nextFrame counts frames and not seconds: one second
    // at 60 fps still gives 60.
    w.time().timeScale = 0;
    run(w, 1.0);
    EXPECT_EQ(frames, 60);
}

TEST(Routines, SwitchingTheEnabledFlagOffDoesNotStopThemDeactivatingTheObjectDoes) {
    World w;
    auto& o = w.createObject("O");
    auto& b = o.addComponent<Waiter>();
    // Left alone this would mark at 0.5, 1.0 and 1.5 s. The first mark comes with the flag off;
    // the deactivation at 0.55 s drops the other two.
    b.startRoutine("wait", b.waitThenMark(0.5, 3));
    b.setEnabled(false);
    run(w, 0.55);
    EXPECT_EQ(b.resumedAt.size(), 1u);
    o.setActive(false);
    EXPECT_EQ(b.runningRoutines(), 0);
    o.setActive(true);
    run(w, 2.0);
    EXPECT_EQ(b.resumedAt.size(), 1u);  // an ended routine does not come back
}

TEST(Routines, StoppedByNameLeavesOthersRunning) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    b.startRoutine("PerformingTask", b.waitThenMark(0.5));
    // A name may be shared: both routines run side by side, and one stop ends the pair.
    b.startRoutine("PerformingTask", b.waitThenMark(0.5));
    b.startRoutine("Other", b.waitThenMark(0.5));
    EXPECT_EQ(b.runningRoutines("PerformingTask"), 2);
    b.stopRoutines("PerformingTask");
    run(w, 1.0);
    EXPECT_EQ(b.resumedAt.size(), 1u);
}

TEST(Routines, RefusedOnAnInactiveObjectWithAWarning) {
    World w;
    test::LogCapture log;
    auto& o = w.createObject("Sleeping");
    auto& b = o.addComponent<Waiter>();
    o.setActive(false);
    EXPECT_FALSE(b.startRoutine("wait", b.waitThenMark(0.1)));
    run(w, 0.5);
    EXPECT_TRUE(b.resumedAt.empty());
    EXPECT_EQ(log.count("refused"), 1);
}

TEST(Routines, AwaitingARoutineRunsItAsAStep) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    std::vector<std::string> log;
    b.startRoutine("n", b.nested(&log));
    // Awaiting the inner routine costs no frame: its body runs on at once, up to its own first
    // wait.
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins"}));
    run(w, 0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer ends"}));
    EXPECT_EQ(b.runningRoutines(), 0);
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    bool reached = false;
    b.startRoutine("self", b.stopSelfThenWait(&reached));
    run(w, 0.5);
    EXPECT_FALSE(reached);
    EXPECT_EQ(b.runningRoutines(), 0);
}

TEST(Routines, DestroyingTheObjectEndsRoutinesAndDelayedCalls) {
    World w;
    auto& o = w.createObject("O");
    auto& b = o.addComponent<Waiter>();
    int calls = 0;
    b.startRoutine("wait", b.waitThenMark(0.5));
    b.invoke("count", [&] { ++calls; }, 0.5f);
    // Both the routine and the call were due at 0.5 s, well inside the second that follows.
    w.destroy(o);
    run(w, 1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w.scheduler().liveRoutines(), 0u);
}

TEST(DelayedCalls, SurviveDeactivationAndCanBeCancelled) {
    World w;
    auto& o = w.createObject("O");
    auto& b = o.addComponent<Waiter>();
    int a = 0, c = 0;
    b.invoke("a", [&] { ++a; }, 0.5f);
    b.invoke("c", [&] { ++c; }, 0.5f);
    // Switching the object off would end a routine, but the pending calls stay; only the cancelled
    // one is dropped.
    o.setActive(false);
    b.cancelInvoke("c");
    EXPECT_TRUE(b.isInvoking("a"));
    run(w, 0.51);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 0);
    EXPECT_FALSE(b.isInvoking());
}

TEST(RoutineQueue, TenThousandWaitingRoutinesCostNothingUntilDue) {
    World w;
    auto& b = w.createObject("O").addComponent<Waiter>();
    // The waits run from 1000 s to 10999 s, so none can come due in the 0.1 s simulated below and
    // the waiting count must not move.
    for (int i = 0; i < 10000; ++i) b.startRoutine("w", b.waitThenMark(1000.0 + i));
    EXPECT_EQ(w.scheduler().waitingCount(), 10000u);
    run(w, 0.1);
    EXPECT_EQ(b.resumedAt.size(), 0u);
    EXPECT_EQ(w.scheduler().waitingCount(), 10000u);
}
