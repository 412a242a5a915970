// A push sequence: the player holds the push button and the pushing character (this object,
// with its own animator) shoves the barrier along with it, at the speed the push animation
// writes into "PushValue". Once the barrier is within 3.5 of the parking target the push ends:
// the button goes, the level's player takes the pushing character's pose, and a second later
// the pushing character is switched off and the result is reported. Whether the antagonist's
// car passed first (its trigger sets TeacherGone) decides whether the task counts as done.
#pragma once

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"

namespace ph {
class Animator;
class Button;
}  // namespace ph
class TeacherCarTrigger;

class PushController : public ph::Behaviour {
public:
    ph::Ref<ph::Animator> PlayerAnimator;
    bool Push = false;
    ph::Ref<ph::Transform> Barier;
    ph::Ref<ph::Button> PushButton;
    ph::Ref<ph::Transform> ParkingTarget;
    ph::EventList TargetReachedEvent;
    ph::EventList TaskCompletedEvent;
    bool Reached = false;
    bool TeacherGone = false;
    ph::Ref<TeacherCarTrigger> carTrigger;

    // Closer than this to the parking target ends the push.
    static constexpr float kParkedDistance = 3.5f;

    void start() override;
    void fixedUpdate() override;

    void PushStatus(bool push) { Push = push; }
    void PushStart();
    void PushStop();

private:
    ph::Routine EndRoutine();
    bool ready();

    ph::ReportOnce m_report;
};
