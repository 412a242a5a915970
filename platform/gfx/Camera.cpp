#include "platform/gfx/Camera.h"

#include "platform/core/Registry.h"

namespace ph {

PH_REGISTER_TYPE(Camera, "Camera", Behaviour) {
    t.field("fov", &Camera::fov);
    t.field("depth", &Camera::depth);
}

}  // namespace ph
