// The third-person character motor: turns a desired velocity into body movement and the
// locomotion parameters of the character's animator.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ph {

class Rigidbody;
class Animator;

class ThirdPersonCharacter : public Behaviour {
public:
    // The body slides only where the motor sends it.
    void awake() override;
    // Settings (registered under these names).
    float movingTurnSpeed = 360;      // degrees per second at full gait
    float stationaryTurnSpeed = 180;  // degrees per second standing
    float runSpeed = 4;               // metres per second at a move length of 1
    float crouchSpeedMultiplier = 0.5f;
    float jumpPower = 6;              // upward speed of a jump, metres per second
    float groundCheckDistance = 0.2f;

    // A velocity longer than 1 is cut to 1; its length selects the gait from standing (0) to
    // running (1). The character turns toward the motion and its body moves along it. A
    // kinematic body is not moved (the animator still hears the gait).
    void move(Vec3 velocity, bool crouch, bool jump);

    bool onGround() const { return m_onGround; }
    float forwardAmount() const { return m_forward; }
    float turnAmount() const { return m_turn; }

private:
    void checkGround();
    void writeAnimator();

    bool m_onGround = true;
    bool m_crouching = false;
    float m_forward = 0;
    float m_turn = 0;
};

}  // namespace ph
