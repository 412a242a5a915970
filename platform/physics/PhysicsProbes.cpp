// What scenarios see of the physics world around an object: "#id.standsIn", the solid colliders
// of other objects that hold the point a little above its pivot (a character's feet, a prop's
// foot), by object name; an empty list for one standing on the floor, however close to the
// furniture. A character whose feet are inside a bench or a table shows it here.
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Probes.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace ph {

namespace {

// The point tested: shin high, clear of the floor's top face.
constexpr float kFeet = 0.25f;
constexpr float kReach = 0.05f;

bool within(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

const bool registered = [] {
    Probes::addObject("standsIn", [](GameObject& o) -> ProbeResult {
        nlohmann::json names = nlohmann::json::array();
        const Vec3 feet = o.transform().position() + Vec3::up() * kFeet;
        for (Collider* c : Physics::overlapSphere(feet, kReach, kAllLayers, QueryTriggers::Ignore))
            if (!within(c->transform(), o.transform())) names.push_back(c->gameObject().name());
        return names;
    });
    return true;
}();

}  // namespace

}  // namespace ph
