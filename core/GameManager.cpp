#include "core/GameManager.h"

#include "ads/AddsCalling.h"
#include "core/ActivityManager.h"
#include "core/FlowHooks.h"
#include "core/PlayerPrefsManager.h"
#include "core/SaveManager.h"
#include "core/SceneLoading.h"
#include "core/SceneChecks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/gfx/Material.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/physics/Rigidbody.h"

using namespace ph;

Ref<GameManager> GameManager::Instance;

namespace {

constexpr const char* kOwner = "GameManager";

void setTimeScale(float s) { world().time().timeScale = s; }
void setVolume(float v) { world().setMasterVolume(v); }

void place(Transform& who, const Transform& where) { who.setPositionAndRotation(where.position(), where.rotation()); }

}  // namespace

// ---- Level set-up ---------------------------------------------------------------------------

void GameManager::awake() {
    Instance = this;
    // The scene's own Player object goes to the level's start point before the chosen
    // character takes its place.
    PlayerPositionAndRotation();
    for (auto& p : Players)
        if (p) p->setActive(false);
    if (const Ref<GameObject>* chosen = flow::entry(Players, PlayerPrefsManager::CharacterPref(), kOwner, "Players"))
        Player = *chosen;
    // The last level cannot be skipped.
    if (PlayerPrefsManager::ActivityPref() == 9) {
        if (Button* b = flow::required(SkipButton, kOwner, "SkipButton")) b->gameObject().setActive(false);
    }
}

void GameManager::start() {
    Init();
    if (Transform* t = flow::requiredEntry(HexmasterPositions, PlayerPrefsManager::ActivityPref(), kOwner, "HexmasterPositions"))
        t->gameObject().setActive(true);
    Log::debug(PlayerPrefsManager::UnlockedActivityPref());
    Log::debug(PlayerPrefsManager::ActivityPref());
}

void GameManager::Init() {
    // A receiver missing from the scene is skipped; the ones after it still start.
    if (FlowHooks::initCutscenes) FlowHooks::initCutscenes();
    if (ActivityManager* a = ActivityManager::Instance.get()) a->Init();
    if (SaveManager* s = SaveManager::Instance.get()) s->Init();
}

// The sky turns with game time, so it stands still on every panel that stops the clock.
void GameManager::update() {
    if (Material* sky = RenderSettings::skybox())
        sky->setFloat("_Rotation", float(world().time().time) * speedMultiplier);
}

// ---- Failure --------------------------------------------------------------------------------

void GameManager::GameOver() {
    flow::setActive(LevelFailPanel, true, kOwner, "LevelFailPanel");
    setVolume(0.0f);
    setTimeScale(0.0f);
}

void GameManager::GameOver(float t) { startRoutine("GameEnd", GameEnd(t)); }

Routine GameManager::GameEnd(float t) {
    co_await seconds(t);
    GameOver();
}

// ---- Panels ---------------------------------------------------------------------------------

void GameManager::LevelTask() {
    flow::setActive(TaskPanel, true, kOwner, "TaskPanel");
    setTimeScale(0.0f);
    const std::string* task = flow::entry(LevelTasks, PlayerPrefsManager::ActivityPref(), kOwner, "LevelTasks");
    if (!task) return;
    if (RichText* label = flow::required(LevelTaskText, kOwner, "LevelTaskText")) label->setText(*task);
}

void GameManager::HideLevelTask() {
    setTimeScale(1.0f);
    flow::setActive(TaskPanel, false, kOwner, "TaskPanel");
    const std::string* task = flow::entry(LevelTasks, PlayerPrefsManager::ActivityPref(), kOwner, "LevelTasks");
    // Written at once: the task is a reminder, not a line to be typed out.
    if (task && FlowHooks::setDialogueText) FlowHooks::setDialogueText(*task);
}

void GameManager::Pause() {
    setVolume(0.0f);
    setTimeScale(0.0f);
    flow::setActive(PausePanel, true, kOwner, "PausePanel");
}

void GameManager::Resume() {
    setVolume(1.0f);
    setTimeScale(1.0f);
    flow::setActive(PausePanel, false, kOwner, "PausePanel");
}

void GameManager::SkipOpen() {
    flow::setActive(skipPanel, true, kOwner, "skipPanel");
    // Not 0: the game creeps on a thousand times slower behind the prompt.
    setTimeScale(0.001f);
    setVolume(0.0f);
}

void GameManager::SkipClose() {
    flow::setActive(skipPanel, false, kOwner, "skipPanel");
    setTimeScale(1.0f);
    setVolume(1.0f);
}

void GameManager::FadeIn() { startRoutine("Fadein", Fadein()); }

Routine GameManager::Fadein() {
    flow::setActive(Fade, true, kOwner, "Fade");
    co_await seconds(2.25);
    flow::setActive(Fade, false, kOwner, "Fade");
}

void GameManager::setObjectiveOpen(bool open) {
    GameObject* panel = flow::required(ObjectivePanel, kOwner, "ObjectivePanel");
    if (!panel) return;
    if (Animator* a = panel->getComponent<Animator>()) a->setBool("Open", open);
    else Log::error(kOwner, ": ObjectivePanel has no Animator");
}

void GameManager::infoshow() { setObjectiveOpen(true); }
void GameManager::infoclose() { setObjectiveOpen(false); }

void GameManager::DredaCamera(GameObject* dredacamera) {
    if (!dredacamera) {
        Log::error(kOwner, ": DredaCamera needs the camera view object");
        return;
    }
    // The toggle's icon is the image on the second child of the view's parent.
    Image* icon = nullptr;
    Transform* parent = dredacamera->transform().parent();
    if (Transform* second = parent ? parent->child(1) : nullptr) icon = second->gameObject().getComponent<Image>();
    if (!icon) Log::error(kOwner, ": DredaCamera finds no icon image on child 1 of ", dredacamera->name(), "'s parent");
    Animator* view = dredacamera->getComponent<Animator>();
    if (!view) Log::error(kOwner, ": ", dredacamera->name(), " has no Animator");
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

void GameManager::ActivityCompleted(float time) { startRoutine("showWinPanel", showWinPanel(time)); }

Routine GameManager::showWinPanel(float time) {
    co_await seconds(time);
    // The volume stays: the win sounds keep playing over the stopped game.
    setTimeScale(0.0f);
    flow::setActive(LevelCompletePanel, true, kOwner, "LevelCompletePanel");
    int L = PlayerPrefsManager::ActivityPref();
    int U = PlayerPrefsManager::UnlockedActivityPref();
    // Replaying an earlier level unlocks nothing, and nothing lies beyond level 9.
    if (L == U && L <= 8) PlayerPrefsManager::UnlockedActivityPref(U + 1);
}

void GameManager::Next() {
    setVolume(1.0f);
    setTimeScale(1.0f);
    int L = PlayerPrefsManager::ActivityPref();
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
    setVolume(1.0f);
    setTimeScale(1.0f);
    int L = PlayerPrefsManager::ActivityPref();
    if (L <= 8) {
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
    startLoading("GamePlay");
    // The skip does not wait for the ad, and no ad failure may stop it.
    AddsCalling::Guarded(&AddsCalling::Show_Rewarded_Ads);
}

void GameManager::Restart() {
    setTimeScale(1.0f);
    setVolume(1.0f);
    startLoading("GamePlay");
}

void GameManager::Menu() {
    setTimeScale(1.0f);
    setVolume(1.0f);
    flow::setActive(loading, true, kOwner, "loading");
    startLoading("MainMenu");
}

// ---- Loading --------------------------------------------------------------------------------

float GameManager::loadingBarValue(float progress) { return SceneLoading::barValue(SceneLoading::Formula::OverNinetyNine, progress); }

void GameManager::startLoading(const std::string& sceneName) { startRoutine("loadScene", loadScene(sceneName)); }

Routine GameManager::loadScene(std::string sceneName) {
    return SceneLoading::run({.screen = loading, .onSlider = true, .slider = LoadingBar, .owner = kOwner, .barField = "LoadingBar"},
                             std::move(sceneName));
}

// ---- Placements and the player --------------------------------------------------------------

void GameManager::SetHexmasterStartingPosition() {
    GameObject* dreda = flow::required(Dreda, kOwner, "Dreda");
    Transform* at = flow::requiredEntry(HexmasterStartingPositions, PlayerPrefsManager::ActivityPref(), kOwner,
                                        "HexmasterStartingPositions");
    if (dreda && at) place(dreda->transform(), *at);
}

void GameManager::SetHexmasterPositionAndRotation(Transform* DredaLook) {
    Log::debug("SETHexmasterPosition");
    GameObject* dreda = flow::required(Dreda, kOwner, "Dreda");
    if (!DredaLook) Log::error(kOwner, ": SetHexmasterPositionAndRotation needs a transform");
    if (dreda && DredaLook) place(dreda->transform(), *DredaLook);
}

void GameManager::PlayerPositionAndRotation() {
    GameObject* player = flow::required(Player, kOwner, "Player");
    Transform* at = flow::requiredEntry(PlayerPosition, PlayerPrefsManager::ActivityPref(), kOwner, "PlayerPosition");
    if (player && at) place(player->transform(), *at);
}

void GameManager::PlayerPositionAndRotation(Transform* PlayerPosition) {
    GameObject* player = flow::required(Player, kOwner, "Player");
    if (!PlayerPosition) Log::error(kOwner, ": PlayerPositionAndRotation needs a transform");
    if (player && PlayerPosition) place(player->transform(), *PlayerPosition);
}

void GameManager::ActivatePlayer() { flow::setActive(Player, true, kOwner, "Player"); }

void GameManager::playerActive(bool status) { flow::setActive(Player, status, kOwner, "Player"); }

void GameManager::makePlayerPhysical() {
    GameObject* player = flow::required(Player, kOwner, "Player");
    if (!player) return;
    if (Rigidbody* body = player->getComponent<Rigidbody>()) body->setKinematic(false);
    else Log::error(kOwner, ": Player ", player->name(), " has no Rigidbody");
}

void GameManager::Kinematic() { makePlayerPhysical(); }
void GameManager::PlayerRigidBody() { makePlayerPhysical(); }

void GameManager::Run(bool run) {
    GameObject* player = flow::required(Player, kOwner, "Player");
    if (!player) return;
    if (FirstPersonController* motor = player->getComponent<FirstPersonController>()) motor->setWalking(!run);
    else Log::error(kOwner, ": Player ", player->name(), " has no FirstPersonController");
}

void GameManager::TaskCompleted() { TaskDone = true; }

// ---- Sounds ---------------------------------------------------------------------------------

void GameManager::playSound(const AudioClipRef& clip) {
    audiosource = gameObject().getComponent<AudioSource>();
    AudioSource* source = audiosource.get();
    if (!source) {
        Log::error(kOwner, ": no AudioSource on ", gameObject().name());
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
    t.field("audiosource", &GameManager::audiosource);
    t.field("CameraState", &GameManager::CameraState);
    t.field("TaskDone", &GameManager::TaskDone);
    t.field("Object", &GameManager::Object);
    t.field("Doll", &GameManager::Doll);
    t.field("c", &GameManager::c);

    t.op("Init", &GameManager::Init);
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
