// Components and behaviours: what scene objects are made of.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ph {

class GameObject;
class Transform;
class World;
struct TypeInfo;
class Collider;
class Behaviour;
struct Collision;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_owner; }
    // False for a component not on any object yet (the content check's scratch copies).
    bool attached() const { return m_owner != nullptr; }
    Transform& transform() const;
    World& world() const;
    // The registered type, or null for a type only C++ code knows (test fixtures).
    const TypeInfo* typeInfo() const { return m_type; }
    std::string typeName() const;
    std::string displayName() const override;

    template <class T> T* getComponent() const;
    template <class T> bool isExactly() const { return typeid(*this) == typeid(T); }
    // Tag of the owning object.
    bool compareTag(std::string_view tag) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* m_owner = nullptr;
    const TypeInfo* m_type = nullptr;
    // This component as a behaviour, or null: the lifecycle asks it of every component, far
    // more cheaply than a dynamic_cast.
    Behaviour* m_behaviour = nullptr;
};

enum HookBits : uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle, in the order the world calls them (see World).
    virtual void awake() {}
    // Each time its object becomes active in the hierarchy (and when it is added to an active
    // object), whatever this behaviour's enabled flag; after awake, before onEnable. For work
    // that belongs to the object rather than to the behaviour: routines end when the object is
    // deactivated even while the flag is off, so a behaviour that runs one whether or not it is
    // enabled starts it here, where onEnable would miss an activation while the flag is off.
    virtual void onObjectActivated() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Contacts reach behaviours on active objects even while their enabled flag is off.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionStay(const Collision& collision) {}
    virtual void onCollisionExit(const Collision& collision) {}

    // Routines are owned by this behaviour's object: deactivating or destroying the object ends
    // them, switching the enabled flag off does not. Refused (with a warning) while the object
    // is inactive. Returns whether the routine was started.
    bool startRoutine(std::string name, Routine routine);
    void stopRoutines(std::string_view name);
    void stopAllRoutines();
    int runningRoutines(std::string_view name = {}) const;

    // Delayed calls run after `delay` s of scaled time; they survive deactivation and end when
    // the object is destroyed or cancelInvoke() is called.
    void invoke(std::string name, std::function<void()> fn, float delay);
    template <class T>
    void invoke(void (T::*method)(), float delay, std::string name = {}) {
        Ref<Behaviour> self(this);
        invoke(std::move(name), [self, method] {
            if (auto* b = dynamic_cast<T*>(self.get())) (b->*method)();
        }, delay);
    }
    // By registered operation name, as content does.
    void invoke(const std::string& operation, float delay);
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name = {}) const;

    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }
    uint32_t hooks() const { return m_hooks; }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;          // between onEnable and onDisable
    bool m_startQueued = false;
    uint32_t m_hooks = 0;
    int m_listIndex[3] = {-1, -1, -1};
    std::vector<uint32_t, pool::Allocator<uint32_t>> m_routines;  // scheduler slots of running routines
};

// Which per-frame hooks a behaviour type overrides, found at compile time so the world only
// dispatches to behaviours that do something.
template <class T>
constexpr uint32_t hookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t m = 0;
        if (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) m |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) m |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
        return m;
    }
}

}  // namespace ph
