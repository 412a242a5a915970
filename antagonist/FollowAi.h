// Ambient characters on navigation-mesh agents: a follower that waits for the player and a
// pursuer that never pauses.
#pragma once

#include "platform/core/Core.h"

namespace ph {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace ph

class FollowAi : public ph::Behaviour {
public:
    ph::Ref<ph::Transform> Target;
    ph::Ref<ph::NavMeshAgent> agent;
    ph::Ref<ph::Animator> anim;

    void start() override;
    void update() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
};

class OtherEnemyNav : public ph::Behaviour {
public:
    ph::Ref<ph::Animator> anim;
    ph::Ref<ph::NavMeshAgent> nav;
    ph::Ref<ph::Transform> target;

    void start() override;
    void update() override;
};
