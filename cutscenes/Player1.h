// The look-at probe on a player character: each frame it looks along the character's camera
// for an interactable within reach and offers its interaction on the HUD's interaction button.
#pragma once

#include "interaction/interactable.h"
#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

class Player1 : public ph::Behaviour {
public:
    // Length of the look ray, metres.
    float InteractabelRange = 1.0f;
    // Layers the look ray can hit.
    ph::LayerMask InteractableMask;
    // The first camera among the character's child objects, found when it starts.
    ph::Ref<ph::Camera> camera;
    // The level's interaction button, taken when it starts.
    ph::Ref<ph::Button> actionbtn;
    // The look ray's last hit.
    ph::RaycastHit hit;

    void start() override;
    void update() override;

private:
    // The first thing along the look ray that is not the kid's own body, into `hit`.
    bool lookAt(ph::Vec3 from, ph::Vec3 dir);
};
