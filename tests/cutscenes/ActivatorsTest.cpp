/*
 * Tests small behaviours that act when switched on, when a trigger volume is entered or after a
 * delay. The delayed ones come from a table: each entry builds its objects in a fresh level and
 * returns an Armed pair, and one parameterised test sets it off and looks just before and just
 * after the delay, with and without a pause. Plain tests then cover immediate activators, the
 * character choice and the counting of trigger entries. The last test has a table of its own for
 * missing references and a wrong tag, and counts the errors logged.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "antagonist/FollowAi.h"
#include "core/PlayerPrefsManager.h"
#include "cutscenes/Activators.h"
#include "cutscenes/MyScript.h"
#include "cutscenes/TriggerEvent.h"
#include "platform/nav/NavMeshAgent.h"
#include "tests/cutscenes/SetPieceFixture.h"

using namespace ph;
using Level = ph::test::SetPieceLevel;

namespace {

// One delayed activator: how long it waits, and how to build it in a level, which gives the
// way to set it off and the check that its effect shows.
struct Armed {
    // Called once per test, one step after build, so building must not start the delay by itself.
    std::function<void()> setOff;
    // Asked several times per test, so it must only look and change nothing.
    std::function<bool()> done;
};
struct Delayed {
    const char* name;
    // In seconds of game time; the checks fall 0.1 s to either side of it.
    float delay;
    std::function<Armed(Level& level)> build;
};

// An object that starts (its behaviours' start runs) when switched on.
template <class T> T& dormant(Level& level, const char* name) {
    GameObject& o = level.world.createObject(name);
    // Switched off before the component is added, so a test can still fill in the fields;
    // setActive(true) then starts it.
    o.setActive(false);
    return o.addComponent<T>();
}

Armed switchOn(GameObject& o, std::function<bool()> done) {
    // Held as a Ref because an activator may destroy the object, as ActiveSelfFalse does, and a
    // Ref then reads empty instead of dangling.
    Ref<GameObject> r(&o);
    return {[r] { r->setActive(true); }, std::move(done)};
}

// The player walks into a trigger volume at the origin.
Armed playerEnters(Level& l, std::function<bool()> done) {
    // The walker is moved only by setOff, so the step before it runs with the walker still where
    // it was made and the move counts as an entry.
    Ref<GameObject> walker(&l.walker("Walker", "Player"));
    return {[walker] { walker->transform().setPosition({0, 0, 0}); }, std::move(done)};
}

const std::vector<Delayed>& delayedCases() {
    // Built on the first call and shared from then on, so the index in a test parameter, the size
    // of the range and the test's name all refer to the same entries.
    static const std::vector<Delayed> cases = {
        {"SetActive1HidesItsObject1sAfterOnEnabled", 1.0f,
         [](Level& l) {
             // Set off by calling OnEnabled directly on an object that is already active, unlike
             // the next three entries, which are switched on.
             Ref<SetActive1> a(&l.world.createObject("Popup").addComponent<SetActive1>());
             Ref<GameObject> o(&a->gameObject());
             return Armed{[a] { a->OnEnabled(); }, [o] { return !o->activeSelf(); }};
         }},
        {"CamFalse3sHidesItsObject3Point5sAfterItStarts", 3.5f,
         [](Level& l) {
             Ref<GameObject> o(&dormant<CamFalse3s>(l, "Cam").gameObject());
             return switchOn(*o, [o] { return !o->activeSelf(); });
         }},
        {"ActiveSelfFalseDestroysItsObject7sAfterItStarts", 7.0f,
         [](Level& l) {
             Ref<GameObject> o(&dormant<ActiveSelfFalse>(l, "Prop").gameObject());
             // An empty Ref is the sign of a destroyed object; activeSelf could not be asked any
             // more.
             return switchOn(*o, [o] { return !o; });
         }},
        {"AnimTrueSetsTheFollowerGoing5sAfterItStarts", 5.0f,
         [](Level& l) {
             GameObject& o = l.world.createObject("Friend");
             o.setActive(false);
             Ref<NavMeshAgent> agent(&o.addComponent<NavMeshAgent>());
             // Agent and follower both begin disabled, so the check can only turn true when
             // AnimTrue has enabled the two of them.
             agent->setEnabled(false);
             Ref<FollowAi> follow(&o.addComponent<FollowAi>());
             follow->setEnabled(false);
             o.addComponent<AnimTrue>();
             return switchOn(o, [agent, follow] { return agent->enabled() && follow->enabled(); });
         }},
        {"WaterFailsTheLevelHalfASecondAfterThePlayerStepsIn", 0.5f,
         [](Level& l) {
             l.volume("Water", {0, 0, 0}).addComponent<WaterConditioner>();
             // The check holds the level by reference, so an Armed must not outlive the level it
             // was built in.
             return playerEnters(l, [&l] { return l.failed(); });
         }},
        {"TriggerEventFiresItsDelayedListAfterItsTime", 2.0f,
         [](Level& l) {
             auto& t = l.volume("Trigger", {0, 0, 0}).addComponent<TriggerEvent>();
             t.time = 2.0f;
             t.timebool = true;
             // The counter is shared because build returns before the event fires; a local int
             // would be gone by then.
             auto fired = std::make_shared<int>(0);
             t.triggerEvent.addListener([fired] { ++*fired; });
             return playerEnters(l, [fired] { return *fired == 1; });
         }},
    };
    return cases;
}

// The parameters are the index into delayedCases() and whether the wait is interrupted by a pause.
class DelayedActivatorTest : public ::testing::TestWithParam<std::tuple<size_t, bool>> {};

}  // namespace

// Each delay runs in game time: just before it nothing has happened, just after it has; a
// pause of 10 s in between (time scale 0) adds 10 s to the wait.
TEST_P(DelayedActivatorTest, ActsAfterItsDelayInGameTime) {
    const Delayed& c = delayedCases()[std::get<0>(GetParam())];
    const bool paused = std::get<1>(GetParam());
    Level level;
    Armed a = c.build(level);
    // This step lets the objects that are already active start before anything is set off.
    level.step();
    a.setOff();
    // Gives the world a frame to notice the change. The little time it takes counts towards the
    // delay, which the 0.1 s margins have to absorb.
    level.step();
    const auto& done = a.done;
    ASSERT_FALSE(done());
    if (paused) {
        level.world.time().timeScale = 0;
        level.run(10);
        EXPECT_FALSE(done()) << "during the pause";
        level.world.time().timeScale = 1;
    }
    // For the water case, with its delay of 0.5 s, the checks fall at about 0.4 s and 0.6 s of
    // game time, whether or not ten paused seconds lie before them.
    level.run(c.delay - 0.1);
    EXPECT_FALSE(done()) << "0.1 s before the delay";
    level.run(0.2);
    EXPECT_TRUE(done()) << "0.1 s after the delay";
    EXPECT_EQ(level.errors(""), 0);
}

// Six entries, each with and without the pause, make twelve tests.
INSTANTIATE_TEST_SUITE_P(Table, DelayedActivatorTest,
                         ::testing::Combine(::testing::Range(size_t(0), delayedCases().size()), ::testing::Bool()),
                         [](const auto& info) {
                             // gtest wants these names unique and made of letters, digits and
                             // underscores, so an entry's name has to keep to that (3Point5s, not
                             // 3.5s). The suffix tells the paused run from the other.
                             return std::string(delayedCases()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "AcrossAPause" : "");
                         });

TEST(ActivatorTest, EnemyActiveEventsAndEnvActivatorActWhenTheirObjectIsCreated) {
    Level level;
    GameObject& env = level.world.createObject("Env");
    env.setActive(false);
    int fired = 0;
    auto& events = dormant<enemyActiveEvents>(level, "Enemy");
    events.enemyactiveevents.addListener([&] { ++fired; });
    auto& activator = dormant<EnvActivator>(level, "Activator");
    // The reference has to be in place before the switch-on, which is when the activator uses it.
    activator.Env = &env;
    events.gameObject().setActive(true);
    activator.gameObject().setActive(true);
    // No step has run since the switch-on: both behaviours act within setActive itself.
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(env.activeSelf());
    // Created once: switching off and on again fires nothing more.
    events.gameObject().setActive(false);
    events.gameObject().setActive(true);
    EXPECT_EQ(fired, 1);
}

TEST(ActivatorTest, PlayerActivationSwitchesOnlyTheChosenCharacter) {
    for (int choice : {0, 1}) {
        Level level;
        PlayerPrefsManager::CharacterPref(choice);
        GameObject& boy = level.world.createObject("Boy");
        GameObject& girl = level.world.createObject("Girl");
        // The boy starts on and the girl off, so the unchosen one begins in a different state for
        // each choice: off for 0, on for 1. That is why its state is recorded before the calls and
        // compared, not expected to be off.
        girl.setActive(false);
        auto& a = level.world.createObject("Activation").addComponent<PlayerActivation>();
        a.Players = {&boy, &girl};
        GameObject& chosen = choice == 0 ? boy : girl;
        GameObject& other = choice == 0 ? girl : boy;
        const bool otherWas = other.activeSelf();
        a.ActivateCurrentPlayer(false);
        EXPECT_FALSE(chosen.activeSelf()) << choice;
        a.ActivateCurrentPlayer(true);
        EXPECT_TRUE(chosen.activeSelf()) << choice;
        EXPECT_EQ(other.activeSelf(), otherWas) << choice;
    }
}

TEST(ActivatorTest, DummyPlayerActivatorSwitchesTheChosenModelOnEachTimeAndNeverOff) {
    for (int choice : {0, 1}) {
        Level level;
        PlayerPrefsManager::CharacterPref(choice);
        GameObject& boy = level.world.createObject("DummyBoy");
        GameObject& girl = level.world.createObject("DummyGirl");
        boy.setActive(false);
        girl.setActive(false);
        auto& a = dormant<DummyPlayerActivator>(level, "SetPiece");
        a.DummyPlayers = {&boy, &girl};
        GameObject& chosen = choice == 0 ? boy : girl;
        GameObject& other = choice == 0 ? girl : boy;
        a.gameObject().setActive(true);
        EXPECT_TRUE(chosen.activeSelf()) << choice;
        EXPECT_FALSE(other.activeSelf()) << choice;
        // Switched off by hand, so that the second activation has something to do. It must bring
        // the model back, because this behaviour acts each time it is switched on, not once as
        // enemyActiveEvents does.
        chosen.setActive(false);
        a.gameObject().setActive(false);
        EXPECT_FALSE(chosen.activeSelf()) << "switching it off switches nothing off";
        a.gameObject().setActive(true);
        EXPECT_TRUE(chosen.activeSelf()) << choice;
        EXPECT_FALSE(other.activeSelf()) << choice;
    }
}

TEST(ActivatorTest, AChoiceWithoutAnEntryIsSaidOnceAndSwitchesNothing) {
    Level level;
    PlayerPrefsManager::CharacterPref(1);
    GameObject& boy = level.world.createObject("Boy");
    auto& a = level.world.createObject("Activation").addComponent<PlayerActivation>();
    // One entry, index 0, while the stored choice is 1: the lookup falls past the end of the list.
    // The two calls after it show that the message is not repeated.
    a.Players = {&boy};
    a.ActivateCurrentPlayer(false);
    a.ActivateCurrentPlayer(false);
    EXPECT_TRUE(boy.activeSelf());
    EXPECT_EQ(level.errors("PlayerActivation on 'Activation': Players: no entry for the chosen character 1"), 1);
}

TEST(TriggerEventTest, EachPlayerEntryFiresAgainAndOtherTagsNothing) {
    struct Case {
        bool timebool;
        // simple counts the list run on entry, which timebool does not affect; delayed counts the
        // list run after the time, which needs timebool.
        int simple, delayed;  // after two entries and the delay
    };
    for (Case c : {Case{true, 2, 2}, Case{false, 2, 0}}) {
        Level level;
        auto& t = level.volume("Trigger", {0, 0, 0}).addComponent<TriggerEvent>();
        t.time = 1.0f;
        t.timebool = c.timebool;
        int simple = 0, delayed = 0;
        t.simpleTrigger.addListener([&] { ++simple; });
        t.triggerEvent.addListener([&] { ++delayed; });
        GameObject& boy = level.walker("Walker", "Player");
        GameObject& car = level.walker("Car", "TeacherCar");
        // The car stays in the volume while the player comes and goes, so the counts below also
        // show that its presence adds nothing.
        car.transform().setPosition({0, 0, 0});
        level.step(3);
        EXPECT_EQ(simple, 0) << "another tag";
        // In, out and in again within the delay.
        boy.transform().setPosition({0, 0, 0});
        // Each move gets a few steps, so that the volume sees entry, exit and entry as separate
        // events.
        level.step(3);
        boy.transform().setPosition({0, 0, 100});
        level.step(3);
        boy.transform().setPosition({0, 0, 0});
        level.step(3);
        EXPECT_EQ(simple, c.simple) << c.timebool;
        EXPECT_EQ(delayed, 0) << c.timebool;
        // Each entry starts its own wait and the second does not cancel the first: with timebool
        // both 1 s waits have ended by now and the count goes from 0 to 2.
        level.run(1.1);
        EXPECT_EQ(delayed, c.delayed) << c.timebool;
        // trigger() runs the delayed list at once and ignores timebool, so the count becomes 3 in
        // the first case and 1 in the second.
        t.trigger();
        EXPECT_EQ(delayed, c.delayed + 1) << "called from outside";
    }
}

TEST(MyScriptTest, RunningIsStoredAtStartAndByRunOnAndRunOff) {
    Level level;
    // A leftover value, so that the 0 read below must have been written at start and cannot be a
    // default.
    Prefs::setInt("Running", 7);
    auto& s = dormant<MyScript>(level, "Controls");
    s.gameObject().setActive(true);
    level.step();
    EXPECT_EQ(MyScript::Instance.get(), &s);
    EXPECT_EQ(Prefs::getInt("Running", -1), 0);
    s.RunOn();
    EXPECT_EQ(Prefs::getInt("Running", -1), 1);
    s.RunOff();
    EXPECT_EQ(Prefs::getInt("Running", -1), 0);
}

// A reference left unset is said once, naming the object and the field, and the behaviour
// does nothing else; a trigger entered by the wrong tag does nothing at all. Each case sets its
// behaviour off twice and answers whether nothing else happened.
TEST(ActivatorTest, AMissingReferenceIsSaidOnceAndTheWrongTagDoesNothing) {
    struct Case {
        const char* name;
        const char* error;  // "" for none at all
        // Does both attempts itself and returns the check, which is asked after one more step.
        std::function<std::function<bool()>(Level&)> run;
    };
    const Case cases[] = {
        {"EnvActivator without Env", "EnvActivator on 'Activator': Env: not set",
         [](Level& l) {
             auto& a = dormant<EnvActivator>(l, "Activator");
             a.gameObject().setActive(true);
             a.gameObject().setActive(false);
             a.gameObject().setActive(true);
             // There is no object here whose state could show an effect, so this case rests on the
             // error counts.
             return [] { return true; };
         }},
        {"AnimTrue without its agent", "AnimTrue on 'Friend': agent: no NavMeshAgent",
         [](Level& l) {
             GameObject& o = l.world.createObject("Friend");
             Ref<FollowAi> follow(&o.addComponent<FollowAi>());
             follow->setEnabled(false);
             auto& a = o.addComponent<AnimTrue>();
             // Runs past the 5 s delay for the first attempt; the direct call to True() is the
             // second.
             l.run(5.1);
             a.True();
             // The follower is there but must stay off: the missing agent also keeps AnimTrue from
             // enabling the part it does have.
             return [follow] { return !follow->enabled(); };
         }},
        {"AnimTrue without FollowAi", "AnimTrue on 'Friend': no FollowAi",
         [](Level& l) {
             GameObject& o = l.world.createObject("Friend");
             Ref<NavMeshAgent> agent(&o.addComponent<NavMeshAgent>());
             agent->setEnabled(false);
             auto& a = o.addComponent<AnimTrue>();
             l.run(5.1);
             a.True();
             return [agent] { return !agent->enabled(); };
         }},
        {"DummyPlayerActivator with the chosen entry empty", "DummyPlayerActivator on 'SetPiece': DummyPlayers[1]: not set",
         [](Level& l) {
             PlayerPrefsManager::CharacterPref(1);
             Ref<GameObject> boy(&l.world.createObject("DummyBoy"));
             boy->setActive(false);
             auto& a = dormant<DummyPlayerActivator>(l, "SetPiece");
             // The list is long enough here but its entry 1 is an empty reference, which is
             // reported differently from a choice that has no entry.
             a.DummyPlayers = {boy, Ref<GameObject>()};
             a.gameObject().setActive(true);
             a.ActivateDummyPlayer();
             return [boy] { return !boy->activeSelf(); };
         }},
        {"TeacherCarTrigger without its push controller", "TeacherCarTrigger on 'CarTrigger': pushController: not set",
         [](Level& l) {
             auto fired = std::make_shared<int>(0);
             l.volume("CarTrigger", {0, 0, 0}).addComponent<TeacherCarTrigger>().TriggerEvent.addListener(
                 [fired] { ++*fired; });
             GameObject& car = l.walker("Car", "TeacherCar");
             // Each pass is one entry and one exit, so the volume is entered twice while the error
             // may come only once.
             for (int pass = 0; pass < 2; ++pass) {
                 car.transform().setPosition({0, 0, 0});
                 l.step(2);
                 car.transform().setPosition({0, 0, 100});
                 l.step(2);
             }
             return [fired] { return *fired == 2; };  // its list still runs on each pass
         }},
        {"WaterConditioner entered by another tag", "",
         [](Level& l) {
             l.volume("Water", {0, 0, 0}).addComponent<WaterConditioner>();
             GameObject& cat = l.walker("Cat", "Cat");
             cat.transform().setPosition({0, 0, 0});
             // Well past the 0.5 s after which the player would have failed the level.
             l.run(2);
             return [&l] { return !l.failed(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        auto nothingElse = c.run(level);
        level.step();
        EXPECT_TRUE(nothingElse());
        // The named message must come once, and the total below must be 1 as well, so a second,
        // different message fails the case.
        if (*c.error) EXPECT_EQ(level.errors(c.error), 1) << "said once, naming object and field";
        EXPECT_EQ(level.errors(""), *c.error ? 1 : 0) << "and nothing else said";
    }
}
