/*
 * Turns by interpolating from the current rotation, so each step shrinks as the camera nears its
 * goal.
 */
#include "props/cameraMove.h"

void cameraMove::lateUpdate() {
    ph::Transform* view = m_report.need(currentview, *this, "currentview");
    if (!view) return;
    const ph::Vec3 towards = view->position() - transform().position();
    if (towards.sqrLength() < 1e-12f) return;  // standing on the point: no direction to turn to
    const ph::Quat goal = ph::Quat::lookRotation(towards);
    // At speed 2 and a 0.02 s frame, this covers 4 % of the remaining turn.
    transform().setRotation(ph::slerp(transform().rotation(), goal, trasitionSpeed * world().time().deltaTime));
}

PH_REGISTER_TYPE(cameraMove, "cameraMove", ph::Behaviour) {
    t.field("trasitionSpeed", &cameraMove::trasitionSpeed);
    t.field("currentview", &cameraMove::currentview);
}
