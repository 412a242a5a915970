// A door that swings open by itself for the teacher and closes behind her.
#pragma once

#include "platform/core/Core.h"

namespace ph {
class Animator;
class Collider;
}  // namespace ph

class DredaDoor_Open_Close : public ph::Behaviour {
public:
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

    // Whether anything holds the door open: its own "Open" or either side of a two-way door.
    static bool standsOpen(ph::Animator& door);

private:
    void setWingSolid(bool solid);

    // She opened it, so it is hers to shut when she walks out; a door that stood open when she
    // came (the player's, one held open) she leaves as it was.
    bool m_openedForHer = false;
};
