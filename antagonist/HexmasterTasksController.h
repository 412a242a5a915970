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
    // Ends the task's routines; what a running one held is given back.
    void LerpObject();
    virtual ph::Routine PerformingTask();
    // Her point switched off while the task runs (she was sent elsewhere, or moved on): the
    // routine ends with it, so what it held is given back here.
    void onDisable() override;
    // Whether the task's routine runs: she is in the task's own wait.
    bool running() const { return runningRoutines("PerformingTask") > 0; }

protected:
    // What a running task holds (her legs, her pose, a visitor's), given back when it ends
    // before its own last step does: she must never be left standing in a finished task.
    virtual void release() {}
    // Her navigation agent's enabled flag, for the tasks that make her stand.
    void setAgentEnabled(bool on);
    void setBool(const char* name, bool value);
    void setTrigger(const char* name);
    void incrementIndex();

private:
    void entered(ph::Collider& her);
    HeldEntry m_entry;
};
