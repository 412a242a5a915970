/*
 * Chooses a camera position by casting a ray from the subject towards each candidate in turn.
 * onEnable() only raises m_pending, and the next lateUpdate() consumes it, so one activation gives
 * one choice.
 */
#include "props/ClearShot.h"

#include "platform/core/SceneChecks.h"
#include "platform/physics/Physics.h"

namespace {
// The lens needs a little room: a shot right against a wall would see the wall's inside.
constexpr float kRoom = 0.25f;
}

void ClearShot::lateUpdate() {
    if (!m_pending) return;
    // Cleared before the checks, so a missing subject is reported once per activation, not every
    // frame.
    m_pending = false;
    ph::Transform* target = subject.get();
    if (!target) {
        ph::sceneError(*this, "subject", "nothing to film");
        return;
    }
    const ph::Vec3 from = target->position();
    int pick = -1;
    for (size_t i = 0; i < shots.size(); ++i) {
        ph::Transform* shot = shots[i].get();
        if (!shot) continue;
        ph::Vec3 way = shot->position() - from;
        float length = way.length();
        // Recorded before the test, so when all are blocked the last set shot remains.
        pick = int(i);
        // A shot on top of the subject has no direction to divide by, so it is taken without a
        // ray.
        if (length < 1e-3f || !ph::Physics::raycast(from, way / length, length + kRoom)) break;
    }
    if (pick < 0) {
        ph::sceneError(*this, "shots", "no shot to take");
        return;
    }
    chosen = pick;
    transform().setPosition(shots[size_t(pick)]->position());
    transform().lookAt(*target);
}

PH_REGISTER_TYPE(ClearShot, "ClearShot", ph::Behaviour) {
    t.field("subject", &ClearShot::subject);
    t.field("shots", &ClearShot::shots);
    t.field("chosen", &ClearShot::chosen);
}
