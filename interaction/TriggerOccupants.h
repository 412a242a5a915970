// The colliders that stand in a trigger area: those that came in and have not gone out. A
// collider switched off or deactivated (the player swapped for a cutscene double or a
// punishment, an item put away) leaves without an exit notification, so it stops counting once
// it is out of the physics world.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

class TriggerOccupants {
public:
    // True when `c` is the first to be in.
    bool enter(ph::Collider& c);
    // True when the last one has gone.
    bool leave(ph::Collider& c);
    bool any();
    // Those in now, in the order they came in.
    const std::vector<ph::Ref<ph::Collider>>& all();

private:
    void prune();
    std::vector<ph::Ref<ph::Collider>> m_in;
};
