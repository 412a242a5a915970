#include "antagonist/DredaDoor_Open_Close.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

using namespace ph;

namespace {

// Her body for her doors: the capsule on her "ScarryEnemy" object, no other shape.
bool herBody(Collider& c) { return c.isExactly<CapsuleCollider>() && c.compareTag("ScarryEnemy"); }

}  // namespace

bool DredaDoor_Open_Close::standsOpen(Animator& door) {
    for (const char* hold : {"Open", "DoorInside", "DoorOutside"})
        if (door.hasParameter(hold) && door.getBool(hold)) return true;
    return false;
}

void DredaDoor_Open_Close::onTriggerEnter(Collider& other) {
    if (!herBody(other)) return;
    // She walks through the wing while she is in the doorway, however far it has swung.
    setWingSolid(false);
    Animator* door = getComponent<Animator>();
    if (!door || standsOpen(*door)) return;
    door->setBool("Open", true);
    m_openedForHer = true;
}

void DredaDoor_Open_Close::onTriggerExit(Collider& other) {
    // Only her leaving: a kid walking out of her area leaves the door as it is.
    if (!herBody(other)) return;
    setWingSolid(true);
    if (!m_openedForHer) return;
    m_openedForHer = false;
    if (auto* door = getComponent<Animator>()) door->setBool("Open", false);
}

void DredaDoor_Open_Close::setWingSolid(bool solid) {
    for (MeshCollider* mesh : gameObject().getComponentsInChildren<MeshCollider>()) mesh->setEnabled(solid);
}

PH_REGISTER_TYPE(DredaDoor_Open_Close, "DredaDoor_Open_Close", ph::Behaviour) {}
