/*
 * Turns tagged colliders entering trigger volumes into scene reactions. The player and car volumes
 * hand each contact to m_entry together with HerStates, and run entered() when either the enter or
 * the stay call returns true, so a reaction can also begin while the collider is already inside.
 * The water volume ignores her states and goes straight to a delayed game over.
 */
#include "cutscenes/TriggerEvent.h"

#include "core/GameManager.h"
#include "interaction/PushController.h"
#include "platform/physics/Collider.h"

void TriggerEvent::onTriggerEnter(ph::Collider& other) {
    // The tag is tested first, so other colliders never reach m_entry.
    if (other.compareTag("Player") && m_entry.enter(HerStates)) entered();
}

void TriggerEvent::onTriggerStay(ph::Collider& other) {
    if (other.compareTag("Player") && m_entry.stay(HerStates)) entered();
}

void TriggerEvent::onTriggerExit(ph::Collider& other) {
    if (other.compareTag("Player")) m_entry.exit();
}

void TriggerEvent::entered() {
    simpleTrigger.invoke();
    // Read after simpleTrigger has run, so a listener that changes timebool or time affects this
    // same entry.
    if (timebool) invoke(&TriggerEvent::trigger, time, "trigger");
}

void TriggerEvent::trigger() { triggerEvent.invoke(); }

void TeacherCarTrigger::onTriggerEnter(ph::Collider& other) {
    if (other.compareTag("TeacherCar") && m_entry.enter(HerStates)) entered();
}

void TeacherCarTrigger::onTriggerStay(ph::Collider& other) {
    if (other.compareTag("TeacherCar") && m_entry.stay(HerStates)) entered();
}

void TeacherCarTrigger::onTriggerExit(ph::Collider& other) {
    if (other.compareTag("TeacherCar")) m_entry.exit();
}

void TeacherCarTrigger::entered() {
    // Returning here also leaves TeacherGone untouched, so the push sequence hears of the car only
    // if the list has an entry.
    if (TriggerEvent.empty()) return;
    TriggerEvent.invoke();
    if (PushController* push = m_report.need(pushController, *this, "pushController")) push->TeacherGone = true;
}

void WaterConditioner::onTriggerEnter(ph::Collider& other) {
    if (!other.compareTag("Player")) return;
    // Nothing here cancels the call when the player leaves the water again.
    invoke(&WaterConditioner::GameOverFun, 0.5f, "GameOverFun");
}

void WaterConditioner::GameOverFun() {
    // Looked up when the delay has run out, not on entry.
    if (GameManager* gm = GameManager::Instance.get())
        gm->GameOver();
    else
        m_report.error(*this, "GameManager", "the level has no GameManager to fail");
}

PH_REGISTER_TYPE(TriggerEvent, "TriggerEvent", ph::Behaviour) {
    t.field("triggerEvent", &TriggerEvent::triggerEvent);
    t.field("simpleTrigger", &TriggerEvent::simpleTrigger);
    t.field("time", &TriggerEvent::time);
    t.field("timebool", &TriggerEvent::timebool);
    t.field("HerStates", &TriggerEvent::HerStates);
    t.op("trigger", &TriggerEvent::trigger);
}

PH_REGISTER_TYPE(TeacherCarTrigger, "TeacherCarTrigger", ph::Behaviour) {
    t.field("TriggerEvent", &TeacherCarTrigger::TriggerEvent);
    t.field("pushController", &TeacherCarTrigger::pushController);
    t.field("HerStates", &TeacherCarTrigger::HerStates);
}

PH_REGISTER_TYPE(WaterConditioner, "WaterConditioner", ph::Behaviour) { t.op("GameOverFun", &WaterConditioner::GameOverFun); }
