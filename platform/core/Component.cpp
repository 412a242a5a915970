/*
 * Connects a component to its owning object and world, and gives behaviours their enabled flag,
 * routines and delayed calls. Running routines are listed as scheduler slots in m_routines, so the
 * routine functions walk that list. Delayed calls are kept by the scheduler under the behaviour's
 * handle. transform() and world() use the owner without a test, so the component must be attached
 * before anything that reaches them is called.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace ph {

Transform& Component::transform() const { return m_owner->transform(); }
World& Component::world() const { return m_owner->world(); }

// An unregistered type gives the compiler's own name for it, which differs between compilers and
// suits messages only.
std::string Component::typeName() const { return m_type ? m_type->name : std::string(typeid(*this).name()); }

std::string Component::displayName() const { return (m_owner ? m_owner->name() : std::string("?")) + "/" + typeName(); }

bool Component::compareTag(std::string_view tag) const { return m_owner && m_owner->compareTag(tag); }

void Behaviour::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // attached() must come first: gameObject() and world() need an owner. Without a live object
    // only the flag is stored.
    if (attached() && gameObject().live()) world().behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return m_enabled && gameObject().activeInHierarchy(); }

bool Behaviour::startRoutine(std::string name, Routine routine) {
    GameObject& o = gameObject();
    if (!o.activeInHierarchy() || !o.live() || destroyPending()) {
        Log::warning("routine \"", name, "\" refused: ", o.name(), " is inactive");
        return false;
    }
    world().scheduler().start(*this, std::move(name), std::move(routine));
    return true;
}

void Behaviour::stopRoutines(std::string_view name) {
    // A copy, since cancel() can change m_routines during the walk.
    auto slots = m_routines;
    auto& sched = world().scheduler();
    for (uint32_t s : slots)
        if (sched.state(s).name == name) sched.cancel(s);
}

void Behaviour::stopAllRoutines() {
    // Cancelling changes the list, so the walk goes over a copy (none needed for one).
    if (m_routines.empty()) return;
    if (m_routines.size() == 1) {
        world().scheduler().cancel(m_routines[0]);
        return;
    }
    auto slots = m_routines;
    auto& sched = world().scheduler();
    for (uint32_t s : slots) sched.cancel(s);
}

int Behaviour::runningRoutines(std::string_view name) const {
    int n = 0;
    auto& sched = world().scheduler();
    for (uint32_t s : m_routines) {
        const RoutineState& st = sched.state(s);
        // A cancelled routine can still be in the list, so it is left out of the count. An empty
        // name counts the others whatever they are called.
        n += !st.cancelled && (name.empty() || st.name == name);
    }
    return n;
}

void Behaviour::invoke(std::string name, std::function<void()> fn, float delay) {
    world().scheduler().callLater(handle(), std::move(name), std::move(fn), delay);
}

void Behaviour::invoke(const std::string& operation, float delay) {
    const TypeInfo* t = typeInfo();
    std::string error;
    // Resolved now rather than after the delay, so a wrong name is reported where it was asked
    // for. The pending call keeps the op pointer, so the registered operation must stay in place
    // until then.
    const OpInfo* op = t ? resolveOp(*t, operation, {}, &error) : nullptr;
    if (!op) {
        Log::warning("invoke of \"", operation, "\" on ", displayName(), " skipped: ",
                     t ? error : std::string("type is not registered"));
        return;
    }
    Ref<Behaviour> self(this);
    invoke(operation, [self, op] {
        if (Behaviour* b = self.get()) op->call(*b, {});
    }, delay);
}

void Behaviour::cancelInvoke() { world().scheduler().cancelCalls(handle()); }

void Behaviour::cancelInvoke(std::string_view name) { world().scheduler().cancelCalls(handle(), name, false); }

bool Behaviour::isInvoking(std::string_view name) const { return world().scheduler().hasCalls(handle(), name); }

}  // namespace ph
