// What behaviours ask of the physics world: casts, overlaps, contacts, the physics system.
//
//   RaycastHit hit;
//   if (Physics::sphereCast(eye, 0.5f, forward, hit, sightDistance) && hit.collider->compareTag("Player")) ...
//
// Casts use every layer but 2 ("Ignore Raycast") unless a mask is given. Trigger volumes are hit
// only when the project setting physics.queriesHitTriggers is true or the call asks for them.
// A collider that contains the ray's start, or overlaps the sphere at its start, is not hit;
// the first collider along the cast decides. A sphere cast may ask for StartOverlap::Hit: then
// a collider that overlaps the start sphere ahead of the start point is hit at distance 0 (the
// nearest such one, with the start point as the point and the normal against the cast), while
// one that contains the start point, or only grazes the start sphere beside or behind it (the
// floor under a level cast), is still passed by.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/Rigidbody.h"

namespace ph {

enum class QueryTriggers { UseGlobal, Ignore, Collide };
// What a sphere cast makes of colliders its start sphere already overlaps (see above).
enum class StartOverlap { Skip, Hit };

constexpr int kIgnoreRaycastLayer = 2;
constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
constexpr LayerMask kAllLayers{~0u};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;   // the body the collider belongs to, empty for a static one
    Ref<Transform> transform;   // the body's transform, else the collider's
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // from the other collider toward this one
    float separation = 0;
};

// What a behaviour is told about a collision: the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;
};

class Physics {
public:
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           LayerMask mask = kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal,
                           StartOverlap overlaps = StartOverlap::Skip);
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                                QueryTriggers q = QueryTriggers::UseGlobal);

    static Vec3 gravity();
    static void setGravity(Vec3 g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    // Pushes moved transforms to the physics world now (it happens before every step anyway).
    static void syncTransforms();

    // While tracing is on, every ray and sphere cast is written down as it is made (the
    // client's debug view shows them); takeCastTrace hands them over and starts a new list.
    struct CastTrace {
        Vec3 origin, direction;
        float distance = 0;  // how far it looked, or to the hit
        float radius = 0;    // 0 for a ray
        bool hit = false;
        Ref<Collider> collider;
        uint64_t frame = 0;  // the world's frame count when it was made
    };
    static void setCastTracing(bool on);
    static std::vector<CastTrace> takeCastTrace();
};

struct PhysicsImpl;

// The physics system of a world: one Bullet world, stepped once per fixed step, then contacts.
class PhysicsWorld final : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void beginFrame(World& w) override;
    void fixedStep(World& w, float dt) override;
    void sceneCreated(World& w, Scene& s) override;

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask, QueryTriggers q);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                    QueryTriggers q, StartOverlap overlaps = StartOverlap::Skip);
    void overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers q, std::vector<Collider*>& out);

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    // Gravity, trigger rule and collision matrix from the project settings' "physics" section.
    void reloadSettings();
    void syncTransforms();
    // One physics step without the rest of the frame (benchmarks, tools).
    void step(float dt);

    // Test every collider one by one instead of asking the broadphase (the benchmark's baseline).
    void setBruteForceQueries(bool on);
    size_t objectCount() const;
    size_t contactPairCount() const;

    // Called by colliders and bodies.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb);
    PhysicsImpl& impl() { return *m; }

private:
    std::unique_ptr<PhysicsImpl> m;
};

}  // namespace ph
