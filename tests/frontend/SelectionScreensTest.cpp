/*
 * Opens the character, mode and level screens and the main menu from objects built in code,
 * presses them by calling their methods, and checks the objects, stored values and errors that
 * result. Each screen fixture has an open() that wires references while the screen is off,
 * switches it on and ticks one frame. Saved values that should affect opening must therefore be
 * stored before open() is called. Tests that loop over cases call SetUp() again, so that no case
 * sees the world or the store of the one before.
 */
#include <fstream>

#include "core/PlayerPrefsManager.h"
#include "frontend/ButtonLock.h"
#include "frontend/CharacterSelection.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/ModeSelection.h"
#include "frontend/SelectedPlayer.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Settings.h"
#include "tests/frontend/FrontendTestSupport.h"

using namespace ph;
using ph::test::FrontendTest;
using ph::test::kFrontendFixtures;

namespace {

// ---- Character screen -----------------------------------------------------------------------

class CharacterScreen : public FrontendTest {
protected:
    // Starts with the boy on and framed and the girl off and unframed, so a later swap has to
    // change all four.
    void open() {
        GameObject& screen = object("Screen", false);
        cs = &screen.addComponent<CharacterSelection>();
        boy = &model("Boy", true);
        girl = &model("Girl", false);
        cs->Boy = boy;
        cs->Girl = girl;
        cs->BorderBoy = &object("BorderBoy").addComponent<Image>();
        cs->BorderGirl = &object("BorderGirl").addComponent<Image>();
        cs->BorderGirl->setEnabled(false);
        screen.setActive(true);
        frame();
    }
    GameObject& model(const char* name, bool active) {
        GameObject& o = object(name);
        o.addComponent<Animator>().controller = AssetRef<AnimatorController>("controllers/character_select.json");
        o.setActive(active);
        return o;
    }
    // Reads the flag from the model's own Animator, also while the model is switched off; the pose
    // test needs that for the girl.
    static bool selecting(GameObject* m) { return m->getComponent<Animator>()->getBool("Select"); }

    CharacterSelection* cs = nullptr;
    GameObject* boy = nullptr;
    GameObject* girl = nullptr;
};

TEST_F(CharacterScreen, OpensOnTheBoyWhateverWasChosenBefore) {
    // The girl is stored first, so the 0 found after opening must have been written by the screen
    // and is not just a default.
    PlayerPrefsManager::CharacterPref(1);
    open();
    EXPECT_EQ(PlayerPrefsManager::CharacterPref(), 0);
    EXPECT_TRUE(selecting(boy));
    run(1.0);
    EXPECT_FALSE(selecting(boy));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CharacterScreen, ChoosingSwapsModelsFramesAndTheStoredChoice) {
    open();
    // No frame runs between the call and the checks, so the whole swap has to be immediate. That
    // includes the boy's opening pose, which open() has only just started.
    cs->SelectGirl();
    EXPECT_FALSE(boy->activeSelf());
    EXPECT_TRUE(girl->activeSelf());
    EXPECT_FALSE(cs->BorderBoy->enabled());
    EXPECT_TRUE(cs->BorderGirl->enabled());
    EXPECT_FALSE(selecting(boy));
    EXPECT_TRUE(selecting(girl));
    EXPECT_EQ(PlayerPrefsManager::CharacterPref(), 1);
    cs->SelectBoy();
    EXPECT_TRUE(boy->activeSelf());
    EXPECT_FALSE(girl->activeSelf());
    EXPECT_TRUE(cs->BorderBoy->enabled());
    EXPECT_FALSE(cs->BorderGirl->enabled());
    EXPECT_EQ(PlayerPrefsManager::CharacterPref(), 0);
}

TEST_F(CharacterScreen, EveryPoseRoutineClearsItsFlagASecondLaterEvenOnAModelSwitchedOff) {
    open();
    // Lets the boy's opening pose run out, so that it cannot be mistaken for the later ones.
    run(1.1);
    cs->SelectGirl();
    run(0.5);
    cs->SelectGirl();  // a second routine; the first still ends on its own second
    // 0.5 + 0.52 is 1.02 s after the first press, so the first routine has cleared the flag
    // although the second still has about half a second to go.
    run(0.52);
    EXPECT_FALSE(selecting(girl));
    cs->SelectGirl();
    run(0.2);
    cs->SelectBoy();  // the girl goes off with her flag still set
    EXPECT_FALSE(girl->activeSelf());
    // Counting from the first SelectGirl(), the girl's remaining routines end at 1.5 and 2.02 s,
    // and this run stops at 2.04, so her flag must be clear although she is off. The boy was
    // chosen at 1.22 and keeps his flag until 2.22.
    run(0.82);
    EXPECT_FALSE(selecting(girl));
    EXPECT_TRUE(selecting(boy));
}

TEST_F(CharacterScreen, MissingReferencesAreNamedOnceAndTheRestHappens) {
    GameObject& screen = object("Screen", false);
    cs = &screen.addComponent<CharacterSelection>();
    girl = &model("Girl", false);
    cs->Girl = girl;
    screen.setActive(true);
    frame();
    EXPECT_EQ(errors("CharacterSelection on 'Screen': Boy: not set"), 1);
    // The boy and both borders are missing, yet the girl must still appear and be stored: a
    // missing reference skips its own step and not the rest of the method.
    cs->SelectGirl();
    EXPECT_TRUE(girl->activeSelf());
    EXPECT_EQ(PlayerPrefsManager::CharacterPref(), 1);
    EXPECT_EQ(errors("CharacterSelection on 'Screen': BorderBoy: not set"), 1);
    EXPECT_EQ(errors("CharacterSelection on 'Screen': BorderGirl: not set"), 1);
}

// ---- Mode screen ----------------------------------------------------------------------------

class ModeScreen : public FrontendTest {
protected:
    void open() {
        GameObject& screen = object("ModeScreen", false);
        ms = &screen.addComponent<ModeSelection>();
        GameObject& message = object("Message", false);
        message.transform().setParent(&screen.transform());
        ms->ModeNotPlayable = &message.addComponent<Text>();
        lock = &object("Lock");
        ms->lockbtn = lock;
        ms->SensitivitSlider = &object("Sensitivity").addComponent<Slider>();
        ms->sliderBar = &object("Bar").addComponent<Slider>();
        ms->loading = &object("Loading", false);
        SceneManager::get().mapScene("LevelSelection", kFrontendFixtures + "target.json");
        SceneManager::get().mapScene("MainMenu", kFrontendFixtures + "target.json");
        SceneManager::get().holdLoads(true);  // stay on the screen while loads are begun
        screen.setActive(true);
        frame();
    }
    // Looks at the text's own object and not at the Text component, because the message is shown
    // and hidden by switching that object.
    bool messageShown() const { return ms->ModeNotPlayable->gameObject().activeSelf(); }

    ModeSelection* ms = nullptr;
    GameObject* lock = nullptr;
};

TEST_F(ModeScreen, AFreshInstallOpensLockedWithTheDefaultSensitivity) {
    Prefs::setInt("UnlockMode", 1);  // a gate left open last time closes again
    open();
    EXPECT_FLOAT_EQ(ms->SensitivitSlider->value, 0.2f);
    // The fallback of -1 tells a 0 that was really written from a key that is missing.
    EXPECT_EQ(Prefs::getInt("UnlockMode", -1), 0);
    EXPECT_TRUE(lock->activeSelf());
    ms->SensitivitSlider->setValue(0.65f);
    // Saves whatever the slider holds at this moment, so the value has to be set first.
    ms->setSensitivity();
    EXPECT_FLOAT_EQ(Prefs::getFloat("Sensitivity"), 0.65f);
}

TEST_F(ModeScreen, TheLockedModeShowsItsMessageForTwoSecondsAndTheFirstMessageToEndHidesIt) {
    Prefs::setFloat("Sensitivity", 0.5f);
    open();
    EXPECT_FLOAT_EQ(ms->SensitivitSlider->value, 0.5f);
    ms->SecondModeSelection();
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(ms->ModeNotPlayable->text, "Play first Mode or See the add");
    run(1.0);
    ms->SecondModeSelection();
    // On a clock from the first press this is 1.98 s, and the next run reaches 2.02. The second
    // press came at 1.0 and would last until 3.0 by itself, but it does not extend the message.
    run(0.98);
    EXPECT_TRUE(messageShown());
    run(0.04);
    EXPECT_FALSE(messageShown());  // the first routine's 2 s are up
    run(0.5);
    EXPECT_FALSE(messageShown());
    // A refused press must leave no trace beyond the message: no load begun and the gate still
    // shut.
    EXPECT_EQ(SceneManager::get().pendingLoads(), 0u);
    EXPECT_EQ(Prefs::getInt("UnlockMode"), 0);
}

TEST_F(ModeScreen, TheGateLetsTheSecondModeThroughOnce) {
    // `loads` counts the loads pending after the presses, and `gateAfter` is the UnlockMode left
    // behind. In the first case each press begins a load, which makes 2, and the second press
    // shuts the gate that the first one opened. In the second case a stored 2 is enough by itself.
    // In the third a stored 1 is not, so the message shows and nothing loads.
    struct Case { const char* name; int unlockedMode1; bool firstPressFirst; size_t loads; int gateAfter; bool lockShown; };
    const Case cases[] = {
        {"first mode, then second before the scene changes", 0, true, 2, 0, true},
        {"second mode unlocked by the stored key", 2, false, 1, 0, false},
        {"the key below 2 keeps the lock", 1, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Prefs::setInt("UnlockedLevelMode1", c.unlockedMode1);
        open();
        // Checked before any press, so it shows what the stored key alone decides.
        EXPECT_EQ(lock->activeSelf(), c.lockShown);
        if (c.firstPressFirst) {
            ms->FirstModeSelection();
            EXPECT_EQ(Prefs::getInt("UnlockMode"), 1);
        }
        ms->SecondModeSelection();
        // Read with no frame in between: this screen begins its load during the press itself, and
        // the hold set in open() keeps the loads pending so that they can be counted.
        EXPECT_EQ(SceneManager::get().pendingLoads(), c.loads);
        EXPECT_EQ(Prefs::getInt("UnlockMode"), c.gateAfter);
        EXPECT_EQ(messageShown(), c.loads == 0);
        EXPECT_TRUE(ms->loading->activeSelf() == (c.loads > 0));
    }
}

// ---- Level screen ---------------------------------------------------------------------------

class LevelScreen : public FrontendTest {
protected:
    // `buttons` level buttons, greyed out, each with its lock, as the scene gives them.
    void open(int buttons) {
        GameObject& screen = object("LevelScreen", false);
        ls = &screen.addComponent<LevelSelection>();
        GameObject& parent = object("Levels");
        ls->levels = &parent.transform();
        for (int i = 0; i < buttons; ++i) {
            // Names count from 1 but levels from 0, so level 0 is the child called Level1. The
            // order of creation is the order of the levels.
            GameObject& b = object(("Level" + std::to_string(i + 1)).c_str());
            b.transform().setParent(&parent.transform());
            b.addComponent<Button>().interactable = false;
            // Has to stay the button's first child, because locks() finds it with child(0).
            GameObject& l = object("Lock");
            l.transform().setParent(&b.transform());
            l.addComponent<Image>();
            l.addComponent<ButtonLock>();
        }
        screen.setActive(true);
        frame();
    }
    // Despite sharing its name with the call above, this overload opens nothing: it reads which
    // buttons can be pressed, in level order.
    std::vector<bool> open() const {
        std::vector<bool> v;
        for (Transform* c : ls->levels->children()) v.push_back(c->gameObject().getComponent<Button>()->interactable);
        return v;
    }
    std::vector<bool> locks() const {
        std::vector<bool> v;
        for (Transform* c : ls->levels->children()) v.push_back(c->child(0)->gameObject().getComponent<Image>()->enabled());
        return v;
    }
    // The bound n is included: upTo(0) has one open button, and upTo(2, 3) has all three open.
    // Levels beyond `total` are dropped.
    static std::vector<bool> upTo(int n, int total = 10) {
        std::vector<bool> v(size_t(total), false);
        for (int i = 0; i <= n && i < total; ++i) v[size_t(i)] = true;
        return v;
    }
    static std::vector<bool> inverse(std::vector<bool> v) {
        // vector<bool> hands out temporary proxies instead of real references, so plain auto&
        // would not compile here.
        for (auto&& b : v) b = !b;
        return v;
    }
    LevelSelection* ls = nullptr;
};

TEST_F(LevelScreen, ButtonsUpToTheUnlockedLevelOpenAndTheirLocksGo) {
    struct Case { std::optional<int> stored; int open; int errors; };
    // With nothing stored only level 0 is open, and a stored 9 opens all ten. 15 and -3 lie
    // outside 0..9, so they fall back to level 0 and are reported once.
    const Case cases[] = {
        {std::nullopt, 0, 0}, {5, 5, 0}, {9, 9, 0}, {15, 0, 1}, {-3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "fresh install");
        SetUp();
        if (c.stored) PlayerPrefsManager::UnlockedActivityPref(*c.stored);
        open(10);
        EXPECT_EQ(open(), upTo(c.open));
        EXPECT_EQ(locks(), inverse(upTo(c.open)));
        EXPECT_EQ(errors("outside 0..9"), c.errors);
    }
}

TEST_F(LevelScreen, TooFewButtonsAreNamedAndNothingBreaks) {
    PlayerPrefsManager::UnlockedActivityPref(5);
    open(3);
    // Level 5 is unlocked but only children 0 to 2 exist. Those three still open, and the error
    // names child 3, the first one missing.
    EXPECT_EQ(open(), upTo(2, 3));
    EXPECT_EQ(errors("LevelSelection on 'LevelScreen': levels: no button at child 3 of Levels"), 1);
}

TEST_F(LevelScreen, PlayingALevelStoresItBeforeTheLoadBegins) {
    PlayerPrefsManager::UnlockedActivityPref(5);
    open(10);
    ls->loading = &object("Loading", false);
    SceneManager::get().mapScene("GamePlay", kFrontendFixtures + "target.json");
    ls->PlayLevel(3);
    // Read straight after the press, before any frame, so the choice is already stored while the
    // loading screen is still waiting.
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 3);
    EXPECT_TRUE(ls->loading->activeSelf());
    EXPECT_EQ(SceneManager::get().pendingLoads(), 0u);  // 2 s on the loading screen first
    run(2.02);
    EXPECT_EQ(w->activeScene().name(), "Target");
}

TEST_F(LevelScreen, TheSelectedPlayerShowsTheChosenModel) {
    struct Case { int choice; bool boy, girl; };
    // Both models start switched off, so one that is on was turned on by the component. A stored
    // choice of 2 matches neither and leaves both off.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.choice);
        SetUp();
        PlayerPrefsManager::CharacterPref(c.choice);
        GameObject& boy = object("Boy", false);
        GameObject& girl = object("Girl", false);
        GameObject& o = object("Chosen", false);
        auto& sp = o.addComponent<SelectedPlayer>();
        sp.Boy = &boy;
        sp.Girl = &girl;
        o.setActive(true);
        // No frame has run since the object was switched on, so the choice must be applied during
        // activation.
        EXPECT_EQ(boy.activeSelf(), c.boy);
        EXPECT_EQ(girl.activeSelf(), c.girl);
    }
}

// ---- Main menu hooks ------------------------------------------------------------------------

TEST_F(FrontendTest, TheMenuAnimationAndSoundHooks) {
    GameObject& menu = object("Menu", false);
    auto& m = menu.addComponent<MainMenu>();
    GameObject& title = object("Title");
    title.transform().setParent(&menu.transform());
    Animator& titleAnim = title.addComponent<Animator>();
    GameObject& play = object("Play");
    Animation& pulse = play.addComponent<Animation>();
    pulse.setEnabled(false);
    // The order matters: Animation_On() stops the Animator on entry 0 and starts the Animation on
    // entry 1, which is why the pulse is disabled beforehand.
    m.AnimButton = {&title, &play};
    AudioSource& click = menu.addComponent<AudioSource>();
    click.setClip(AudioClipRef("sounds/click.wav"));
    m.myAudio = &click;
    menu.setActive(true);

    m.Animation_On();
    EXPECT_FALSE(titleAnim.enabled());
    EXPECT_TRUE(pulse.enabled());
    m.PlayAudio();
    EXPECT_TRUE(click.isPlaying());
    EXPECT_EQ(errorCount(), 0);

    // Takes away the second entry and then the sound, so that each hook meets its own missing part
    // and names it once instead of failing.
    m.AnimButton.resize(1);
    m.myAudio = nullptr;
    m.Animation_On();
    m.PlayAudio();
    EXPECT_EQ(errors("MainMenu on 'Menu': AnimButton: index 1 is outside the array"), 1);
    EXPECT_EQ(errors("MainMenu on 'Menu': myAudio: not set"), 1);
}

TEST_F(FrontendTest, AnEmptyLinkOpensNothingAndSaysSoOnce) {
    const std::string real = contentRoot() + "/settings/project.json";
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(real));
    settings["links"]["developerPage"] = "";
    ProjectSettings::get().ensureLoaded();  // so the real file does not come in over this one
    // The changed settings are the real ones with a single link replaced, so the store link below
    // still has its real value. The test stops here if they are not accepted, since later checks
    // would then describe other settings.
    ASSERT_TRUE(ProjectSettings::get().loadJson(settings, "test.json").empty());
    GameObject& o = object("Menu");
    auto& m = o.addComponent<MainMenu>();
    m.MoreGames();
    EXPECT_EQ(App::lastURL(), "");
    EXPECT_EQ(log.count("developerPage is not configured"), 1);
    m.RateUs();
    // The store address is the configured listing with the application's identifier added at the
    // end.
    EXPECT_EQ(App::lastURL(), settings["links"]["storeListing"].get<std::string>() + App::identifier());
    // The settings object is shared by the whole process, so the real file is loaded back for
    // later tests. The same button must then open the configured page.
    ASSERT_TRUE(ProjectSettings::get().load(real).empty());
    m.MoreGames();
    EXPECT_EQ(App::lastURL(), App::link("developerPage"));
    EXPECT_FALSE(App::lastURL().empty());
}

}  // namespace
