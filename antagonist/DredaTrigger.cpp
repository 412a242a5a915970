/*
 * Runs two scene-wired event lists, the second eventwait seconds after the first, when a matching
 * collider is in the area. Enter and stay both ask m_entry, given HerStates, whether to go off,
 * and exit closes that entry. DredaTrigger then starts its routine directly; WaitTrigger does the
 * same, or with Interacted set first hangs its routine on the shared action button and leaves the
 * start to the press.
 */
#include "antagonist/DredaTrigger.h"

#include "core/GameManager.h"
#include "platform/physics/Collider.h"

using namespace ph;

// ---- DredaTrigger ---------------------------------------------------------------------------------

namespace {

// Requires the exact capsule type as well as the tag, so another shape with her tag does not count
// as her.
bool isHer(const Collider& other) { return other.isExactly<CapsuleCollider>() && other.compareTag("ScarryEnemy"); }

}  // namespace

void DredaTrigger::onTriggerEnter(Collider& other) {
    if (isHer(other) && m_entry.enter(HerStates)) InvokeFunction();
}

void DredaTrigger::onTriggerStay(Collider& other) {
    // Asked again while she stays, so a visit that did not go off on entry still can.
    if (isHer(other) && m_entry.stay(HerStates)) InvokeFunction();
}

void DredaTrigger::onTriggerExit(Collider& other) {
    if (isHer(other)) m_entry.exit();
}

// Each start runs a routine of its own.
void DredaTrigger::InvokeFunction() { startRoutine("TriggerRoutine", TriggerRoutine()); }

Routine DredaTrigger::TriggerRoutine() {
    TriggerEvents.invoke();
    co_await seconds(eventwait);
    WaitEvent.invoke();
}

// ---- WaitTrigger ----------------------------------------------------------------------------------

void WaitTrigger::start() { actionbtn = GameManager::Instance ? GameManager::Instance->ActionButton1 : nullptr; }

void WaitTrigger::showButton(bool show) {
    if (actionbtn) actionbtn->gameObject().setActive(show);
}

void WaitTrigger::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player") && m_entry.enter(HerStates)) entered();
}

void WaitTrigger::onTriggerStay(Collider& other) {
    if (other.compareTag("Player") && m_entry.stay(HerStates)) entered();
}

void WaitTrigger::entered() {
    if (!Interacted) {
        InvokeFunction();
        return;
    }
    // The player has to press the action button; whoever offered last owns it.
    showButton(true);
    ActionButtonFunction(actionbtn.get());
}

void WaitTrigger::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    m_entry.exit();
    // Without Interacted this trigger never offered the button, so it leaves it alone.
    if (Interacted) showButton(false);
}

void WaitTrigger::InvokeFunction() { startRoutine("TriggerRoutine", TriggerRoutine()); }

void WaitTrigger::ActionButtonFunction(Button*) {
    if (!actionbtn) return;
    // Triggers share this button: with earlier listeners left on it, one press would start their
    // routines too.
    actionbtn->removeAllListeners();
    Ref<WaitTrigger> self(this);
    actionbtn->addListener([self] {
        // The press starts the routine without asking m_entry or HerStates again.
        if (WaitTrigger* t = self.get()) t->InvokeFunction();
    });
}

Routine WaitTrigger::TriggerRoutine() {
    TriggerEvents.invoke();
    // Hidden before the wait, so the offer does not stay on screen for eventwait seconds after the
    // press.
    showButton(false);
    co_await seconds(eventwait);
    WaitEvent.invoke();
}

// ---- Registration ---------------------------------------------------------------------------------

PH_REGISTER_TYPE(DredaTrigger, "DredaTrigger", ph::Behaviour) {
    t.field("TriggerEvents", &DredaTrigger::TriggerEvents);
    t.field("WaitEvent", &DredaTrigger::WaitEvent);
    t.field("eventwait", &DredaTrigger::eventwait);
    t.field("HerStates", &DredaTrigger::HerStates);
    t.op("InvokeFunction", &DredaTrigger::InvokeFunction);
}

PH_REGISTER_TYPE(WaitTrigger, "WaitTrigger", ph::Behaviour) {
    t.field("TriggerEvents", &WaitTrigger::TriggerEvents);
    t.field("WaitEvent", &WaitTrigger::WaitEvent);
    t.field("actionbtn", &WaitTrigger::actionbtn);
    t.field("eventwait", &WaitTrigger::eventwait);
    t.field("Interacted", &WaitTrigger::Interacted);
    t.field("HerStates", &WaitTrigger::HerStates);
    // Called directly, this skips the tag and HerStates checks made on entry.
    t.op("InvokeFunction", &WaitTrigger::InvokeFunction);
    t.op("ActionButtonFunction", &WaitTrigger::ActionButtonFunction);
}
