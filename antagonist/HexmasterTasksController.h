// A routine task of the teacher's day, placed on one movement point. Her body walking into the
// point's trigger starts it; the task's routine animates her and the props around her and at
// its end moves her on to the next point.
#pragma once

#include "antagonist/HerStates.h"
#include "platform/core/Core.h"

namespace ph {
class Animator;
class Collider;
}  // namespace ph

class EnemySightNew;

class HexmasterTasksController : public ph::Behaviour {
public:
    ph::Ref<ph::Animator> HexmasterAnimator;
    ph::EventList PerformTaskEvent;
    ph::Ref<EnemySightNew> HexmasterAIController;
    float EventWait = 2.0f;
    // Her states her body's entry starts the task in (empty: any); see HerStates.h.
    std::vector<states> HerStates;

    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerStay(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    // Interrupts the task's animations; a running routine goes on.
    virtual void StopAll();
    void start() override;
    virtual void PerformTask();
    void LerpObject();
    virtual ph::Routine PerformingTask();

protected:
    // Her navigation agent's enabled flag, for the tasks that make her stand.
    void setAgentEnabled(bool on);
    void setBool(const char* name, bool value);
    void setTrigger(const char* name);
    void incrementIndex();

private:
    void entered(ph::Collider& her);
    HeldEntry m_entry;
};
