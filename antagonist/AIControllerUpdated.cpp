/*
 * Looks up four components on its own object at start, and otherwise only makes its types, fields
 * and operations known by name to the registry. The state handlers have empty bodies.
 */
#include "antagonist/AIControllerUpdated.h"

#include "platform/anim/Animator.h"
#include "platform/motor/ThirdPersonCharacter.h"
#include "platform/nav/PathAgent.h"

using namespace ph;

// Values given to these four references or to PlayerMove before start are overwritten here.
void AIControllerUpdated::start() {
    character = getComponent<ThirdPersonCharacter>();
    agent = getComponent<PathAgent>();
    destinationSetter = getComponent<DestinationSetter>();
    anim = getComponent<Animator>();
    PlayerMove = true;
}

// These handlers are registered below as operations, so deleting one means removing its
// registration too. OnChase has no counterpart among the AIStates values.
void AIControllerUpdated::AnimatorStand() {}
void AIControllerUpdated::OnIdle() {}
void AIControllerUpdated::OnMove() {}
void AIControllerUpdated::OnChase() {}
void AIControllerUpdated::OnTalking() {}
void AIControllerUpdated::OnMoveTalking() {}

// The flag is tested once per frame, and the routine ends at the first test that finds it cleared.
// Without the wait the loop would never give control back.
Routine AIControllerUpdated::FSM() {
    while (PlayerMove) co_await nextFrame();
}

PH_REGISTER_TYPE(AIControllerUpdated, "AIControllerUpdated", ph::Behaviour) {
    t.field("PlayerMove", &AIControllerUpdated::PlayerMove);
    t.field("iStates", &AIControllerUpdated::iStates);
    t.field("MoveSpeed", &AIControllerUpdated::MoveSpeed);
    t.field("RunSpeed", &AIControllerUpdated::RunSpeed);
    t.field("character", &AIControllerUpdated::character);
    t.field("agent", &AIControllerUpdated::agent);
    t.field("destinationSetter", &AIControllerUpdated::destinationSetter);
    t.field("anim", &AIControllerUpdated::anim);
    t.op("AnimatorStand", &AIControllerUpdated::AnimatorStand);
    t.op("OnIdle", &AIControllerUpdated::OnIdle);
    t.op("OnMove", &AIControllerUpdated::OnMove);
    t.op("OnChase", &AIControllerUpdated::OnChase);
    t.op("OnTalking", &AIControllerUpdated::OnTalking);
    t.op("OnMoveTalking", &AIControllerUpdated::OnMoveTalking);
}

// Holds data only: it has no methods, so its route does nothing by itself.
PH_REGISTER_TYPE(WayPointGenerator, "WayPointGenerator", ph::Behaviour) {
    t.field("type", &WayPointGenerator::type);
    t.field("waypoints", &WayPointGenerator::waypoints);
    t.field("target", &WayPointGenerator::target);
}

PH_REGISTER_TYPE(EnemyAi, "EnemyAi", ph::Behaviour) {}
