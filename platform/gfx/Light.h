// Lights on scene objects, kept as data for the client's renderer: the sun (directional, shining
// along the object's forward axis), lamps (point lights) and spot lights (a cone along forward).
// Behaviours switch them through `enabled` and change their colour and intensity.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace ph {

enum class LightType { Directional, Point, Spot };

class Light final : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    // Metres a point or spot light reaches (it fades to nothing there); the sun ignores it.
    float range = 10.0f;
    // Full opening angle of a spot light's cone, degrees.
    float spotAngle = 30.0f;
    // Whether it casts shadows (the client gives the sun a shadow map).
    bool shadows = false;
};

}  // namespace ph

PH_ENUM(ph::LightType, {"Directional", 0}, {"Point", 1}, {"Spot", 2});
