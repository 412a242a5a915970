// A camera that films a moment wherever it happens (the punishment, in whichever room she
// catches the kid): each time its object is switched on it takes the first of its shots from
// which nothing stands between the lens and the subject, and looks at the subject from there.
// The choice waits for the frame's late step, so whatever placed the scene this frame (the
// double going to her mark) has moved first.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class ClearShot : public ph::Behaviour {
public:
    // What must be in view.
    ph::Ref<ph::Transform> subject;
    // Where the camera may stand, best first; the last one is taken when none is clear.
    std::vector<ph::Ref<ph::Transform>> shots;
    // The shot taken last, -1 before the first choice.
    int chosen = -1;

    void onEnable() override { m_pending = true; }
    void lateUpdate() override;

private:
    bool m_pending = false;
};
