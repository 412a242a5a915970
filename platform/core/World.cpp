/*
 * Drives a world through its frames and its objects through their lives. Each tick refreshes the
 * time values, runs fixed steps, updates, routines and late updates, and then frees what was
 * marked for destruction. Activation changes work in two phases: hierarchy flags are settled
 * first, and only then do awake, onEnable or onDisable run. Those notifications can destroy or
 * switch anything, so lists that outlive a callback hold Refs or handles and state is read again
 * after each call. Objects are built dormant in a Scene and take part in the lifecycle only once
 * they are marked live here.
 */
#include "platform/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace ph {

namespace {
// The world that World::current() answers with. The destructor, tick and replaceActiveScene put
// their own world here while they run and restore the other one afterwards, so several worlds can
// exist side by side.
World* g_current = nullptr;
// The values index m_lists and also serve as the template argument of dispatch.
enum ListId { kFixed = 0, kUpdate = 1, kLate = 2 };
}  // namespace

// The world becomes current before anything else is built, and both scenes exist before the
// automatic systems are made, so a system's constructor can already use World::current() and the
// active scene.
World::World() : m_scheduler(*this) {
    m_previousCurrent = g_current;
    g_current = this;
    m_active = std::make_unique<Scene>(*this, "Untitled");
    m_persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    for (auto make : autoSystems()) make(*this);
}

// The list is a function-local static, created on the first call, so static initializers elsewhere
// can add to it whatever order they run in.
std::vector<void (*)(World&)>& World::autoSystems() {
    static std::vector<void (*)(World&)> s;
    return s;
}

World::~World() {
    World* saved = g_current;
    g_current = this;
    // Objects go first, with their notifications, while the systems they talk to still exist.
    for (Scene* s : {m_active.get(), m_persistent.get()}) destroyRoots(*s);
    m_active.reset();
    m_persistent.reset();
    // The raw pointers go before the systems they point to.
    m_systemOrder.clear();
    m_systems.clear();
    // If this world was the current one, the world that was current when it was built takes over
    // again; otherwise the current world stays as it was.
    g_current = saved == this ? m_previousCurrent : saved;
}

// For code that cannot go on without a world: with none it logs and aborts. currentOrNull is the
// variant for callers that can cope with null.
World& World::current() {
    if (!g_current) {
        Log::error("no world exists");
        std::abort();
    }
    return *g_current;
}

World* World::currentOrNull() { return g_current; }

void World::addSystem(std::type_index t, std::unique_ptr<System> s) {
    System* raw = s.get();
    m_systems.emplace(t, std::move(s));
    m_systemOrder.push_back(raw);
    // The sort is stable, so systems with equal order() run in the order they were added: adding
    // A(0), B(10), C(0) gives A, C, B.
    std::stable_sort(m_systemOrder.begin(), m_systemOrder.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
}

TimeScale& TimeScale::operator=(float scale) {
    // NaN needs its own test first, because it compares false with both limits below and would be
    // stored.
    if (std::isnan(scale)) {
        Log::warning("time scale: NaN is not a time scale; it stays at ", m_value);
        return *this;
    }
    // Out-of-range scales are clamped, not refused: -2 becomes 0 and infinity becomes kMax.
    if (scale < 0 || scale > kMax) {
        float clamped = scale < 0 ? 0.0f : kMax;
        Log::warning("time scale: ", scale, " is outside 0 to ", kMax, "; set to ", clamped);
        scale = clamped;
    }
    m_value = scale;
    return *this;
}

// ---- Frame loop -------------------------------------------------------------------------------

namespace {

using ProfileClock = std::chrono::steady_clock;

double secondsSince(ProfileClock::time_point t0) {
    return std::chrono::duration<double>(ProfileClock::now() - t0).count();
}

// A readable type name for the profile. If demangling fails the mangled name is used instead. The
// demangled buffer is allocated with malloc, so it is copied into the string and then freed;
// freeing null does nothing.
std::string systemName(const System& s) {
    const char* mangled = typeid(s).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

}  // namespace

// Runs one pass over the behaviours registered for a hook. Being listed is not enough: a behaviour
// whose start has not run yet is skipped, so no update hook comes before start.
template <int List> void World::dispatch() {
    auto call = [](Behaviour& b) {
        if constexpr (List == kFixed) b.fixedUpdate();
        else if constexpr (List == kUpdate) b.update();
        else b.lateUpdate();
    };
    // Behaviours enabled during the pass wait for the next one.
    if (!m_profile) {
        m_lists[List].forEach([&](Behaviour& b) {
            if (b.m_started) call(b);
        });
        return;
    }
    m_lists[List].forEach([&](Behaviour& b) {
        if (!b.m_started) return;
        // The name is built before the clock starts, so its cost does not count as the behaviour's
        // time.
        std::string what = b.typeName();
        const auto t0 = ProfileClock::now();
        call(b);
        m_profile->add(what, secondsSince(t0));
    });
}

// Runs a step on the systems in order, timing each one when a profile is set. A step must not add
// a system, since addSystem grows and sorts the very list being walked.
template <class Step> void World::eachSystem(Step&& step) {
    if (!m_profile) {
        for (System* s : m_systemOrder) step(*s);
        return;
    }
    for (System* s : m_systemOrder) {
        const auto t0 = ProfileClock::now();
        step(*s);
        m_profile->add(systemName(*s), secondsSince(t0));
    }
}

void World::tick(double realDt) {
    World* saved = g_current;
    g_current = this;
    // The negated comparison catches NaN as well as negative times; the second test catches
    // infinity. Such a frame still runs, with no time passing.
    if (!(realDt >= 0) || !std::isfinite(realDt)) realDt = 0;

    m_time.frameCount++;
    // Runs before the time fields below are set, so systems still see the previous frame's deltas
    // here, while a time scale changed here already counts for this frame.
    eachSystem([&](System& s) { s.beginFrame(*this); });

    // The cap limits scaled time only. With a real frame of 0.5 s, a maximumDeltaTime of 0.1 and a
    // scale of 2, dt is 0.2 while unscaledDeltaTime stays 0.5. Any time hold makes dt 0 whatever
    // the scale.
    double capped = std::min(realDt, double(m_time.maximumDeltaTime));
    double dt = m_timeHolds > 0 ? 0.0 : capped * m_time.timeScale;
    m_time.unscaledDeltaTime = float(realDt);
    m_time.unscaledTime += realDt;
    m_time.deltaTime = float(dt);
    m_time.time += dt;

    // Fixed steps in scaled time: none at all at time scale 0.
    const double fixed = std::max(1e-4, double(m_time.fixedDeltaTime));
    m_fixedAccumulator += dt;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of it. With a
    // step of 0.02 and 0.05 accumulated, two steps run and about 0.01 waits for the next frame.
    for (int steps = 0; m_fixedAccumulator + 1e-9 >= fixed; ++steps) {
        if (steps == kMaxFixedSteps) {
            if (!m_backlogWarned) {
                m_backlogWarned = true;
                Log::warning("frame loop: a frame needed more than ", kMaxFixedSteps, " fixed steps (time scale ",
                             float(m_time.timeScale), ", fixedDeltaTime ", fixed,
                             "); the rest is dropped, so the game runs slower than its time scale");
            }
            // Drops the whole steps still owed and keeps the fraction: 0.131 left with a step of
            // 0.02 becomes 0.011. Without this, a slow frame would pass its backlog on to the
            // following ones.
            m_fixedAccumulator = std::fmod(m_fixedAccumulator, fixed);
            break;
        }
        m_fixedAccumulator -= fixed;
        m_time.inFixedStep = true;
        // During a fixed step deltaTime reads as the step length; the frame's own value is put
        // back after it, before update runs.
        m_time.deltaTime = float(fixed);
        // Starts run ahead of every pass, so a behaviour enabled in one fixed step can take part
        // in the next one.
        runPendingStarts();
        dispatch<kFixed>();
        eachSystem([&](System& s) { s.fixedStep(*this, float(fixed)); });
        m_time.inFixedStep = false;
        m_time.deltaTime = float(dt);
    }
    // The tolerance above can take the sum slightly below zero, which must not be carried over as
    // a debt.
    if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;

    runPendingStarts();
    dispatch<kUpdate>();
    if (m_profile) {
        const auto t0 = ProfileClock::now();
        // Routines resume after every update and before the late updates.
        m_scheduler.runDue();
        m_profile->add("routines", secondsSince(t0));
    } else {
        m_scheduler.runDue();
    }
    eachSystem([&](System& s) { s.frameUpdate(*this, float(dt)); });
    dispatch<kLate>();
    // Objects destroyed during the frame stay in place until here, so the passes above need not
    // expect them to vanish through destroy(). Systems then see endOfFrame with them gone.
    flushDestroyed();
    eachSystem([&](System& s) { s.endOfFrame(*this); });
    g_current = saved;
}

void World::renderSystems() {
    for (System* s : m_systemOrder) s->render(*this);
}

// ---- Behaviour lists --------------------------------------------------------------------------

void World::enableBehaviour(Behaviour& b) {
    // m_live means listed and enabled. This test keeps a behaviour from entering the lists twice
    // or getting a second onEnable without an onDisable between.
    if (b.m_live) return;
    b.m_live = true;
    if (b.m_hooks & kHookFixedUpdate) m_lists[kFixed].add(b);
    if (b.m_hooks & kHookUpdate) m_lists[kUpdate].add(b);
    if (b.m_hooks & kHookLateUpdate) m_lists[kLate].add(b);
    // start runs once in a lifetime, so later enables do not queue it again, and the queued flag
    // prevents a double entry when a behaviour is toggled before its start.
    if (!b.m_started && !b.m_startQueued) {
        b.m_startQueued = true;
        m_pendingStarts.emplace_back(&b);
    }
    // Comes last, so an onEnable that switches its own behaviour off finds it fully registered and
    // disableBehaviour can undo all of it.
    b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
    if (!b.m_live) return;
    // Cleared before onDisable, so a nested call from there returns at once. Routines are left
    // running: switching off a behaviour alone does not stop them, switching off its object does.
    b.m_live = false;
    for (auto& list : m_lists) list.remove(b);
    b.onDisable();
}

void World::runPendingStarts() {
    // Starts queued by a start go into a fresh list and run in the next round, so the queue is
    // empty on return.
    while (!m_pendingStarts.empty()) {
        auto batch = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.get();
            if (!b) continue;
            // Cleared even when start is skipped, so a behaviour that was switched off before its
            // turn is queued again at its next enable.
            b->m_startQueued = false;
            if (!b->m_live || b->m_started) continue;
            b->m_started = true;
            b->start();
        }
    }
}

// ---- Activation -------------------------------------------------------------------------------

void World::setHierarchyFlags(GameObject& o, bool parentActive, std::vector<GameObject*>& changed) {
    // Only records which objects flipped, parents ahead of their children, and calls no behaviour
    // code. Notifications therefore begin once the whole subtree has its new flags.
    bool now = parentActive && o.m_activeSelf;
    if (now != o.m_activeInHierarchy) {
        o.m_activeInHierarchy = now;
        changed.push_back(&o);
    }
    for (Transform* c : o.m_transform->children()) setHierarchyFlags(c->gameObject(), now, changed);
}

void World::activateSubtree(GameObject& o) {
    // Behaviours in component order; the list may grow while we walk it.
    for (size_t i = 0; i < o.m_components.size(); ++i) {
        if (!o.m_activeInHierarchy) return;  // something switched it off meanwhile
        Behaviour* b = o.m_components[i]->m_behaviour;
        if (!b || b->destroyPending()) continue;
        // awake runs once in a lifetime, even for a disabled behaviour, while onObjectActivated
        // runs at each activation.
        if (!b->m_awoken) {
            b->m_awoken = true;
            b->awake();
        }
        if (!o.m_activeInHierarchy) return;
        b->onObjectActivated();
        // Either call above may have switched the behaviour or the object off, or already enabled
        // it, so all three are read again.
        if (b->m_enabled && o.m_activeInHierarchy && !b->m_live) enableBehaviour(*b);
    }
}

void World::deactivateSubtree(GameObject& o) {
    for (size_t i = 0; i < o.m_components.size(); ++i) {
        Behaviour* b = o.m_components[i]->m_behaviour;
        if (!b) continue;
        if (b->m_live) disableBehaviour(*b);
        b->stopAllRoutines();
    }
}

void World::objectActiveChanged(GameObject& o) {
    // Dormant objects only keep their activeSelf; bringToLife works out the flags later.
    if (!o.m_live) return;
    Transform* p = o.m_transform->parent();
    bool parentActive = p ? p->gameObject().m_activeInHierarchy : true;
    std::vector<GameObject*> changed;
    setHierarchyFlags(o, parentActive, changed);
    // Refs, because a notification may destroy objects further down the list.
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g || !g->m_live) continue;
        // Acts on the flag as it is now, not as it was when collected, since an earlier
        // notification may have switched the object back.
        if (g->m_activeInHierarchy)
            activateSubtree(*g);
        else
            deactivateSubtree(*g);
    }
}

void World::behaviourEnabledChanged(Behaviour& b) {
    GameObject& o = b.gameObject();
    // On an inactive or dormant object the setting is only stored; activateSubtree applies it
    // later.
    if (!o.m_live || !o.m_activeInHierarchy) return;
    if (b.m_enabled) {
        if (!b.m_awoken) {
            b.m_awoken = true;
            b.awake();
        }
        if (b.m_enabled && o.m_activeInHierarchy) enableBehaviour(b);
    } else {
        disableBehaviour(b);
    }
}

void World::componentAdded(Component& c) {
    GameObject& o = c.gameObject();
    Behaviour* b = c.m_behaviour;
    // On a live, active object the component awakes at once, inside the call that adds it. On a
    // dormant one nothing runs, which lets copyDormant add components before their fields are
    // filled in.
    if (!b || !o.m_live || !o.m_activeInHierarchy) return;
    b->m_awoken = true;
    b->awake();
    if (!o.m_activeInHierarchy) return;
    b->onObjectActivated();
    if (b->m_enabled && o.m_activeInHierarchy && !b->m_live) enableBehaviour(*b);
}

void World::bringSubtreeToLife(GameObject& o) {
    o.m_live = true;
    for (Transform* c : o.m_transform->children()) bringSubtreeToLife(c->gameObject());
}

// Wakes finished trees together. Every root gets its flags before the first awake, so an awake in
// one tree already finds the others active. All awakes and onEnables come before the pending
// starts, which run before this returns.
void World::bringToLife(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> changed;
    for (GameObject* r : roots) {
        if (!r) continue;
        // Flags start from scratch so the whole active part of the tree counts as changed.
        std::vector<GameObject*> all;
        auto clear = [&](auto& self, GameObject& g) -> void {
            g.m_activeInHierarchy = false;
            for (Transform* c : g.m_transform->children()) self(self, c->gameObject());
        };
        clear(clear, *r);
        bringSubtreeToLife(*r);
        Transform* p = r->m_transform->parent();
        setHierarchyFlags(*r, p ? p->gameObject().m_activeInHierarchy : true, changed);
    }
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (auto& ref : refs)
        if (GameObject* g = ref.get(); g && g->m_activeInHierarchy) activateSubtree(*g);
    runPendingStarts();
}

// ---- Objects ----------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *m_active;
    GameObject& o = s.createDormant(std::move(name), parent);
    // Flags are set directly, without bringToLife; behaviours added afterwards are woken by
    // componentAdded.
    o.m_live = true;
    bool parentActive = parent ? parent->gameObject().m_activeInHierarchy : true;
    o.m_activeInHierarchy = parentActive && o.m_activeSelf;
    return o;
}

static void copyDormant(Scene& scene, const GameObject& src, Transform* parent, RemapContext& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs) {
    // Builds the tree without copying component fields. A field may refer to an object that comes
    // later in the tree, so each source and copy are recorded in the map, and the component pairs
    // are left for the caller to fill once every copy exists.
    GameObject& dst = scene.createDormant(src.name(), parent);
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    map.map[&src] = &dst;
    map.map[&src.transform()] = &dst.transform();
    const Transform& st = src.transform();
    dst.transform().setLocalPose(st.localPosition(), st.localRotation(), st.localScale());
    for (auto& c : src.components()) {
        // The new object already has its transform; its pose was copied above.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* t = c->typeInfo();
        if (!t || !t->factory) {
            Log::warning("instantiate: ", c->displayName(), " is not a registered type and is not copied");
            continue;
        }
        Component* copy = dst.addComponent(*t);
        if (!copy) continue;
        if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
            if (auto* db = dynamic_cast<Behaviour*>(copy)) db->setEnabled(sb->enabled());
        map.map[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (Transform* ch : st.children()) copyDormant(scene, ch->gameObject(), &dst.transform(), map, pairs);
    // activeSelf last: the copy stays dormant until the whole tree is built.
    dst.setActive(src.activeSelf());
}

GameObject& World::instantiate(const GameObject& source, Transform* parent) {
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *m_active;
    RemapContext map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    copyDormant(s, source, parent, map, pairs);
    // The map is complete by now, so references within the source tree can be pointed at their
    // copies. This must precede bringToLife, or awake would see unset fields.
    for (auto& [src, dst] : pairs) copyFields(*src, *dst, map);
    GameObject& copy = *static_cast<GameObject*>(map.map[&source]);
    bringToLife({&copy});
    return copy;
}

GameObject& World::instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent) {
    // Placed before it comes to life, so its awake already sees the pose.
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *m_active;
    RemapContext map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    copyDormant(s, source, parent, map, pairs);
    for (auto& [src, dst] : pairs) copyFields(*src, *dst, map);
    GameObject& copy = *static_cast<GameObject*>(map.map[&source]);
    copy.transform().setPositionAndRotation(position, rotation);
    bringToLife({&copy});
    return copy;
}

void World::destroy(Object* object, float delay) {
    if (!object) return;
    // A delay that is zero, negative, NaN or infinite counts as none, and the object goes at the
    // next flush.
    if (delay > 0 && std::isfinite(delay)) {
        // The handle is kept instead of the pointer, as the object may be gone when the delay
        // ends; destroy then gets null and does nothing.
        Handle h = object->handle();
        m_scheduler.callLater(h, "destroy", [this, h] { destroy(HandleTable::resolve(h)); }, delay);
        return;
    }
    if (dynamic_cast<Transform*>(object)) {
        Log::warning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // Repeated requests are ignored, so an object is queued once.
    if (object->m_destroyPending) return;
    object->m_destroyPending = true;
    m_pendingDestroy.push_back(object->handle());
}

void World::flushDestroyed() {
    // Repeats until nothing is left, so objects that an onDestroy asks to destroy go in the same
    // flush.
    while (!m_pendingDestroy.empty()) {
        auto batch = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (Handle h : batch) destroyNow(HandleTable::resolve(h));
    }
}

void World::destroyNow(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o))
        destroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(o))
        destroyComponentNow(*c);
}

// Tears down a whole tree in passes: collect it, disable everything, send onDestroy, unlink, then
// free. Each pass finishes before the next, so during onDestroy every object of the tree still
// exists unless a notification freed it.
void World::destroyObjectNow(GameObject& root) {
    // One list for every tree of a teardown (a nested teardown gets a fresh one).
    std::vector<Ref<GameObject>> refs = std::move(m_doomed);
    // The member list is borrowed for its storage and handed back at the end; only its old entries
    // are dropped here.
    refs.clear();
    auto collect = [&](auto& self, GameObject& g) -> void {
        // Marks membership of the tree, so the unlinking below can tell insiders from outsiders
        // without searching.
        g.m_doomed = true;
        refs.emplace_back(&g);
        for (Transform* c : g.m_transform->children()) self(self, c->gameObject());
    };
    collect(collect, root);
    // onDisable for the whole tree, then onDestroy, as when a scene goes.
    for (auto& r : refs)
        if (GameObject* g = r.get(); g && g->m_live) {
            g->m_activeInHierarchy = false;
            deactivateSubtree(*g);
        }
    for (auto& r : refs)
        if (GameObject* g = r.get()) {
            for (size_t i = 0; i < g->m_components.size(); ++i)
                if (Behaviour* b = g->m_components[i]->m_behaviour; b && b->m_awoken) {
                    // Cleared before the call, so a nested teardown cannot send onDestroy twice.
                    // Behaviours that never awoke get none.
                    b->m_awoken = false;
                    b->onDestroy();
                }
            // Catches routines that onDestroy itself started.
            for (auto& c : g->m_components)
                if (Behaviour* b = c->m_behaviour) b->stopAllRoutines();
            g->m_live = false;
        }
    std::vector<Ref<GameObject>> outsiders;
    // Unlink: only an object whose parent stays (the top of the tree, or one moved out of it
    // meanwhile) leaves a list that stays, and roots leave theirs in place; the rest go with
    // their parents. Anything moved into the tree meanwhile becomes a root.
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        Transform* t = g->m_transform;
        if (Transform* p = t->m_parent) {
            if (!p->gameObject().m_doomed) {
                auto& v = p->m_children;
                if (auto at = std::find(v.begin(), v.end(), t); at != v.end()) v.erase(at);
            }
        } else if (g->m_scene) {
            g->m_scene->dropRoot(t);
        }
        for (Transform* c : t->m_children)
            if (!c->gameObject().m_doomed) {
                // Makes the stranger a root before its parent is freed; its active state is
                // settled after the teardown.
                c->m_parent = nullptr;
                if (Scene* cs = c->gameObject().m_scene) cs->addRoot(c);
                outsiders.emplace_back(&c->gameObject());
            }
    }
    // Children first, so no component of a child outlives its parent.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* g = it->get();
        if (!g) continue;
        g->m_transform->m_parent = nullptr;
        g->m_transform->m_children.clear();
        // take hands over ownership, and the object is freed as soon as this statement ends. For A
        // with child B and grandchild C the order is C, B, A.
        if (Scene* s = g->m_scene) auto owned = s->take(*g);
    }
    m_doomed = std::move(refs);
    // Their parent was switched off: as roots they may be active again.
    for (auto& r : outsiders)
        if (GameObject* g = r.get()) objectActiveChanged(*g);
}

void World::destroyRoots(Scene& scene) {
    // By reference: a root's notifications may destroy another root first.
    std::vector<Ref<GameObject>> roots;
    // Copied first, because destroying a root changes the scene's own list.
    for (Transform* r : scene.roots()) roots.emplace_back(&r->gameObject());
    for (auto& r : roots)
        if (GameObject* g = r.get()) destroyObjectNow(*g);
}

void World::destroyComponentNow(Component& c) {
    GameObject& o = c.gameObject();
    if (Behaviour* b = c.m_behaviour) {
        if (b->m_live) disableBehaviour(*b);
        b->stopAllRoutines();
        if (b->m_awoken) {
            b->m_awoken = false;
            b->onDestroy();
        }
        // A second stop, for routines begun in onDisable's successor, onDestroy.
        b->stopAllRoutines();
    }
    auto& v = o.m_components;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == &c) {
            // Ownership is moved out before the erase, so the component is freed only after the
            // list is consistent again.
            auto owned = std::move(*it);
            v.erase(it);
            break;
        }
}

void World::setDontDestroyOnLoad(GameObject& object) {
    // Persistence applies to whole trees: naming a child moves its root and everything below it.
    GameObject& root = object.transform().root()->gameObject();
    if (root.m_scene == m_persistent.get()) return;
    // Has to happen while m_scene still names the scene being left, before moveSubtree changes the
    // owner.
    if (root.m_scene) root.m_scene->removeRoot(root.m_transform);
    Scene::moveSubtree(root, *m_persistent);
    m_persistent->addRoot(root.m_transform);
    auto mark = [](auto& self, GameObject& g) -> void {
        g.m_dontDestroyOnLoad = true;
        for (Transform* c : g.m_transform->children()) self(self, c->gameObject());
    };
    mark(mark, root);
}

void World::replaceActiveScene(std::unique_ptr<Scene> scene) {
    World* saved = g_current;
    g_current = this;
    // Systems hear of the change at three points: while the old objects still exist, when the new
    // scene is in place but nothing has awoken, and after its awakes and first starts.
    for (System* s : m_systemOrder) s->sceneUnloading(*this, *m_active);
    destroyRoots(*m_active);
    m_active = std::move(scene);
    for (System* s : m_systemOrder) s->sceneCreated(*this, *m_active);
    // A copy, as an awake may add or remove roots.
    std::vector<GameObject*> newRoots;
    for (Transform* t : m_active->roots()) newRoots.push_back(&t->gameObject());
    bringToLife(newRoots);
    for (System* s : m_systemOrder) s->sceneLoaded(*this, *m_active);
    g_current = saved;
}

// ---- Queries ----------------------------------------------------------------------------------

GameObject* World::find(std::string_view path) const {
    // The active scene wins when both hold the path.
    if (GameObject* g = m_active->find(path)) return g;
    return m_persistent->find(path);
}

// Visits inactive objects too, parents before children, the active scene first. The callback must
// not reparent, create or destroy objects, because the live child lists are being walked.
void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        auto walk = [&](auto& self, Transform* t) -> void {
            fn(t->gameObject());
            for (Transform* c : t->children()) self(self, c);
        };
        for (Transform* r : s->roots()) walk(walk, r);
    }
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        // Objects switched off, directly or through a parent, are left out.
        if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
    });
    return out;
}

}  // namespace ph
