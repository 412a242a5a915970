// Internal to platform/physics: how colliders and bodies live inside Bullet. Only the physics
// module's sources include this (the game never sees Bullet).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/Physics.h"

namespace ph {

struct BodySlot;
struct ColliderSlot;

// What every btCollisionObject's user pointer points at.
struct ObjTag {
    ColliderSlot* single = nullptr;  // a collider that is an object of its own
    BodySlot* body = nullptr;        // a body (its compound children are its members)
};

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ph3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat phq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct ColliderSlot {
    Collider* collider = nullptr;
    PhysicsWorld* world = nullptr;
    ObjTag tag;
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionObject> object;  // when it is an object of its own
    BodySlot* body = nullptr;                   // the body it belongs to (member or follower)
    int child = -1;                             // index in the body's compound, -1 otherwise
    bool trigger = false;
    // Pose last given to Bullet (world pose of the collider's transform) and scale.
    Vec3 pos;
    Quat rot;
    Vec3 scale;
    // Pose relative to the body (members).
    Vec3 relPos;
    Quat relRot;
    Transform* parent = nullptr;
    Transform* root = nullptr;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    PhysicsWorld* world = nullptr;
    ObjTag tag;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;  // compound, or an empty shape without colliders
    std::vector<ColliderSlot*> members;
    std::vector<ColliderSlot*> followers;
    Vec3 pos;
    Quat rot;
    bool inWorld = false;
};

}  // namespace ph
