#include "antagonist/DredaDoor_Open_Close.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

using namespace ph;

void DredaDoor_Open_Close::onTriggerEnter(Collider& other) {
    if (other.isExactly<CapsuleCollider>() && other.compareTag("ScarryEnemy")) setOpen(true);
}

void DredaDoor_Open_Close::onTriggerExit(Collider& other) {
    // Any capsule leaving closes it, hers or not.
    if (other.isExactly<CapsuleCollider>()) setOpen(false);
}

void DredaDoor_Open_Close::setOpen(bool open) {
    if (auto* animator = getComponent<Animator>()) animator->setBool("Open", open);
    // She walks through the wing while it is open.
    for (MeshCollider* mesh : gameObject().getComponentsInChildren<MeshCollider>()) mesh->setEnabled(!open);
}

PH_REGISTER_TYPE(DredaDoor_Open_Close, "DredaDoor_Open_Close", ph::Behaviour) {}
