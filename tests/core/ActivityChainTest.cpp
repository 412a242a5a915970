/*
 * Checks how a stored level index turns into one running activity, and how activities finish, pay
 * and hand over. The fixture builds a manager and its activities in a World, and the tests call
 * the manager and activities directly, running frames only where a delay matters. The preference
 * store is the state they share: Init and NextActivity read the index from it, so a test must
 * store the index before calling them.
 */
#include "core/Activity.h"
#include "core/ActivityManager.h"
#include "core/ActivityStartEvent.h"
#include "core/PlayerPrefsManager.h"
#include "core/SaveManager.h"
#include "tests/core/FlowTestSupport.h"

using namespace ph;
using ph::test::FlowTest;
using ph::test::runFor;

namespace {

// The log capture belongs to the base class and the world to this one, so the capture is built
// first and outlives the world.
class ActivityChain : public FlowTest {
protected:
    // A manager with its save manager and `count` activities under "Activities"; each
    // activity counts its own lists' firings.
    void build(int count, float initDelay = 0.0f) {
        auto& m = w.createObject("Managers");
        save = &m.addComponent<SaveManager>();
        // The manager is not given the save manager here; Init has to find it, which the first
        // test checks.
        manager = &m.addComponent<ActivityManager>();
        auto& parent = w.createObject("Activities");
        manager->Activities = &parent;
        // The counters get their size before any listener exists, since each listener writes to
        // its own slot by index.
        inits.assign(size_t(count), 0);
        completes.assign(size_t(count), 0);
        fails.assign(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            // The manager receives only the parent, so Init must collect its list from these
            // children.
            auto& o = w.createObject("Activity" + std::to_string(i), &parent.transform());
            auto& a = o.addComponent<Activity>();
            a.OnInitDelayTimer = initDelay;
            a.OnInit.addListener([this, i] { ++inits[size_t(i)]; });
            a.OnComplete.addListener([this, i] { ++completes[size_t(i)]; });
            a.OnFailed.addListener([this, i] { ++fails[size_t(i)]; });
            activities.push_back(&a);
        }
    }
    // Reads each object's own switch, in index order, regardless of its parent.
    std::vector<bool> activeFlags() const {
        std::vector<bool> out;
        for (auto* a : activities) out.push_back(a->gameObject().activeSelf());
        return out;
    }

    World w;
    SaveManager* save = nullptr;
    ActivityManager* manager = nullptr;
    std::vector<Activity*> activities;
    std::vector<int> inits, completes, fails;
};

}  // namespace

TEST_F(ActivityChain, ActivitiesSwitchThemselvesOffAndInitSwitchesOnTheLevelsOneAfterItsDelay) {
    PlayerPrefsManager::ActivityPref(3);
    build(10, 1.5f);
    EXPECT_EQ(activeFlags(), std::vector<bool>(10, false));
    // An odd value, so that the 1 expected after Init proves that Init set it.
    w.time().timeScale = 0.5f;

    manager->Init();
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(manager->saveManager.get(), save);
    ASSERT_EQ(manager->Activity.size(), 10u);
    std::vector<bool> expected(10, false);
    expected[3] = true;
    EXPECT_EQ(activeFlags(), expected);

    // The delay is 1.5 s: 1.45 s is still too early, and the further 0.1 s brings it to 1.55 s.
    runFor(w, 1.45, 1.0 / 60);
    EXPECT_EQ(inits[3], 0);
    runFor(w, 0.1, 1.0 / 60);
    EXPECT_EQ(inits, std::vector<int>({0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

    // Switching it off abandons a pending wait; on again starts a fresh one.
    activities[3]->OnActivityInit();
    runFor(w, 0.5, 1.0 / 60);
    activities[3]->gameObject().setActive(false);
    activities[3]->gameObject().setActive(true);
    // The abandoned wait would have ended 1.0 s into this stretch, as 0.5 s of it had already
    // passed. The fresh one needs the full 1.5 s, which the next stretch reaches at 1.55 s.
    runFor(w, 1.2, 1.0 / 60);
    EXPECT_EQ(inits[3], 1);
    runFor(w, 0.35, 1.0 / 60);
    EXPECT_EQ(inits[3], 2);
}

// Only unpaused time counts towards the 2 s: 1.0 before the pause, nothing during its ten seconds,
// then 0.95 makes 1.95 and the last 0.1 passes the mark.
TEST_F(ActivityChain, ADelayedCompletionWaitsInUnpausedGameTime) {
    build(1);
    manager->Init();
    activities[0]->ActivityComplete(2.0f);
    runFor(w, 1.0, 1.0 / 60);
    w.time().timeScale = 0.0f;  // the pause panel
    runFor(w, 10.0, 1.0 / 60);
    EXPECT_EQ(completes[0], 0);
    w.time().timeScale = 1.0f;
    runFor(w, 0.95, 1.0 / 60);
    EXPECT_EQ(completes[0], 0);
    runFor(w, 0.1, 1.0 / 60);
    EXPECT_EQ(completes[0], 1);
    EXPECT_EQ(PlayerPrefsManager::CashPref(), 1500);
}

TEST_F(ActivityChain, EveryCompletionPaysBeforeItsListRunsAndAFailureStoresNothing) {
    build(1);
    manager->Init();
    // Records the balance from inside the completion list, which is the only way to see that the
    // money was paid before the listeners ran.
    int cashSeenByList = 0;
    activities[0]->OnComplete.addListener([&] { cashSeenByList = PlayerPrefsManager::CashPref(); });
    activities[0]->ActivityComplete();
    EXPECT_EQ(cashSeenByList, 1500);
    // Completing twice pays twice. The balance goes from 1500 to 2500, so a completion is worth
    // 1000 and a fresh store begins at 500.
    activities[0]->ActivityComplete();
    EXPECT_EQ(PlayerPrefsManager::CashPref(), 2500);
    EXPECT_EQ(Prefs::getInt("Cash", 0), 2500);
    EXPECT_EQ(completes[0], 2);

    PlayerPrefsManager::ActivityPref(0);
    activities[0]->ActivityFailed();
    EXPECT_EQ(fails[0], 1);
    EXPECT_EQ(PlayerPrefsManager::CashPref(), 2500);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
    // Two completions and a failure have happened by now, and none of them wrote the unlocked
    // level.
    EXPECT_FALSE(Prefs::hasKey("UnlockedLevel"));
}

// Without an argument the stored index goes up by one, with an argument it becomes that value. The
// scene follows only when NextActivity is called.
TEST_F(ActivityChain, MovingTheIndexStoresItWithoutSwitchingActivities) {
    PlayerPrefsManager::ActivityPref(3);
    build(10);
    manager->Init();
    auto before = activeFlags();
    manager->NexActivityUnlock();
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
    manager->NexActivityUnlock(7);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 7);
    EXPECT_EQ(activeFlags(), before);
    manager->NextActivity();
    EXPECT_TRUE(activities[7]->gameObject().activeSelf());
    EXPECT_FALSE(activities[3]->gameObject().activeSelf());
}

TEST_F(ActivityChain, AnIndexPastTheLastActivityIsReportedOnceAndLeavesThemAllOff) {
    PlayerPrefsManager::ActivityPref(9);
    build(10);
    manager->Init();
    manager->NexActivityUnlock();  // no upper bound
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 10);
    manager->NextActivity();
    EXPECT_EQ(activeFlags(), std::vector<bool>(10, false));
    EXPECT_EQ(errors("Activity: index 10 is outside the array (10 entries)"), 1);
    // A negative index is stored as given too, and is reported when NextActivity tries to use it.
    manager->NexActivityUnlock(-2);
    manager->NextActivity();
    EXPECT_EQ(errors("Activity: index -2 is outside the array"), 1);
}

TEST_F(ActivityChain, TheFirstManagerStaysRegisteredAndMissingReferencesAreNamed) {
    build(2);
    auto& other = w.createObject("Other").addComponent<ActivityManager>();
    EXPECT_EQ(ActivityManager::Instance.get(), manager);

    // No Activities parent, no save manager: the errors name them, the store still answers.
    w.destroy(save->gameObject().transform().gameObject());
    // Destruction takes effect here. The save manager shares its object with the first manager, so
    // both are gone before the second one searches.
    w.flushDestroyed();
    other.Init();
    EXPECT_EQ(errors("ActivityManager on 'Other': Activities: not set"), 1);
    EXPECT_EQ(errors("ActivityManager on 'Other': saveManager: not set"), 1);
    EXPECT_TRUE(other.Activity.empty());
}

TEST_F(ActivityChain, AStartEventFiresOnceWhenItsObjectIsCreated) {
    World w2;
    auto& o = w2.createObject("Start");
    // Adding the component to an object that is off holds back its creation step, which leaves
    // time to attach the listener. The first switch-on then fires the event, and the second does
    // not.
    o.setActive(false);
    auto& e = o.addComponent<ActivityStartEvent>();
    int fired = 0;
    e.ActivitystartEvent.addListener([&] { ++fired; });
    EXPECT_EQ(fired, 0);
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(fired, 1);
}
