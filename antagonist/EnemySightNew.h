// The teacher: she walks from movement point to movement point, sees the player along three
// lanes, hears the player close by while she patrols, chases, captures, holds still for an
// alarm and dies on a spear or a shock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace ph {
class Animator;
class DestinationSetter;
class PathAgent;
class ThirdPersonCharacter;
}  // namespace ph

class HexmasterTasksController;

enum class states : int32_t {
    PATROL = 0,
    CHASE = 1,
    ATTACK = 2,
    TaskPerforming = 3,
    INVESTIGATE = 4,
    Trapped = 5,
    EShock = 6,
    Idle = 7,
};

PH_ENUM(states, {"PATROL", 0}, {"CHASE", 1}, {"ATTACK", 2}, {"TaskPerforming", 3}, {"INVESTIGATE", 4},
        {"Trapped", 5}, {"EShock", 6}, {"Idle", 7});

class EnemySightNew : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> DeathParticle;
    ph::Ref<ph::DestinationSetter> aIDestinationSetter;
    ph::Ref<ph::ThirdPersonCharacter> character;
    ph::Ref<ph::Animator> anim;
    ph::Ref<HexmasterTasksController> CurrentTask;
    states state = states::PATROL;
    bool alive = true;
    std::vector<ph::Ref<ph::GameObject>> waypoints;
    int wayPointInd = 0;
    float patrolSpeed = 0.2f;
    float chaseSpeed = 1.0f;
    ph::Ref<ph::GameObject> target;
    float attackDistance = 1.0f;
    ph::Ref<ph::GameObject> player;
    float timer = 0.0f;
    float investigateWait = 10.0f;
    ph::Ref<ph::PathAgent> NewAi;
    float heightMultiplier = 0.5f;
    float sightDistance = 60.0f;
    bool Alarm = false;
    ph::Ref<ph::Transform> AlarmTarget;
    ph::Ref<ph::SphereCollider> sphereCollider;
    bool stopTask = false;
    bool StartTask = false;

    // Set-up, state loop and sight test.
    void start() override;
    void onObjectActivated() override;
    void fixedUpdate() override;
    ph::Routine FSM();

    // The steps of the state loop.
    void onPatrol();
    void onChase();
    void onAttack();
    void onInvestigate();
    void OnIdle();

    // Hearing and leaving it.
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

    void IncrementIndex();
    void SetSpecificIndex(int index);
    void TeacherLookAtTarget(bool status, ph::Transform* Target);
    void SetAlarm(ph::Transform* target);
    void PerformEShock();
    void Die();
    ph::Routine DeathSequence();

    // The sight test on its own (the benchmark times it).
    void SightTest();
    const std::array<ph::Ref<ph::Collider>, 3>& laneHits() const { return m_laneHits; }

private:
    void OnAlarm();
    void OnEShock();
    void runStep();
    void sawPlayer(const ph::RaycastHit& hit);
    void feedMotor(ph::Vec3 velocity);
    void faceHorizontally(ph::Vec3 point);
    void selectCurrentPoint();
    void freezeBody();

    bool m_levelEndRequested = false;
    // The routine task the chase under way broke off.
    ph::Ref<HexmasterTasksController> m_brokenOff;
    // How far the chase under way has got her lately, and where she last gave one up.
    ph::Vec3 m_stallFrom;
    float m_stallTime = 0.0f;
    double m_gaveUpUntil = -1.0;
    ph::Vec3 m_gaveUpAt;
    std::array<ph::Ref<ph::Collider>, 3> m_laneHits;
};
