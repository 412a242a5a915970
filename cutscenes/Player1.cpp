/*
 * Each frame casts a ray from the character's camera and, on reaching an interactable that is not
 * yet interacted with, hands it the hit and shows the interaction button. start() must run first,
 * since it finds the camera and takes the button from the GameManager; without a camera update()
 * does nothing. lookAt() leaves its result in the shared member hit, which update() then reads or
 * clears.
 */
#include "cutscenes/Player1.h"

#include "core/GameManager.h"
#include "platform/core/SceneChecks.h"

namespace {

// The search begins at the children, so a camera on the character object itself is not considered
// by this loop.
ph::Camera* firstChildCamera(const ph::GameObject& character) {
    for (ph::Transform* child : character.transform().children())
        if (ph::Camera* c = child->gameObject().getComponentInChildren<ph::Camera>()) return c;
    return nullptr;
}

}  // namespace

void Player1::start() {
    if (GameManager* gm = GameManager::Instance.get()) {
        actionbtn = gm->InteractionBtn;
        if (!actionbtn)
            ph::sceneError(*this, "actionbtn", "the GameManager has no InteractionBtn");
    } else {
        ph::sceneError(*this, "actionbtn", "no GameManager is registered");
    }
    // Replaces whatever content put in the camera field, even with null when no child has one.
    camera = firstChildCamera(gameObject());
    if (!camera)
        ph::sceneError(*this, "camera", "no Camera among the character's child objects; it cannot look at anything");
}

bool Player1::lookAt(ph::Vec3 from, ph::Vec3 dir) {
    // Looking down at what lies at the kid's feet, the line of sight passes the kid's own body:
    // that is not what the kid looks at, so the look goes on past it.
    const ph::Transform& self = transform();
    // Distance used up by earlier casts, so that all of them together stay within
    // InteractabelRange. With a range of 3 and the kid's own body hit at 0.4, the next ray gets
    // 2.599; a hit 1.2 along it is reported at 1.601.
    float travelled = 0;
    for (int i = 0; i < 4 && travelled < InteractabelRange; ++i) {
        if (!ph::Physics::raycast(from, dir, InteractabelRange - travelled, hit, InteractableMask)) return false;
        const ph::Collider* c = hit.collider.get();
        if (!c || !c->transform().isChildOf(self)) {
            hit.distance += travelled;
            return true;
        }
        // Starts the next ray just beyond the surface, which it could otherwise hit again.
        constexpr float kPast = 0.001f;
        from = hit.point + dir * kPast;
        travelled += hit.distance + kPast;
    }
    return false;
}

void Player1::update() {
    ph::Camera* cam = camera.get();
    if (!cam) return;
    const ph::Transform& eye = cam->transform();
    ph::Button* button = actionbtn.get();
    if (!lookAt(eye.position(), eye.forward())) {
        // A failed look can leave the kid's own body in hit, so it is cleared here.
        hit = {};
        if (button) button->gameObject().setActive(false);
        return;
    }
    ph::Collider* collider = hit.collider.get();
    interactable* target = collider ? collider->getComponent<interactable>() : nullptr;
    // A held object, or something that is not pickable: the button stays as it is.
    if (!target || target->interacted) return;
    target->PickableObject = hit.transform;
    target->Interact();
    if (button) button->gameObject().setActive(true);
    target->ObjectHit = hit;
}

PH_REGISTER_TYPE(Player1, "Player1", ph::Behaviour) {
    t.field("InteractabelRange", &Player1::InteractabelRange);
    t.field("InteractableMask", &Player1::InteractableMask);
    t.field("camera", &Player1::camera);
    t.field("actionbtn", &Player1::actionbtn);
    t.probe([](Player1& p, std::string_view key) -> std::optional<nlohmann::json> {
        if (key == "hit") return raycastHitJson(p.hit);
        return std::nullopt;
    });
}
