// A camera on a scene object. Headless runs keep it as data (the look-at probe and the
// cutscene registry only need its object and its pose); the client draws every enabled camera
// of an active object, lowest depth first, each into its viewport rectangle, so a camera with
// a higher depth and a small rectangle shows as a picture in picture.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace ph {

// What a camera does to its rectangle before it draws the scene.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Part of the screen a camera draws into, in fractions of the screen, origin bottom-left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
    bool coversScreen() const { return x <= 0 && y <= 0 && x + width >= 1 && y + height >= 1; }
};

class Camera final : public Behaviour {
public:
    // Vertical field of view, degrees.
    float fov = 60.0f;
    // Higher draws later, on top of lower ones.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Written [x, y, width, height] in content; the default is the whole screen.
    ViewportRect rect;
    float nearClipPlane = 0.05f;
    float farClipPlane = 200.0f;
    // Layers it draws (a first-person camera can leave out the player's own body). Shadows
    // come from every layer.
    LayerMask cullingMask;

    // Projection for a viewport of this aspect (width / height).
    Mat4 projection(float aspect) const;
    // World to view space, from the object's world pose (scale ignored).
    Mat4 view() const;
    // It fills the screen and clears it first, so whatever was drawn before it is hidden.
    bool paintsOver() const;
};

class World;

// Of cameras sorted by depth, the first one a frame draws: the last that paints over the whole
// screen (the ones before it would not show), or 0.
size_t firstDrawnCamera(const std::vector<const Camera*>& byDepth);
// The cameras a frame of `world` draws, in drawing order (what a player sees on the screen).
std::vector<const Camera*> camerasDrawn(World& world);

}  // namespace ph
