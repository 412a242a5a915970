// The base of everything the player can pick up by looking at it. The look-at probe on the
// player's character calls Interact() on the interactable it sees; the HUD's pick, drop and
// throw buttons call Pick(), Drop() and Throw(). Here all five do nothing: the pickables
// override them.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

class interactable : public ph::Behaviour {
public:
    // The object is held; the look-at probe skips it meanwhile.
    bool interacted = false;
    // The object to carry: the probe sets it to the transform its ray hit, the pickable's own.
    ph::Ref<ph::Transform> PickableObject;
    // The probe's last hit on this object.
    ph::RaycastHit ObjectHit;
    // The holder the object is carried under.
    ph::Ref<ph::Transform> parent;
    // The carried object's body, found when it is picked or dropped.
    ph::Ref<ph::Rigidbody> object_rb;

    virtual void Interact() {}
    virtual void Use() {}
    virtual void Pick() {}
    virtual void Drop() {}
    virtual void Throw() {}
};

// A hit record as probes show it: point, normal, distance and the collider's object.
nlohmann::json raycastHitJson(const ph::RaycastHit& hit);
