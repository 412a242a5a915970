// Contacts: after each step the overlapping pairs are compared with the previous step's and
// turned into enter, stay and exit notifications; trigger pairs are tested by plain overlap.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/physics/PhysicsImpl.h"

namespace ph {

// Maps a Bullet object and a child index to a collider. For a body the index selects from its
// member list, which must keep the order of the compound's children; a body with one member needs
// no valid index. Gives null when the object has no tag or the index fits no member.
Collider* PhysicsImpl::colliderOf(const btCollisionObject* o, int index) {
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

void PhysicsImpl::collectContacts() {
    // The new stamp marks pairs seen in this step; entries still carrying an older one at the end
    // have stopped touching.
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
            // Solid contacts may be up to 0.01 apart: a gap of 0.008 counts, 0.02 does not.
            // Triggers allow no gap.
            if (pt.getDistance() > (trig ? kTriggerSlop : kContactSlop)) continue;
            // The key is the same for either order of the two colliders, so a pair keeps one entry
            // even if Bullet swaps the bodies between steps. The side with the lower handle index
            // becomes a, which fixes the direction of the stored normals.
            auto [it, inserted] = pairs.try_emplace(pairKey(c0, c1));
            Pair& p = it->second;
            if (inserted) {
                bool c0First = c0->handle().index < c1->handle().index;
                p.a = c0First ? c0 : c1;
                p.b = c0First ? c1 : c0;
                p.fresh = true;
                p.trigger = trig;
            }
            // Only the first contact point of a step clears the old list; later points, perhaps
            // from another manifold, add to it.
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
    // Turns the table into events. A pair touching in steps 5 to 7 gives Enter at 5, Stay at 6 and
    // 7, and Exit with no contacts at 8, when its entry is erased.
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

// Calls f with each collider slot and its world pose. A compound's child pose is relative to the
// body and is multiplied by the body's; a body whose shape is not a compound passes its own pose.
template <class F>
void PhysicsImpl::forEachShape(const btCollisionObject* o, F&& f) {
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

// Works in the other shape's frame, so that shape can be treated as unrotated. A sphere overlaps
// when its centre is no farther from the shape than its radius. A capsule is a sphere swept from
// one cap centre to the other. Poses come from the object transforms, not from Bullet.
int PhysicsImpl::closedFormOverlap(const ColliderSlot& round, const ColliderSlot& other) {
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
    // With no length left the capsule is just the sphere already tested, and dividing by len below
    // would give no usable direction.
    if (len < 1e-6f) return 0;
    float t;
    Vec3 n, pt;
    return shapeSweep(o, a, path / len, d.radius, len, t, n, pt) ? 1 : 0;
}

bool PhysicsImpl::overlaps(const ColliderSlot& a, const btTransform& ta, const ColliderSlot& b, const btTransform& tb,
                           btCollisionWorld& world) {
    // The closed form needs the round shape first, so a box against a sphere gets -1 here and its
    // answer from the swapped call.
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
        // The solver measures between the shapes without their margins, so both are taken off: a
        // measured gap of 0.06 with margins of 0.04 each leaves -0.02, an overlap.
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
            // Bullet also reports points that are close but still apart; only a negative distance
            // is a real overlap.
            if (cp.getDistance() < 0) hit = true;
            return 0;
        }
    } any;
    world.contactPairTest(&oa, &ob, any);
    return any.hit;
}

// Runs during collision dispatch and only records hits; collectContacts turns them into pairs
// after that. Every member of a body is tested on its own, and combinations of two solid colliders
// are passed over.
void PhysicsImpl::triggerPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    forEachShape(o0, [&](ColliderSlot* a, const btTransform& ta) {
        forEachShape(o1, [&](ColliderSlot* b, const btTransform& tb) {
            if (a == b || !(a->trigger || b->trigger)) return;
            if (overlaps(*a, ta, *b, tb, *world)) triggerHits.push_back({a, b});
        });
    });
}

void PhysicsImpl::notifyObject(GameObject& go, Collider& self, Collider& other, const Event& e, const Collision* col) {
    if (!go.activeInHierarchy()) return;
    // Handlers may add, remove or destroy components, so the targets are gathered first and each
    // reference is checked again just before its call.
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

// Tells one side about the other. Stored normals point toward a, so flip is set when self is b.
// Trigger events leave col unfilled, as their handlers get only the other collider.
void PhysicsImpl::notify(Collider& self, Collider& other, const Event& e, bool flip) {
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
        // A side without a body counts as still: self at (3, 0, 0) against other at (1, 0, 0)
        // gives (2, 0, 0).
        col.relativeVelocity = (srb ? srb->velocity() : Vec3{}) - (orb ? orb->velocity() : Vec3{});
    }
    GameObject* own = &self.gameObject();
    Rigidbody* rb = self.attachedRigidbody();
    GameObject* bodyObj = rb ? &rb->gameObject() : nullptr;
    // Handlers on the collider's own object may destroy the body's object, so this reference is
    // tested before the second call. When both are the same object it is told only once.
    Ref<GameObject> bodyRef(bodyObj);
    notifyObject(*own, self, other, e, &col);
    if (bodyObj && bodyObj != own && bodyRef && present(&self) && present(&other))
        notifyObject(*bodyObj, self, other, e, &col);
}

void PhysicsImpl::deliver() {
    // The list is moved out first, so handlers that reach back into the physics world cannot
    // disturb the loop.
    auto list = std::move(events);
    events.clear();
    for (const Event& e : list) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!present(a) || !present(b)) continue;
        notify(*a, *b, e, false);
        // The first side's handlers may have destroyed or disabled either collider, so both are
        // fetched and checked again before the second side is told.
        a = e.a.get();
        b = e.b.get();
        if (!present(a) || !present(b)) continue;
        notify(*b, *a, e, true);
    }
}

// Erases the pairs without queuing an Exit, so a collider dropped this way leaves silently; if it
// touches the same partner later, that starts with a new Enter. Entries with a dead reference on
// either side go too.
void PhysicsImpl::dropPairsOf(const Collider& c) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        const Pair& p = it->second;
        if (p.a.get() == &c || p.b.get() == &c || !p.a || !p.b) it = pairs.erase(it);
        else ++it;
    }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    ObjInfo a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    ObjInfo b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a.single && !a.bodyObject) return false;
    if (!b.single && !b.bodyObject) return false;
    // Colliders that merely follow a body carry it here as well, so they are kept from meeting it
    // or its other followers.
    if (a.body && a.body == b.body) return false;  // a body never touches itself
    if (!m->layersCollide(a.layer, b.layer)) return false;
    // Trigger volumes report bodies (kinematic ones too); two static volumes never meet.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Solid contacts need a dynamic body on one side.
    bool dynA = a.bodyObject && !a.body->rb->isKinematic();
    bool dynB = b.bodyObject && !b.body->rb->isKinematic();
    // A collider that follows a body as a separate object has bodyObject false, so it never counts
    // as dynamic here: it meets another dynamic body, but not static ones.
    return dynA || dynB;
}

// Pairs of solid objects take Bullet's usual path to manifolds. If either object has no contact
// response, the pair gets the plain overlap test and no manifold.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!(o0->getCollisionFlags() & kTrigger) && !(o1->getCollisionFlags() & kTrigger)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    if (!o0->isActive() && !o1->isActive()) return;
    // The cast is valid only for this module's Dispatcher, so the callback must not be installed
    // on a plain btCollisionDispatcher, and m must be set before the first step.
    static_cast<Dispatcher&>(d).m->triggerPair(o0, o1);
}

}  // namespace ph
