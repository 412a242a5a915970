/*
 * Tracks which colliders stand in an area, each once and in order of entry, pruning stale ones
 * before every answer.
 */
#include "interaction/TriggerOccupants.h"

#include <algorithm>

using namespace ph;

void TriggerOccupants::prune() {
    std::erase_if(m_in, [](const Ref<Collider>& c) { return !c || !c->inPhysicsWorld(); });
}

bool TriggerOccupants::enter(Collider& c) {
    prune();
    bool first = m_in.empty();
    if (std::none_of(m_in.begin(), m_in.end(), [&](const Ref<Collider>& r) { return r.get() == &c; })) m_in.emplace_back(&c);
    return first;
}

bool TriggerOccupants::leave(Collider& c) {
    // Pruning comes first, so a sole occupant already switched off makes this false.
    bool was = any();
    std::erase_if(m_in, [&](const Ref<Collider>& r) { return r.get() == &c; });
    return was && m_in.empty();
}

bool TriggerOccupants::any() { return !all().empty(); }

const std::vector<Ref<Collider>>& TriggerOccupants::all() {
    prune();
    // A reference to the live list: later calls can change it under a loop.
    return m_in;
}
