// Task spots: trigger areas where the player carries out a prank. Standing in one with the item
// the task needs in hand, the player gets the action button; the task sets the player's pose,
// fires the spot's lists at fixed times and changes the scene. The base holds the common flow,
// each kind of task supplies its own timed routine.
//
// A spot does its task once. While its work is under way it offers nothing, and a player who
// walks out of it before the work is done breaks it off (the pose goes back, the spot can be
// used again); once the work is done the spot and its hint are done for the level.
#pragma once

#include <string>

#include "interaction/TriggerOccupants.h"
#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace ph {
class Animator;
class UserControl;
}  // namespace ph

class EnemySightNew;
class HelpHint;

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
    // While the player stands in the spot, the offer follows what is in hand.
    void update() override;
    virtual void StopAll();
    virtual void PerformTask();
    virtual ph::Routine PerformingTask();
    virtual void PutObjectUp();

    enum class Phase { Idle, Working, Done };
    Phase phase() const { return m_phase; }

protected:
    // The item in the player's hand, as the required-item test sees it (none when the hand is
    // empty: a dropped or bagged item is not held).
    ph::Transform* itemInHand();
    // A tap would start the task now.
    virtual bool ready();
    void beginTask();
    // The routine has done the task's work: the spot offers nothing more.
    void finishTask();
    // The player left before the work was done: the routine stops and the spot is idle again.
    void breakOff();
    // The same from inside the routine, which then ends by itself.
    void abandon();
    // What a broken-off task puts back (the pose it set).
    virtual void undoWork() {}
    ph::Animator* animator(const char* step);
    ph::ReportOnce m_report;

private:
    void refreshOffer(bool entered);
    void withdraw();
    void left();
    TriggerOccupants m_presence;
    bool m_wasInside = false;
    bool m_offered = false;
    Phase m_phase = Phase::Idle;
    ph::Ref<HelpHint> m_hint;
};

class PlayerTreadmillOiling : public PlayerTaskController {
public:
    void PerformTask() override;
    ph::Routine PerformingTask() override;

protected:
    bool ready() override { return true; }  // the oil needs nothing in hand
    void undoWork() override;

private:
    float m_layerWeight = 1;  // the carrying layer's weight before the pose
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

protected:
    void undoWork() override;
};
