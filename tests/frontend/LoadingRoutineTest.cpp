/*
 * Checks the two loading bar formulas, then takes seven ways of leaving a screen through one table
 * of expected waits, bars and targets, and ends with a load that fails. Each row builds its
 * screen, triggers it and watches frame by frame for the loading screen and for the first pending
 * load. Loads are held so that the bar can be read before the scene changes, and are then let go
 * to reach the target. The loading screen and both bars are marked to survive scene loads.
 */
#include <functional>

#include "core/GameManager.h"
#include "frontend/CharacterSelection.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/ModeSelection.h"
#include "core/SceneLoading.h"
#include "frontend/Sceneload.h"
#include "frontend/splash.h"
#include "tests/frontend/FrontendTestSupport.h"

using namespace ph;
using ph::test::FrontendTest;
using ph::test::kFrontendFixtures;

namespace {

using Formula = SceneLoading::Formula;

TEST(SceneLoadingBar, TheTwoFormulas) {
    struct Case { float p, overNinetyNine, half; };
    // The first formula is p / 0.99 kept within 0 to 1, so 0.45 gives 0.4545, and 0.99 is already
    // full. The second is p / 2 and never passes 0.5. Negative progress and NaN both give an empty
    // bar.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},         {0.45f, 0.4545f, 0.225f}, {0.9f, 0.9091f, 0.45f},
        {0.99f, 1.0f, 0.495f},      {1.0f, 1.0f, 0.5f},       {-0.5f, 0.0f, 0.0f},
        {std::nanf(""), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SceneLoading::barValue(Formula::OverNinetyNine, c.p), c.overNinetyNine, 1e-4) << c.p;
        EXPECT_NEAR(SceneLoading::barValue(Formula::Half, c.p), c.half, 1e-4) << c.p;
    }
}

// Every way a screen leaves, as its player would see it: when the loading screen comes up,
// when the load begins, which bar moves and how full it is once the next scene has been read.
class LoadingRoutines : public FrontendTest {};

// Made afresh for each row. A trigger hands its screen only the parts that screen uses, so the bar
// left out can be checked for staying untouched.
struct Wiring {
    Ref<GameObject> screen;
    Ref<Image> fill;
    Ref<Slider> slider;
};

TEST_F(LoadingRoutines, EachScreenLoadsWithItsOwnWaitsAndBar) {
    using Trigger = std::function<void(World&, const Wiring&)>;
    struct Row {
        const char* member;
        Trigger begin;  // sets the screen up and, for the operations, presses it
        // Seconds from the trigger until the loading screen shows; `wait` is the further time
        // until the load begins. Without a loading screen, only their sum is checked.
        double preWait;
        bool hasScreen;
        double wait;
        bool onSlider;
        float barRead;  // at progress 0.9, once the scene has been read
        const char* target;
    };
    // Fields are set while the object is off, so the component wakes fully wired. The splash and
    // Sceneload rows stop there, because being switched on is what starts them; the others use the
    // returned object to press a button.
    auto on = [](World& w, auto setup) {
        GameObject& o = w.createObject("Screen");
        o.setActive(false);
        setup(o);
        o.setActive(true);
        return &o;
    };
    // Progress stands at 0.9 while a scene that has been read is held back, so the bars should
    // stop at 0.9091 or 0.45.
    const float overNinetyNine = 0.9f / 0.99f, half = 0.45f;
    const Row rows[] = {
        {"splash.loadScene", [&](World& w, const Wiring& k) { on(w, [&](GameObject& o) { o.addComponent<splash>().Bar = k.fill; }); },
         0, false, 2, false, overNinetyNine, "MainMenu"},
        {"MainMenu.loadScene", [&](World& w, const Wiring& k) {
             GameObject* o = on(w, [&](GameObject& g) {
                 auto& m = g.addComponent<MainMenu>();
                 m.loading = k.screen;
                 m.Bar = k.fill;
             });
             o->getComponent<MainMenu>()->Play();
         }, 0, true, 2, false, overNinetyNine, "CharacterSelection"},
        {"CharacterSelection.Loading", [&](World& w, const Wiring& k) {
             GameObject* o = on(w, [&](GameObject& g) {
                 auto& c = g.addComponent<CharacterSelection>();
                 c.loading = k.screen;
                 c.Bar = k.fill;
             });
             // The one row with a wait before its loading screen: the screen shows after 1 s and
             // the load begins at 1 + 2 = 3 s.
             o->getComponent<CharacterSelection>()->Select();
         }, 1, true, 2, false, overNinetyNine, "LevelSelection"},
        {"LevelSelection.Loading", [&](World& w, const Wiring& k) {
             GameObject* o = on(w, [&](GameObject& g) {
                 auto& l = g.addComponent<LevelSelection>();
                 l.loading = k.screen;
                 l.Bar = k.fill;
             });
             o->getComponent<LevelSelection>()->PlayLevel(0);
         }, 0, true, 2, false, overNinetyNine, "GamePlay"},
        {"ModeSelection.loadScene", [&](World& w, const Wiring& k) {
             GameObject* o = on(w, [&](GameObject& g) {
                 auto& m = g.addComponent<ModeSelection>();
                 m.loading = k.screen;
                 m.sliderBar = k.slider;
             });
             o->getComponent<ModeSelection>()->FirstModeSelection();
         }, 0, true, 0, true, half, "LevelSelection"},
        {"Sceneload.NextScene", [&](World& w, const Wiring& k) {
             on(w, [&](GameObject& g) {
                 auto& s = g.addComponent<Sceneload>();
                 s.loading = k.screen;
                 s.LoadSceneSlider = k.slider;
                 s.SceneName = "Target";
             });
         }, 0, true, 0, true, half, "Target"},
        {"GameManager.loadScene", [&](World& w, const Wiring& k) {
             GameObject* o = on(w, [&](GameObject& g) {
                 auto& m = g.addComponent<GameManager>();
                 m.loading = k.screen;
                 m.LoadingBar = k.slider;
             });
             o->getComponent<GameManager>()->Restart();
         }, 0, true, 0, true, overNinetyNine, "GamePlay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        // The framework sets the fixture up once for the whole test, so each row does it again to
        // get a new world and an empty store.
        SetUp();
        // Only the member's own target leads anywhere.
        for (std::string name : {"MainMenu", "CharacterSelection", "LevelSelection", "GamePlay", "Target"})
            SceneManager::get().mapScene(name, kFrontendFixtures + (name == r.target ? "target.json" : "no-such-scene.json"));
        // Without the hold the scene could change as soon as it was read, before the bar is
        // checked.
        SceneManager::get().holdLoads(true);
        GameObject& screen = object("LoadingScreen", false);
        w->setDontDestroyOnLoad(screen);
        Wiring k{&screen, &keptWidget<Image>("Fill"), &keptWidget<Slider>("Slider")};
        // 0.77 is a value no row expects, so a bar that nobody moved can be told from one that was
        // driven.
        k.fill->setFillAmount(0.77f);
        k.slider->setValue(0.77f);

        const double t0 = w->time().time;
        r.begin(*w, k);
        double screenAt = -1, loadAt = -1;
        // The state is looked at before each frame, so whatever the trigger did at once counts as
        // time 0. The limit of 400 frames is 4 s, beyond the longest expected 3 s; if no load
        // comes, loadAt stays -1 and the check below fails.
        for (int i = 0; i < 400 && loadAt < 0; ++i) {
            if (screenAt < 0 && screen.activeSelf()) screenAt = w->time().time - t0;
            if (SceneManager::get().pendingLoads() > 0) loadAt = w->time().time - t0;
            if (loadAt < 0) frame();
        }
        if (r.hasScreen) EXPECT_NEAR(screenAt, r.preWait, 0.015);
        else EXPECT_LT(screenAt, 0);
        EXPECT_NEAR(loadAt, r.preWait + r.wait, 0.015);

        // Read but held back: the bar shows the member's formula of 0.9, the other one is untouched.
        run(0.05);
        EXPECT_NE(w->activeScene().name(), "Target");
        EXPECT_NEAR(r.onSlider ? k.slider->value : k.fill->fillAmount, r.barRead, 1e-4);
        EXPECT_NEAR(r.onSlider ? k.fill->fillAmount : k.slider->value, 0.77f, 1e-6);
        SceneManager::get().holdLoads(false);
        run(0.02);
        // This is the name of the scene inside target.json, so it is the same for each row,
        // whichever scene name was mapped to that file.
        EXPECT_EQ(w->activeScene().name(), "Target");
        TearDown();
    }
}

TEST_F(LoadingRoutines, AFailedLoadTakesTheLoadingScreenAwayAndAMissingBarIsNamedOnce) {
    SceneManager::get().mapScene("LevelSelection", kFrontendFixtures + "no-such-scene.json");
    const std::string before = w->activeScene().name();
    GameObject& screen = object("LoadingScreen", false);
    GameObject& o = object("ModeScreen");
    auto& m = o.addComponent<ModeSelection>();
    m.loading = &screen;
    m.FirstModeSelection();
    EXPECT_TRUE(screen.activeSelf());
    // Twenty frames with no bar wired. The load is still tried, its failure hides the screen
    // again, and the missing bar is reported once and not per frame.
    run(0.2);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_EQ(w->activeScene().name(), before);
    EXPECT_EQ(errors("ModeSelection on 'ModeScreen': sliderBar: not set"), 1);
}

}  // namespace
