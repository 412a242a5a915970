/*
 * Implements the operations that scene events call on one model. Each goes through requireModel(),
 * which reports an unset model under the operation's name and returns null, so the caller simply
 * stops. The two flag operations share setFlag(); the two placing operations differ in that the
 * second also detaches the model and copies the dummy's scale.
 */
#include "props/ModelsAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneChecks.h"

ph::GameObject* ModelsAnimator::requireModel(const char* operation) {
    ph::GameObject* m = model.get();
    if (!m) ph::sceneError(*this, operation, "model: not set");
    return m;
}

void ModelsAnimator::setFlag(const std::string& anim, bool value) {
    // The value tells which public operation was called, so the error names the one the event
    // used.
    ph::GameObject* m = requireModel(value ? "Animationtrue" : "Animationfalse");
    if (!m) return;
    if (ph::Animator* a = m->getComponent<ph::Animator>())
        a->setBool(anim, value);
    else
        ph::sceneError(*this, "model", "'" + m->name() + "' has no Animator");
}

void ModelsAnimator::Animationtrue(const std::string& anim) { setFlag(anim, true); }

void ModelsAnimator::Animationfalse(const std::string& anim) { setFlag(anim, false); }

void ModelsAnimator::ModelPositionAndRotation(ph::Transform* DummyPosition) {
    ph::GameObject* m = requireModel("ModelPositionAndRotation");
    if (!m) return;
    if (!DummyPosition) {
        ph::sceneError(*this, "ModelPositionAndRotation", "DummyPosition: not set");
        return;
    }
    m->transform().setPositionAndRotation(DummyPosition->position(), DummyPosition->rotation());
}

void ModelsAnimator::ModelPositionAndRotation1(ph::Transform* DummyPosition) {
    ph::GameObject* m = requireModel("ModelPositionAndRotation1");
    if (!m) return;
    if (!DummyPosition) {
        ph::sceneError(*this, "ModelPositionAndRotation1", "DummyPosition: not set");
        return;
    }
    // Detached before the pose is set: without a parent, the local scale copied below is no longer
    // multiplied by the old parent's scale. The scale of the dummy's own parents is not carried
    // over.
    m->transform().setParent(nullptr);
    m->transform().setPositionAndRotation(DummyPosition->position(), DummyPosition->rotation());
    m->transform().setLocalScale(DummyPosition->localScale());
}

PH_REGISTER_TYPE(ModelsAnimator, "ModelsAnimator", ph::Behaviour) {
    t.field("model", &ModelsAnimator::model);
    t.op("Animationtrue", &ModelsAnimator::Animationtrue);
    t.op("Animationfalse", &ModelsAnimator::Animationfalse);
    t.op("ModelPositionAndRotation", &ModelsAnimator::ModelPositionAndRotation);
    t.op("ModelPositionAndRotation1", &ModelsAnimator::ModelPositionAndRotation1);
}
