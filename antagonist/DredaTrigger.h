// Area triggers: two scene-wired event lists, the second after a delay. DredaTrigger fires for
// the teacher walking in; WaitTrigger for the player, on entry or through the action button.
#pragma once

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

    void onTriggerEnter(ph::Collider& other) override;
    void InvokeFunction();
    ph::Routine TriggerRoutine();
};

class WaitTrigger : public ph::Behaviour {
public:
    ph::EventList TriggerEvents;
    ph::EventList WaitEvent;
    ph::Ref<ph::Button> actionbtn;
    float eventwait = 0.0f;
    bool Interacted = false;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void InvokeFunction();
    void ActionButtonFunction(ph::Button* action);
    ph::Routine TriggerRoutine();

private:
    void showButton(bool show);
};
