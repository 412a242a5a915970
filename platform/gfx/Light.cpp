#include "platform/gfx/Light.h"

namespace ph {

PH_REGISTER_TYPE(Light, "Light", Behaviour) {
    t.field("lightType", &Light::type);  // "type" names the component in files
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
}

}  // namespace ph
