/*
 * Turns a raycast hit into JSON and registers the fields, operations and debug probe of the
 * interactable base type.
 */
#include "interaction/interactable.h"

// A hit whose collider is gone or was never set gives null for "collider", while the other values
// are still written.
nlohmann::json raycastHitJson(const ph::RaycastHit& hit) {
    ph::Collider* collider = hit.collider.get();
    return {{"point", {hit.point.x, hit.point.y, hit.point.z}},
            {"normal", {hit.normal.x, hit.normal.y, hit.normal.z}},
            {"distance", hit.distance},
            {"collider", collider ? nlohmann::json(collider->gameObject().name()) : nlohmann::json(nullptr)}};
}

PH_REGISTER_TYPE(interactable, "interactable", ph::Behaviour) {
    t.field("interacted", &interactable::interacted);
    t.field("PickableObject", &interactable::PickableObject);
    t.field("parent", &interactable::parent);
    t.field("object_rb", &interactable::object_rb);
    t.op("Interact", &interactable::Interact);
    t.op("Use", &interactable::Use);
    t.op("Pick", &interactable::Pick);
    t.op("Drop", &interactable::Drop);
    t.op("Throw", &interactable::Throw);
    // ObjectHit is not registered as a field, so it can be read only through this probe. Other
    // keys get nullopt.
    t.probe([](interactable& i, std::string_view key) -> std::optional<nlohmann::json> {
        if (key == "ObjectHit") return raycastHitJson(i.ObjectHit);
        return std::nullopt;
    });
}
