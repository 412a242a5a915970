/*
 * Drives a body from stick and look input that the caller passes in. move() sets the Rigidbody's
 * horizontal velocity, or shifts the transform when there is no Rigidbody, and tells the animator
 * the gait. look() turns the body about the world's up axis and pitches the separate camera
 * transform. Both check canMove() first, so a kinematic body neither walks nor turns.
 */
#include "platform/motor/FirstPersonController.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace ph {

void FirstPersonController::awake() {
    // move() sets the velocity outright; friction would brake it against floors and walls.
    if (Rigidbody* rb = getComponent<Rigidbody>()) rb->setFriction(0);
}

// A body without a Rigidbody counts as free to move.
bool FirstPersonController::canMove() const {
    Rigidbody* rb = getComponent<Rigidbody>();
    return !rb || !rb->isKinematic();
}

void FirstPersonController::move(Vec2 input, bool jump) {
    if (!input.isFinite()) {
        Log::warning(displayName(), ": move with non-finite input; ignored");
        return;
    }
    if (!canMove()) {
        // Zeros bring the animator to a standstill, or it would keep the last gait while the body
        // is held.
        writeAnimator(0, 0);
        return;
    }
    float len = input.length();
    // A diagonal (1, 1) has length 1.41 and becomes about (0.71, 0.71), so diagonals are no
    // faster.
    if (len > 1) input = input / len;
    // The body's animator hears the gait as the third-person motor tells it: a full walk is
    // half of a run.
    writeAnimator(std::min(len, 1.0f) * (walking ? 0.5f : 1.0f), input.x);
    Vec3 fwd = transform().forward();
    // Flattened and made unit length again, so a tilted body neither climbs nor slows.
    fwd.y = 0;
    fwd = fwd.normalized();
    Vec3 right{fwd.z, 0, -fwd.x};  // +x right of +z forward, y up
    Vec3 h = (fwd * input.y + right * input.x) * currentSpeed();
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        Vec3 cur = rb->velocity();
        // The vertical speed is carried over so that gravity keeps its effect; a jump replaces it
        // only when it is nearly zero.
        float up = cur.y;
        if (jump && std::fabs(cur.y) < 0.05f) up = jumpSpeed;
        rb->setVelocity({h.x, up, h.z});
    } else {
        transform().translate(h * world().time().deltaTime, Space::World);
    }
}

void FirstPersonController::writeAnimator(float forward, float turn) {
    Animator* a = getComponent<Animator>();
    if (!a || !a->boundController()) return;
    if (a->hasParameter("Forward")) a->setFloat("Forward", forward);
    if (a->hasParameter("Turn")) a->setFloat("Turn", turn);
}

void FirstPersonController::look(Vec2 delta, float degreesPerPixel) {
    if (!delta.isFinite() || !isFinite(degreesPerPixel) || !canMove()) return;
    // At 0.2 degrees per pixel, a drag of 50 pixels turns the body 10 degrees.
    if (delta.x != 0) transform().rotate(Vec3::up(), delta.x * degreesPerPixel, Space::World);
    if (delta.y != 0) {
        // Dragging up looks up.
        float lo = std::min(minimumPitch, maximumPitch), hi = std::max(minimumPitch, maximumPitch);
        // Subtracted because looking up is negative: from 0, dragging up 100 pixels at 0.2 gives
        // -20. The sorted limits also work if the two fields are set in reverse.
        m_pitch = clampf(m_pitch - delta.y * degreesPerPixel, lo, hi);
        if (Transform* cam = camera.get()) {
            // Only the pitch is replaced; the camera keeps its own yaw and roll.
            Vec3 e = cam->localEulerAngles();
            cam->setLocalEulerAngles({m_pitch, e.y, e.z});
        }
    }
}

PH_REGISTER_TYPE(FirstPersonController, "FirstPersonController", Behaviour) {
    t.field("walking", &FirstPersonController::walking);
    t.field("walkSpeed", &FirstPersonController::walkSpeed);
    t.field("runSpeed", &FirstPersonController::runSpeed);
    t.field("jumpSpeed", &FirstPersonController::jumpSpeed);
    t.field("lookSensitivity", &FirstPersonController::lookSensitivity);
    t.field("minimumPitch", &FirstPersonController::minimumPitch);
    t.field("maximumPitch", &FirstPersonController::maximumPitch);
    t.field("camera", &FirstPersonController::camera);
    t.op("setWalking", &FirstPersonController::setWalking);
    t.probe([](FirstPersonController& c, std::string_view key) -> std::optional<json> {
        if (key == "pitch") return json(c.pitch());
        return std::nullopt;
    });
}

}  // namespace ph
