// Colliders: box, sphere, capsule and static triangle mesh. A collider joins the physics world
// while it is enabled and its object is active; it becomes part of the nearest Rigidbody among
// its ancestors (one compound body), otherwise it is static.
#pragma once

#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Mesh.h"

namespace ph {

class Rigidbody;
struct ColliderSlot;

// A collider's shape with its object's scale applied, in the collider's own frame (origin at
// the object's pivot, axes along the object's rotation).
struct ShapeDesc {
    enum Kind { Box, Sphere, Capsule, MeshShape } kind = Box;
    Vec3 center;             // scaled
    Vec3 halfExtents;        // box
    float radius = 0;        // sphere, capsule
    float halfSegment = 0;   // capsule: half the distance between the two cap centres
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
    const Mesh* mesh = nullptr;
    Vec3 scale{1, 1, 1};     // mesh vertices are multiplied by it
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger);
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 c);

    // The Rigidbody this collider moves with, null for a static collider or one not in the world.
    Rigidbody* attachedRigidbody() const;
    bool inPhysicsWorld() const { return m_slot != nullptr; }

    // The shape as it is now (object scale applied, bad sizes clamped).
    virtual ShapeDesc describe() const = 0;
    // A description of the given kind with the scale and centre that every primitive shares.
    ShapeDesc primitiveDesc(ShapeDesc::Kind kind) const;
    // Distance from a world point to the shape (0 inside).
    float distanceTo(Vec3 worldPoint) const;
    // The shape as world-space triangles, appended (boxes exactly, spheres and capsules coarsely,
    // meshes as they are). Indices refer to `verts` as a whole.
    void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Called by subclasses when a shape field changes.
    void shapeChanged();
    // Sets a shape value and rebuilds the shape; a non-finite value is refused with a warning.
    template <class T> void setShapeValue(T& field, T value, const char* what) {
        bool finite;
        if constexpr (std::is_same_v<T, Vec3>) finite = value.isFinite();
        else finite = std::isfinite(value);
        if (!finite) {
            Log::warning(displayName(), ": ", what, " must be finite; unchanged");
            return;
        }
        field = value;
        shapeChanged();
    }
    // Clamps a size to something the physics world accepts, with one warning per collider.
    float positive(float v, const char* field) const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    bool m_isTrigger = false;
    Vec3 m_center;
    mutable bool m_warned = false;
    ColliderSlot* m_slot = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return m_size; }
    void setSize(Vec3 s);
    ShapeDesc describe() const override;
private:
    Vec3 m_size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void setRadius(float r);
    ShapeDesc describe() const override;
private:
    float m_radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void setRadius(float r);
    float height() const { return m_height; }
    void setHeight(float h);
    // 0 along x, 1 along y, 2 along z.
    int direction() const { return m_direction; }
    void setDirection(int d);
    ShapeDesc describe() const override;
private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

// A static triangle mesh; under a Rigidbody it follows the body but never pushes it.
class MeshCollider : public Collider {
public:
    const AssetRef<Mesh>& mesh() const { return m_mesh; }
    void setMesh(AssetRef<Mesh> m);
    // For code that builds meshes itself (tests, generated geometry); replaces the asset.
    void setMesh(std::shared_ptr<const Mesh> m);
    ShapeDesc describe() const override;
private:
    AssetRef<Mesh> m_mesh;
    std::shared_ptr<const Mesh> m_own;
};

}  // namespace ph
