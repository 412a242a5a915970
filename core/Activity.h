// One level's objective flow. The level designer fills the three event lists and binds the
// operations below to tasks, triggers and cutscenes; the code fixes only the order, the delays
// and the cash reward.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Routine.h"

class Activity : public ph::Behaviour {
public:
    float OnInitDelayTimer = 0.0f;
    ph::EventList OnInit;
    ph::EventList OnComplete;
    ph::EventList OnFailed;

    // Starts the init routine again, as switching the activity on does.
    void OnActivityInit();
    // Completes the activity after `delay` s of game time.
    void ActivityComplete(float delay);
    // Completes it now: +1000 cash, then OnComplete. Every call pays, unless the level is
    // already lost.
    void ActivityComplete();
    void ActivityFailed();

    void awake() override;
    void onEnable() override;

private:
    ph::Routine initRoutine();
    ph::Routine completeRoutine(float delay);
};
