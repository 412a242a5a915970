/*
 * Carries one level from placement to its end and on to the next scene load. awake places the
 * scene's own player object and then points Player at the chosen character; start initialises the
 * other managers. Wins and losses both pass through decide, which fixes the outcome at once, while
 * the panels may follow later from routines. The level index is read afresh from
 * PlayerPrefsManager wherever a placement, a task text or a progression step needs it, and Next
 * and LevelSkip store the new one before they start the load. Panel methods also set the time
 * scale and master volume, so whatever leaves a panel has to put back what was changed.
 */
#include "core/GameManager.h"

#include "ads/AddsCalling.h"
#include "core/ActivityManager.h"
#include "core/FlowHooks.h"
#include "core/PlayerPrefsManager.h"
#include "core/SaveManager.h"
#include "core/SceneLoading.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"
#include "platform/gfx/Material.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

Ref<GameManager> GameManager::Instance;

namespace {

// The scale governs more than movement: the routines here wait on game time, so a scale of 0 holds
// a pending GameEnd, showWinPanel or Fadein until the scale is raised again.
void setTimeScale(float s) { world().time().timeScale = s; }
void setVolume(float v) { world().setMasterVolume(v); }

void place(Transform& who, const Transform& where) { who.setPositionAndRotation(where.position(), where.rotation()); }

void refused(const char* what, LevelOutcome outcome) {
    // Callers come here only with a decided outcome, so whatever is not Won can be reported as
    // lost.
    Log::info("GameManager: ", what, " refused: the level is already ", outcome == LevelOutcome::Won ? "won" : "lost");
}

}  // namespace

// ---- Level set-up ---------------------------------------------------------------------------

void GameManager::awake() {
    Instance = this;
    // The scene's own Player object goes to the level's start point before the chosen
    // character takes its place.
    PlayerPositionAndRotation();
    // The chosen character is switched off with the rest and awake leaves it off; ActivatePlayer
    // or playerActive(true) switches it on later. Empty slots are passed over without an error
    // line.
    for (auto& p : Players)
        if (p) p->setActive(false);
    // A stored choice outside the array leaves Player on the scene's own object, so the later
    // player calls still have a target.
    if (const Ref<GameObject>* chosen = arrayEntry(Players, PlayerPrefsManager::CharacterPref(), *this, "Players"))
        Player = *chosen;
    // The last level cannot be skipped.
    if (PlayerPrefsManager::ActivityPref() == 9) {
        if (Button* b = required(SkipButton, *this, "SkipButton")) b->gameObject().setActive(false);
    }
}

void GameManager::start() {
    // Init comes first, so the cutscenes and activities have been set up before the level's
    // position object is switched on.
    Init();
    if (Transform* t = requiredEntry(HexmasterPositions, PlayerPrefsManager::ActivityPref(), *this, "HexmasterPositions"))
        t->gameObject().setActive(true);
    Log::debug(PlayerPrefsManager::UnlockedActivityPref());
    Log::debug(PlayerPrefsManager::ActivityPref());
}

void GameManager::Init() {
    // A receiver missing from the scene is skipped; the ones after it still start.
    if (FlowHooks::initCutscenes) FlowHooks::initCutscenes();
    // Instance may be empty in a scene without that manager, hence the test before each call.
    if (ActivityManager* a = ActivityManager::Instance.get()) a->Init();
    if (SaveManager* s = SaveManager::Instance.get()) s->Init();
}

// The sky turns with game time, so it stands still on every panel that stops the clock.
void GameManager::update() {
    // The angle is computed from the total game time, not added up frame by frame, so the frame
    // rate does not affect it. With a speedMultiplier of 2, 30 seconds of game time give a
    // rotation of 60.
    if (Material* sky = RenderSettings::skybox())
        sky->setFloat("_Rotation", float(world().time().time) * speedMultiplier);
}

// ---- Failure --------------------------------------------------------------------------------

void GameManager::GameOver() {
    // A level that is already lost passes this test again. The delayed call from GameEnd depends
    // on that: its loss was recorded when the wait began.
    if (!decide(LevelOutcome::Lost, "GameOver")) return;
    setActiveIfSet(LevelFailPanel, true, *this, "LevelFailPanel");
    // Silence and the stopped clock come after decide, which may close the skip prompt and in
    // doing so set both back to 1.
    setVolume(0.0f);
    setTimeScale(0.0f);
}

void GameManager::GameOver(float t) {
    // The loss is decided when it is asked for, not when its panel shows: a capture's 8 s of
    // punishment are already the loss.
    if (!decide(LevelOutcome::Lost, "GameOver")) return;
    // The outcome is Lost from here on, so an ActivityCompleted that arrives during the wait is
    // refused.
    startRoutine("GameEnd", GameEnd(t));
}

// With t = 8 the panel shows 8 seconds of game time after the loss. Pausing in between stretches
// the real wait by the length of the pause.
Routine GameManager::GameEnd(float t) {
    co_await seconds(t);
    GameOver();
}

// ---- Panels ---------------------------------------------------------------------------------

void GameManager::LevelTask() {
    // The panel opens and the clock stops before the text is looked up, so a level without a task
    // entry still shows the panel, with the label's text unchanged. HideLevelTask sets the clock
    // going again.
    setActiveIfSet(TaskPanel, true, *this, "TaskPanel");
    setTimeScale(0.0f);
    const std::string* task = arrayEntry(LevelTasks, PlayerPrefsManager::ActivityPref(), *this, "LevelTasks");
    if (!task) return;
    if (RichText* label = required(LevelTaskText, *this, "LevelTaskText")) label->setText(*task);
}

void GameManager::HideLevelTask() {
    // Only the clock is restored, because LevelTask leaves the volume alone.
    setTimeScale(1.0f);
    setActiveIfSet(TaskPanel, false, *this, "TaskPanel");
    const std::string* task = arrayEntry(LevelTasks, PlayerPrefsManager::ActivityPref(), *this, "LevelTasks");
    // Written at once: the task is a reminder, not a line to be typed out.
    if (task && FlowHooks::setDialogueText) FlowHooks::setDialogueText(*task);
}

void GameManager::Pause() {
    setVolume(0.0f);
    setTimeScale(0.0f);
    setActiveIfSet(PausePanel, true, *this, "PausePanel");
}

// Resume sets fixed values and does not recall earlier ones: the game comes back at normal speed
// and full volume whatever they were before Pause.
void GameManager::Resume() {
    setVolume(1.0f);
    setTimeScale(1.0f);
    setActiveIfSet(PausePanel, false, *this, "PausePanel");
}

// Three ways lead out of this state, and each restores clock and volume: SkipClose, LevelSkip, and
// decide when the level is won or lost behind the prompt.
void GameManager::SkipOpen() {
    setActiveIfSet(skipPanel, true, *this, "skipPanel");
    // Not 0: the game creeps on a thousand times slower behind the prompt.
    setTimeScale(0.001f);
    setVolume(0.0f);
}

void GameManager::SkipClose() {
    setActiveIfSet(skipPanel, false, *this, "skipPanel");
    setTimeScale(1.0f);
    setVolume(1.0f);
}

// The fade object stays on for 2.25 seconds of game time, so a stopped clock keeps it on screen
// for longer.
void GameManager::FadeIn() { startRoutine("Fadein", Fadein()); }

Routine GameManager::Fadein() {
    setActiveIfSet(Fade, true, *this, "Fade");
    co_await seconds(2.25);
    setActiveIfSet(Fade, false, *this, "Fade");
}

// The panel object is not switched on or off here. Its Animator does the opening, driven by a bool
// parameter that must be called "Open".
void GameManager::setObjectiveOpen(bool open) {
    GameObject* panel = required(ObjectivePanel, *this, "ObjectivePanel");
    if (!panel) return;
    if (Animator* a = panel->getComponent<Animator>()) a->setBool("Open", open);
    else sceneError(*this, "ObjectivePanel", "no Animator on " + panel->name());
}

void GameManager::infoshow() { setObjectiveOpen(true); }
void GameManager::infoclose() { setObjectiveOpen(false); }

void GameManager::DredaCamera(GameObject* dredacamera) {
    if (!dredacamera) {
        sceneError(*this, "DredaCamera", "no camera view object given");
        return;
    }
    // The toggle's icon is the image on the second child of the view's parent.
    Image* icon = nullptr;
    Transform* parent = dredacamera->transform().parent();
    // Children count from 0, so child 1 is the second. A view without a parent ends up with no
    // icon, which is reported while the view itself still opens or closes.
    if (Transform* second = parent ? parent->child(1) : nullptr) icon = second->gameObject().getComponent<Image>();
    if (!icon) sceneError(*this, "DredaCamera", "no icon image on child 1 of " + dredacamera->name() + "'s parent");
    Animator* view = dredacamera->getComponent<Animator>();
    if (!view) sceneError(*this, "DredaCamera", "no Animator on " + dredacamera->name());
    // CameraState holds whether the view is open and flips even when the icon or the Animator is
    // missing. It starts false by default, so the first call opens the view and shows
    // maximizesprite, and the second closes it and shows minimizespirte.
    if (CameraState) {
        if (icon) icon->setSprite(minimizespirte);
        if (view) view->setBool("Open", false);
        CameraState = false;
    } else {
        if (view) view->setBool("Open", true);
        if (icon) icon->setSprite(maximizesprite);
        CameraState = true;
    }
}

// ---- Progression ----------------------------------------------------------------------------

void GameManager::ActivityCompleted(float time) {
    // The win is recorded now and its panel follows after the given game time, so a GameOver that
    // falls within the wait is refused.
    if (!decide(LevelOutcome::Won, "ActivityCompleted")) return;
    startRoutine("showWinPanel", showWinPanel(time));
}

// There are three cases. The outcome already held returns true, which lets delayed and repeated
// calls through; the opposite one is logged and returns false; an open level takes the outcome and
// loses its skip button and prompt, which happens once per run.
bool GameManager::decide(LevelOutcome outcome, const char* what) {
    if (Outcome == outcome) return true;
    if (Outcome != LevelOutcome::Open) {
        refused(what, Outcome);
        return false;
    }
    Outcome = outcome;
    if (Button* skip = SkipButton.get()) skip->gameObject().setActive(false);
    // The prompt is closed only if it is showing, because SkipClose forces clock and volume to 1
    // and would otherwise set a paused game running. For the same reason callers must set their
    // own clock and volume after decide, not before.
    if (GameObject* prompt = skipPanel.get(); prompt && prompt->activeSelf()) SkipClose();
    return true;
}

Routine GameManager::showWinPanel(float time) {
    co_await seconds(time);
    // The volume stays: the win sounds keep playing over the stopped game.
    setTimeScale(0.0f);
    setActiveIfSet(LevelCompletePanel, true, *this, "LevelCompletePanel");
    // With L = 3 and U = 3 the unlocked level becomes 4. Should the routine run again, L = 3 no
    // longer equals U = 4 and nothing more is unlocked. On the last level, 9 and 9 stay as they
    // are.
    int L = PlayerPrefsManager::ActivityPref();
    int U = PlayerPrefsManager::UnlockedActivityPref();
    // Replaying an earlier level unlocks nothing, and nothing lies beyond level 9.
    if (L == U && L <= 8) PlayerPrefsManager::UnlockedActivityPref(U + 1);
}

void GameManager::Next() {
    // showWinPanel left the clock at 0, and it has to run again before the next level.
    setVolume(1.0f);
    setTimeScale(1.0f);
    int L = PlayerPrefsManager::ActivityPref();
    // From level 4 this stores 5 and loads the same scene again, whose controller reads 5 for its
    // placements and task. The index is therefore written before the load starts.
    if (L <= 8) {
        PlayerPrefsManager::ActivityPref(L + 1);
        startLoading("GamePlay");
    } else if (L == 9 && PlayerPrefsManager::UnlockedActivityPref() == 9) {
        // After the last level a random earlier one is replayed; 9 itself is never drawn.
        PlayerPrefsManager::ActivityPref(Random::range(0, 9));
        startLoading("GamePlay");
    }
}

void GameManager::LevelSkip() {
    // A level that is won or lost is not skipped past: a capture is a loss, whatever comes.
    if (!LevelOpen()) {
        refused("LevelSkip", Outcome);
        return;
    }
    setVolume(1.0f);
    setTimeScale(1.0f);
    int L = PlayerPrefsManager::ActivityPref();
    if (L <= 8) {
        // U is read before either value changes. Skipping level 2 with level 5 unlocked stores 6
        // as unlocked and 3 as current; with 9 unlocked just the current level moves on.
        int U = PlayerPrefsManager::UnlockedActivityPref();
        // A skip always opens one more level, even when an earlier level is skipped.
        if (U <= 8) {
            PlayerPrefsManager::UnlockedActivityPref(U + 1);
            PlayerPrefsManager::ActivityPref(L + 1);
        } else if (U == 9) {
            PlayerPrefsManager::ActivityPref(L + 1);
        }
    } else if (L == 9 && PlayerPrefsManager::UnlockedActivityPref() == 9) {
        PlayerPrefsManager::ActivityPref(Random::range(0, 9));
    }
    // The load is started ahead of the ad call, so it is already under way whatever the ad does.
    startLoading("GamePlay");
    // The skip does not wait for the ad, and no ad failure may stop it.
    AddsCalling::Guarded(&AddsCalling::Show_Rewarded_Ads);
}

// The stored level index is left alone, so the same level is loaded. The outcome is not reset
// here: the freshly loaded scene brings its own controller.
void GameManager::Restart() {
    setTimeScale(1.0f);
    setVolume(1.0f);
    startLoading("GamePlay");
}

void GameManager::Menu() {
    setTimeScale(1.0f);
    setVolume(1.0f);
    // Shown at once, ahead of the loading routine, which switches the same object on again without
    // further effect.
    setActiveIfSet(loading, true, *this, "loading");
    startLoading("MainMenu");
}

// ---- Loading --------------------------------------------------------------------------------

float GameManager::loadingBarValue(float progress) { return SceneLoading::barValue(SceneLoading::Formula::OverNinetyNine, progress); }

void GameManager::startLoading(const std::string& sceneName) { startRoutine("loadScene", loadScene(sceneName)); }

// This is not a coroutine itself but hands back the one made by SceneLoading::run. The name is
// passed by value and moved along, since the routine outlives the caller's string. No waits are
// set, so the loading screen and the load come on its first step. The default formula drives the
// slider: a progress of 0.495 shows as 0.5.
Routine GameManager::loadScene(std::string sceneName) {
    return SceneLoading::run({.screen = loading, .onSlider = true, .slider = LoadingBar, .owner = SceneOwner(*this).label(), .barField = "LoadingBar"},
                             std::move(sceneName));
}

// ---- Placements and the player --------------------------------------------------------------

void GameManager::SetHexmasterStartingPosition() {
    // Both lookups are made before either is tested, so an unset Dreda and a missing position each
    // get their own error line.
    GameObject* dreda = required(Dreda, *this, "Dreda");
    Transform* at = requiredEntry(HexmasterStartingPositions, PlayerPrefsManager::ActivityPref(), *this,
                                        "HexmasterStartingPositions");
    if (dreda && at) place(dreda->transform(), *at);
}

void GameManager::SetHexmasterPositionAndRotation(Transform* DredaLook) {
    Log::debug("SETHexmasterPosition");
    GameObject* dreda = required(Dreda, *this, "Dreda");
    if (!DredaLook) sceneError(*this, "SetHexmasterPositionAndRotation", "no transform given");
    if (dreda && DredaLook) place(dreda->transform(), *DredaLook);
}

// During awake this moves the scene's own player object. Called later, it moves the chosen
// character, because Player has been replaced by then.
void GameManager::PlayerPositionAndRotation() {
    GameObject* player = required(Player, *this, "Player");
    Transform* at = requiredEntry(PlayerPosition, PlayerPrefsManager::ActivityPref(), *this, "PlayerPosition");
    if (player && at) place(player->transform(), *at);
}

// The parameter hides the array member of the same name: the transform passed in decides the
// place, and the level index plays no part.
void GameManager::PlayerPositionAndRotation(Transform* PlayerPosition) {
    GameObject* player = required(Player, *this, "Player");
    if (!PlayerPosition) sceneError(*this, "PlayerPositionAndRotation", "no transform given");
    if (player && PlayerPosition) place(player->transform(), *PlayerPosition);
}

void GameManager::ActivatePlayer() { setActiveIfSet(Player, true, *this, "Player"); }

void GameManager::playerActive(bool status) { setActiveIfSet(Player, status, *this, "Player"); }

// Kinematic and PlayerRigidBody both end here and do the same thing: they turn the kinematic flag
// off, handing the body to the physics simulation. Neither turns it on.
void GameManager::makePlayerPhysical() {
    GameObject* player = required(Player, *this, "Player");
    if (!player) return;
    if (Rigidbody* body = player->getComponent<Rigidbody>()) body->setKinematic(false);
    else sceneError(*this, "Player", "no Rigidbody on " + player->name());
}

void GameManager::Kinematic() { makePlayerPhysical(); }
void GameManager::PlayerRigidBody() { makePlayerPhysical(); }

void GameManager::Run(bool run) {
    GameObject* player = required(Player, *this, "Player");
    if (!player) return;
    // The controller is told about walking, the opposite of running, so Run(true) sets walking to
    // false.
    if (FirstPersonController* motor = player->getComponent<FirstPersonController>()) motor->setWalking(!run);
    else sceneError(*this, "Player", "no FirstPersonController on " + player->name());
}

// This raises the flag and does nothing else; no method of this class lowers it again.
void GameManager::TaskCompleted() { TaskDone = true; }

// ---- Sounds ---------------------------------------------------------------------------------

void GameManager::playSound(const AudioClipRef& clip) {
    // The source is looked up on each call and stored over whatever audiosource held before, so a
    // source set in the scene is replaced at the first sound.
    audiosource = gameObject().getComponent<AudioSource>();
    AudioSource* source = audiosource.get();
    if (!source) {
        sceneError(*this, "audiosource", "no AudioSource on this object");
        return;
    }
    // One source: a new sound cuts off the one playing.
    source->setClip(clip);
    source->play();
}

void GameManager::DoorOpenSound() { playSound(DoorOpen); }
void GameManager::DoorCloseSound() { playSound(DoorClose); }
void GameManager::ActionDoneSound() { playSound(Actiondone); }
void GameManager::DoorLockSound() { playSound(Doorlock); }

// ---- Registration ---------------------------------------------------------------------------

// The task panel shows each level's task text (the content check measures them all).
static const bool g_texts = (ph::TextRoutes::addTexts<GameManager>([](const GameManager& gm, std::vector<ph::TextUse>& out) {
                                 // Each text is listed with the one label that displays it, under
                                 // the path of its array slot: the task of level 3 goes out as
                                 // /LevelTasks/3.
                                 for (size_t i = 0; i < gm.LevelTasks.size(); ++i)
                                     out.push_back({gm.LevelTaskText.get(), gm.LevelTasks[i], "/LevelTasks/" + std::to_string(i)});
                             }),
                             true);

// The strings are separate from the C++ names and the compiler does not compare the two, so
// renaming a member leaves its registered name as it was.
PH_REGISTER_TYPE(GameManager, "GameManager", Behaviour) {
    t.field("Players", &GameManager::Players);
    t.field("Player", &GameManager::Player);
    t.field("PlayerPosition", &GameManager::PlayerPosition);
    t.field("Dreda", &GameManager::Dreda);
    t.field("DredaPositions", &GameManager::DredaPositions);
    t.field("HexmasterStartingPositions", &GameManager::HexmasterStartingPositions);
    t.field("HexmasterPositions", &GameManager::HexmasterPositions);
    t.field("LevelTasks", &GameManager::LevelTasks);
    t.field("TaskPanel", &GameManager::TaskPanel);
    t.field("LevelTaskText", &GameManager::LevelTaskText);
    t.field("PausePanel", &GameManager::PausePanel);
    t.field("skipPanel", &GameManager::skipPanel);
    t.field("LevelFailPanel", &GameManager::LevelFailPanel);
    t.field("LevelCompletePanel", &GameManager::LevelCompletePanel);
    t.field("loading", &GameManager::loading);
    t.field("LoadingBar", &GameManager::LoadingBar);
    t.field("Fade", &GameManager::Fade);
    t.field("ObjectivePanel", &GameManager::ObjectivePanel);
    t.field("SkipButton", &GameManager::SkipButton);
    t.field("HelpText", &GameManager::HelpText);
    t.field("DoorButton", &GameManager::DoorButton);
    t.field("DoorOpenBtn", &GameManager::DoorOpenBtn);
    t.field("ActionButton", &GameManager::ActionButton);
    t.field("ActionButton1", &GameManager::ActionButton1);
    t.field("ThrowBtn", &GameManager::ThrowBtn);
    t.field("DropBtn", &GameManager::DropBtn);
    t.field("InteractionBtn", &GameManager::InteractionBtn);
    t.field("spear", &GameManager::spear);
    t.field("minimizespirte", &GameManager::minimizespirte);
    t.field("maximizesprite", &GameManager::maximizesprite);
    t.field("DoorOpen", &GameManager::DoorOpen);
    t.field("DoorClose", &GameManager::DoorClose);
    t.field("Actiondone", &GameManager::Actiondone);
    t.field("Doorlock", &GameManager::Doorlock);
    t.field("speedMultiplier", &GameManager::speedMultiplier);
    // From here on the fields are run-time state, registered in the same way as the references set
    // per scene.
    t.field("audiosource", &GameManager::audiosource);
    t.field("CameraState", &GameManager::CameraState);
    t.field("TaskDone", &GameManager::TaskDone);
    t.field("Object", &GameManager::Object);
    t.field("Doll", &GameManager::Doll);
    t.field("StandIn", &GameManager::StandIn);
    t.field("c", &GameManager::c);
    t.field("Outcome", &GameManager::Outcome);

    t.op("Init", &GameManager::Init);
    // Both forms of GameOver share one registered name. The overload helper picks each by its
    // parameter list, the empty list being the immediate loss and float the delayed one.
    t.op("GameOver", overload<>(&GameManager::GameOver));
    t.op("GameOver", overload<float>(&GameManager::GameOver));
    t.op("SetHexmasterStartingPosition", &GameManager::SetHexmasterStartingPosition);
    t.op("DoorOpenSound", &GameManager::DoorOpenSound);
    t.op("DoorCloseSound", &GameManager::DoorCloseSound);
    t.op("DoorLockSound", &GameManager::DoorLockSound);
    t.op("ActionDoneSound", &GameManager::ActionDoneSound);
    t.op("LevelTask", &GameManager::LevelTask);
    t.op("HideLevelTask", &GameManager::HideLevelTask);
    t.op("Pause", &GameManager::Pause);
    t.op("Resume", &GameManager::Resume);
    t.op("Restart", &GameManager::Restart);
    t.op("Menu", &GameManager::Menu);
    t.op("Next", &GameManager::Next);
    t.op("SkipOpen", &GameManager::SkipOpen);
    t.op("SkipClose", &GameManager::SkipClose);
    t.op("LevelSkip", &GameManager::LevelSkip);
    t.op("ActivityCompleted", &GameManager::ActivityCompleted);
    t.op("FadeIn", &GameManager::FadeIn);
    t.op("infoshow", &GameManager::infoshow);
    t.op("infoclose", &GameManager::infoclose);
    t.op("DredaCamera", &GameManager::DredaCamera);
    t.op("ActivatePlayer", &GameManager::ActivatePlayer);
    t.op("playerActive", &GameManager::playerActive);
    t.op("PlayerPositionAndRotation", overload<>(&GameManager::PlayerPositionAndRotation));
    t.op("PlayerPositionAndRotation", overload<Transform*>(&GameManager::PlayerPositionAndRotation));
    t.op("SetHexmasterPositionAndRotation", &GameManager::SetHexmasterPositionAndRotation);
    t.op("Kinematic", &GameManager::Kinematic);
    t.op("PlayerRigidBody", &GameManager::PlayerRigidBody);
    t.op("Run", &GameManager::Run);
    t.op("TaskCompleted", &GameManager::TaskCompleted);
}
