// The player's first-person motor: walks or runs along the stick, turns and pitches the camera
// with the look drag. Nothing moves while the body is kinematic (a pick, a capture).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ph {

class Transform;

class FirstPersonController : public Behaviour {
public:
    // The body slides only where the motor sends it.
    void awake() override;
    bool walking = true;       // false: runs
    float walkSpeed = 3;       // metres per second
    float runSpeed = 6;
    float jumpSpeed = 5;
    float lookSensitivity = 0.2f;  // degrees per pixel of look drag
    float minimumPitch = -80;      // degrees, looking up is negative
    float maximumPitch = 80;
    Ref<Transform> camera;         // pitched by the look drag; the body turns about y

    // Stick input: x right, y forward, each -1..1 (longer than 1 is cut to 1).
    void move(Vec2 input, bool jump = false);
    // Look drag in pixels: x turns the body, y pitches the camera, by `lookSensitivity` or by
    // the given degrees per pixel.
    void look(Vec2 delta) { look(delta, lookSensitivity); }
    void look(Vec2 delta, float degreesPerPixel);
    float pitch() const { return m_pitch; }
    // The speed the stick's full deflection gives now.
    float currentSpeed() const { return walking ? walkSpeed : runSpeed; }
    bool canMove() const;

    void setWalking(bool w) { walking = w; }

private:
    // "Forward" (0 standing, 0.5 walking, 1 running) and "Turn" on the body's animator, when
    // it has them.
    void writeAnimator(float forward, float turn);
    float m_pitch = 0;
};

}  // namespace ph
