#include "interaction/Release.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

using namespace ph;

namespace {

// How far above the surface a lifted pivot is set, so its first contact is a landing.
constexpr float kClearance = 0.02f;

bool isSurface(const RaycastHit& hit, const Transform& object) {
    const Collider* c = hit.collider.get();
    if (!c) return false;
    const Transform& t = c->transform();
    return !t.isChildOf(object) && !c->gameObject().compareTag("Player");
}

}  // namespace

void liftOntoFloor(Transform& object, const Transform* from) {
    const Vec3 at = object.position();
    // From the height it was carried at, which is above the floor, never higher: a shelf over
    // the kid's hands is not where a dropped thing goes.
    Vec3 origin{at.x, std::max(at.y, from ? from->position().y : at.y) + 0.05f, at.z};
    const Vec3 down{0, -1, 0};
    // A few steps down past what is not a surface (the thing itself, the kid's own body).
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        if (!Physics::raycast(origin, down, origin.y - at.y, hit)) return;
        if (isSurface(hit, object)) {
            if (hit.point.y > at.y) object.setPosition({at.x, hit.point.y + kClearance, at.z});
            return;
        }
        origin.y = hit.point.y - 0.001f;
        if (origin.y <= at.y) return;
    }
}
