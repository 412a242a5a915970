// Rigid bodies: mass, kinematic flag, gravity, per-axis freezes, velocity and forces. The
// colliders of the object and of its descendants (down to the next Rigidbody) form its shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace ph {

struct BodySlot;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freeze bits; in files a list of names ("FreezePositionY", "FreezeRotationX", "FreezeAll", ...).
enum class RigidbodyConstraint : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr uint32_t operator|(RigidbodyConstraint a, RigidbodyConstraint b) { return uint32_t(a) | uint32_t(b); }
constexpr uint32_t operator|(uint32_t a, RigidbodyConstraint b) { return a | uint32_t(b); }

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    // Zero, negative or non-finite masses are refused with a warning.
    void setMass(float m);
    bool isKinematic() const { return m_kinematic; }
    void setKinematic(bool k);
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool g);
    uint32_t constraints() const { return m_constraints; }
    void setConstraints(uint32_t bits);
    void setConstraints(RigidbodyConstraint c) { setConstraints(uint32_t(c)); }
    // Sliding friction of the body's surfaces (0 slides freely; characters under a motor use 0).
    float friction() const { return m_friction; }
    void setFriction(float f);
    bool frozen(RigidbodyConstraint c) const { return (m_constraints & uint32_t(c)) == uint32_t(c); }

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // Force and Acceleration act over the next physics step; Impulse and VelocityChange
    // change the velocity at the next step at once. Nothing happens to a kinematic body.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Where the body is (its object's pose).
    Vec3 position() const;
    Quat rotation() const;
    // Teleports (a dynamic body keeps its velocity; a kinematic one is swept by the next step).
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    bool inPhysicsWorld() const { return m_slot != nullptr; }

    void onEnable() override;
    void onDisable() override;

    // What the next step applies (read by the physics world).
    Vec3 pendingForce() const { return m_force; }
    Vec3 pendingDeltaV() const { return m_deltaV; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    float m_mass = 1.0f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    uint32_t m_constraints = 0;
    float m_friction = 0.6f;
    Vec3 m_velocity;         // while not in the world
    Vec3 m_angularVelocity;  // while not in the world
    Vec3 m_force, m_deltaV, m_torque, m_torqueImpulse, m_deltaW;
    BodySlot* m_slot = nullptr;
};

}  // namespace ph

PH_ENUM(ph::RigidbodyConstraint, {"None", 0}, {"FreezePositionX", 2}, {"FreezePositionY", 4}, {"FreezePositionZ", 8},
        {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezePosition", 14},
        {"FreezeRotation", 112}, {"FreezeAll", 126});
PH_ENUM(ph::ForceMode, {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3});
