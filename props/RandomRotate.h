// A restless wobble: each frame the object turns by a random angle about its own up axis and
// then by another about its own right axis, both within ±range degrees.
#pragma once

#include "platform/core/Core.h"

class RandomRotate : public ph::Behaviour {
public:
    float range = 10.0f;

    void update() override;
};
