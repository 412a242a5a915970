// Task spots: trigger areas where the player carries out a prank. Standing in one, the player
// gets the action button; the task checks the item in hand, sets the player's pose, fires the
// spot's lists at fixed times and changes the scene. The base holds the common flow, each kind
// of task supplies its own timed routine.
#pragma once

#include <string>

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace ph {
class Animator;
class UserControl;
}  // namespace ph

class EnemySightNew;

class PlayerTaskController : public ph::Behaviour {
public:
    // Typed when the player tries the task without the item it needs.
    static constexpr const char* kPickLine = "Please Pick the required Item";

    ph::EventList TaskEvent;
    ph::EventList AfterTaskDoneEvent;
    ph::Ref<ph::Animator> PlayerAnimator;
    ph::Ref<ph::Button> ActionBtn;
    std::string AnimationBool;
    ph::Ref<EnemySightNew> sightNew;
    int ThisTask = 0;
    ph::Ref<ph::Transform> ObjectRequired;

    void start() override { Setup(); }
    virtual void Setup();
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    virtual void StopAll();
    virtual void PerformTask();
    virtual ph::Routine PerformingTask();
    virtual void PutObjectUp();

protected:
    // The item named by the player's interaction controller, as the required-item test sees it.
    ph::Transform* itemInHand();
    void beginTask();
    ph::Animator* animator(const char* step);
    ph::ReportOnce m_report;
};

class PlayerTreadmillOiling : public PlayerTaskController {
public:
    void PerformTask() override;
    ph::Routine PerformingTask() override;
};

class PuttingObject : public PlayerTaskController {
public:
    ph::Ref<ph::Transform> ObjectPosition;

    void PerformTask() override;
    ph::Routine PerformingTask() override;
};

class TyreOpening : public PlayerTaskController {
public:
    ph::Ref<ph::GameObject> CarTire;
    ph::Ref<ph::GameObject> OpenedTire;
    ph::Ref<ph::UserControl> userControl;

    void Setup() override;
    ph::Routine PerformingTask() override;
};
