#include "platform/gfx/Renderer.h"

#include "platform/core/Registry.h"

namespace ph {

PH_REGISTER_TYPE(MeshRenderer, "MeshRenderer", Behaviour) {
    t.field("shape", &MeshRenderer::shape);
    t.field("material", &MeshRenderer::material);
    t.field("color", &MeshRenderer::color);
    t.field("static", &MeshRenderer::isStatic);
}

PH_REGISTER_TYPE(SkinnedMeshRenderer, "SkinnedMeshRenderer", MeshRenderer) {}

}  // namespace ph
