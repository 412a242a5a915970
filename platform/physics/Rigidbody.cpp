/*
 * Keeps a body's mass, freezes, friction, motion and queued pushes, and passes changes to the
 * physics world once the body has a slot there. Setters check the value, store it, then either
 * report the change through bodyChanged or write straight into the Bullet body. While a dynamic
 * body is live its velocities are read from Bullet; otherwise the stored copies answer. Forces are
 * only summed here, for the next step to apply.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BulletSlots.h"
#include "platform/physics/Physics.h"

namespace ph {

// The world refers to this object by reference, so it has to be removed before the memory goes. A
// body that is not in a world has a null slot.
Rigidbody::~Rigidbody() {
    if (m_slot) m_slot->world->removeBody(*this);
}

void Rigidbody::onEnable() {
    // Without a PhysicsWorld the body stays out, and its setters then only store values.
    if (auto* pw = world().findSystem<PhysicsWorld>()) pw->addBody(*this);
}

void Rigidbody::onDisable() {
    if (m_slot) m_slot->world->removeBody(*this);
}

void Rigidbody::setMass(float m) {
    // NaN compares false with everything, so m <= 0 alone would let it through. Keeping the mass
    // above zero also protects the division in addForce.
    if (!std::isfinite(m) || m <= 0) {
        Log::warning(displayName(), ": mass must be a positive number, got ", m, "; unchanged");
        return;
    }
    if (m == m_mass) return;
    m_mass = m;
    if (m_slot) m_slot->world->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool k) {
    if (k == m_kinematic) return;
    m_kinematic = k;
    // Pushes queued while dynamic are dropped, or they would still be pending when the body turns
    // dynamic again. The add methods ignore kinematic bodies, so nothing new gathers meanwhile.
    if (k) m_force = m_deltaV = m_torque = m_torqueImpulse = m_deltaW = {};
    if (m_slot) m_slot->world->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool g) {
    if (g == m_useGravity) return;
    m_useGravity = g;
    if (m_slot) m_slot->world->bodyChanged(*this);
}

void Rigidbody::setFriction(float f) {
    if (!std::isfinite(f) || f < 0) {
        Log::warning(displayName(), ": friction must be a number >= 0, got ", f, "; unchanged");
        return;
    }
    m_friction = f;
    // Friction goes directly into Bullet without bodyChanged. A slot may have no body, hence both
    // tests.
    if (m_slot && m_slot->body) m_slot->body->setFriction(f);
}

void Rigidbody::setConstraints(uint32_t bits) {
    // Only bits 2 to 64 survive: 131 (128 + 2 + 1) becomes 2. Masking before the comparison keeps
    // stray bits from counting as a change.
    bits &= uint32_t(RigidbodyConstraint::FreezeAll);
    if (bits == m_constraints) return;
    m_constraints = bits;
    if (m_slot) m_slot->world->bodyChanged(*this);
}

// A kinematic body reports zero, though m_velocity keeps its last stored value.
Vec3 Rigidbody::velocity() const {
    if (m_slot && m_slot->body && !m_kinematic) return ph3(m_slot->body->getLinearVelocity());
    return m_kinematic ? Vec3{} : m_velocity;
}

static Vec3 freezeLinear(Vec3 v, uint32_t c) {
    if (c & uint32_t(RigidbodyConstraint::FreezePositionX)) v.x = 0;
    if (c & uint32_t(RigidbodyConstraint::FreezePositionY)) v.y = 0;
    if (c & uint32_t(RigidbodyConstraint::FreezePositionZ)) v.z = 0;
    return v;
}

static Vec3 freezeAngular(Vec3 v, uint32_t c) {
    if (c & uint32_t(RigidbodyConstraint::FreezeRotationX)) v.x = 0;
    if (c & uint32_t(RigidbodyConstraint::FreezeRotationY)) v.y = 0;
    if (c & uint32_t(RigidbodyConstraint::FreezeRotationZ)) v.z = 0;
    return v;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!v.isFinite()) {
        Log::warning(displayName(), ": velocity must be finite; unchanged");
        return;
    }
    // Frozen axes are cleared before storing, so the stored and the live velocity get the same
    // value.
    v = freezeLinear(v, m_constraints);
    m_velocity = v;
    if (m_slot && m_slot->body && !m_kinematic) m_slot->body->setLinearVelocity(bt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (m_slot && m_slot->body && !m_kinematic) return ph3(m_slot->body->getAngularVelocity());
    return m_kinematic ? Vec3{} : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!w.isFinite()) {
        Log::warning(displayName(), ": angular velocity must be finite; unchanged");
        return;
    }
    w = freezeAngular(w, m_constraints);
    m_angularVelocity = w;
    if (m_slot && m_slot->body && !m_kinematic) m_slot->body->setAngularVelocity(bt(w));
}

// Sums pushes by what they change: m_force for the step, m_deltaV for velocity. With mass 2, a
// value of 10 adds 10 to m_force as Force, 20 as Acceleration, and to m_deltaV 5 as Impulse or 10
// as VelocityChange. The mass at the time of the call counts, so a later setMass does not rescale
// what is queued.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!f.isFinite()) {
        Log::warning(displayName(), ": force must be finite; ignored");
        return;
    }
    if (m_kinematic) return;
    switch (mode) {
    case ForceMode::Force: m_force += f; break;
    case ForceMode::Acceleration: m_force += f * m_mass; break;
    case ForceMode::Impulse: m_deltaV += f / m_mass; break;
    case ForceMode::VelocityChange: m_deltaV += f; break;
    }
}

// Unlike addForce, an impulse gets its own sum, because turning it into angular velocity takes the
// inertia, which is not at hand here.
void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!t.isFinite()) {
        Log::warning(displayName(), ": torque must be finite; ignored");
        return;
    }
    if (m_kinematic) return;
    switch (mode) {
    case ForceMode::Force: m_torque += t; break;
    case ForceMode::Acceleration: m_deltaW += t * 0.02f; break;
    case ForceMode::Impulse: m_torqueImpulse += t; break;
    case ForceMode::VelocityChange: m_deltaW += t; break;
    }
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::movePosition(Vec3 p) { transform().setPosition(p); }
void Rigidbody::moveRotation(Quat q) { transform().setRotation(q); }

namespace {
struct PositiveMass : CodecFor<float> {
    std::string expected() const override { return "a positive number"; }
    bool check(const json& j, CheckContext& c) const override {
        // Refuses a bad mass while the data is checked, before setMass would warn and keep the old
        // one.
        if (fitsFloat(j) && j.get<double>() > 0) return true;
        c.expected(expected(), j);
        return false;
    }
};
const PositiveMass kPositiveMass;

std::vector<RigidbodyConstraint> constraintList(uint32_t bits) {
    std::vector<RigidbodyConstraint> out;
    // Visits single bits only, so combined values are split: 14 yields the X, Y and Z position
    // freezes, and 0 an empty list.
    for (uint32_t b = 2; b <= 64; b <<= 1)
        if (bits & b) out.push_back(RigidbodyConstraint(b));
    return out;
}
}  // namespace

PH_REGISTER_TYPE(Rigidbody, "Rigidbody", Behaviour) {
    t.property<float>("mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.setMass(v); });
    // Must directly follow the mass property, since back() is whichever field was registered last.
    t.info().fields.back().codec = &kPositiveMass;
    t.property<bool>("isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
                     [](Rigidbody& r, bool v) { r.setKinematic(v); });
    t.property<bool>("useGravity", [](const Rigidbody& r) { return r.useGravity(); },
                     [](Rigidbody& r, bool v) { r.setUseGravity(v); });
    t.property<std::vector<RigidbodyConstraint>>(
        "constraints", [](const Rigidbody& r) { return constraintList(r.constraints()); },
        [](Rigidbody& r, std::vector<RigidbodyConstraint> v) {
            // Names are merged with OR, so duplicates and combined names such as FreezeAll mix
            // freely; an empty list lifts all freezes.
            uint32_t bits = 0;
            for (auto c : v) bits |= uint32_t(c);
            r.setConstraints(bits);
        });
    t.property<Vec3>("velocity", [](const Rigidbody& r) { return r.velocity(); },
                     [](Rigidbody& r, Vec3 v) { r.setVelocity(v); });
    t.property<float>("friction", [](const Rigidbody& r) { return r.friction(); },
                      [](Rigidbody& r, float v) { r.setFriction(v); });
    t.op("setKinematic", &Rigidbody::setKinematic);
    t.op("setUseGravity", &Rigidbody::setUseGravity);
}

}  // namespace ph
