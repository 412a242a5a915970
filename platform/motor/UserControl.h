// The player's input controller: while enabled it reads the stick, the keys and the look drag
// and feeds the motor on its object (the first-person one, else the third-person one). The
// look turns by the stored "Sensitivity" in degrees per pixel of drag, once one is stored.
// Switched off, the player cannot steer and comes to a stop.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ph {

class Transform;

class UserControl : public Behaviour {
public:
    // For the third-person motor: the stick moves relative to this camera (world axes without).
    Ref<Transform> cameraTransform;

    void update() override;
    void onDisable() override;
};

}  // namespace ph
