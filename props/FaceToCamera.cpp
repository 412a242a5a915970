/*
 * Finds a camera once at start, then copies its view direction and up vector every frame instead
 * of aiming at the camera's position.
 */
#include "props/FaceToCamera.h"

#include "platform/core/SceneChecks.h"

void FaceToCamera::start() {
    for (ph::GameObject* o : world().findGameObjectsWithTag("MainCamera"))
        if (ph::Camera* c = o->getComponent<ph::Camera>()) {
            // Replaces a camera set in the scene; tagged objects without a Camera are passed over.
            m_Camera = c;
            return;
        }
    // A camera the scene set by hand still serves.
    if (!m_Camera) ph::sceneError(*this, "m_Camera", "no active camera tagged MainCamera");
}

void FaceToCamera::update() {
    ph::Camera* cam = m_Camera.get();
    if (!cam) return;
    const ph::Transform& view = cam->transform();
    // The aim point lies ahead of the object itself, so its position does not affect the rotation.
    transform().lookAt(transform().position() + view.forward(), view.up());
}

PH_REGISTER_TYPE(FaceToCamera, "FaceToCamera", ph::Behaviour) { t.field("m_Camera", &FaceToCamera::m_Camera); }
