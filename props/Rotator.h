// Spins the object about the vertical axis by a curve over time: each frame the yaw grows by
// curve(time) × speed degrees, a step per frame (a faster frame rate spins it faster), with
// pitch and roll held at zero.
#pragma once

#include "platform/core/Core.h"

class Rotator : public ph::Behaviour {
public:
    ph::Curve curve;
    float speed = 0.0f;
    // Seconds of game time the curve has run; advanced by the behaviour.
    float time = 0.0f;

    void start() override;
    void update() override;

private:
    bool m_usable = true;
};
