/*
 * Checks the rules of level flow on a fixture scene: which level and unlock are stored after a
 * win, a next or a skip, which outcome stands, and what each panel does to time and volume. load
 * stores the level first and then reads the scene, whose controller goes by the stored values.
 * Operations that change scene merely begin a load; settle carries it through, tells whether the
 * controller was replaced and refreshes gm, which must not be used across a reload without it.
 * Preferences, scene mapping and ad requests are shared by the whole process, so tests reset them
 * or compare before and after.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <set>

#include "ads/VideoNetworkAds.h"
#include "core/Activity.h"
#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/PlayerPrefsManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "tests/core/FlowTestSupport.h"

using namespace ph;
using ph::test::FlowTest;

namespace {

// The build has to supply the source directory macro as a string.
const std::string kFixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/core/";

// The gameplay fixture with the stored level and unlocked level given.
class GameFlow : public FlowTest {
protected:
    void load(int L, int U) {
        // Both values must be stored before the scene is read, because the controller uses them
        // during its creation and start.
        PlayerPrefsManager::ActivityPref(L);
        PlayerPrefsManager::UnlockedActivityPref(U);
        // The mapping outlives a test, so setting both names at every load also undoes a test that
        // pointed one at a file that does not exist.
        SceneManager::get().mapScene("GamePlay", kFixtures + "gameplay.json");
        SceneManager::get().mapScene("MainMenu", kFixtures + "mainmenu.json");
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::loadNow(w, kFixtures + "gameplay.json", errors)) << (errors.empty() ? "" : errors[0]);
        gm = GameManager::Instance.get();
        ASSERT_TRUE(gm);
        // The video network's adapter, kept across loads as the game's boot object keeps it.
        // Its ads load at once, so every skip finds one ready.
        if (!VideoNetworkAds::instance) {
            ads::configure({{"video", {{"ready", true}, {"loadDelay", 0}, {"throws", false}}}});
            GameObject& ads = w.createObject("Ads");
            ads.addComponent<VideoNetworkAds>();
            w.setDontDestroyOnLoad(ads);
        }
        // A few frames so that the scene's objects have started before a test acts on them.
        for (int i = 0; i < 3; ++i) w.tick(1.0 / 60);
    }
    // The request log keeps growing, so callers compare the count before and after an operation
    // instead of expecting a fixed number.
    size_t videoShows() const {
        const auto& r = ads::requests();
        return size_t(std::count(r.begin(), r.end(), "video.show video"));
    }
    // Frames until every load begun has been swapped in; true when the scene was replaced.
    bool settle() {
        // A Ref turns false when its object is destroyed, which the raw gm pointer cannot show.
        Ref<GameManager> before(gm);
        // A fixed number of frames, so a load that fails ends the loop as well.
        for (int i = 0; i < 10; ++i) {
            SceneManager::get().finishReading();
            w.tick(1.0 / 60);
        }
        // Needs both: the old controller gone and a new one registered. A failed load leaves the
        // old one alive and gives false.
        bool reloaded = !before && GameManager::Instance;
        gm = GameManager::Instance.get();
        return reloaded;
    }
    // A path that is not found reads as inactive, so a false answer does not prove that the object
    // exists.
    bool active(const char* path) {
        GameObject* o = w.find(path);
        return o && o->activeSelf();
    }
    World w;
    GameManager* gm = nullptr;
};

// Marks rows where the next level is drawn at random from 0 to 8.
constexpr int kAnyButNine = -1;

}  // namespace

TEST_F(GameFlow, ProgressionRules) {
    enum Op { Win, Next, Skip };
    struct Case { Op op; int L, U; int expectL, expectU; bool reloads; };
    // A win raises the unlock by one when the highest unlocked level was played, up to 9: 5 of 5
    // gives 6, but 3 of 5 stays at 5. Next moves one level on; at 9 it draws a replay if 9 is
    // unlocked and otherwise does nothing. A skip raises level and unlock together, so 2 of 5
    // becomes 3 of 6, and at 9 with 8 unlocked it reloads without changing either.
    const Case cases[] = {
        {Win, 3, 5, 3, 5, false},
        {Win, 5, 5, 5, 6, false},
        {Win, 9, 9, 9, 9, false},
        {Win, 8, 8, 8, 9, false},
        {Next, 4, 5, 5, 5, true},
        {Next, 9, 9, kAnyButNine, 9, true},
        {Next, 9, 8, 9, 8, false},
        {Skip, 2, 5, 3, 6, true},
        {Skip, 8, 9, 9, 9, true},
        {Skip, 9, 9, kAnyButNine, 9, true},
        {Skip, 9, 8, 9, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " at L=" << c.L << " U=" << c.U);
        load(c.L, c.U);
        size_t shows = videoShows();
        // Stopped time and half volume to begin with, so that Next and LevelSkip have something to
        // restore.
        w.time().timeScale = 0.0f;
        w.setMasterVolume(0.5f);
        if (c.op == Win) {
            gm->ActivityCompleted(0.5f);
            // Time has to run for the 0.5 s delay to pass. After 0.4 s neither the panel nor the
            // new unlock may be there; 0.15 s more makes 0.55 s, and the panel is up.
            w.time().timeScale = 1.0f;
            ph::test::runFor(w, 0.4, 1.0 / 60);
            EXPECT_FALSE(active("/Canvas/LevelCompletePanel"));
            EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.U);
            ph::test::runFor(w, 0.15, 1.0 / 60);
            EXPECT_TRUE(active("/Canvas/LevelCompletePanel"));
            EXPECT_EQ(w.time().timeScale, 0.0f);
            EXPECT_EQ(w.masterVolume(), 0.5f);  // the win leaves the sound alone
        } else {
            if (c.op == Next) gm->Next();
            else gm->LevelSkip();
            EXPECT_EQ(w.time().timeScale, 1.0f);
            EXPECT_EQ(w.masterVolume(), 1.0f);
            // Time and sound are checked while the load is still pending, so they were restored by
            // the call and not by the new scene.
            EXPECT_EQ(SceneManager::get().pendingLoads() > 0, c.reloads);
            // Only the skip asks for a rewarded video.
            EXPECT_EQ(videoShows() - shows, c.op == Skip ? 1u : 0u);
        }
        EXPECT_EQ(settle(), c.reloads);
        int L = PlayerPrefsManager::ActivityPref();
        if (c.expectL == kAnyButNine) EXPECT_TRUE(L >= 0 && L <= 8) << L;
        else EXPECT_EQ(L, c.expectL);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.expectU);
        if (c.reloads) {
            // The reloaded scene starts the stored level's activity.
            EXPECT_TRUE(active(("/Activities/Activity" + std::to_string(L)).c_str()));
        }
    }
}

TEST_F(GameFlow, ALevelEndsInTheOutcomeDecidedFirst) {
    // Whichever comes first, the capture's request for the level end or the ending's activity
    // completion, decides; the other is refused, and the level skip goes with the decision.
    using Op = std::function<void(GameManager&, Activity&)>;
    // The capture asks for the level end 8 s ahead, while running out of time asks for it at once.
    // Both must settle the outcome at the moment of asking, or a win could slip in during the 8 s.
    const Op capture = [](GameManager& g, Activity&) { g.GameOver(8.0f); };
    const Op timeOut = [](GameManager& g, Activity&) { g.GameOver(); };
    const Op ending = [](GameManager&, Activity& a) { a.ActivityComplete(); };
    const Op directWin = [](GameManager& g, Activity&) { g.ActivityCompleted(1.0f); };
    struct Case { const char* what; Op first, second; bool won; };
    const Case cases[] = {
        {"caught, then the ending completes the activity", capture, ending, false},
        {"caught, then a direct win", capture, directWin, false},
        {"out of time, then the ending", timeOut, ending, false},
        {"the ending, then caught during the win's delay", ending, capture, true},
        {"the ending, then the clock runs out", ending, timeOut, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(2, 2);
        // The store is kept from one case to the next, so the 1000 from a won case would otherwise
        // show up in the following one.
        PlayerPrefsManager::CashPref(0);
        Activity* activity = w.find("/Activities/Activity2")->getComponent<Activity>();
        ASSERT_TRUE(activity);
        EXPECT_TRUE(active("/Canvas/SkipButton"));
        c.first(*gm, *activity);
        EXPECT_FALSE(active("/Canvas/SkipButton"));  // no skip once the level is decided
        ph::test::runFor(w, 0.5, 1.0 / 60);
        c.second(*gm, *activity);
        w.time().timeScale = 1.0f;  // past a panel that stopped the game
        // Nine seconds outlast the 8 s of the capture, so a refused request that was still waiting
        // would have taken effect by now.
        ph::test::runFor(w, 9.0, 1.0 / 60);
        EXPECT_EQ(gm->Outcome, c.won ? LevelOutcome::Won : LevelOutcome::Lost);
        EXPECT_EQ(active("/Canvas/LevelCompletePanel"), c.won);
        EXPECT_EQ(active("/Canvas/LevelFailPanel"), !c.won);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.won ? 3 : 2);
        // The reward for a win is paid once, and a loss pays nothing.
        EXPECT_EQ(PlayerPrefsManager::CashPref(), c.won ? 1000 : 0);
        // A skip after the decision must do nothing: no load begins and the stored level remains
        // 2.
        gm->LevelSkip();
        EXPECT_EQ(SceneManager::get().pendingLoads(), 0u);
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);
        settle();
    }
}

TEST_F(GameFlow, TheReplayAfterTheLastLevelNeverDrawsNine) {
    // A bare controller: the rules need no scene, and its loads go nowhere.
    std::set<int> seen;
    // Fixed seeds make the draws repeatable. Odd seeds go through Next and even ones through
    // LevelSkip, 200 each, so both ways of reaching the draw are covered.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Random::seed(seed);
        World bare;
        SceneManager::get().mapScene("GamePlay", kFixtures + "no-such-scene.json");
        GameManager& g = bare.createObject("GM").addComponent<GameManager>();
        // Stored again for every seed, since each draw overwrites the level.
        PlayerPrefsManager::ActivityPref(9);
        PlayerPrefsManager::UnlockedActivityPref(9);
        if (seed % 2) g.Next();
        else g.LevelSkip();
        int L = PlayerPrefsManager::ActivityPref();
        ASSERT_TRUE(L >= 0 && L <= 8) << "seed " << seed << " gave " << L;
        seen.insert(L);
    }
    EXPECT_EQ(seen.size(), 9u);  // every earlier level can come up
}

TEST_F(GameFlow, EveryPanelOperationSetsTimeScaleAndVolume) {
    using Op = std::function<void(GameManager&)>;
    struct Case { const char* op; Op fn; float scale, volume; const char* panel; bool panelOn; };
    // Stands for "volume left as it was"; no real volume in the table is negative.
    constexpr float kUnchanged = -1.0f;
    const Case cases[] = {
        {"LevelTask", [](GameManager& g) { g.LevelTask(); }, 0.0f, kUnchanged, "/Canvas/TaskPanel", true},
        {"HideLevelTask", [](GameManager& g) { g.HideLevelTask(); }, 1.0f, kUnchanged, "/Canvas/TaskPanel", false},
        {"Pause", [](GameManager& g) { g.Pause(); }, 0.0f, 0.0f, "/Canvas/PausePanel", true},
        {"Resume", [](GameManager& g) { g.Resume(); }, 1.0f, 1.0f, "/Canvas/PausePanel", false},
        {"SkipOpen", [](GameManager& g) { g.SkipOpen(); }, 0.001f, 0.0f, "/Canvas/SkipPanel", true},
        {"SkipClose", [](GameManager& g) { g.SkipClose(); }, 1.0f, 1.0f, "/Canvas/SkipPanel", false},
        {"GameOver", [](GameManager& g) { g.GameOver(); }, 0.0f, 0.0f, "/Canvas/LevelFailPanel", true},
        {"Restart", [](GameManager& g) { g.Restart(); }, 1.0f, 1.0f, "/Canvas/Loading", true},
        {"Menu", [](GameManager& g) { g.Menu(); }, 1.0f, 1.0f, "/Canvas/Loading", true},
        {"Next", [](GameManager& g) { g.Next(); }, 1.0f, 1.0f, "/Canvas/Loading", true},
        {"LevelSkip", [](GameManager& g) { g.LevelSkip(); }, 1.0f, 1.0f, "/Canvas/Loading", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        load(2, 4);
        // Start from the paused state, the one every way out must undo.
        gm->Pause();
        // 0.25 and 0.5 appear in no row as an expected result, so a match can only come from the
        // operation itself and not from the starting values.
        w.setMasterVolume(0.25f);
        w.time().timeScale = 0.5f;
        ASSERT_TRUE(gm);
        c.fn(*gm);
        // The comparison allows a few units in the last place, so SkipOpen's 0.001 is told apart
        // from a full stop at 0.
        EXPECT_FLOAT_EQ(w.time().timeScale, c.scale);
        EXPECT_FLOAT_EQ(w.masterVolume(), c.volume == kUnchanged ? 0.25f : c.volume);
        EXPECT_EQ(active(c.panel), c.panelOn);
        // Four of the operations begin a load, which has to be finished before the next row loads
        // its own scene.
        settle();
    }
}

TEST_F(GameFlow, RestartFromThePausePanelGivesTimeAndSoundBackBeforeTheLoad) {
    load(3, 3);
    gm->Pause();
    gm->Restart();
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(w.masterVolume(), 1.0f);
    // One load and no more, still waiting: the values above were therefore set by Restart itself.
    // They are read again after the swap, which must not bring the paused state back.
    EXPECT_EQ(SceneManager::get().pendingLoads(), 1u);
    EXPECT_TRUE(settle());
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(w.masterVolume(), 1.0f);
    EXPECT_FALSE(active("/Canvas/PausePanel"));
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 3);
}

TEST_F(GameFlow, TheLoadingBarReadsTheProgressOverNinetyNineHundredths) {
    struct Case { float progress, bar; };
    // The bar is the progress divided by 0.99 and held between 0 and 1: 0.495 gives 0.5, 1.0 would
    // give about 1.01 and is cut to 1, and -0.5 is raised to 0.
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.1f / 0.99f}, {0.495f, 0.5f}, {0.9f, 0.9f / 0.99f},
                          {0.99f, 1.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(GameManager::loadingBarValue(c.progress), c.bar, 1e-6) << c.progress;
}

TEST_F(GameFlow, AFailedLoadTakesTheLoadingScreenAwayAgain) {
    load(1, 1);
    // Must come after load, which maps this name to the real fixture.
    SceneManager::get().mapScene("MainMenu", kFixtures + "no-such-scene.json");
    gm->Menu();
    EXPECT_TRUE(active("/Canvas/Loading"));
    // False means that the old controller is still there, so the player remains in the level and
    // needs the loading screen gone.
    EXPECT_FALSE(settle());
    EXPECT_FALSE(active("/Canvas/Loading"));
    EXPECT_EQ(w.activeScene().name(), "GamePlay");
}

TEST_F(GameFlow, AnAdFailureNeverStopsTheSkip) {
    // A network whose every call throws: the load was begun before the ad was asked for, so
    // the skip still happens.
    load(2, 2);
    ads::configure({{"video", {{"throws", true}}}});
    size_t shows = videoShows();
    EXPECT_NO_THROW(gm->LevelSkip());
    // The request is counted although the call throws, which proves that the skip did reach the
    // network.
    EXPECT_EQ(videoShows(), shows + 1);
    // Also refreshes gm, so the second skip below acts on the new scene's controller and takes the
    // level from 3 to 4.
    EXPECT_TRUE(settle());
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 3);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 3);
    // No adapter at all: no ad, and the skip goes on.
    VideoNetworkAds::instance->gameObject().setActive(false);
    w.destroy(&VideoNetworkAds::instance->gameObject());
    w.flushDestroyed();
    // With no adapter registered, a later load makes a new one and configures the network afresh,
    // which ends the throwing setup.
    EXPECT_FALSE(VideoNetworkAds::instance);
    EXPECT_NO_THROW(gm->LevelSkip());
    EXPECT_EQ(videoShows(), shows + 1);
    EXPECT_TRUE(settle());
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
}

TEST_F(GameFlow, StoredIndexesOutsideTheArraysAreReportedAndSkipped) {
    // Set before load, as the character is picked while the scene is being created.
    PlayerPrefsManager::CharacterPref(5);
    load(12, 3);
    // Creation and start went on: both characters off, the rig kept as Player.
    EXPECT_FALSE(active("/Boy"));
    EXPECT_FALSE(active("/Girl"));
    ASSERT_TRUE(gm->Player);
    EXPECT_EQ(gm->Player->name(), "PlayerRig");
    // The characters are a separate array of two with their own stored index; the arrays chosen by
    // level hold ten.
    EXPECT_EQ(errors("Players: index 5 is outside the array (2 entries)"), 1);
    EXPECT_EQ(errors("PlayerPosition: index 12 is outside the array (10 entries)"), 1);
    EXPECT_EQ(errors("HexmasterPositions: index 12 is outside the array (10 entries)"), 1);
    EXPECT_EQ(errors("Activity: index 12 is outside the array (10 entries)"), 1);

    // The panel opens and time stops even though there is no task entry to show for level 12.
    gm->LevelTask();
    EXPECT_TRUE(active("/Canvas/TaskPanel"));
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_EQ(errors("LevelTasks: index 12 is outside the array (10 entries)"), 1);
    gm->SetHexmasterStartingPosition();
    EXPECT_EQ(errors("HexmasterStartingPositions: index 12 is outside the array (10 entries)"), 1);
    gm->PlayerPositionAndRotation();
    // Two in total: one from the load and one from this call.
    EXPECT_EQ(errors("PlayerPosition: index 12 is outside the array (10 entries)"), 2);

    // A negative index (a store edited by hand) is caught the same way.
    PlayerPrefsManager::ActivityPref(-1);
    gm->HideLevelTask();
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(errors("LevelTasks: index -1 is outside the array (10 entries)"), 1);
}

TEST_F(GameFlow, AMissingPanelIsNamedAndTheRestOfTheOperationHappens) {
    load(0, 0);
    // Cleared after load, so that the scene itself starts normally and each report comes from the
    // operation being tested.
    gm->PausePanel = nullptr;
    gm->LevelFailPanel = nullptr;
    gm->ObjectivePanel = nullptr;
    gm->Pause();
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_EQ(w.masterVolume(), 0.0f);
    // The report gives the object and the field, so whoever maintains the scene can find the gap;
    // time and sound have been set all the same.
    EXPECT_EQ(errors("GameManager on 'GameManager': PausePanel: not set"), 1);
    gm->Resume();
    EXPECT_EQ(w.time().timeScale, 1.0f);
    gm->GameOver();
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_EQ(errors("GameManager on 'GameManager': LevelFailPanel: not set"), 1);
    gm->infoshow();
    EXPECT_EQ(errors("GameManager on 'GameManager': ObjectivePanel: not set"), 1);
    gm->DredaCamera(nullptr);
    EXPECT_EQ(errors("DredaCamera: no camera view object given"), 1);
}

TEST_F(GameFlow, TheLastControllerCreatedIsTheRegisteredOne) {
    load(0, 0);
    // The first controller is still alive here. Being created is enough to take over the
    // registration; the older one does not have to go first.
    GameManager& second = w.createObject("GM2").addComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance.get(), &second);
}
