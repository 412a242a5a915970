/*
 * Keeps a duplicate-free list of the colliders inside an area and prunes dead or switched-off ones
 * before each answer.
 */
#include "interaction/PlayerPresence.h"

#include <algorithm>

using namespace ph;

void PlayerPresence::prune() {
    std::erase_if(m_in, [](const Ref<Collider>& c) { return !c || !c->inPhysicsWorld(); });
}

bool PlayerPresence::enter(Collider& c) {
    prune();
    bool first = m_in.empty();
    if (std::find_if(m_in.begin(), m_in.end(), [&](const Ref<Collider>& r) { return r.get() == &c; }) == m_in.end())
        m_in.emplace_back(&c);
    return first;
}

bool PlayerPresence::leave(Collider& c) {
    // inside() prunes first, so a collider already out of the physics world is no last one
    // leaving.
    bool was = inside();
    std::erase_if(m_in, [&](const Ref<Collider>& r) { return r.get() == &c; });
    return was && m_in.empty();
}

bool PlayerPresence::inside() {
    prune();
    return !m_in.empty();
}
