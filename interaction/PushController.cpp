/*
 * Each physics step passes the held state of the button to the animator as a flag, then reads back
 * how fast the animation wants the pair to move. start() makes the connections: pointer hooks that
 * write Push, and a reference to this controller on the car trigger. fixedUpdate() does nothing
 * until ready() finds every reference it needs. Arrival is tested after each move, and Reached
 * lets the handover to EndRoutine() happen only once.
 */
#include "interaction/PushController.h"

#include "core/GameManager.h"
#include "cutscenes/TriggerEvent.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Widgets.h"

void PushController::start() {
    PlayerAnimator = ph::Ref<ph::Animator>(getComponent<ph::Animator>());
    if (ph::Button* button = m_report.need(PushButton, *this, "PushButton")) {
        // The button is held, not tapped: the push lasts from its pointer down to its pointer up.
        ph::GameObject& o = button->gameObject();
        ph::PointerEvents* hook = o.getComponent<ph::PointerEvents>();
        // An existing PointerEvents is reused, so hooks that others put on the button stay in
        // place.
        if (!hook) hook = &o.addComponent<ph::PointerEvents>();
        // The hooks live on the button's object, not on this one, so they hold a Ref and test it
        // before writing Push.
        ph::Ref<PushController> self(this);
        hook->addDownHook([self](const ph::PointerEventData&) {
            if (PushController* c = self.get()) c->Push = true;
        });
        hook->addUpHook([self](const ph::PointerEventData&) {
            if (PushController* c = self.get()) c->Push = false;
        });
    }
    if (TeacherCarTrigger* trigger = m_report.need(carTrigger, *this, "carTrigger"))
        trigger->pushController = ph::Ref<PushController>(this);
}

bool PushController::ready() {
    bool ok = true;
    if (!PlayerAnimator) {
        m_report.error(*this, "PlayerAnimator", "PlayerAnimator: no Animator on the pushing character");
        ok = false;
    }
    // &= is used instead of && so that every check runs and all missing fields are reported in the
    // same step, not one after another.
    ok &= m_report.need(Barier, *this, "Barier") != nullptr;
    ok &= m_report.need(ParkingTarget, *this, "ParkingTarget") != nullptr;
    ok &= m_report.need(PushButton, *this, "PushButton") != nullptr;
    return ok;
}

void PushController::fixedUpdate() {
    if (!ready()) return;
    if (Push)
        PushStart();
    else
        PushStop();
    // The push animation says how fast the pair moves; nothing stops them at an obstacle.
    const float dt = world().time().deltaTime;
    ph::Transform& barrier = *Barier;
    // Each of the two moves along its own forward axis, so they stay together only while both face
    // the same way. With PushValue 2 and a step of 0.02 s, each moves 0.04.
    barrier.translate(barrier.forward() * (PlayerAnimator->getFloat("PushValue") * dt), ph::Space::World);
    transform().translate(transform().forward() * (PlayerAnimator->getFloat("PushValue") * dt), ph::Space::World);

    if (distance(barrier.position(), ParkingTarget->position()) >= kParkedDistance) return;
    PushButton->gameObject().setActive(false);
    // Push is cleared by hand, so the next step calls PushStop() without waiting for a pointer up
    // from a button that is now inactive.
    Push = false;
    if (Reached) return;
    Reached = true;
    GameManager* gm = GameManager::Instance.get();
    ph::GameObject* player = gm ? gm->Player.get() : nullptr;
    if (player)
        player->transform().setPositionAndRotation(transform().position(), transform().rotation());
    else
        m_report.error(*this, "Player", "the level's GameManager has no Player to take the pushing character's place");
    // The ending runs even when no player was found to place.
    startRoutine("EndRoutine", EndRoutine());
}

void PushController::PushStart() {
    if (ph::Animator* a = PlayerAnimator.get()) a->setBool("Push", true);
}

void PushController::PushStop() {
    if (ph::Animator* a = PlayerAnimator.get()) a->setBool("Push", false);
}

// TeacherGone is read after the one second wait, so a car that passes during that second still
// withholds TaskCompletedEvent. TargetReachedEvent fires either way, and before it.
ph::Routine PushController::EndRoutine() {
    co_await ph::seconds(1.0f);
    gameObject().setActive(false);
    TargetReachedEvent.invoke();
    if (!TeacherGone) TaskCompletedEvent.invoke();
}

PH_REGISTER_TYPE(PushController, "PushController", ph::Behaviour) {
    t.field("PlayerAnimator", &PushController::PlayerAnimator);
    t.field("Push", &PushController::Push);
    t.field("Barier", &PushController::Barier);
    t.field("PushButton", &PushController::PushButton);
    t.field("ParkingTarget", &PushController::ParkingTarget);
    t.field("TargetReachedEvent", &PushController::TargetReachedEvent);
    t.field("TaskCompletedEvent", &PushController::TaskCompletedEvent);
    t.field("Reached", &PushController::Reached);
    t.field("TeacherGone", &PushController::TeacherGone);
    t.field("carTrigger", &PushController::carTrigger);
    t.op("PushStatus", &PushController::PushStatus);
    t.op("PushStart", &PushController::PushStart);
    t.op("PushStop", &PushController::PushStop);
}
