// An animal that wanders between two points and stands still while the player is near.
#pragma once

#include "platform/core/Core.h"

namespace ph {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace ph

class AnimalAI2 : public ph::Behaviour {
public:
    ph::Ref<ph::Transform> Target;
    ph::Ref<ph::NavMeshAgent> AgentAi;
    ph::Ref<ph::Animator> anim;
    ph::Ref<ph::Transform> WayPoints;
    float nextWay = 0.0f;

    void start() override;
    void update() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

private:
    void chooseTarget();
};
