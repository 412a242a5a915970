/*
 * Searches the sources afresh on every follow, in list order, and copies the world pose of the one
 * found.
 */
#include "platform/core/ParentConstraint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace ph {

Transform* ParentConstraint::activeSource() const {
    for (const Ref<Transform>& s : sources)
        if (Transform* t = s.get(); t && t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

void ParentConstraint::follow() {
    // With no source the object keeps its last pose.
    if (Transform* s = activeSource()) transform().setPositionAndRotation(s->position(), s->rotation());
}

PH_REGISTER_TYPE(ParentConstraint, "ParentConstraint", Behaviour) { t.field("sources", &ParentConstraint::sources); }

}  // namespace ph
