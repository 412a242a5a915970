// The physics world: Bullet set up, colliders turned into shapes and placed (static, part of a
// body or following one), bodies, transforms synced each frame, and the step itself.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/physics/PhysicsImpl.h"

namespace ph {

// ---- PhysicsImpl: world, shapes, bodies, sync and step -------------------------------------------

PhysicsImpl::PhysicsImpl() {
    // One row per layer and one bit per other layer; all bits set means every pair collides.
    for (auto& row : matrix) row = ~0u;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    // Built in order of need: the dispatcher takes the config, and the world takes all four. The
    // world keeps only plain pointers, so these members own the parts and have to outlive it.
    dispatcher = std::make_unique<Dispatcher>(config.get());
    dispatcher->m = this;
    dispatcher->setNearCallback(&nearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter.m = this;
    // With a callback set, Bullet asks it instead of comparing group and mask bits, which is why
    // objects can all be added with the same ones.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are updated when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(bt(gravity));
}

// Everything is unhooked from the world before anything is deleted, since the world holds plain
// pointers. Clearing m_slot makes a later removeCollider or removeBody for the same component do
// nothing.
PhysicsImpl::~PhysicsImpl() {
    // Components normally leave first; whatever is left is dropped here.
    for (ColliderSlot* s : colliders) {
        if (s->object) world->removeCollisionObject(s->object.get());
        s->collider->m_slot = nullptr;
    }
    for (BodySlot* b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        b->rb->m_slot = nullptr;
    }
    // Bodies go before colliders, because a body's compound refers to shapes that the collider
    // slots own.
    for (BodySlot* b : bodies) delete b;
    for (ColliderSlot* s : colliders) delete s;
}

// Takes a fresh description of the collider and makes its Bullet shape. The slot must not be
// placed at this point: replacing the shape frees the old one, which a placed object or compound
// would still be using. The scale is kept so that sync can notice a change.
void PhysicsImpl::buildShape(ColliderSlot& s) {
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
        // Keeps the margin well below the size of thin boxes: a smallest half extent of 0.05 gives
        // 0.01, and from 0.2 upwards it stays at 0.04.
        box->setMargin(std::min(0.04f, minHalf * 0.2f));
        s.shape = std::move(box);
        break;
    }
    case ShapeDesc::Sphere: s.shape = std::make_unique<btSphereShape>(d.radius); break;
    case ShapeDesc::Capsule:
        // Bullet's capsule height is the distance between the centres of the end caps. Radius 0.5
        // and half segment 0.5 give a height of 1 and a capsule 2 long overall. An axis other than
        // 0 or 2 means Y.
        if (d.axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfSegment);
        else if (d.axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfSegment);
        else s.shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
        break;
    case ShapeDesc::MeshShape: {
        // An empty shape keeps the collider placeable, with nothing to hit. A missing mesh is
        // warned about; a mesh without triangles is not.
        if (!d.mesh || d.mesh->triangleCount() == 0) {
            if (!d.mesh) Log::warning(c.displayName(), ": no mesh; the collider has no shape");
            s.shape = std::make_unique<btEmptyShape>();
            break;
        }
        s.triangles = std::make_unique<btTriangleMesh>();
        const auto& v = d.mesh->vertices;
        const auto& ix = d.mesh->indices;
        // Leftover indices that make no full triangle are ignored, so 7 indices give two
        // triangles. The scale is built into the vertices, so a scale change needs a new shape.
        for (size_t t = 0; t + 2 < ix.size(); t += 3)
            s.triangles->addTriangle(bt(scale(v[size_t(ix[t])], d.scale)), bt(scale(v[size_t(ix[t + 1])], d.scale)),
                                     bt(scale(v[size_t(ix[t + 2])], d.scale)));
        // The shape reads its vertices from s.triangles, so the slot has to keep both together.
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
        break;
    }
    }
}

// Walks up from the collider's own object and returns the first body that is registered here. A
// Rigidbody without a slot is passed over, so the collider goes to one further up or to none.
BodySlot* PhysicsImpl::ownerOf(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->m_slot) return rb->m_slot;
    return nullptr;
}

// World pose of a collider with its own object. The centre offset turns with the rotation: a
// centre of (0, 1, 0) turned 90 degrees about Z moves the shape by (-1, 0, 0). Mesh vertices are
// relative to the transform itself, so they get no offset.
btTransform PhysicsImpl::colliderPose(ColliderSlot& s, Vec3 p, Quat q) const {
    Vec3 c = s.desc.kind == ShapeDesc::MeshShape ? Vec3{} : s.desc.center;
    return btTransform(bt(q), bt(p + q * c));
}

// Puts a built shape into the world in one of two ways. A solid collider other than a mesh joins
// its body's compound as a member. The rest get an object of their own: static without a body, or
// a follower of the body for triggers and meshes.
void PhysicsImpl::place(ColliderSlot& s) {
    Collider& c = *s.collider;
    BodySlot* b = ownerOf(c);
    s.body = b;
    s.child = -1;
    // sync compares these two with the transform to notice that the collider was moved in the
    // hierarchy and may have a new owner.
    s.parent = c.transform().parent();
    s.root = c.transform().root();
    if (b && !s.trigger && s.desc.kind != ShapeDesc::MeshShape) {
        b->members.push_back(&s);
        // This fills in the child index and the relative pose, and gives the body its new mass
        // distribution.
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
    // The world has only a plain pointer, so the slot takes ownership and has to remove the object
    // before freeing it, as unplace does.
    s.object = std::move(obj);
    if (b) b->followers.push_back(&s);
}

// Undoes place and leaves the shape alone. Removing a member shifts the ones after it, so the body
// is rebuilt to number its children anew; with rebuild false that is left to the caller.
void PhysicsImpl::unplace(ColliderSlot& s, bool rebuild) {
    if (s.object) {
        // Removed from the world first, as the reset destroys the object.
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

void PhysicsImpl::relativePose(const BodySlot& b, const ColliderSlot& s, Vec3& relPos, Quat& relRot) const {
    const Transform& ct = s.collider->transform();
    Quat bodyInv = b.rot.conjugate();
    Quat cr = ct.rotation();
    relRot = (bodyInv * cr).normalized();
    relPos = bodyInv * (ct.position() + cr * s.desc.center - b.pos);
}

// Carries the Rigidbody's settings over to Bullet. It runs on each rebuild and whenever gravity
// changes, so it must be fine to repeat.
void PhysicsImpl::applyBodyFlags(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kin = rb.m_kinematic;
    float mass = kin ? 0.0f : rb.m_mass;
    btVector3 inertia(0, 0, 0);
    if (!kin) {
        // An empty shape has no inertia to work out, so a stand-alone body gets a simple one: mass
        // 10 gives 1 about each axis. Left at zero, torques would not turn it.
        if (b.members.empty()) {
            float i = 0.1f * mass;
            inertia = btVector3(i, i, i);
        } else {
            b.shape->calculateLocalInertia(mass, inertia);
        }
    }
    body.setMassProps(mass, inertia);
    // This has to follow setMassProps, which marks a body of mass 0 as static. Both bits are
    // cleared and the kinematic one is then set only where it applies.
    int f = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kin) f |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(f);
    // Stops the world from overwriting the body's gravity when it is added, so that m_useGravity
    // can differ from body to body.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.m_useGravity && !kin ? bt(gravity) : btVector3(0, 0, 0));
    uint32_t c = rb.m_constraints;
    // A frozen axis gets factor 0 and a free one 1, so freezing only position Y gives (1, 0, 1).
    auto on = [&](RigidbodyConstraint x) { return (c & uint32_t(x)) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(on(RigidbodyConstraint::FreezePositionX), on(RigidbodyConstraint::FreezePositionY),
                                   on(RigidbodyConstraint::FreezePositionZ)));
    body.setAngularFactor(btVector3(on(RigidbodyConstraint::FreezeRotationX), on(RigidbodyConstraint::FreezeRotationY),
                                    on(RigidbodyConstraint::FreezeRotationZ)));
    body.setFriction(rb.m_friction);

    body.updateInertiaTensor();
    // Bodies never go to sleep, so changes to forces or velocity need no waking up.
    body.forceActivationState(DISABLE_DEACTIVATION);
}

// Makes the body's compound from its members and puts the body back into the world, creating it on
// the first call. Its velocity survives. It is called for any change to the members or the
// settings.
void PhysicsImpl::rebuildBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    Vec3 lin = rb.m_velocity, ang = rb.m_angularVelocity;
    // While a dynamic body exists, Bullet's velocities are the current ones. The stored ones serve
    // for the first build and for kinematic bodies.
    if (b.body && !rb.m_kinematic) {
        lin = ph3(b.body->getLinearVelocity());
        ang = ph3(b.body->getAngularVelocity());
    }
    if (b.inWorld) {
        // The body is out of the world while its shape, mass and flags change, since the world
        // goes by them when a body is added.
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
            // The child index equals the place in members; sync and slotFor both count on that.
            s.child = int(i);
            relativePose(b, s, s.relPos, s.relRot);
            comp->addChildShape(btTransform(bt(s.relRot), bt(s.relPos)), s.shape.get());
        }
        shape = std::move(comp);
    }
    if (!b.body) {
        // There is no motion state, so poses are written to and read from the body directly. The
        // mass and inertia given here are replaced by applyBodyFlags.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
    } else {
        b.body->setCollisionShape(shape.get());
    }
    // Only now is the old shape freed, when the body already points to the new one. It must also
    // come before applyBodyFlags, which takes the inertia from b.shape.
    b.shape = std::move(shape);
    applyBodyFlags(b);
    btTransform pose(bt(b.rot), bt(b.pos));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (rb.m_kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // The factors were set by applyBodyFlags just above; multiplying by them removes any speed
        // along a frozen axis.
        b.body->setLinearVelocity(bt(lin) * b.body->getLinearFactor());
        b.body->setAngularVelocity(bt(ang) * b.body->getAngularFactor());
    }
    world->addRigidBody(b.body.get(), 1, -1);
    b.inWorld = true;
}

// Brings Bullet up to date with transforms changed outside the step. Poses are compared exactly
// with the last ones seen, so what has not moved costs only the comparison. Colliders with a new
// parent, root or scale are put aside and placed anew at the end.
void PhysicsImpl::sync() {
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
            // For a kinematic body the interpolation pose stays behind: Bullet takes its velocity
            // in the step from the difference between the two poses, and so it can push things. A
            // dynamic body is simply put in its new place.
            if (!b->rb->m_kinematic) b->body->setInterpolationWorldTransform(pose);
        }
        bool childMoved = false;
        for (ColliderSlot* s : b->members) {
            const Transform& ct = s->collider->transform();
            // Another parent or root can mean another body, which updating the child's pose would
            // not put right.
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
                // The false puts off the compound's bounds, which are worked out once after the
                // loop however many children moved.
                static_cast<btCompoundShape*>(b->shape.get())->updateChildTransform(s->child, btTransform(bt(rq), bt(rp)), false);
                childMoved = true;
            }
        }
        if (childMoved) static_cast<btCompoundShape*>(b->shape.get())->recalculateLocalAabb();
        // The world does not refresh the bounds of inactive objects by itself, so the broadphase
        // is told by hand.
        if (moved || childMoved) world->updateSingleAabb(b->body.get());
    }
    for (ColliderSlot* s : colliders) {
        // Members have no object of their own and were dealt with above; static colliders and
        // followers remain. No slot can therefore be put aside twice.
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
    // Done after the loops, because unplacing and placing change the lists of members they run
    // through. The order matters: the old shape has to be out of use before buildShape replaces
    // it.
    for (ColliderSlot* s : rebind) {
        unplace(*s);
        buildShape(*s);
        place(*s);
    }
}

// Keeps a fast body from passing through things within one step. A sphere is swept along each
// member's path, and the shortest free share of the way holds for the whole body. Only the
// position is cut back; the rotation is the caller's affair.
Vec3 PhysicsImpl::sweptPosition(const BodySlot& b, Vec3 p0, Quat q0, Vec3 p1, Quat q1) {
    Vec3 moved = p1 - p0;
    // Moves shorter than 0.0001 are taken as they are.
    if (moved.sqrLength() < 1e-8f || b.members.empty()) return p1;
    float fraction = 1.0f;
    int layer = b.rb->gameObject().layer();
    // The row of the body's layer serves directly as the query mask, so only layers it collides
    // with can stop it.
    LayerMask mask{matrix[layer & 31]};
    for (const ColliderSlot* s : b.members) {
        const ShapeDesc& d = s->desc;
        float thin = d.kind == ShapeDesc::Box ? std::min(d.halfExtents.x, std::min(d.halfExtents.y, d.halfExtents.z)) : d.radius;
        Vec3 from = p0 + q0 * s->relPos, to = p1 + q1 * s->relPos;
        Vec3 path = to - from;
        float len = path.length();
        // A member that moves no further than its own smallest half extent or radius is left to
        // the solver's contacts.
        if (len <= thin || len < 1e-6f) continue;
        Query q;
        q.origin = from;
        q.dir = path / len;
        q.length = len;
        // A little smaller than the member, so that surfaces it slides along do not stop it.
        q.radius = thin * 0.8f;
        q.mask = mask;
        q.triggers = false;
        RaycastHit hit;
        // Hits on the body itself don't count. The stop is 0.01 short of the hit: a path of 2 with
        // a hit at 1.01 gives (1.01 - 0.01) / 2 = 0.5, so the body goes half way. The max keeps a
        // very near hit from moving it backwards.
        if (cast(q, &hit) && hit.rigidbody.get() != b.rb) fraction = std::min(fraction, std::max(0.0f, hit.distance - 0.01f) / len);
    }
    return fraction < 1.0f ? p0 + moved * fraction : p1;
}

// One step: take in changed transforms, apply the gathered forces, simulate, write the poses back,
// move the followers, and handle contacts last.
void PhysicsImpl::step(float dt) {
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
        // Velocity changes are added straight to the velocity, independent of mass and dt: (0, -1,
        // 0) with a change of (0, 5, 0) becomes (0, 4, 0).
        btVector3 v = body.getLinearVelocity() + bt(rb.m_deltaV);
        btVector3 w = body.getAngularVelocity() + bt(rb.m_deltaW);
        body.setLinearVelocity(v * body.getLinearFactor());
        body.setAngularVelocity(w * body.getAngularFactor());
        // Cleared so that each force or impulse acts in one step only.
        rb.m_force = rb.m_deltaV = rb.m_torque = rb.m_torqueImpulse = rb.m_deltaW = {};
        // sync has just refreshed this pose, so it is the true start for the sweep, the freezes
        // and a reset.
        pre.push_back({b, b->pos, b->rot});
    }
    // With 0 substeps Bullet makes a single step of exactly dt and carries no time over to the
    // next call.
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
        // The old rotation can be put back whole only when all three axes are frozen. With one or
        // two, the angular factor alone holds them.
        if ((c & uint32_t(RigidbodyConstraint::FreezeRotation)) == uint32_t(RigidbodyConstraint::FreezeRotation)) q = pr.q;
        Transform& t = rb.transform();
        t.setPositionAndRotation(p, q);
        // Read back from the transform, because going through a parent can round the values.
        // Storing p and q instead could make the exact comparison in sync see a move that never
        // was.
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
    // Contacts are gathered once all poses are final, so they match where things ended up.
    collectContacts();
    deliver();
}

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m(std::make_unique<PhysicsImpl>()) {
    m->self = this;
    reloadSettings();
}

PhysicsWorld::~PhysicsWorld() = default;

// Starts each setting from its default and then applies what the section holds, so a removed entry
// goes back to the default, and values set from code are lost.
void PhysicsWorld::reloadSettings() {
    const json& s = ProjectSettings::get().section("physics");
    Vec3 g{0, -9.81f, 0};
    if (s.contains("gravity")) {
        const json& j = s["gravity"];
        bool ok = j.is_array() && j.size() == 3;
        // Stops at the first element that does not fit, and the whole vector is then refused; a
        // half-read gravity is never used.
        for (size_t i = 0; ok && i < 3; ++i) ok = fitsFloat(j[i]);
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
        // Turns a layer name or number into an index. Numbers outside 0 to 31 give -1, as do
        // values of another type.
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
                // A bad pair is reported and left out, while the other pairs still apply.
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
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    m->step(dt);
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    m->step(dt);
}

// A new scene starts from the project's settings, whatever was changed while playing.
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
    // Bodies ignore the world's gravity and keep their own, so each one has to be given the new
    // value.
    for (BodySlot* b : m->bodies) m->applyBodyFlags(*b);
}

bool PhysicsWorld::queriesHitTriggers() const { return m->hitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool hit) { m->hitTriggers = hit; }
bool PhysicsWorld::layersCollide(int a, int b) const { return m->layersCollide(a, b); }

// Sets both rows so that the order of the two layers never matters: for 0 and 4, bit 4 changes in
// row 0 and bit 0 in row 4.
void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    // Keeps the index within the 32 rows; 33 becomes 1.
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

// Makes casts go through every object instead of the broadphase trees; overlaps are not affected.
void PhysicsWorld::setBruteForceQueries(bool on) { m->bruteForce = on; }
size_t PhysicsWorld::objectCount() const { return size_t(m->world->getNumCollisionObjects()); }
size_t PhysicsWorld::contactPairCount() const { return m->pairs.size(); }

void PhysicsWorld::addCollider(Collider& c) {
    // Adding twice does nothing. The slot made here belongs to the world until removeCollider or
    // the destructor deletes it.
    if (c.m_slot) return;
    auto* s = new ColliderSlot;
    s->collider = &c;
    s->world = this;
    // Bullet objects carry a pointer to this tag, which is how a query gets from a hit back to the
    // collider.
    s->tag.single = s;
    c.m_slot = s;
    m->colliders.push_back(s);
    m->buildShape(*s);
    m->place(*s);
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* s = c.m_slot;
    if (!s) return;
    // Has to come before the delete, since the world and the body still point to the slot.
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
    // Pairs recorded as a trigger mean something else for a solid collider, so they do not carry
    // over.
    if (wasTrigger != s->trigger) m->dropPairsOf(c);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.m_slot) return;
    auto* b = new BodySlot;
    b->rb = &rb;
    b->world = this;
    b->tag.body = b;
    // Set before the colliders are looked at below, as ownerOf finds only bodies that have a slot.
    rb.m_slot = b;
    m->bodies.push_back(b);
    m->rebuildBody(*b);
    // Colliders already in the world below this body join it now.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) {
        ColliderSlot* s = c->m_slot;
        // A collider with a nearer body of its own keeps it. The others leave their static object
        // or their former body and are placed under this one.
        if (!s || PhysicsImpl::ownerOf(*c) == s->body) continue;
        m->unplace(*s);
        m->place(*s);
    }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.m_slot;
    if (!b) return;
    if (!rb.m_kinematic) {
        // Kept in the component, so that a body added again goes on at the same speed.
        rb.m_velocity = ph3(b->body->getLinearVelocity());
        rb.m_angularVelocity = ph3(b->body->getAngularVelocity());
    }
    // Cleared before the colliders are placed again, so that ownerOf passes this body by.
    rb.m_slot = nullptr;
    if (b->inWorld) m->world->removeRigidBody(b->body.get());
    b->inWorld = false;
    // Copied, because the lists go with the slot.
    std::vector<ColliderSlot*> orphans = b->members;
    orphans.insert(orphans.end(), b->followers.begin(), b->followers.end());
    // Detached by hand: unplace would rebuild the very body that is being removed.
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
    // Mass, flags and constraints all feed into the rebuild, so any change takes this one route.
    if (BodySlot* b = rb.m_slot) m->rebuildBody(*b);
}

// ---- Physics (static face) ------------------------------------------------------------------------

Vec3 Physics::gravity() {
    PhysicsWorld* pw = currentPhysics();
    // Without a current world this gives the same default that reloadSettings starts from.
    return pw ? pw->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(Vec3 g) {
    // With no current world the call has no effect, and the value is not remembered for later.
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
