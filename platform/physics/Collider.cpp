/*
 * Turns each kind of collider into a scaled shape description and keeps the physics world informed
 * as the component changes. Distance and triangle queries call describe() afresh each time, so
 * they do not depend on the collider being in the physics world. Enabling hands the collider to
 * PhysicsWorld; after that, setters store their value and report it through shapeChanged, which
 * does nothing while there is no slot. The registrations at the end route fields through the same
 * setters and attach stricter checks to sizes and direction.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BulletSlots.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeGeometry.h"

namespace ph {

// ---- Shapes -----------------------------------------------------------------------------------

static float maxc(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// Guards the scaled value, not the stored field: a size of 2 on an object with scale 0 arrives as
// 0 and becomes 0.001. NaN and infinity are replaced too. The warned flag is shared by all fields
// of the collider, so once it is set further bad values are replaced silently.
float Collider::positive(float v, const char* field) const {
    if (std::isfinite(v) && v > 0) return v;
    if (!m_warned) {
        m_warned = true;
        Log::warning(displayName(), ": ", field, " must be a positive number, got ", v, "; using 0.001");
    }
    return 0.001f;
}

ShapeDesc Collider::primitiveDesc(ShapeDesc::Kind kind) const {
    ShapeDesc d;
    d.kind = kind;
    d.scale = absComponents(transform().lossyScale());
    // The center takes the signed scale while the size takes the absolute one: at scale -2 a
    // center of 1 moves to -2, but the extents stay positive.
    d.center = ph::scale(center(), transform().lossyScale());
    return d;
}

ShapeDesc BoxCollider::describe() const {
    ShapeDesc d = primitiveDesc(ShapeDesc::Box);
    Vec3 s = d.scale;
    // The minimum applies to the full size before halving, so a half extent is at least 0.0005.
    // Size 2 at scale 3 gives 3.
    d.halfExtents = Vec3{positive(m_size.x * s.x, "size"), positive(m_size.y * s.y, "size"),
                         positive(m_size.z * s.z, "size")} * 0.5f;
    return d;
}

ShapeDesc SphereCollider::describe() const {
    ShapeDesc d = primitiveDesc(ShapeDesc::Sphere);
    Vec3 s = d.scale;
    // The largest axis decides, so the shape stays a sphere: radius 0.5 at scale (1, 2, 3) gives
    // 1.5.
    d.radius = positive(m_radius * maxc(s), "radius");
    return d;
}

ShapeDesc CapsuleCollider::describe() const {
    ShapeDesc d = primitiveDesc(ShapeDesc::Capsule);
    Vec3 s = d.scale;
    // Clamped because the axis also indexes the scale below.
    d.axis = std::clamp(m_direction, 0, 2);
    // The radius follows the larger scale of the two axes across the capsule; the height follows
    // the scale along it.
    float across = d.axis == 0 ? std::max(s.y, s.z) : d.axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    d.radius = positive(m_radius * across, "radius");
    float h = positive(m_height * s[d.axis], "height");
    // The height includes both round ends: height 2 with radius 0.5 leaves a half segment of 0.5.
    // A height below twice the radius gives 0, which is a sphere.
    d.halfSegment = std::max(0.0f, h * 0.5f - d.radius);
    return d;
}

ShapeDesc MeshCollider::describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::MeshShape;
    // Unlike the primitives, a mesh keeps the sign of its scale, so mirroring is preserved.
    d.scale = transform().lossyScale();
    // A mesh handed over directly wins over the asset. The description only borrows the pointer,
    // so the mesh must outlive it.
    d.mesh = m_own ? m_own.get() : m_mesh.get();
    return d;
}

float Collider::distanceTo(Vec3 p) const {
    const Transform& t = transform();
    // Moves the point into the collider's unrotated frame. Scale is not undone here because the
    // description already contains it.
    return shapeDistance(describe(), t.rotation().conjugate() * (p - t.position()));
}

void Collider::appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    appendShapeTriangles(describe(), transform().position(), transform().rotation(), verts, indices);
}

// ---- Joining and leaving the world ----------------------------------------------------------------

Collider::~Collider() {
    if (m_slot) m_slot->world->removeCollider(*this);
}

void Collider::onEnable() {
    // In a world without a physics system the collider is simply not added.
    if (auto* pw = world().findSystem<PhysicsWorld>()) pw->addCollider(*this);
}

void Collider::onDisable() {
    if (m_slot) m_slot->world->removeCollider(*this);
}

void Collider::shapeChanged() {
    // Without a slot there is nothing to update; the stored values are read when describe() is
    // next called.
    if (m_slot) m_slot->world->colliderChanged(*this);
}

void Collider::setTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    if (!c.isFinite()) {
        Log::warning(displayName(), ": center must be finite; unchanged");
        return;
    }
    m_center = c;
    shapeChanged();
}

// Null both for a collider outside the physics world and for one that belongs to no body.
Rigidbody* Collider::attachedRigidbody() const { return m_slot && m_slot->body ? m_slot->body->rb : nullptr; }

void BoxCollider::setSize(Vec3 s) { setShapeValue(m_size, s, "size"); }

void SphereCollider::setRadius(float r) { setShapeValue(m_radius, r, "radius"); }

void CapsuleCollider::setRadius(float r) { setShapeValue(m_radius, r, "radius"); }

void CapsuleCollider::setHeight(float h) { setShapeValue(m_height, h, "height"); }

void CapsuleCollider::setDirection(int d) {
    if (d < 0 || d > 2) {
        Log::warning(displayName(), ": direction must be 0 (x), 1 (y) or 2 (z), got ", d, "; unchanged");
        return;
    }
    m_direction = d;
    shapeChanged();
}

void MeshCollider::setMesh(AssetRef<Mesh> m) {
    m_mesh = std::move(m);
    // describe() prefers the directly given mesh, so leaving it would hide the new asset.
    m_own.reset();
    shapeChanged();
}

void MeshCollider::setMesh(std::shared_ptr<const Mesh> m) {
    // The asset reference is kept, so passing null here makes describe() fall back to it.
    m_own = std::move(m);
    shapeChanged();
}

// ---- Registration ---------------------------------------------------------------------------------

namespace {

// Sizes must be positive: files that say otherwise fail to load with the field named.
struct PositiveFloatCodec : CodecFor<float> {
    std::string expected() const override { return "a positive number"; }
    bool check(const json& j, CheckContext& c) const override {
        // The order matters: get<double>() throws on JSON that is not a number, so fitsFloat has
        // to pass first.
        if (fitsFloat(j) && j.get<double>() > 0) return true;
        c.expected(expected(), j);
        return false;
    }
};
struct PositiveVec3Codec : CodecFor<Vec3> {
    std::string expected() const override { return "an array of 3 positive numbers"; }
    bool check(const json& j, CheckContext& c) const override {
        bool ok = j.is_array() && j.size() == 3;
        // Stops at the first bad element, and the size check before it keeps the indexing in
        // range: [1, 0, 2] fails at index 1.
        for (size_t i = 0; ok && i < 3; ++i) ok = fitsFloat(j[i]) && j[i].get<double>() > 0;
        if (!ok) c.expected(expected(), j);
        return ok;
    }
};
struct AxisCodec : CodecFor<int> {
    std::string expected() const override { return "0 (x), 1 (y) or 2 (z)"; }
    bool check(const json& j, CheckContext& c) const override {
        // A float such as 1.0 is refused. Reading as long long keeps a huge value from wrapping
        // into 0 to 2 when narrowed to int.
        if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 2) return true;
        c.expected(expected(), j);
        return false;
    }
};
// Registered fields keep pointers to these codecs, so they must live as long as the type registry
// is used.
const PositiveFloatCodec kPositiveFloat;
const PositiveVec3Codec kPositiveVec3;
const AxisCodec kAxis;

// Replaces the codec of the field added last, so it must directly follow the property it is meant
// for; another property in between would get the check instead.
template <class T> void checkedBy(TypeBuilder<T>& t, const Codec& codec) { t.info().fields.back().codec = &codec; }

}  // namespace

PH_REGISTER_TYPE(Collider, "Collider", Behaviour) {
    t.property<bool>("isTrigger", [](const Collider& c) { return c.isTrigger(); }, [](Collider& c, bool v) { c.setTrigger(v); });
    t.property<Vec3>("center", [](const Collider& c) { return c.center(); }, [](Collider& c, Vec3 v) { c.setCenter(v); });
}

PH_REGISTER_TYPE(BoxCollider, "BoxCollider", Collider) {
    t.property<Vec3>("size", [](const BoxCollider& c) { return c.size(); }, [](BoxCollider& c, Vec3 v) { c.setSize(v); });
    checkedBy(t, kPositiveVec3);
}

PH_REGISTER_TYPE(SphereCollider, "SphereCollider", Collider) {
    t.property<float>("radius", [](const SphereCollider& c) { return c.radius(); },
                      [](SphereCollider& c, float v) { c.setRadius(v); });
    checkedBy(t, kPositiveFloat);
}

PH_REGISTER_TYPE(CapsuleCollider, "CapsuleCollider", Collider) {
    t.property<float>("radius", [](const CapsuleCollider& c) { return c.radius(); },
                      [](CapsuleCollider& c, float v) { c.setRadius(v); });
    checkedBy(t, kPositiveFloat);
    t.property<float>("height", [](const CapsuleCollider& c) { return c.height(); },
                      [](CapsuleCollider& c, float v) { c.setHeight(v); });
    checkedBy(t, kPositiveFloat);
    t.property<int>("direction", [](const CapsuleCollider& c) { return c.direction(); },
                    [](CapsuleCollider& c, int v) { c.setDirection(v); });
    checkedBy(t, kAxis);
}

// Only the asset form of the mesh is exposed as a field; a shared mesh can be set from code alone.
PH_REGISTER_TYPE(MeshCollider, "MeshCollider", Collider) {
    t.property<AssetRef<Mesh>>("mesh", [](const MeshCollider& c) { return c.mesh(); },
                               [](MeshCollider& c, AssetRef<Mesh> m) { c.setMesh(std::move(m)); });
}

}  // namespace ph
