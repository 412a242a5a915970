/*
 * Keeps a random waypoint as Target and sends the agent there every frame. The trigger callbacks
 * do the rest: waypoints change Target, while the player's arrival and departure stop and restart
 * the walk.
 */
#include "antagonist/AnimalAI2.h"

#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

using namespace ph;

void AnimalAI2::chooseTarget() {
    // Only the first two points; it may pick the one it stands at again.
    if (WayPoints) Target = WayPoints->child(Random::range(0, 2));
}

void AnimalAI2::start() {
    anim = getComponent<Animator>();
    AgentAi = getComponent<NavMeshAgent>();
    chooseTarget();
    if (anim) anim->setBool("IsWalking", true);
}

void AnimalAI2::update() {
    // The timer runs all the time, and only onTriggerStay resets it. After a 5 s walk the first
    // stay report at a waypoint therefore chooses again at once, and later ones wait for more than
    // 1 s.
    nextWay += world().time().deltaTime;
    if (AgentAi && Target) AgentAi->setDestination(Target->position());
}

void AnimalAI2::onTriggerEnter(Collider& other) {
    if (other.compareTag("WayPoint")) {
        chooseTarget();
    } else if (other.compareTag("Player")) {
        // Only the speed drops to zero. Target is kept, so the animal later resumes the same
        // route.
        if (AgentAi) AgentAi->speed = 0.0f;
        if (anim) anim->setBool("IsWalking", false);
        Log::info("Trigger Entered");
    }
}

void AnimalAI2::onTriggerStay(Collider& other) {
    // Standing at a point it chooses again at least once a second.
    if (other.compareTag("WayPoint") && nextWay > 1.0f) {
        chooseTarget();
        nextWay = 0.0f;
    }
}

void AnimalAI2::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (anim) anim->setBool("IsWalking", true);
    // Walking resumes at 4.0 whatever speed the agent had before the player came.
    if (AgentAi) AgentAi->speed = 4.0f;
}

PH_REGISTER_TYPE(AnimalAI2, "AnimalAI2", ph::Behaviour) {
    t.field("Target", &AnimalAI2::Target);
    t.field("AgentAi", &AnimalAI2::AgentAi);
    t.field("anim", &AnimalAI2::anim);
    t.field("WayPoints", &AnimalAI2::WayPoints);
    t.field("nextWay", &AnimalAI2::nextWay);
}
