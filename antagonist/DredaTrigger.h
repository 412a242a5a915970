// Area triggers: two scene-wired event lists, the second after a delay. DredaTrigger fires for
// the teacher walking in; WaitTrigger for the player, on entry or through the action button.
#pragma once

#include "antagonist/HerStates.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace ph {
class Collider;
}

class DredaTrigger : public ph::Behaviour {
public:
    ph::EventList TriggerEvents;
    ph::EventList WaitEvent;
    float eventwait = 0.0f;
    // Her states it goes off in on her entry (empty: any); see HerStates.h.
    std::vector<states> HerStates;

    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void InvokeFunction();
    ph::Routine TriggerRoutine();

private:
    HeldEntry m_entry;
};

class WaitTrigger : public ph::Behaviour {
public:
    ph::EventList TriggerEvents;
    ph::EventList WaitEvent;
    ph::Ref<ph::Button> actionbtn;
    float eventwait = 0.0f;
    bool Interacted = false;
    // Her states it goes off in on the player's entry (empty: any); see HerStates.h.
    std::vector<states> HerStates;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void InvokeFunction();
    void ActionButtonFunction(ph::Button* action);
    ph::Routine TriggerRoutine();

private:
    void showButton(bool show);
    void entered();
    HeldEntry m_entry;
};
