// Renderers on scene objects. Headless runs keep them as data: behaviours switch them on and
// off and swap their materials; the client's renderer draws the enabled ones.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Material.h"

namespace ph {

class MeshRenderer : public Behaviour {
public:
    // A built-in shape ("box", "sphere", "capsule", "cylinder", "plane", "quad", "cone") or a
    // mesh file.
    std::string shape = "box";
    MaterialRef material;
    Color color = Color::white();
    // Geometry that never moves (walls, floors, furniture): the client merges it per material
    // at load. It may still be switched off, moved or recoloured; that just costs more.
    bool isStatic = false;
};

// A character's body: drawn like a mesh renderer, bent by its animator's pose.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    SkinnedMeshRenderer() { shape = "capsule"; }
};

}  // namespace ph
