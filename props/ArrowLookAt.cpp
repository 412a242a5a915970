#include "props/ArrowLookAt.h"

ph::Ref<ArrowLookAt> ArrowLookAt::Instance;

void ArrowLookAt::start() { Instance = this; }

void ArrowLookAt::update() {
    // No target is a normal moment between two objectives: the arrow holds still.
    if (ph::Transform* t = Target.get()) transform().lookAt(*t);
}

PH_REGISTER_TYPE(ArrowLookAt, "ArrowLookAt", ph::Behaviour) { t.field("Target", &ArrowLookAt::Target); }
