#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/physics/BulletSlots.h"
#include "platform/physics/Physics.h"

namespace ph {

float shapeDistance(const ShapeDesc& d, Vec3 q);
float meshTriangleDistance(const ShapeDesc& d, int tri, Vec3 local);
bool shapeSweep(const ShapeDesc& d, Vec3 o, Vec3 dir, float R, float maxT, float& t, Vec3& n, Vec3& p);

namespace {

// Trigger volumes count as touched only when the shapes really overlap; solid contacts a hair
// apart still count, as they do while a body rests on the floor.
constexpr float kTriggerSlop = 0.0f;
constexpr float kContactSlop = 0.01f;
constexpr float kMaxQueryDistance = 10000.0f;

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

uint64_t pairKey(const Collider* a, const Collider* b) {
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

ObjInfo infoOf(const btCollisionObject* o) {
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

}  // namespace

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

    PhysicsImpl() {
        for (auto& row : matrix) row = ~0u;
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<Dispatcher>(config.get());
        dispatcher->m = this;
        dispatcher->setNearCallback(&nearCallback);
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        filter.m = this;
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders are updated when they move, not every step.
        world->setForceUpdateAllAabbs(false);
        world->setGravity(bt(gravity));
    }

    ~PhysicsImpl() {
        // Components normally leave first; whatever is left is dropped here.
        for (ColliderSlot* s : colliders) {
            if (s->object) world->removeCollisionObject(s->object.get());
            s->collider->m_slot = nullptr;
        }
        for (BodySlot* b : bodies) {
            if (b->inWorld) world->removeRigidBody(b->body.get());
            b->rb->m_slot = nullptr;
        }
        for (BodySlot* b : bodies) delete b;
        for (ColliderSlot* s : colliders) delete s;
    }

    bool layersCollide(int a, int b) const { return (matrix[a & 31] >> (b & 31)) & 1u; }

    // ---- Shapes ----------------------------------------------------------------------------------

    void buildShape(ColliderSlot& s) {
        Collider& c = *s.collider;
        s.desc = c.describe();
        s.trigger = c.isTrigger();
        s.scale = c.transform().lossyScale();
        s.triangles.reset();
        const ShapeDesc& d = s.desc;
        switch (d.kind) {
        case ShapeDesc::Box: {
            auto box = std::make_unique<btBoxShape>(bt(d.halfExtents));
            float minHalf = std::min(d.halfExtents.x, std::min(d.halfExtents.y, d.halfExtents.z));
            box->setMargin(std::min(0.04f, minHalf * 0.2f));
            s.shape = std::move(box);
            break;
        }
        case ShapeDesc::Sphere: s.shape = std::make_unique<btSphereShape>(d.radius); break;
        case ShapeDesc::Capsule:
            if (d.axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfSegment);
            else if (d.axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfSegment);
            else s.shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
            break;
        case ShapeDesc::MeshShape: {
            if (!d.mesh || d.mesh->triangleCount() == 0) {
                if (!d.mesh) Log::warning(c.displayName(), ": no mesh; the collider has no shape");
                s.shape = std::make_unique<btEmptyShape>();
                break;
            }
            s.triangles = std::make_unique<btTriangleMesh>();
            const auto& v = d.mesh->vertices;
            const auto& ix = d.mesh->indices;
            for (size_t t = 0; t + 2 < ix.size(); t += 3)
                s.triangles->addTriangle(bt(scale(v[size_t(ix[t])], d.scale)), bt(scale(v[size_t(ix[t + 1])], d.scale)),
                                         bt(scale(v[size_t(ix[t + 2])], d.scale)));
            s.shape = std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
            break;
        }
        }
    }

    // ---- Placement: static object, body member or body follower --------------------------------------

    static BodySlot* ownerOf(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->m_slot) return rb->m_slot;
        return nullptr;
    }

    btTransform colliderPose(ColliderSlot& s, Vec3 p, Quat q) const {
        Vec3 c = s.desc.kind == ShapeDesc::MeshShape ? Vec3{} : s.desc.center;
        return btTransform(bt(q), bt(p + q * c));
    }

    void place(ColliderSlot& s) {
        Collider& c = *s.collider;
        BodySlot* b = ownerOf(c);
        s.body = b;
        s.child = -1;
        s.parent = c.transform().parent();
        s.root = c.transform().root();
        if (b && !s.trigger && s.desc.kind != ShapeDesc::MeshShape) {
            b->members.push_back(&s);
            rebuildBody(*b);
            return;
        }
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(s.shape.get());
        int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        s.pos = c.transform().position();
        s.rot = c.transform().rotation();
        obj->setWorldTransform(colliderPose(s, s.pos, s.rot));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        obj->setUserPointer(&s.tag);
        world->addCollisionObject(obj.get(), 1, -1);
        // Followers move every step; static ones only when their transform does.
        obj->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        s.object = std::move(obj);
        if (b) b->followers.push_back(&s);
    }

    void unplace(ColliderSlot& s, bool rebuild = true) {
        if (s.object) {
            world->removeCollisionObject(s.object.get());
            s.object.reset();
        }
        if (BodySlot* b = s.body) {
            bool member = std::find(b->members.begin(), b->members.end(), &s) != b->members.end();
            auto& list = member ? b->members : b->followers;
            list.erase(std::remove(list.begin(), list.end(), &s), list.end());
            s.body = nullptr;
            s.child = -1;
            if (member && rebuild) rebuildBody(*b);
        }
    }

    void relativePose(const BodySlot& b, const ColliderSlot& s, Vec3& relPos, Quat& relRot) const {
        const Transform& ct = s.collider->transform();
        Quat bodyInv = b.rot.conjugate();
        Quat cr = ct.rotation();
        relRot = (bodyInv * cr).normalized();
        relPos = bodyInv * (ct.position() + cr * s.desc.center - b.pos);
    }

    // ---- Bodies -------------------------------------------------------------------------------------

    void applyBodyFlags(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool kin = rb.m_kinematic;
        float mass = kin ? 0.0f : rb.m_mass;
        btVector3 inertia(0, 0, 0);
        if (!kin) {
            if (b.members.empty()) {
                float i = 0.1f * mass;
                inertia = btVector3(i, i, i);
            } else {
                b.shape->calculateLocalInertia(mass, inertia);
            }
        }
        body.setMassProps(mass, inertia);
        int f = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kin) f |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(f);
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.m_useGravity && !kin ? bt(gravity) : btVector3(0, 0, 0));
        uint32_t c = rb.m_constraints;
        auto on = [&](RigidbodyConstraint x) { return (c & uint32_t(x)) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(on(RigidbodyConstraint::FreezePositionX), on(RigidbodyConstraint::FreezePositionY),
                                       on(RigidbodyConstraint::FreezePositionZ)));
        body.setAngularFactor(btVector3(on(RigidbodyConstraint::FreezeRotationX), on(RigidbodyConstraint::FreezeRotationY),
                                        on(RigidbodyConstraint::FreezeRotationZ)));
        body.setFriction(rb.m_friction);

        body.updateInertiaTensor();
        body.forceActivationState(DISABLE_DEACTIVATION);
    }

    void rebuildBody(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        Vec3 lin = rb.m_velocity, ang = rb.m_angularVelocity;
        if (b.body && !rb.m_kinematic) {
            lin = ph3(b.body->getLinearVelocity());
            ang = ph3(b.body->getAngularVelocity());
        }
        if (b.inWorld) {
            world->removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        const Transform& t = rb.transform();
        b.pos = t.position();
        b.rot = t.rotation();
        std::unique_ptr<btCollisionShape> shape;
        if (b.members.empty()) {
            shape = std::make_unique<btEmptyShape>();
        } else {
            auto comp = std::make_unique<btCompoundShape>(true, int(b.members.size()));
            for (size_t i = 0; i < b.members.size(); ++i) {
                ColliderSlot& s = *b.members[i];
                s.child = int(i);
                relativePose(b, s, s.relPos, s.relRot);
                comp->addChildShape(btTransform(bt(s.relRot), bt(s.relPos)), s.shape.get());
            }
            shape = std::move(comp);
        }
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), btVector3(1, 1, 1));
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b.tag);
        } else {
            b.body->setCollisionShape(shape.get());
        }
        b.shape = std::move(shape);
        applyBodyFlags(b);
        btTransform pose(bt(b.rot), bt(b.pos));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (rb.m_kinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            b.body->setLinearVelocity(bt(lin) * b.body->getLinearFactor());
            b.body->setAngularVelocity(bt(ang) * b.body->getAngularFactor());
        }
        world->addRigidBody(b.body.get(), 1, -1);
        b.inWorld = true;
    }

    // ---- Sync ----------------------------------------------------------------------------------------

    void sync() {
        std::vector<ColliderSlot*> rebind;
        for (BodySlot* b : bodies) {
            const Transform& t = b->rb->transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            bool moved = !(p == b->pos) || !(q == b->rot);
            if (moved) {
                b->pos = p;
                b->rot = q;
                btTransform pose(bt(q), bt(p));
                b->body->setWorldTransform(pose);
                if (!b->rb->m_kinematic) b->body->setInterpolationWorldTransform(pose);
            }
            bool childMoved = false;
            for (ColliderSlot* s : b->members) {
                const Transform& ct = s->collider->transform();
                if (ct.parent() != s->parent || ct.root() != s->root) {
                    rebind.push_back(s);
                    continue;
                }
                if (!(ct.lossyScale() == s->scale)) {
                    rebind.push_back(s);
                    continue;
                }
                Vec3 rp;
                Quat rq;
                relativePose(*b, *s, rp, rq);
                if (!(rp == s->relPos) || !(rq == s->relRot)) {
                    s->relPos = rp;
                    s->relRot = rq;
                    static_cast<btCompoundShape*>(b->shape.get())->updateChildTransform(s->child, btTransform(bt(rq), bt(rp)), false);
                    childMoved = true;
                }
            }
            if (childMoved) static_cast<btCompoundShape*>(b->shape.get())->recalculateLocalAabb();
            if (moved || childMoved) world->updateSingleAabb(b->body.get());
        }
        for (ColliderSlot* s : colliders) {
            if (!s->object) continue;
            const Transform& t = s->collider->transform();
            if (t.parent() != s->parent || t.root() != s->root || !(t.lossyScale() == s->scale)) {
                rebind.push_back(s);
                continue;
            }
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (p == s->pos && q == s->rot) continue;
            s->pos = p;
            s->rot = q;
            s->object->setWorldTransform(colliderPose(*s, p, q));
            world->updateSingleAabb(s->object.get());
        }
        for (ColliderSlot* s : rebind) {
            unplace(*s);
            buildShape(*s);
            place(*s);
        }
    }

    // ---- Contacts ------------------------------------------------------------------------------------

    static Collider* colliderOf(const btCollisionObject* o, int index) {
        auto* tag = static_cast<ObjTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->single) return tag->single->collider;
        if (tag->body) {
            auto& m = tag->body->members;
            if (index >= 0 && size_t(index) < m.size()) return m[size_t(index)]->collider;
            if (m.size() == 1) return m[0]->collider;
        }
        return nullptr;
    }

    void collectContacts() {
        ++stamp;
        int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(i);
            int np = mf->getNumContacts();
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = mf->getContactPoint(j);
                Collider* c0 = colliderOf(mf->getBody0(), pt.m_index0);
                Collider* c1 = colliderOf(mf->getBody1(), pt.m_index1);
                if (!c0 || !c1 || c0 == c1 || !c0->m_slot || !c1->m_slot) continue;
                bool trig = c0->m_slot->trigger || c1->m_slot->trigger;
                if (pt.getDistance() > (trig ? kTriggerSlop : kContactSlop)) continue;
                auto [it, inserted] = pairs.try_emplace(pairKey(c0, c1));
                Pair& p = it->second;
                if (inserted) {
                    bool c0First = c0->handle().index < c1->handle().index;
                    p.a = c0First ? c0 : c1;
                    p.b = c0First ? c1 : c0;
                    p.fresh = true;
                    p.trigger = trig;
                }
                if (p.stamp != stamp) {
                    p.stamp = stamp;
                    p.contacts.clear();
                }
                if (!trig) {
                    Vec3 nrm = ph3(pt.m_normalWorldOnB);  // from body 1 toward body 0
                    if (p.a.get() != c0) nrm = -nrm;
                    p.contacts.push_back({ph3(pt.getPositionWorldOnB()), nrm, pt.getDistance()});
                }
            }
        }
        for (const TriggerHit& t : triggerHits) {
            Collider* c0 = t.a->collider;
            Collider* c1 = t.b->collider;
            if (!c0->m_slot || !c1->m_slot) continue;
            auto [it, inserted] = pairs.try_emplace(pairKey(c0, c1));
            Pair& p = it->second;
            if (inserted) {
                bool c0First = c0->handle().index < c1->handle().index;
                p.a = c0First ? c0 : c1;
                p.b = c0First ? c1 : c0;
                p.fresh = true;
                p.trigger = true;
            }
            p.stamp = stamp;
            p.contacts.clear();
        }
        triggerHits.clear();
        events.clear();
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair& p = it->second;
            if (p.stamp != stamp) {
                events.push_back({Phase::Exit, p.trigger, p.a, p.b, {}});
                it = pairs.erase(it);
                continue;
            }
            events.push_back({p.fresh ? Phase::Enter : Phase::Stay, p.trigger, p.a, p.b, p.contacts});
            p.fresh = false;
            ++it;
        }
    }

    // The colliders a Bullet object stands for, with their world poses.
    template <class F> static void forEachShape(const btCollisionObject* o, F&& f) {
        auto* tag = static_cast<ObjTag*>(o->getUserPointer());
        if (!tag) return;
        if (tag->single) {
            f(tag->single, o->getWorldTransform());
        } else if (tag->body) {
            const btCollisionShape* sh = tag->body->shape.get();
            auto* comp = sh->isCompound() ? static_cast<const btCompoundShape*>(sh) : nullptr;
            for (size_t i = 0; i < tag->body->members.size(); ++i) {
                btTransform t = comp ? o->getWorldTransform() * comp->getChildTransform(int(i)) : o->getWorldTransform();
                f(tag->body->members[i], t);
            }
        }
    }

    // Spheres and capsules against boxes, spheres and capsules, in closed form: a sphere is a
    // point grown by its radius, a capsule a segment grown by its radius. Returns -1 when it
    // cannot tell (box against box, meshes).
    static int closedFormOverlap(const ColliderSlot& round, const ColliderSlot& other) {
        const ShapeDesc& d = round.desc;
        const ShapeDesc& o = other.desc;
        if (o.kind == ShapeDesc::MeshShape) return -1;
        if (d.kind != ShapeDesc::Sphere && d.kind != ShapeDesc::Capsule) return -1;
        const Transform& rt = round.collider->transform();
        const Transform& ot = other.collider->transform();
        Quat inv = ot.rotation().conjugate();
        auto toOther = [&](Vec3 local) { return inv * (rt.position() + rt.rotation() * local - ot.position()); };
        if (d.kind == ShapeDesc::Sphere) return shapeDistance(o, toOther(d.center)) <= d.radius ? 1 : 0;
        Vec3 axis;
        axis[d.axis] = d.halfSegment;
        Vec3 a = toOther(d.center - axis), b = toOther(d.center + axis);
        if (shapeDistance(o, a) <= d.radius) return 1;
        Vec3 path = b - a;
        float len = path.length();
        if (len < 1e-6f) return 0;
        float t;
        Vec3 n, pt;
        return shapeSweep(o, a, path / len, d.radius, len, t, n, pt) ? 1 : 0;
    }

    static bool overlaps(const ColliderSlot& a, const btTransform& ta, const ColliderSlot& b, const btTransform& tb,
                         btCollisionWorld& world) {
        int known = closedFormOverlap(a, b);
        if (known < 0) known = closedFormOverlap(b, a);
        if (known >= 0) return known == 1;
        const btCollisionShape* sa = a.shape.get();
        const btCollisionShape* sb = b.shape.get();
        if (sa->isConvex() && sb->isConvex()) {
            auto* ca = static_cast<const btConvexShape*>(sa);
            auto* cb = static_cast<const btConvexShape*>(sb);
            btGjkEpaSolver2::sResults r;
            if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
            return r.distance - ca->getMargin() - cb->getMargin() < 0;
        }
        // Meshes: ask Bullet for contacts between temporary objects.
        btCollisionObject oa, ob;
        oa.setCollisionShape(const_cast<btCollisionShape*>(sa));
        oa.setWorldTransform(ta);
        ob.setCollisionShape(const_cast<btCollisionShape*>(sb));
        ob.setWorldTransform(tb);
        struct Any : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() < 0) hit = true;
                return 0;
            }
        } any;
        world.contactPairTest(&oa, &ob, any);
        return any.hit;
    }

    void triggerPair(const btCollisionObject* o0, const btCollisionObject* o1) {
        forEachShape(o0, [&](ColliderSlot* a, const btTransform& ta) {
            forEachShape(o1, [&](ColliderSlot* b, const btTransform& tb) {
                if (a == b || !(a->trigger || b->trigger)) return;
                if (overlaps(*a, ta, *b, tb, *world)) triggerHits.push_back({a, b});
            });
        });
    }

    static bool present(const Collider* c) { return c && c->m_slot; }

    static void notifyObject(GameObject& go, Collider& self, Collider& other, const Event& e, const Collision* col) {
        if (!go.activeInHierarchy()) return;
        std::vector<Ref<Behaviour>> targets;
        for (auto& comp : go.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) targets.emplace_back(b);
        for (auto& ref : targets) {
            // A collider switched off by an earlier handler leaves silently.
            if (!present(&self) || !present(&other) || !go.activeInHierarchy()) return;
            Behaviour* b = ref.get();
            if (!b || b->destroyPending()) continue;
            if (e.trigger) {
                if (e.phase == Phase::Enter) b->onTriggerEnter(other);
                else if (e.phase == Phase::Stay) b->onTriggerStay(other);
                else b->onTriggerExit(other);
            } else {
                if (e.phase == Phase::Enter) b->onCollisionEnter(*col);
                else if (e.phase == Phase::Stay) b->onCollisionStay(*col);
                else b->onCollisionExit(*col);
            }
        }
    }

    static void notify(Collider& self, Collider& other, const Event& e, bool flip) {
        Collision col;
        if (!e.trigger) {
            Rigidbody* orb = other.attachedRigidbody();
            Rigidbody* srb = self.attachedRigidbody();
            col.collider = &other;
            col.rigidbody = orb;
            col.transform = orb ? &orb->transform() : &other.transform();
            col.gameObject = &col.transform->gameObject();
            col.contacts = e.contacts;
            if (flip)
                for (auto& c : col.contacts) c.normal = -c.normal;
            col.relativeVelocity = (srb ? srb->velocity() : Vec3{}) - (orb ? orb->velocity() : Vec3{});
        }
        GameObject* own = &self.gameObject();
        Rigidbody* rb = self.attachedRigidbody();
        GameObject* bodyObj = rb ? &rb->gameObject() : nullptr;
        Ref<GameObject> bodyRef(bodyObj);
        notifyObject(*own, self, other, e, &col);
        if (bodyObj && bodyObj != own && bodyRef && present(&self) && present(&other))
            notifyObject(*bodyObj, self, other, e, &col);
    }

    void deliver() {
        auto list = std::move(events);
        events.clear();
        for (const Event& e : list) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!present(a) || !present(b)) continue;
            notify(*a, *b, e, false);
            a = e.a.get();
            b = e.b.get();
            if (!present(a) || !present(b)) continue;
            notify(*b, *a, e, true);
        }
    }

    void dropPairsOf(const Collider& c) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            const Pair& p = it->second;
            if (p.a.get() == &c || p.b.get() == &c || !p.a || !p.b) it = pairs.erase(it);
            else ++it;
        }
    }

    // ---- Step ----------------------------------------------------------------------------------------

    // Fast small things (a thrown spear) must not pass through thin walls: a body that moved
    // farther in one step than its thinnest collider is swept along the way it went and stops
    // short of the first thing in it. The next step's contacts do the rest.
    Vec3 sweptPosition(const BodySlot& b, Vec3 p0, Quat q0, Vec3 p1, Quat q1) {
        Vec3 moved = p1 - p0;
        if (moved.sqrLength() < 1e-8f || b.members.empty()) return p1;
        float fraction = 1.0f;
        int layer = b.rb->gameObject().layer();
        LayerMask mask{matrix[layer & 31]};
        for (const ColliderSlot* s : b.members) {
            const ShapeDesc& d = s->desc;
            float thin = d.kind == ShapeDesc::Box ? std::min(d.halfExtents.x, std::min(d.halfExtents.y, d.halfExtents.z)) : d.radius;
            Vec3 from = p0 + q0 * s->relPos, to = p1 + q1 * s->relPos;
            Vec3 path = to - from;
            float len = path.length();
            if (len <= thin || len < 1e-6f) continue;
            Query q;
            q.origin = from;
            q.dir = path / len;
            q.length = len;
            q.radius = thin * 0.8f;
            q.mask = mask;
            q.triggers = false;
            RaycastHit hit;
            if (cast(q, &hit) && hit.rigidbody.get() != b.rb) fraction = std::min(fraction, std::max(0.0f, hit.distance - 0.01f) / len);
        }
        return fraction < 1.0f ? p0 + moved * fraction : p1;
    }

    void step(float dt) {
        sync();
        struct Pre { BodySlot* b; Vec3 p; Quat q; };
        std::vector<Pre> pre;
        pre.reserve(bodies.size());
        for (BodySlot* b : bodies) {
            Rigidbody& rb = *b->rb;
            if (rb.m_kinematic) continue;
            btRigidBody& body = *b->body;
            if (!(rb.m_force == Vec3{})) body.applyCentralForce(bt(rb.m_force));
            if (!(rb.m_torque == Vec3{})) body.applyTorque(bt(rb.m_torque));
            if (!(rb.m_torqueImpulse == Vec3{})) body.applyTorqueImpulse(bt(rb.m_torqueImpulse));
            btVector3 v = body.getLinearVelocity() + bt(rb.m_deltaV);
            btVector3 w = body.getAngularVelocity() + bt(rb.m_deltaW);
            body.setLinearVelocity(v * body.getLinearFactor());
            body.setAngularVelocity(w * body.getAngularFactor());
            rb.m_force = rb.m_deltaV = rb.m_torque = rb.m_torqueImpulse = rb.m_deltaW = {};
            pre.push_back({b, b->pos, b->rot});
        }
        world->stepSimulation(dt, 0, dt);
        for (const Pre& pr : pre) {
            BodySlot* b = pr.b;
            Rigidbody& rb = *b->rb;
            btRigidBody& body = *b->body;
            const btTransform& T = body.getWorldTransform();
            Vec3 p = ph3(T.getOrigin());
            Quat q = phq(T.getRotation());
            if (!p.isFinite() || !q.isFinite() || !ph3(body.getLinearVelocity()).isFinite()) {
                Log::warning(rb.displayName(), ": the physics step produced a non-finite pose; the body is put back");
                p = pr.p;
                q = pr.q;
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            p = sweptPosition(*b, pr.p, pr.q, p, q);
            // Freezes hold exactly, whatever the solver did.
            uint32_t c = rb.m_constraints;
            if (c & uint32_t(RigidbodyConstraint::FreezePositionX)) p.x = pr.p.x;
            if (c & uint32_t(RigidbodyConstraint::FreezePositionY)) p.y = pr.p.y;
            if (c & uint32_t(RigidbodyConstraint::FreezePositionZ)) p.z = pr.p.z;
            if ((c & uint32_t(RigidbodyConstraint::FreezeRotation)) == uint32_t(RigidbodyConstraint::FreezeRotation)) q = pr.q;
            Transform& t = rb.transform();
            t.setPositionAndRotation(p, q);
            b->pos = t.position();
            b->rot = t.rotation();
            btTransform pose(bt(b->rot), bt(b->pos));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            world->updateSingleAabb(&body);
        }
        // Followers (trigger volumes, meshes) of the bodies that moved come along now, so the
        // casts of the next step already see them where they are.
        for (const Pre& pr : pre)
            for (ColliderSlot* s : pr.b->followers) {
                const Transform& t = s->collider->transform();
                s->pos = t.position();
                s->rot = t.rotation();
                s->object->setWorldTransform(colliderPose(*s, s->pos, s->rot));
                world->updateSingleAabb(s->object.get());
            }
        collectContacts();
        deliver();
    }

    // ---- Queries -------------------------------------------------------------------------------------

    struct Query {
        Vec3 origin;
        Vec3 dir;
        float length = 0;
        float radius = 0;  // 0 for rays
        LayerMask mask;
        bool triggers = false;
    };

    bool accepts(const ColliderSlot& s, const Query& q) const {
        return q.mask.contains(s.collider->gameObject().layer()) && (!s.trigger || q.triggers);
    }

    // The start point inside a collider (or the start sphere touching it): that collider is not hit.
    static bool startsInside(const ColliderSlot& s, const Query& q, int triangle) {
        const Transform& t = s.collider->transform();
        Vec3 local = t.rotation().conjugate() * (q.origin - t.position());
        if (s.desc.kind == ShapeDesc::MeshShape) {
            if (q.radius <= 0) return false;  // rays from inside a mesh meet its back faces, which are skipped
            return meshTriangleDistance(s.desc, triangle, local) <= q.radius;
        }
        return shapeDistance(s.desc, local) <= q.radius;
    }

    struct Best {
        float fraction = 1.0f;
        ColliderSlot* slot = nullptr;
        Vec3 point, normal;
        bool hit = false;
    };

    ColliderSlot* slotFor(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const {
        auto* tag = static_cast<ObjTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->single) return tag->single;
        if (tag->body) {
            auto& m = tag->body->members;
            int i = info ? info->m_triangleIndex : -1;
            if (i >= 0 && size_t(i) < m.size()) return m[size_t(i)];
            if (m.size() == 1) return m[0];
        }
        return nullptr;
    }

    struct RayHits : btCollisionWorld::RayResultCallback {
        const PhysicsImpl* m;
        const Query* q;
        Best* best;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            ColliderSlot* s = m->slotFor(r.m_collisionObject, r.m_localShapeInfo);
            if (!s || !m->accepts(*s, *q)) return m_closestHitFraction;
            int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (startsInside(*s, *q, tri)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            best->hit = true;
            best->fraction = r.m_hitFraction;
            best->slot = s;
            best->normal = ph3(n.normalized());
            best->point = q->origin + q->dir * (q->length * r.m_hitFraction);
            return r.m_hitFraction;
        }
    };

    struct SweepHits : btCollisionWorld::ConvexResultCallback {
        const PhysicsImpl* m;
        const Query* q;
        Best* best;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            ColliderSlot* s = m->slotFor(r.m_hitCollisionObject, r.m_localShapeInfo);
            if (!s || !m->accepts(*s, *q)) return m_closestHitFraction;
            int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (startsInside(*s, *q, tri)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            best->hit = true;
            best->fraction = r.m_hitFraction;
            best->slot = s;
            best->normal = ph3(n.normalized());
            best->point = ph3(r.m_hitPointLocal);
            return r.m_hitFraction;
        }
    };

    struct Candidate {
        float t;
        btCollisionObject* obj;
    };

    // Broadphase walk along the cast: gathers the objects whose bounds (grown by the radius) the
    // cast enters, with the distance at which it enters them.
    struct Gather : btBroadphaseRayCallback {
        const PhysicsImpl* m;
        const Query* q;
        std::vector<Candidate>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            ObjInfo info = infoOf(obj);
            if (info.single) {
                if (!m->accepts(*info.single, *q)) return true;
                // Cheap and common: her own capsule and hearing sphere around the eye.
                if (info.single->desc.kind != ShapeDesc::MeshShape && startsInside(*info.single, *q, -1)) return true;
            } else if (!info.bodyObject) {
                return true;
            } else {
                bool any = false;
                for (ColliderSlot* s : info.body->members)
                    if (m->accepts(*s, *q) && !startsInside(*s, *q, -1)) any = true;
                if (!any) return true;
            }
            float t = entry(proxy->m_aabbMin, proxy->m_aabbMax);
            if (t <= q->length) out->push_back({t, obj});
            return true;
        }
        float entry(const btVector3& mn, const btVector3& mx) const {
            float t0 = 0, t1 = q->length;
            for (int i = 0; i < 3; ++i) {
                float o = q->origin[i], d = q->dir[i];
                float lo = mn[i] - q->radius, hi = mx[i] + q->radius;
                if (std::fabs(d) < 1e-12f) {
                    if (o < lo || o > hi) return std::numeric_limits<float>::infinity();
                    continue;
                }
                float inv = 1.0f / d;
                float a = (lo - o) * inv, b = (hi - o) * inv;
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
                if (t0 > t1) return std::numeric_limits<float>::infinity();
            }
            return t0;
        }
    };

    bool cast(const Query& q, RaycastHit* out) {
        Best best;
        btVector3 from = bt(q.origin), to = bt(q.origin + q.dir * q.length);
        btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        btSphereShape sphere(std::max(q.radius, 1e-4f));
        RayHits rayHits;
        rayHits.m = this;
        rayHits.q = &q;
        rayHits.best = &best;
        rayHits.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        SweepHits sweepHits;
        sweepHits.m = this;
        sweepHits.q = &q;
        sweepHits.best = &best;
        // Boxes, spheres and capsules are cast against directly; meshes go through Bullet.
        auto testSlot = [&](ColliderSlot* s) {
            if (!accepts(*s, q) || startsInside(*s, q, -1)) return;
            const Transform& tr = s->collider->transform();
            Quat inv = tr.rotation().conjugate();
            float limit = best.hit ? best.fraction * q.length : q.length;
            float t;
            Vec3 n, p;
            if (!shapeSweep(s->desc, inv * (q.origin - tr.position()), inv * q.dir, q.radius, limit, t, n, p)) return;
            if (best.hit && t >= best.fraction * q.length) return;
            Quat rot = tr.rotation();
            best.hit = true;
            best.fraction = t / q.length;
            best.slot = s;
            best.normal = rot * n;
            best.point = tr.position() + rot * p;
        };
        auto test = [&](btCollisionObject* obj) {
            auto* tag = static_cast<ObjTag*>(obj->getUserPointer());
            if (!tag) return;
            if (tag->body) {
                for (ColliderSlot* s : tag->body->members) testSlot(s);
                return;
            }
            if (tag->single->desc.kind != ShapeDesc::MeshShape) {
                testSlot(tag->single);
                return;
            }
            rayHits.m_closestHitFraction = sweepHits.m_closestHitFraction = best.hit ? best.fraction : 1.0f;
            if (q.radius > 0)
                btCollisionWorld::objectQuerySingle(&sphere, fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(),
                                                    sweepHits, 0.0f);
            else
                btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(), rayHits);
        };
        thread_local std::vector<Candidate> candidates;
        candidates.clear();
        Gather gather;
        gather.m = this;
        gather.q = &q;
        gather.out = &candidates;
        if (bruteForce) {
            // Every collider, one by one, in no particular order.
            auto& objs = world->getCollisionObjectArray();
            for (int i = 0; i < objs.size(); ++i) {
                ObjInfo info = infoOf(objs[i]);
                if (info.single && !accepts(*info.single, q)) continue;
                test(objs[i]);
            }
        } else {
            // Front to back through both trees of the broadphase; whatever starts beyond the
            // nearest hit so far is never looked at.
            thread_local std::vector<std::pair<const btDbvtNode*, float>> stack;
            for (const btDbvt& tree : broadphase->m_sets) {
                if (!tree.m_root) continue;
                stack.clear();
                float t = gather.entry(tree.m_root->volume.Mins(), tree.m_root->volume.Maxs());
                if (t <= q.length) stack.push_back({tree.m_root, t});
                while (!stack.empty()) {
                    auto [node, entry] = stack.back();
                    stack.pop_back();
                    float limit = best.hit ? best.fraction * q.length : q.length;
                    if (entry > limit) continue;
                    if (node->isleaf()) {
                        candidates.clear();
                        gather.process(static_cast<const btBroadphaseProxy*>(node->data));
                        if (!candidates.empty() && candidates[0].t <= limit) test(candidates[0].obj);
                        continue;
                    }
                    const btDbvtNode* a = node->childs[0];
                    const btDbvtNode* b = node->childs[1];
                    float ta = gather.entry(a->volume.Mins(), a->volume.Maxs());
                    float tb = gather.entry(b->volume.Mins(), b->volume.Maxs());
                    if (ta > tb) {
                        std::swap(a, b);
                        std::swap(ta, tb);
                    }
                    if (tb <= limit) stack.push_back({b, tb});
                    if (ta <= limit) stack.push_back({a, ta});
                }
            }
        }
        if (!best.hit) return false;
        if (out) {
            Collider* c = best.slot->collider;
            Rigidbody* rb = best.slot->body ? best.slot->body->rb : nullptr;
            out->point = best.point;
            out->normal = best.normal;
            out->distance = best.fraction * q.length;
            out->collider = c;
            out->rigidbody = rb;
            out->transform = rb ? &rb->transform() : &c->transform();
        }
        return true;
    }

    struct AabbGather : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    void overlap(Vec3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out) {
        std::vector<btCollisionObject*> objs;
        AabbGather g;
        g.out = &objs;
        btVector3 r(radius, radius, radius);
        broadphase->aabbTest(bt(center) - r, bt(center) + r, g);
        Query q;
        q.origin = center;
        q.radius = radius;
        q.mask = mask;
        q.triggers = triggers;
        auto consider = [&](ColliderSlot* s) {
            if (!accepts(*s, q)) return;
            const Transform& t = s->collider->transform();
            if (shapeDistance(s->desc, t.rotation().conjugate() * (center - t.position())) <= radius) out.push_back(s->collider);
        };
        for (btCollisionObject* o : objs) {
            auto* tag = static_cast<ObjTag*>(o->getUserPointer());
            if (!tag) continue;
            if (tag->single) consider(tag->single);
            else if (tag->body)
                for (ColliderSlot* s : tag->body->members) consider(s);
        }
    }
};

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    ObjInfo a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    ObjInfo b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a.single && !a.bodyObject) return false;
    if (!b.single && !b.bodyObject) return false;
    if (a.body && a.body == b.body) return false;  // a body never touches itself
    if (!m->layersCollide(a.layer, b.layer)) return false;
    // Trigger volumes report bodies (kinematic ones too); two static volumes never meet.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Solid contacts need a dynamic body on one side.
    bool dynA = a.bodyObject && !a.body->rb->isKinematic();
    bool dynB = b.bodyObject && !b.body->rb->isKinematic();
    return dynA || dynB;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!(o0->getCollisionFlags() & kTrigger) && !(o1->getCollisionFlags() & kTrigger)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    if (!o0->isActive() && !o1->isActive()) return;
    static_cast<Dispatcher&>(d).m->triggerPair(o0, o1);
}

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m(std::make_unique<PhysicsImpl>()) {
    m->self = this;
    reloadSettings();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::reloadSettings() {
    const json& s = ProjectSettings::get().section("physics");
    Vec3 g{0, -9.81f, 0};
    if (s.contains("gravity")) {
        const json& j = s["gravity"];
        bool ok = j.is_array() && j.size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = j[i].is_number() && std::isfinite(j[i].get<double>());
        if (ok) g = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        else Log::warning("settings physics.gravity: expected an array of 3 finite numbers; using (0, -9.81, 0)");
    }
    setGravity(g);
    m->hitTriggers = false;
    if (s.contains("queriesHitTriggers")) {
        if (s["queriesHitTriggers"].is_boolean()) m->hitTriggers = s["queriesHitTriggers"].get<bool>();
        else Log::warning("settings physics.queriesHitTriggers: expected a boolean; using false");
    }
    for (auto& row : m->matrix) row = ~0u;
    // "ignoreLayerCollisions": [["Player", "Water"], [0, 4], ...]
    if (s.contains("ignoreLayerCollisions")) {
        const json& list = s["ignoreLayerCollisions"];
        auto layerOf = [](const json& v) -> int {
            if (v.is_number_integer()) {
                long long i = v.get<long long>();
                return i >= 0 && i < 32 ? int(i) : -1;
            }
            if (v.is_string()) return ProjectSettings::get().layerIndex(v.get<std::string>());
            return -1;
        };
        if (!list.is_array()) {
            Log::warning("settings physics.ignoreLayerCollisions: expected an array of layer pairs");
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                const json& p = list[i];
                int a = p.is_array() && p.size() == 2 ? layerOf(p[0]) : -1;
                int b = p.is_array() && p.size() == 2 ? layerOf(p[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::warning("settings physics.ignoreLayerCollisions/", i, ": expected a pair of layer names or numbers");
                    continue;
                }
                setLayersCollide(a, b, false);
            }
        }
    }
}

void PhysicsWorld::beginFrame(World&) { m->sync(); }

void PhysicsWorld::fixedStep(World&, float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    m->step(dt);
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    m->step(dt);
}

void PhysicsWorld::sceneCreated(World&, Scene&) { reloadSettings(); }

void PhysicsWorld::syncTransforms() { m->sync(); }

Vec3 PhysicsWorld::gravity() const { return m->gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    if (!g.isFinite()) {
        Log::warning("gravity must be finite; unchanged");
        return;
    }
    m->gravity = g;
    m->world->setGravity(bt(g));
    for (BodySlot* b : m->bodies) m->applyBodyFlags(*b);
}

bool PhysicsWorld::queriesHitTriggers() const { return m->hitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool hit) { m->hitTriggers = hit; }
bool PhysicsWorld::layersCollide(int a, int b) const { return m->layersCollide(a, b); }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        m->matrix[a] |= 1u << b;
        m->matrix[b] |= 1u << a;
    } else {
        m->matrix[a] &= ~(1u << b);
        m->matrix[b] &= ~(1u << a);
    }
}

void PhysicsWorld::setBruteForceQueries(bool on) { m->bruteForce = on; }
size_t PhysicsWorld::objectCount() const { return size_t(m->world->getNumCollisionObjects()); }
size_t PhysicsWorld::contactPairCount() const { return m->pairs.size(); }

static bool validCast(Vec3 origin, Vec3 dir, float maxDistance, float radius, const char* what) {
    if (!origin.isFinite() || !dir.isFinite() || std::isnan(maxDistance) || !std::isfinite(radius)) {
        Log::warning(what, ": non-finite input; no hit");
        return false;
    }
    if (dir.sqrLength() < 1e-12f) {
        Log::warning(what, ": zero-length direction; no hit");
        return false;
    }
    if (radius < 0) {
        Log::warning(what, ": negative radius; no hit");
        return false;
    }
    return maxDistance > 0;
}

namespace {

struct CastTraceState {
    bool on = false;
    std::vector<Physics::CastTrace> casts;
};

CastTraceState& castTrace() {
    static CastTraceState t;
    return t;
}

bool traceCast(const PhysicsImpl::Query& q, bool found, const RaycastHit& hit) {
    // Only the newest frame's casts are shown: a trace nobody takes starts over each frame.
    auto& casts = castTrace().casts;
    if (castTrace().on && !casts.empty() && casts.back().frame != World::current().time().frameCount &&
        casts.size() > 2048)
        casts.clear();
    if (castTrace().on && casts.size() < 4096)
        casts.push_back({q.origin, q.dir, found ? hit.distance : q.length, q.radius, found,
                                     found ? hit.collider : Ref<Collider>(), World::current().time().frameCount});
    return found;
}

}  // namespace

void Physics::setCastTracing(bool on) {
    castTrace().on = on;
    if (!on) castTrace().casts.clear();
}

std::vector<Physics::CastTrace> Physics::takeCastTrace() { return std::exchange(castTrace().casts, {}); }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask, QueryTriggers qt) {
    if (!validCast(origin, direction, maxDistance, 0, "raycast")) return false;
    PhysicsImpl::Query q;
    q.origin = origin;
    q.dir = direction.normalized();
    q.length = std::min(maxDistance, kMaxQueryDistance);
    q.mask = mask;
    q.triggers = qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers);
    if (!castTrace().on) return m->cast(q, hit);
    RaycastHit local;
    RaycastHit* out = hit ? hit : &local;
    return traceCast(q, m->cast(q, out), *out);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                              QueryTriggers qt) {
    if (!validCast(origin, direction, maxDistance, radius, "sphereCast")) return false;
    PhysicsImpl::Query q;
    q.origin = origin;
    q.dir = direction.normalized();
    q.length = std::min(maxDistance, kMaxQueryDistance);
    q.radius = radius;
    q.mask = mask;
    q.triggers = qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers);
    if (!castTrace().on) return m->cast(q, hit);
    RaycastHit local;
    RaycastHit* out = hit ? hit : &local;
    return traceCast(q, m->cast(q, out), *out);
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers qt, std::vector<Collider*>& out) {
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0) {
        Log::warning("overlapSphere: bad centre or radius; nothing found");
        return;
    }
    m->overlap(center, radius, mask, qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers), out);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.m_slot) return;
    auto* s = new ColliderSlot;
    s->collider = &c;
    s->world = this;
    s->tag.single = s;
    c.m_slot = s;
    m->colliders.push_back(s);
    m->buildShape(*s);
    m->place(*s);
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* s = c.m_slot;
    if (!s) return;
    m->unplace(*s);
    c.m_slot = nullptr;
    m->colliders.erase(std::remove(m->colliders.begin(), m->colliders.end(), s), m->colliders.end());
    m->dropPairsOf(c);
    delete s;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    ColliderSlot* s = c.m_slot;
    if (!s) return;
    bool wasTrigger = s->trigger;
    m->unplace(*s);
    m->buildShape(*s);
    m->place(*s);
    if (wasTrigger != s->trigger) m->dropPairsOf(c);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.m_slot) return;
    auto* b = new BodySlot;
    b->rb = &rb;
    b->world = this;
    b->tag.body = b;
    rb.m_slot = b;
    m->bodies.push_back(b);
    m->rebuildBody(*b);
    // Colliders already in the world below this body join it now.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) {
        ColliderSlot* s = c->m_slot;
        if (!s || PhysicsImpl::ownerOf(*c) == s->body) continue;
        m->unplace(*s);
        m->place(*s);
    }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.m_slot;
    if (!b) return;
    if (!rb.m_kinematic) {
        rb.m_velocity = ph3(b->body->getLinearVelocity());
        rb.m_angularVelocity = ph3(b->body->getAngularVelocity());
    }
    rb.m_slot = nullptr;
    if (b->inWorld) m->world->removeRigidBody(b->body.get());
    b->inWorld = false;
    std::vector<ColliderSlot*> orphans = b->members;
    orphans.insert(orphans.end(), b->followers.begin(), b->followers.end());
    for (ColliderSlot* s : orphans) {
        if (s->object) {
            m->world->removeCollisionObject(s->object.get());
            s->object.reset();
        }
        s->body = nullptr;
        s->child = -1;
    }
    m->bodies.erase(std::remove(m->bodies.begin(), m->bodies.end(), b), m->bodies.end());
    delete b;
    // The colliders stay where they are, static or part of a body further up; those whose
    // object is going inactive leave when their own onDisable comes.
    for (ColliderSlot* s : orphans)
        if (s->collider->gameObject().activeInHierarchy()) m->place(*s);
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (BodySlot* b = rb.m_slot) m->rebuildBody(*b);
}

// ---- Physics (static face) ------------------------------------------------------------------------

static PhysicsWorld* currentPhysics() {
    World* w = World::currentOrNull();
    return w ? w->findSystem<PhysicsWorld>() : nullptr;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->raycast(origin, direction, maxDistance, &hit, mask, q);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->raycast(origin, direction, maxDistance, &hit, mask, q);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->raycast(origin, direction, maxDistance, nullptr, mask, q);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->sphereCast(origin, radius, direction, maxDistance, &hit, mask, q);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers q) {
    std::vector<Collider*> out;
    if (PhysicsWorld* pw = currentPhysics()) pw->overlapSphere(center, radius, mask, q, out);
    return out;
}

Vec3 Physics::gravity() {
    PhysicsWorld* pw = currentPhysics();
    return pw ? pw->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(Vec3 g) {
    if (PhysicsWorld* pw = currentPhysics()) pw->setGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* pw = currentPhysics()) pw->setQueriesHitTriggers(hit);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* pw = currentPhysics()) pw->syncTransforms();
}

PH_AUTO_SYSTEM(PhysicsWorld);

}  // namespace ph
