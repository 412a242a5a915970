/*
 * Moves and turns a character from a world-space direction whose length, at most 1, is the share
 * of full speed. Each move() checks the ground, works out the forward and turn amounts, rotates
 * the body a limited step, sets its velocity and then passes the results to the animator. The
 * order matters: the jump needs this call's ground check, and the animator needs the state after
 * the jump.
 */
#include "platform/motor/ThirdPersonCharacter.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace ph {

void ThirdPersonCharacter::awake() {
    if (Rigidbody* rb = getComponent<Rigidbody>()) rb->setFriction(0);
}

void ThirdPersonCharacter::checkGround() {
    // From just above the feet; the character's own capsule contains the start and is not hit.
    Vec3 start = transform().position() + Vec3::up() * 0.1f;
    Rigidbody* rb = getComponent<Rigidbody>();
    // Just after take-off the ray would still reach the floor and allow a second jump, so a body
    // rising faster than 0.5 counts as airborne.
    if (rb && !rb->isKinematic() && rb->velocity().y > 0.5f) {
        m_onGround = false;  // still rising from a jump
        return;
    }
    // The extra 0.1 makes up for the raised start, so the ray ends groundCheckDistance below the
    // feet. Triggers are ignored, so their volumes don't count as floor.
    m_onGround = Physics::raycast(start, Vec3::down(), 0.1f + groundCheckDistance, kDefaultRaycastLayers, QueryTriggers::Ignore);
}

void ThirdPersonCharacter::move(Vec3 velocity, bool crouch, bool jump) {
    if (!velocity.isFinite()) {
        Log::warning(displayName(), ": move with a non-finite velocity; standing still");
        velocity = {};
    }
    // Cut before y is dropped, so a vertical part uses up some of the length: (0, 1, 1) leaves a
    // flat length of about 0.71.
    Vec3 v = clampLength(velocity, 1.0f);
    Vec3 flat{v.x, 0, v.z};
    checkGround();
    Vec3 local = transform().inverseTransformDirection(flat);
    m_forward = flat.length();
    // The angle from the body's own forward, in radians: 0 is ahead, positive is to the right.
    // With almost no motion the direction means nothing, so it is 0.
    m_turn = m_forward > 1e-4f ? std::atan2(local.x, local.z) : 0.0f;
    m_crouching = crouch;

    Rigidbody* rb = getComponent<Rigidbody>();
    float dt = world().time().deltaTime;
    if (!rb || !rb->isKinematic()) {
        // Turn toward the motion, faster when standing still, never past it.
        float turnSpeed = lerpf(stationaryTurnSpeed, movingTurnSpeed, m_forward);
        float want = m_turn * kRad2Deg;
        float step = turnSpeed * dt;
        // With a turn speed of 360 and a frame of 0.02 s the step is 7.2 degrees: a wanted 90
        // turns 7.2, while a wanted -5 turns the full -5.
        float yaw = std::fabs(want) <= step ? want : std::copysign(step, want);
        if (yaw != 0) transform().rotate(Vec3::up(), yaw, Space::World);

        Vec3 h = flat * (runSpeed * (crouch ? crouchSpeedMultiplier : 1.0f));
        if (rb) {
            Vec3 cur = rb->velocity();
            float up = cur.y;
            if (jump && !crouch && m_onGround) {
                up = jumpPower;
                // Cleared at once so that the animator sees the character in the air in this same
                // call.
                m_onGround = false;
            }
            rb->setVelocity({h.x, up, h.z});
        } else {
            transform().translate(h * dt, Space::World);
        }
    }
    // Outside the block above, so the animator is also updated while the body is kinematic.
    writeAnimator();
}

void ThirdPersonCharacter::writeAnimator() {
    Animator* a = getComponent<Animator>();
    if (!a) return;
    if (a->hasParameter("Forward")) a->setFloat("Forward", m_forward);
    if (a->hasParameter("Turn")) a->setFloat("Turn", m_turn);
    if (a->hasParameter("OnGround")) a->setBool("OnGround", m_onGround);
    if (a->hasParameter("Crouch")) a->setBool("Crouch", m_crouching);
    // Written only in the air, so on the ground the parameter is left as it was.
    if (a->hasParameter("Jump") && !m_onGround)
        if (Rigidbody* rb = getComponent<Rigidbody>()) a->setFloat("Jump", rb->velocity().y);
}

PH_REGISTER_TYPE(ThirdPersonCharacter, "ThirdPersonCharacter", Behaviour) {
    t.field("movingTurnSpeed", &ThirdPersonCharacter::movingTurnSpeed);
    t.field("stationaryTurnSpeed", &ThirdPersonCharacter::stationaryTurnSpeed);
    t.field("runSpeed", &ThirdPersonCharacter::runSpeed);
    t.field("crouchSpeedMultiplier", &ThirdPersonCharacter::crouchSpeedMultiplier);
    t.field("jumpPower", &ThirdPersonCharacter::jumpPower);
    t.field("groundCheckDistance", &ThirdPersonCharacter::groundCheckDistance);
    t.probe([](ThirdPersonCharacter& c, std::string_view key) -> std::optional<json> {
        if (key == "onGround") return json(c.onGround());
        if (key == "forward") return json(c.forwardAmount());
        if (key == "turn") return json(c.turnAmount());
        return std::nullopt;
    });
}

}  // namespace ph
