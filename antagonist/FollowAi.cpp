/*
 * Steers two kinds of ambient character by handing a navigation agent its target's position every
 * frame and setting a running animation to match. The follower is also paused and released by
 * trigger contacts, which change only the agent's speed, so its path stays current during a pause.
 * Both look up their components at start and do without those that are missing.
 */
#include "antagonist/FollowAi.h"

#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

using namespace ph;

// ---- FollowAi -------------------------------------------------------------------------------------

void FollowAi::start() {
    agent = getComponent<NavMeshAgent>();
    anim = getComponent<Animator>();
}

void FollowAi::update() {
    if (!Target) return;
    // Read anew each frame, so a moving target is tracked.
    const Vec3 goal = Target->position();
    if (agent) agent->setDestination(goal);
    // Close to its target it shows standing, even while the agent still moves.
    if (anim) anim->setBool("Run", distance(transform().position(), goal) > 2.0f);
}

void FollowAi::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) {
        // It waits while the player is close.
        if (agent) agent->speed = 0.0f;
    } else if (other.compareTag("Destination")) {
        Log::info("reached people");
        if (agent) agent->speed = 0.0f;
        if (anim) anim->setBool("Run", false);
    }
}

void FollowAi::onTriggerExit(Collider& other) {
    // Leaving sets a fixed speed, not the earlier one: an agent configured for 3 moves at 4.5
    // afterwards.
    if (other.compareTag("Player") && agent) agent->speed = 4.5f;
}

// ---- OtherEnemyNav --------------------------------------------------------------------------------

void OtherEnemyNav::start() {
    anim = getComponent<Animator>();
    nav = getComponent<NavMeshAgent>();
}

void OtherEnemyNav::update() {
    // No distance check here: it runs on even at its target.
    if (nav && target) nav->setDestination(target->position());
    if (anim) anim->setBool("Run", true);
}

PH_REGISTER_TYPE(FollowAi, "FollowAi", ph::Behaviour) {
    t.field("Target", &FollowAi::Target);
    t.field("agent", &FollowAi::agent);
    t.field("anim", &FollowAi::anim);
}

PH_REGISTER_TYPE(OtherEnemyNav, "OtherEnemyNav", ph::Behaviour) {
    t.field("anim", &OtherEnemyNav::anim);
    t.field("nav", &OtherEnemyNav::nav);
    t.field("target", &OtherEnemyNav::target);
}
