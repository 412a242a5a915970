// Trigger volumes that start scene-wired reactions: the player's entry (at once and after a
// delay), the antagonist's car passing, and the water that fails the level.
#pragma once

#include "antagonist/HerStates.h"
#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"

class PushController;

// On every entry of the player: `simpleTrigger` at once and, with `timebool`, `triggerEvent`
// `time` seconds later. Re-entering fires again; there is no once-only guard.
class TriggerEvent : public ph::Behaviour {
public:
    ph::EventList triggerEvent;
    ph::EventList simpleTrigger;
    float time = 0;  // seconds
    bool timebool = false;
    // Her states it goes off in on the player's entry (empty: any); see HerStates.h.
    std::vector<states> HerStates;

    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void trigger();

private:
    void entered();
    HeldEntry m_entry;
};

// The antagonist's car (tagged "TeacherCar") passing: fires its list and tells the push
// sequence that the car has gone. With an empty list nothing happens at all.
class TeacherCarTrigger : public ph::Behaviour {
public:
    ph::EventList TriggerEvent;
    ph::Ref<PushController> pushController;  // the push sequence stores itself here
    // Her states it goes off in as the car comes (empty: any); see HerStates.h.
    std::vector<states> HerStates;

    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

private:
    void entered();
    ph::ReportOnce m_report;
    HeldEntry m_entry;
};

// Water the player must not step into: the level fails half a second after the player enters.
class WaterConditioner : public ph::Behaviour {
public:
    void onTriggerEnter(ph::Collider& other) override;
    void GameOverFun();

private:
    ph::ReportOnce m_report;
};
