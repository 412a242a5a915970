// The world: time, the frame loop, the lifecycle of behaviours, routines, delayed calls,
// destruction, scenes and the engine systems (physics, navigation, animation, ...).
//
// One frame, World::tick(realDt):
//   1. input snapshot (systems' beginFrame)
//   2. dt = min(realDt, maximumDeltaTime) * timeScale (0 while the time is held); game time += dt
//   3. fixed steps while the accumulator holds fixedDeltaTime: pending starts, every
//      fixedUpdate, then each system's fixedStep (physics step and contact notifications);
//      at most kMaxFixedSteps in one frame, the rest of the backlog is dropped (one warning)
//   4. pending starts, every update
//   5. routines and delayed calls that are due
//   6. systems' frameUpdate in their order (path agents, nav-mesh agents, animators,
//      timelines, audio)
//   7. every lateUpdate
//   8. end-of-frame destruction, then systems' endOfFrame (scene swap, prefs flush)
//   9. render (client only; systems' render)
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Registry.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

namespace ph {

// The game's time scale: 0 pauses, 1 is real time. It is set like a number, and whatever sets it
// (game code, a content button, a scenario) gets a value the frame loop can run: negative
// values become 0, values above kMax become kMax (each with a warning), NaN is refused.
class TimeScale {
public:
    static constexpr float kMax = 100.0f;
    TimeScale& operator=(float scale);
    operator float() const { return m_value; }

private:
    float m_value = 1.0f;
};

struct Time {
    TimeScale timeScale;
    float deltaTime = 0.0f;          // scaled; fixedDeltaTime inside fixed steps
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;               // scaled game time since the application started
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class System {
public:
    virtual ~System() = default;
    virtual void beginFrame(World&) {}
    virtual void fixedStep(World&, float dt) {}
    virtual void frameUpdate(World&, float dt) {}
    virtual void endOfFrame(World&) {}
    virtual void render(World&) {}
    // Lower runs first in frameUpdate and endOfFrame.
    virtual int order() const { return 0; }
    // Called before the objects of a scene are torn down.
    virtual void sceneUnloading(World&, Scene&) {}
    // Called when a new scene's objects exist, before any of them comes to life
    // (the navigation mesh is built here).
    virtual void sceneCreated(World&, Scene&) {}
    // Called after a scene's objects have been brought to life.
    virtual void sceneLoaded(World&, Scene&) {}
};

// Frame order of the engine systems.
namespace SystemOrder {
constexpr int Input = -100;
constexpr int PathAgents = 100;
constexpr int NavMeshAgents = 200;
constexpr int Animators = 300;
constexpr int Timelines = 400;
constexpr int Audio = 500;
constexpr int SceneManager = 900;
constexpr int Prefs = 1000;
}  // namespace SystemOrder

// Where a frame's time goes, for benchmarks: while a profile is set on a world, each behaviour
// call, each system step and the routines are timed and handed to it under what ran (the
// behaviour's type, the system's class, "routines"). Unset, the frame pays one test per list.
class FrameProfile {
public:
    virtual ~FrameProfile() = default;
    virtual void add(const std::string& what, double seconds) = 0;
};

class World {
public:
    // A frame runs no more fixed steps than this: a frame that would need more (a huge time
    // scale, a tiny fixedDeltaTime) drops the rest of its backlog, so the game slows down
    // instead of spending ever longer frames catching up.
    static constexpr int kMaxFixedSteps = 250;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in (the last one created that is still alive).
    static World& current();
    static World* currentOrNull();

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    // Global like the time scale: survives scene loads.
    float masterVolume() const { return m_masterVolume; }
    void setMasterVolume(float v) { m_masterVolume = clamp01(v); }

    void tick(double realDt);
    // While anything holds the game's time (a full-screen ad covers it), game time stands still
    // whatever the time scale: the level flow keeps the time scale it set. Each hold is let go
    // once.
    void holdTime() { ++m_timeHolds; }
    void releaseTime() {
        if (m_timeHolds > 0) --m_timeHolds;
    }
    bool timeHeld() const { return m_timeHolds > 0; }
    void setProfile(FrameProfile* profile) { m_profile = profile; }

    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }

    // Creates a live object in the active scene (under `parent` when given): its behaviours'
    // awake, onObjectActivated and onEnable run as they are added.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `source` with its children and components; references inside the copied
    // subtree point to the copies, references outside stay. The copy comes to life at once.
    GameObject& instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Takes effect at the end of the frame, or after `delay` s of scaled time.
    void destroy(Object* object, float delay = 0.0f);
    void destroy(Object& object, float delay = 0.0f) { destroy(&object, delay); }
    void setDontDestroyOnLoad(GameObject& object);

    // Brings dormant objects (made by a loader) to life: every awake, onObjectActivated and
    // onEnable in scene order (depth first, components in order), then every start.
    void bringToLife(const std::vector<GameObject*>& roots);
    // Replaces the active scene: the old scene's objects are destroyed (those marked
    // dontDestroyOnLoad stay), then the new scene's dormant objects come to life.
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    // Runs starts of behaviours that have been enabled and not started yet.
    void runPendingStarts();
    // Runs end-of-frame destruction now (tests that build scenes by hand use it).
    void flushDestroyed();

    GameObject* find(std::string_view path) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const;

    RoutineScheduler& scheduler() { return m_scheduler; }

    template <class T> T& system() {
        auto it = m_systems.find(typeid(T));
        if (it != m_systems.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>();
        T& ref = *s;
        addSystem(typeid(T), std::move(s));
        return ref;
    }
    // Systems every world creates when it is made (input, physics, animators, audio, ...):
    //   PH_AUTO_SYSTEM(PhysicsWorld);   in the module's .cpp
    template <class T> static bool registerAutoSystem() {
        autoSystems().push_back([](World& w) { w.system<T>(); });
        return true;
    }
    template <class T> T* findSystem() const {
        auto it = m_systems.find(typeid(T));
        return it == m_systems.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Everything the world holds, for systems that need to visit objects (probes, tools).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // Called by GameObject and Behaviour.
    void objectActiveChanged(GameObject& o);
    void behaviourEnabledChanged(Behaviour& b);
    void componentAdded(Component& c);
    void renderSystems();

private:
    void addSystem(std::type_index t, std::unique_ptr<System> s);
    static std::vector<void (*)(World&)>& autoSystems();
    void bringSubtreeToLife(GameObject& o);
    void activateSubtree(GameObject& o);
    void deactivateSubtree(GameObject& o);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void destroyNow(Object* o);
    void destroyObjectNow(GameObject& o);
    void destroyRoots(Scene& scene);
    void destroyComponentNow(Component& c);
    template <int List> void dispatch();
    template <class Step> void eachSystem(Step&& step);
    static void setHierarchyFlags(GameObject& o, bool parentActive, std::vector<GameObject*>& changed);

    Time m_time;
    float m_masterVolume = 1.0f;
    int m_timeHolds = 0;
    double m_fixedAccumulator = 0.0;
    bool m_backlogWarned = false;
    FrameProfile* m_profile = nullptr;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    RoutineScheduler m_scheduler;
    std::vector<Ref<Behaviour>> m_pendingStarts;
    // A behaviour's place in each of the three update lists.
    struct ListSlot {
        int list;
        int& operator()(Behaviour& b) const { return b.m_listIndex[list]; }
    };
    using BehaviourList = LiveList<Behaviour, ListSlot>;
    BehaviourList m_lists[3] = {BehaviourList(ListSlot{0}), BehaviourList(ListSlot{1}), BehaviourList(ListSlot{2})};
    std::vector<Handle> m_pendingDestroy;
    std::vector<Ref<GameObject>> m_doomed;
    std::map<std::type_index, std::unique_ptr<System>> m_systems;
    std::vector<System*> m_systemOrder;
    World* m_previousCurrent = nullptr;
};

inline World& world() { return World::current(); }

#define PH_AUTO_SYSTEM(T) \
    static const bool PH_CONCAT(ph_auto_system_, __LINE__) = ::ph::World::registerAutoSystem<T>()

template <class T> T* World::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (found || (!includeInactive && !o.activeInHierarchy())) return;
        found = o.getComponent<T>();
    });
    return found;
}

}  // namespace ph
