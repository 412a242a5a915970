// Behaviours that scenes carry without run-time effect: a controller skeleton for a talking
// walker, a route drawn in the level tools, and an empty marker.
#pragma once

#include <vector>

#include "platform/core/Core.h"

namespace ph {
class Animator;
class DestinationSetter;
class PathAgent;
class ThirdPersonCharacter;
}  // namespace ph

class AIControllerUpdated : public ph::Behaviour {
public:
    enum class AIStates : int32_t { Idle = 0, Move = 1, MoveTalk = 2, Talk = 3 };

    bool PlayerMove = false;
    AIStates iStates = AIStates::Idle;
    float MoveSpeed = 0.0f;
    float RunSpeed = 0.0f;
    ph::Ref<ph::ThirdPersonCharacter> character;
    ph::Ref<ph::PathAgent> agent;
    ph::Ref<ph::DestinationSetter> destinationSetter;
    ph::Ref<ph::Animator> anim;

    void start() override;
    void AnimatorStand();
    void OnIdle();
    void OnMove();
    void OnChase();
    void OnTalking();
    void OnMoveTalking();
    // Nothing starts it; it only waits while PlayerMove is set.
    ph::Routine FSM();
};

class WayPointGenerator : public ph::Behaviour {
public:
    enum class Type : int32_t { FollowWaypoints = 0, ChaseThisObject = 1 };

    Type type = Type::FollowWaypoints;
    std::vector<ph::Ref<ph::Transform>> waypoints;
    ph::Ref<ph::Transform> target;
};

class EnemyAi : public ph::Behaviour {};

PH_ENUM(AIControllerUpdated::AIStates, {"Idle", 0}, {"Move", 1}, {"MoveTalk", 2}, {"Talk", 3});
PH_ENUM(WayPointGenerator::Type, {"FollowWaypoints", 0}, {"ChaseThisObject", 1});
