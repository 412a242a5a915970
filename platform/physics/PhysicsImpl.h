// Internal to platform/physics: the Bullet-side world that PhysicsWorld wraps. Its state and the
// shape building, placement, bodies, transform sync and the step live in PhysicsWorld.cpp;
// contact pairs and their enter/stay/exit notifications in PhysicsContacts.cpp; casts and
// overlaps in PhysicsQueries.cpp. Only the physics module's sources include this.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/World.h"
#include "platform/physics/BulletSlots.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeGeometry.h"

namespace ph {

// Trigger volumes count as touched only when the shapes really overlap; solid contacts a hair
// apart still count, as they do while a body rests on the floor.
inline constexpr float kTriggerSlop = 0.0f;
inline constexpr float kContactSlop = 0.01f;
inline constexpr float kMaxQueryDistance = 10000.0f;

struct Pair {
    Ref<Collider> a, b;
    uint64_t stamp = 0;
    bool fresh = true;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // normals toward a
};

enum class Phase { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts;
};

inline uint64_t pairKey(const Collider* a, const Collider* b) {
    uint64_t x = a->handle().index, y = b->handle().index;
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// What the pair filter and the queries need to know about a Bullet object.
struct ObjInfo {
    ColliderSlot* single = nullptr;
    BodySlot* body = nullptr;  // owning body (for singles: the body they follow, if any)
    bool bodyObject = false;   // the object is the body itself (its compound)
    bool trigger = false;
    int layer = 0;
};

inline ObjInfo infoOf(const btCollisionObject* o) {
    ObjInfo i;
    auto* tag = static_cast<ObjTag*>(o->getUserPointer());
    if (!tag) return i;
    if (tag->single) {
        i.single = tag->single;
        i.body = tag->single->body;
        i.trigger = tag->single->trigger;
        i.layer = tag->single->collider->gameObject().layer();
    } else if (tag->body) {
        i.body = tag->body;
        i.bodyObject = true;
        i.layer = tag->body->rb->gameObject().layer();
    }
    return i;
}

class PairFilter : public btOverlapFilterCallback {
public:
    PhysicsImpl* m = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Trigger pairs skip Bullet's contact generation: whether two shapes overlap is all they need,
// and a plain distance test is far cheaper than penetration depths and manifolds.
struct Dispatcher : btCollisionDispatcher {
    PhysicsImpl* m = nullptr;
    using btCollisionDispatcher::btCollisionDispatcher;
};
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

struct TriggerHit {
    ColliderSlot* a;
    ColliderSlot* b;
};

struct PhysicsImpl {
    PhysicsWorld* self = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<ColliderSlot*> colliders;
    std::vector<BodySlot*> bodies;
    std::unordered_map<uint64_t, Pair> pairs;
    uint64_t stamp = 0;
    std::vector<Event> events;
    std::vector<TriggerHit> triggerHits;

    Vec3 gravity{0, -9.81f, 0};
    bool hitTriggers = false;
    uint32_t matrix[32];
    bool bruteForce = false;

    PhysicsImpl();
    ~PhysicsImpl();

    bool layersCollide(int a, int b) const { return (matrix[a & 31] >> (b & 31)) & 1u; }

    // ---- Shapes ----------------------------------------------------------------------------------

    void buildShape(ColliderSlot& s);

    // ---- Placement: static object, body member or body follower --------------------------------------

    static BodySlot* ownerOf(const Collider& c);
    btTransform colliderPose(ColliderSlot& s, Vec3 p, Quat q) const;
    void place(ColliderSlot& s);
    void unplace(ColliderSlot& s, bool rebuild = true);
    void relativePose(const BodySlot& b, const ColliderSlot& s, Vec3& relPos, Quat& relRot) const;

    // ---- Bodies -------------------------------------------------------------------------------------

    void applyBodyFlags(BodySlot& b);
    void rebuildBody(BodySlot& b);

    // ---- Sync ----------------------------------------------------------------------------------------

    void sync();

    // ---- Contacts ------------------------------------------------------------------------------------

    static Collider* colliderOf(const btCollisionObject* o, int index);
    void collectContacts();

    // The colliders a Bullet object stands for, with their world poses.
    template <class F> static void forEachShape(const btCollisionObject* o, F&& f);

    // Spheres and capsules against boxes, spheres and capsules, in closed form: a sphere is a
    // point grown by its radius, a capsule a segment grown by its radius. Returns -1 when it
    // cannot tell (box against box, meshes).
    static int closedFormOverlap(const ColliderSlot& round, const ColliderSlot& other);
    static bool overlaps(const ColliderSlot& a, const btTransform& ta, const ColliderSlot& b, const btTransform& tb,
                         btCollisionWorld& world);
    void triggerPair(const btCollisionObject* o0, const btCollisionObject* o1);

    static bool present(const Collider* c) { return c && c->m_slot; }

    static void notifyObject(GameObject& go, Collider& self, Collider& other, const Event& e, const Collision* col);
    static void notify(Collider& self, Collider& other, const Event& e, bool flip);
    void deliver();
    void dropPairsOf(const Collider& c);

    // ---- Step ----------------------------------------------------------------------------------------

    // Fast small things (a thrown spear) must not pass through thin walls: a body that moved
    // farther in one step than its thinnest collider is swept along the way it went and stops
    // short of the first thing in it. The next step's contacts do the rest.
    Vec3 sweptPosition(const BodySlot& b, Vec3 p0, Quat q0, Vec3 p1, Quat q1);
    void step(float dt);

    // ---- Queries -------------------------------------------------------------------------------------

    struct Query {
        Vec3 origin;
        Vec3 dir;
        float length = 0;
        float radius = 0;  // 0 for rays
        LayerMask mask;
        bool triggers = false;
        bool hitStartOverlaps = false;  // StartOverlap::Hit
    };

    bool accepts(const ColliderSlot& s, const Query& q) const;
    // How a collider (one triangle of a mesh, or all of it for -1) meets the start of a cast.
    enum class StartContact {
        Clear,    // outside the start sphere: the sweep decides
        Skipped,  // contains the start point, or overlaps the start sphere and is passed by
        Met,      // overlaps the start sphere ahead of the start point: hit at distance 0 (`gap` away)
    };
    static StartContact startContact(const ColliderSlot& s, const Query& q, int triangle, float* gap = nullptr);
    ColliderSlot* slotFor(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const;
    bool cast(const Query& q, RaycastHit* out);
    void overlap(Vec3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out);

    // The nearest hit so far and the Bullet callbacks a cast walks with (PhysicsQueries.cpp).
    struct Best;
    struct RayHits;
    struct SweepHits;
    struct Candidate;
    struct Gather;
    struct AabbGather;
};

// The physics of the world being run, if it has any.
inline PhysicsWorld* currentPhysics() {
    World* w = World::currentOrNull();
    return w ? w->findSystem<PhysicsWorld>() : nullptr;
}

}  // namespace ph
