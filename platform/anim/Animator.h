// The animator: plays an animator controller on its object. Parameters, layers with weights,
// states with transitions, float curves that write parameters, transform curves on child
// objects, events that call operations on the object's behaviours, and state behaviours.
//
// Frame work happens in the AnimatorSystem (after routines, before timelines), in scaled time:
// at time scale 0 nothing moves. Transitions are instant (no cross-fade): nothing in the game
// reads a blend, and instant switches keep the state probe unambiguous.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/LiveList.h"
#include "platform/core/World.h"

namespace ph {

class Animator;

// Behaviour attached to an animator state by the controller file
// ("behaviours": [{"type": "Punishement"}]). Each animator makes its own instances from the
// registry when it binds its controller; they are never attached to a scene object, so
// gameObject() is not theirs to use: reach the scene through the Animator they are given.
// Derive and register with PH_REGISTER_TYPE(MyBehaviour, "MyBehaviour", ph::StateMachineBehaviour).
class StateMachineBehaviour : public Component {
public:
    virtual void onStateEnter(Animator& animator, int layer) {}
    virtual void onStateExit(Animator& animator, int layer) {}
    // Once per frame while the state plays, after its time has advanced.
    virtual void onStateUpdate(Animator& animator, int layer) {}
};

class Animator : public Behaviour {
public:
    AssetRef<AnimatorController> controller;

    Animator();
    ~Animator() override;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name);
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name);
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(const std::string& name);

    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer);
    int layerCount();

    // Empty when the layer does not exist or no controller is bound.
    std::string currentStateName(int layer = 0);
    // Seconds into the current state (speed applied) and the same as a fraction of its length.
    float currentStateTime(int layer = 0);
    float normalizedTime(int layer = 0);
    // Jumps a layer to a state (exit and enter behaviours run); false when it does not exist.
    bool play(const std::string& state, int layer = 0);

    // Swaps the controller at run time (spawned characters pick one of two); parameters and
    // states start over from the new controller's defaults.
    void setController(const AssetRef<AnimatorController>& c);
    // The bound controller, loading it on first use; null when none or when it failed to load.
    const AnimatorController* boundController();

    // One frame of the state machine; the system calls it with the scaled frame time.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    struct Slot {
        bool b = false;
        int i = 0;
        float f = 0;
    };
    struct LayerState {
        int state = -1;
        float weight = 1;
        float time = 0;      // seconds into the state, unwrapped
        bool entered = false;  // the enter callbacks ran
        bool eventsAtZero = true;  // events at time 0 still due for this pass
    };

    bool bind();
    int param(const std::string& name, AnimatorParamType type, const char* what);
    void warnOnce(const std::string& name, const std::string& message);
    bool conditionsHold(const AnimatorTransition& t, const LayerState& ls, const AnimatorState* from) const;
    void consumeTriggers(const AnimatorTransition& t);
    void enterState(int layer, int state);
    void exitState(int layer);
    void fireEvents(const Motion& m, float from, float to, bool includeFrom);
    void applyMotion(const Motion& m, float time, float weight, bool baseLayer);
    Transform* target(int path);

    std::shared_ptr<const AnimatorController> m_bound;
    std::string m_boundPath;
    bool m_bindTried = false;
    std::vector<Slot> m_params;
    std::vector<LayerState> m_layers;
    std::vector<Ref<Transform>> m_targets;
    std::vector<bool> m_targetMissing;
    // Per layer, per state: this animator's instances of the state's behaviours.
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>> m_behaviours;
    // Counts bindings: a callback that swaps the controller ends the walk over the old one.
    uint32_t m_generation = 0;
    std::unordered_set<std::string> m_warned;
    int m_systemIndex = -1;
    friend class AnimatorSystem;
};

// Steps every enabled animator once per frame.
class AnimatorSystem final : public System {
public:
    int order() const override { return SystemOrder::Animators; }
    void frameUpdate(World&, float dt) override;
    void add(Animator& a);
    void remove(Animator& a);
    size_t count() const { return m_animators.size(); }

private:
    LiveList<Animator, IndexMember<&Animator::m_systemIndex>> m_animators;
};

}  // namespace ph
