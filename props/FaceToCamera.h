// A flat prop (a sign, a sprite) that always turns its face the way the main camera looks, with
// the camera's up, so it reads square-on from wherever the player stands.
#pragma once

#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"

class FaceToCamera : public ph::Behaviour {
public:
    // The main camera (the first active one tagged "MainCamera"), looked up when it starts.
    ph::Ref<ph::Camera> m_Camera;

    void start() override;
    void update() override;
};
