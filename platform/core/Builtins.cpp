// Registration of the core's own types, so content can name them.
#include "platform/core/Core.h"

namespace ph {

PH_REGISTER_TYPE(Component, "Component", Object) {}

PH_REGISTER_TYPE(Behaviour, "Behaviour", Component) {
    // Reads and writes go through the behaviour's own accessors, so a change made by property on a
    // live object tells the world just as one made from code does.
    t.property<bool>("enabled", [](const Behaviour& b) { return b.enabled(); },
                     [](Behaviour& b, bool v) { b.setEnabled(v); });
    // Also registered as an operation, because event lists look calls up among operations and not
    // among properties.
    t.op("setEnabled", &Behaviour::setEnabled);
}

PH_REGISTER_TYPE(Transform, "Transform", Component) {
    t.property<Vec3>("localPosition", [](const Transform& x) { return x.localPosition(); },
                     [](Transform& x, Vec3 v) { x.setLocalPosition(v); });
    // In JSON the Quat codec gives a rotation as three Euler angles.
    t.property<Quat>("localRotation", [](const Transform& x) { return x.localRotation(); },
                     [](Transform& x, Quat v) { x.setLocalRotation(v); });
    t.property<Vec3>("localScale", [](const Transform& x) { return x.localScale(); },
                     [](Transform& x, Vec3 v) { x.setLocalScale(v); });
    t.property<Vec3>("position", [](const Transform& x) { return x.position(); },
                     [](Transform& x, Vec3 v) { x.setPosition(v); });
}

}  // namespace ph
