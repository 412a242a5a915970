// A camera on a scene object. Headless runs keep it as data (the look-at probe and the
// cutscene registry only need its object and its pose); the client's renderer draws from the
// active camera with the highest depth.
#pragma once

#include "platform/core/Component.h"

namespace ph {

class Camera final : public Behaviour {
public:
    // Vertical field of view, degrees.
    float fov = 60.0f;
    // Higher draws later, on top of lower ones.
    float depth = 0.0f;
};

}  // namespace ph
