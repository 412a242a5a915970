// The controller of one level run in the gameplay scene: it sets the level up, owns the level's
// panels with the time scale and master volume that go with them, applies the progression
// rules at a win, a skip and "next", and is the level's shared registry for other behaviours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widgets.h"

// What a level run has come to. It is decided once: the first win or loss holds, and nothing
// after it can turn it round.
enum class LevelOutcome : int32_t { Open = 0, Lost = 1, Won = 2 };

PH_ENUM(LevelOutcome, {"Open", 0}, {"Lost", 1}, {"Won", 2});

class GameManager : public ph::Behaviour {
public:
    // The last controller created wins.
    static ph::Ref<GameManager> Instance;

    // Set per scene. "By level" arrays are indexed by the level index, "by character" ones by
    // the character choice.
    std::vector<ph::Ref<ph::GameObject>> Players;
    ph::Ref<ph::GameObject> Player;
    std::vector<ph::Ref<ph::Transform>> PlayerPosition;
    ph::Ref<ph::GameObject> Dreda;
    ph::Ref<ph::Transform> DredaPositions;
    std::vector<ph::Ref<ph::Transform>> HexmasterStartingPositions;
    std::vector<ph::Ref<ph::Transform>> HexmasterPositions;
    std::vector<std::string> LevelTasks;
    ph::Ref<ph::GameObject> TaskPanel;
    ph::Ref<ph::RichText> LevelTaskText;
    ph::Ref<ph::GameObject> PausePanel;
    ph::Ref<ph::GameObject> skipPanel;
    ph::Ref<ph::GameObject> LevelFailPanel;
    ph::Ref<ph::GameObject> LevelCompletePanel;
    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Slider> LoadingBar;
    ph::Ref<ph::GameObject> Fade;
    ph::Ref<ph::GameObject> ObjectivePanel;
    ph::Ref<ph::Button> SkipButton;
    ph::Ref<ph::RichText> HelpText;
    ph::Ref<ph::Button> DoorButton;
    ph::Ref<ph::Button> DoorOpenBtn;
    ph::Ref<ph::Button> ActionButton;
    ph::Ref<ph::Button> ActionButton1;
    ph::Ref<ph::Button> ThrowBtn;
    ph::Ref<ph::Button> DropBtn;
    ph::Ref<ph::Button> InteractionBtn;
    ph::SpriteRef spear;
    ph::SpriteRef minimizespirte;
    ph::SpriteRef maximizesprite;
    ph::AudioClipRef DoorOpen;
    ph::AudioClipRef DoorClose;
    ph::AudioClipRef Actiondone;
    ph::AudioClipRef Doorlock;
    float speedMultiplier = 0.0f;

    // Run time.
    ph::Ref<ph::AudioSource> audiosource;
    bool CameraState = false;
    bool TaskDone = false;
    ph::Ref<ph::GameObject> Object;
    ph::Ref<ph::GameObject> Doll;
    // The double that plays the kid's part while the kid is switched off (the one that pushes
    // the barrier), set by PlayerActivation: she sees it, chases it and catches it as the kid.
    ph::Ref<ph::GameObject> StandIn;
    int c = 0;
    LevelOutcome Outcome = LevelOutcome::Open;

    bool LevelOpen() const { return Outcome == LevelOutcome::Open; }
    // An activity completion counts unless the level is already lost; a capture begins unless
    // it is already won.
    bool MayBeWon() const { return Outcome != LevelOutcome::Lost; }
    bool MayBeLost() const { return Outcome != LevelOutcome::Won; }

    void awake() override;
    void start() override;
    void update() override;

    void Init();

    void GameOver();
    void GameOver(float t);
    void SetHexmasterStartingPosition();
    void DoorOpenSound();
    void DoorCloseSound();
    void DoorLockSound();
    void ActionDoneSound();

    void LevelTask();
    void HideLevelTask();
    void Pause();
    void Resume();
    void Restart();
    void Menu();
    void Next();
    void SkipOpen();
    void SkipClose();
    void LevelSkip();
    void ActivityCompleted(float time);
    void FadeIn();
    void infoshow();
    void infoclose();
    void DredaCamera(ph::GameObject* dredacamera);
    void ActivatePlayer();
    void playerActive(bool status);
    void PlayerPositionAndRotation();
    void PlayerPositionAndRotation(ph::Transform* PlayerPosition);
    void SetHexmasterPositionAndRotation(ph::Transform* DredaLook);
    void Kinematic();
    void PlayerRigidBody();
    void Run(bool run);
    void TaskCompleted();

    // The waiting routines.
    ph::Routine showWinPanel(float time);
    ph::Routine GameEnd(float t);
    ph::Routine Fadein();
    ph::Routine loadScene(std::string sceneName);

    // What the loading bar shows for a load's progress: the last percent before the scene swap
    // already reads full.
    static float loadingBarValue(float progress);

private:
    void startLoading(const std::string& sceneName);
    void playSound(const ph::AudioClipRef& clip);
    void setObjectiveOpen(bool open);
    void makePlayerPhysical();
    // Settles the outcome; false (with a log line) when the level has already come to the
    // other one. The level skip goes with the decision: a decided level is not skipped.
    bool decide(LevelOutcome outcome, const char* what);
};
