// Queries: ray and sphere casts front to back through the broadphase, and sphere overlaps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/physics/PhysicsImpl.h"

namespace ph {

// Finds the nearest collider that a ray or a swept sphere meets, and lists the colliders within a
// radius of a point. The Physics statics hand a call to the current PhysicsWorld, which checks the
// input, packs it into a Query with a unit direction and a capped length, and passes it to
// PhysicsImpl. There cast walks the broadphase trees, while its lambdas and the two Bullet
// callbacks write into one shared Best, whose fraction of the cast length cuts off whatever lies
// further away. startContact decides for all of them what becomes of a collider the sphere already
// touches at its start. With tracing on, finished casts are also noted in one shared list until
// takeCastTrace empties it.
bool PhysicsImpl::accepts(const ColliderSlot& s, const Query& q) const {
    return q.mask.contains(s.collider->gameObject().layer()) && (!s.trigger || q.triggers);
}

// Sorts a collider by how the sphere stands to it at the start: Clear means it is swept normally,
// Skipped that this cast ignores it, Met that it counts as a hit at distance 0. With triangle -1 a
// mesh is judged as a whole, otherwise by that one triangle, so a grazed floor triangle does not
// rule out the rest of its mesh. gap is written only for Met.
PhysicsImpl::StartContact PhysicsImpl::startContact(const ColliderSlot& s, const Query& q, int triangle, float* gap) {
    const bool mesh = s.desc.kind == ShapeDesc::MeshShape;
    if (mesh && q.radius <= 0) return StartContact::Clear;  // rays from inside a mesh meet its back faces, which are skipped
    const Transform& t = s.collider->transform();
    const Quat inv = t.rotation().conjugate();
    // The point is moved into shape space, where the distance functions work; the conjugate undoes
    // a unit rotation.
    const Vec3 local = inv * (q.origin - t.position());
    auto distanceAt = [&](Vec3 p) {
        return mesh && triangle >= 0 ? meshTriangleDistance(s.desc, triangle, p) : shapeDistance(s.desc, p);
    };
    const float d = distanceAt(local);
    if (d > q.radius) return StartContact::Clear;
    // A distance of 0 means the centre is inside the shape, which is passed by even when start
    // overlaps are asked for. A ray has radius 0, so a box it starts in ends up here too.
    if (!q.hitStartOverlaps || d <= 0) return StartContact::Skipped;
    // Only what the cast moves into is met: the floor under a level cast and a wall at its back
    // merely graze the start sphere. The sphere must close on it at more than a hundredth of its
    // speed.
    const float step = 0.01f * q.radius;
    // With a radius of 0.3 the step is 0.003, and the distance must shrink by at least 0.00003. A
    // cast running level over a floor keeps its distance and is skipped.
    if (distanceAt(local + (inv * q.dir) * step) > d - 0.01f * step) return StartContact::Skipped;
    // Nor what the sphere leaves beside it: a door jamb at the shoulder of someone standing in
    // the doorway closes on a lane turned a degree toward it, yet the lane runs past it. Only
    // what still reaches into the sphere one radius further on stands in the lane's way.
    if (distanceAt(local + (inv * q.dir) * q.radius) >= q.radius) return StartContact::Skipped;
    if (gap) *gap = d;
    return StartContact::Met;
}

// The nearest hit so far, shared by all the tests of one cast. fraction runs from 0 at the origin
// to 1 at the full length and means a hit only once hit is set.
struct PhysicsImpl::Best {
    float fraction = 1.0f;
    ColliderSlot* slot = nullptr;
    Vec3 point, normal;
    bool hit = false;
    float startGap = 0;  // how far the start point is from the collider hit (the radius or more
                         // unless it was met at the start)
};

// Finds the collider behind a Bullet object. For a body of several colliders, Bullet reports the
// child of the compound shape in m_triangleIndex, so members must keep the order of those
// children: index 2 gives the third member. Without a usable index only a body with a single
// member can be resolved.
ColliderSlot* PhysicsImpl::slotFor(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const {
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

struct PhysicsImpl::RayHits : btCollisionWorld::RayResultCallback {
    const PhysicsImpl* m;
    const Query* q;
    Best* best;
    // The value returned is the fraction beyond which Bullet need not look. A refused hit returns
    // the old one, so a filtered collider never hides something behind it. An accepted hit
    // overwrites best without comparing, which relies on cast having set m_closestHitFraction from
    // best beforehand.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderSlot* s = m->slotFor(r.m_collisionObject, r.m_localShapeInfo);
        if (!s || !m->accepts(*s, *q)) return m_closestHitFraction;
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (startContact(*s, *q, tri) != StartContact::Clear) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Bullet may give the normal in the object's own space; it is then rotated into world
        // space, which is what RaycastHit carries.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best->hit = true;
        best->fraction = r.m_hitFraction;
        best->startGap = q->radius;
        best->slot = s;
        best->normal = ph3(n.normalized());
        best->point = q->origin + q->dir * (q->length * r.m_hitFraction);
        return r.m_hitFraction;
    }
};

struct PhysicsImpl::SweepHits : btCollisionWorld::ConvexResultCallback {
    const PhysicsImpl* m;
    const Query* q;
    Best* best;
    // Follows the same rules as the ray callback. Here startContact does real work, because the
    // sphere may already touch a triangle at its start, and that triangle must not stop the sweep.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderSlot* s = m->slotFor(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!s || !m->accepts(*s, *q)) return m_closestHitFraction;
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (startContact(*s, *q, tri) != StartContact::Clear) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best->hit = true;
        best->fraction = r.m_hitFraction;
        best->startGap = q->radius;
        best->slot = s;
        best->normal = ph3(n.normalized());
        // Despite its name, Bullet fills m_hitPointLocal with a world-space point for convex
        // sweeps, so it is not transformed again.
        best->point = ph3(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
};

struct PhysicsImpl::Candidate {
    float t;
    btCollisionObject* obj;
};

// Broadphase walk along the cast: gathers the objects whose bounds (grown by the radius) the
// cast enters, with the distance at which it enters them.
struct PhysicsImpl::Gather : btBroadphaseRayCallback {
    const PhysicsImpl* m;
    const Query* q;
    std::vector<Candidate>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        ObjInfo info = infoOf(obj);
        if (info.single) {
            // Layer and trigger filtering comes first because it costs less than the distance test
            // in startContact.
            if (!m->accepts(*info.single, *q)) return true;
            // Cheap and common: her own capsule and hearing sphere around the eye.
            if (info.single->desc.kind != ShapeDesc::MeshShape &&
                startContact(*info.single, *q, -1) == StartContact::Skipped)
                return true;
        } else if (!info.bodyObject) {
            // An object that belongs to neither a single collider nor a body has nothing to
            // report. Returning true just moves on to the next one.
            return true;
        } else {
            // A body stays a candidate as soon as one member could be hit; testSlot filters the
            // members again one by one.
            bool any = false;
            for (ColliderSlot* s : info.body->members)
                if (m->accepts(*s, *q) && startContact(*s, *q, -1) != StartContact::Skipped) any = true;
            if (!any) return true;
        }
        float t = entry(proxy->m_aabbMin, proxy->m_aabbMax);
        if (t <= q->length) out->push_back({t, obj});
        return true;
    }
    // Distance at which the cast's centre line enters a box grown by the radius, or infinity if it
    // misses or gets there too late. From x = 0 along +x with radius 0.5, a box from 3 to 5 grows
    // to 2.5 to 5.5 and gives 2.5; with a length of 2 it gives infinity. The sphere cannot touch
    // anything in the box before that distance, and this is what makes pruning by it valid.
    float entry(const btVector3& mn, const btVector3& mx) const {
        // Starting t0 at 0 makes an origin inside the grown box return 0 and leaves out boxes
        // wholly behind the cast.
        float t0 = 0, t1 = q->length;
        for (int i = 0; i < 3; ++i) {
            float o = q->origin[i], d = q->dir[i];
            float lo = mn[i] - q->radius, hi = mx[i] + q->radius;
            // A cast parallel to this pair of faces never crosses them: it is either outside for
            // its whole length or not limited by this axis. Handling it here also avoids dividing
            // by almost zero.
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

// Expects a unit dir and a length above 0, since distances are divided by the length to get
// fractions. Returns false and leaves out untouched when nothing is hit; out may be null.
bool PhysicsImpl::cast(const Query& q, RaycastHit* out) {
    Best best;
    btVector3 from = bt(q.origin), to = bt(q.origin + q.dir * q.length);
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btSphereShape sphere(std::max(q.radius, 1e-4f));
    RayHits rayHits;
    rayHits.m = this;
    rayHits.q = &q;
    rayHits.best = &best;
    // Rays pass through triangles seen from behind, so a ray that starts inside a mesh leaves it
    // without a hit.
    rayHits.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    SweepHits sweepHits;
    sweepHits.m = this;
    sweepHits.q = &q;
    sweepHits.best = &best;
    // A collider met at the start: at distance 0, the nearest of them first.
    auto meetAtStart = [&](ColliderSlot* s, float gap) {
        // Among colliders met at the start the smallest gap wins in whatever order they come: 0.1
        // replaces 0.2, but not the other way round. On a tie the first one stays.
        if (best.hit && best.fraction == 0 && best.startGap <= gap) return;
        best.hit = true;
        best.fraction = 0;
        best.startGap = gap;
        best.slot = s;
        // No contact is worked out for a start hit: the point is the centre of the sphere and the
        // normal faces back along the cast.
        best.point = q.origin;
        best.normal = -q.dir;
    };
    // Whether the start sphere reaches the object's bounds (a mesh is not walked triangle by
    // triangle for a cast that starts far from it).
    auto startWithinBounds = [&](const btCollisionObject* obj) {
        btVector3 mn, mx;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
        for (int i = 0; i < 3; ++i)
            if (q.origin[i] < mn[i] - q.radius || q.origin[i] > mx[i] + q.radius) return false;
        return true;
    };
    // Boxes, spheres and capsules are cast against directly; meshes go through Bullet.
    auto testSlot = [&](ColliderSlot* s) {
        if (!accepts(*s, q)) return;
        float gap = 0;
        switch (startContact(*s, q, -1, &gap)) {
            case StartContact::Skipped: return;
            case StartContact::Met: meetAtStart(s, gap); return;
            case StartContact::Clear: break;
        }
        const Transform& tr = s->collider->transform();
        Quat inv = tr.rotation().conjugate();
        // The sweep is limited to the nearest hit so far, in distance rather than as a fraction.
        float limit = best.hit ? best.fraction * q.length : q.length;
        float t;
        Vec3 n, p;
        if (!shapeSweep(s->desc, inv * (q.origin - tr.position()), inv * q.dir, q.radius, limit, t, n, p)) return;
        // Only a strictly nearer hit replaces the current one. After a start hit the fraction is
        // 0, so no swept hit from here can displace it.
        if (best.hit && t >= best.fraction * q.length) return;
        Quat rot = tr.rotation();
        best.hit = true;
        best.fraction = t / q.length;
        best.startGap = q.radius;
        best.slot = s;
        // shapeSweep answers in shape space, so the normal is only rotated, while the point is
        // rotated and then moved.
        best.normal = rot * n;
        best.point = tr.position() + rot * p;
    };
    auto test = [&](btCollisionObject* obj) {
        auto* tag = static_cast<ObjTag*>(obj->getUserPointer());
        if (!tag) return;
        if (tag->body) {
            // The members of a body are cast against separately, so that the hit names the exact
            // collider and each keeps its own layer and trigger filter.
            for (ColliderSlot* s : tag->body->members) testSlot(s);
            return;
        }
        if (tag->single->desc.kind != ShapeDesc::MeshShape) {
            testSlot(tag->single);
            return;
        }
        if (q.hitStartOverlaps && accepts(*tag->single, q) && startWithinBounds(obj)) {
            // A mesh the start sphere reaches into ahead is met there; its triangles that the
            // start sphere only grazes are passed by below, as in any cast.
            float gap = 0;
            if (startContact(*tag->single, q, -1, &gap) == StartContact::Met) {
                meetAtStart(tag->single, gap);
                return;
            }
        }
        // The callbacks serve every mesh of this cast, so their limit is set anew from best each
        // time. After a hit at 3 on a cast of length 10 it is 0.3, and triangles further away are
        // refused.
        rayHits.m_closestHitFraction = sweepHits.m_closestHitFraction = best.hit ? best.fraction : 1.0f;
        if (q.radius > 0)
            btCollisionWorld::objectQuerySingle(&sphere, fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(),
                                                sweepHits, 0.0f);
        else
            btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(), rayHits);
    };
    // Kept per thread so that its memory is reused from cast to cast; it must therefore be emptied
    // before use.
    thread_local std::vector<Candidate> candidates;
    candidates.clear();
    Gather gather;
    gather.m = this;
    gather.q = &q;
    gather.out = &candidates;
    // Goes through the same test as the tree walk, only without pruning by distance. Bodies pass
    // this loop unfiltered because testSlot checks each of their members.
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
        // Bullet keeps moving and resting objects in separate trees. best carries over from the
        // first to the second, so a near hit in one also prunes the other.
        for (const btDbvt& tree : broadphase->m_sets) {
            if (!tree.m_root) continue;
            stack.clear();
            float t = gather.entry(tree.m_root->volume.Mins(), tree.m_root->volume.Maxs());
            if (t <= q.length) stack.push_back({tree.m_root, t});
            while (!stack.empty()) {
                auto [node, entry] = stack.back();
                stack.pop_back();
                float limit = best.hit ? best.fraction * q.length : q.length;
                // The limit may have shrunk since the node was pushed: one stored with entry 6 is
                // dropped here if a hit at 4 has been found meanwhile.
                if (entry > limit) continue;
                if (node->isleaf()) {
                    candidates.clear();
                    // Reuses the filter of Gather for one leaf, which leaves at most one
                    // candidate. Its distance comes from the proxy's own bounds and is checked
                    // against the limit again.
                    gather.process(static_cast<const btBroadphaseProxy*>(node->data));
                    if (!candidates.empty() && candidates[0].t <= limit) test(candidates[0].obj);
                    continue;
                }
                const btDbvtNode* a = node->childs[0];
                const btDbvtNode* b = node->childs[1];
                float ta = gather.entry(a->volume.Mins(), a->volume.Maxs());
                float tb = gather.entry(b->volume.Mins(), b->volume.Maxs());
                // The stack gives back the last node pushed, so the farther child goes in first
                // and the nearer one is visited next. An early near hit then lets the farther
                // branch be dropped unopened.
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
        // A collider that is part of a body reports the transform of the Rigidbody, not its own;
        // hit.collider still tells which part was struck.
        out->transform = rb ? &rb->transform() : &c->transform();
    }
    return true;
}

struct PhysicsImpl::AabbGather : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Works in two stages: the broadphase gives the objects whose bounds touch the cube around the
// sphere, then the exact shape distance decides. With radius 1, a small collider at an offset of
// (0.9, 0.9, 0.9) is inside the cube but about 1.56 away, so it is dropped. Results are appended;
// out is not cleared.
void PhysicsImpl::overlap(Vec3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out) {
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
        // A surface exactly at the radius counts, and a centre inside the shape has distance 0, so
        // even radius 0 finds the colliders around a point.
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

// Decides whether a cast can run at all. The check for non-finite values has to come first,
// because comparisons with NaN are false and would let it through the later ones. An infinite
// maxDistance is allowed, as the callers cap it.
static bool validCast(Vec3 origin, Vec3 dir, float maxDistance, float radius, const char* what) {
    if (!origin.isFinite() || !dir.isFinite() || std::isnan(maxDistance) || !std::isfinite(radius)) {
        Log::warning(what, ": non-finite input; no hit");
        return false;
    }
    // The squared length is compared, so directions shorter than a millionth are refused before
    // anyone normalizes them.
    if (dir.sqrLength() < 1e-12f) {
        Log::warning(what, ": zero-length direction; no hit");
        return false;
    }
    if (radius < 0) {
        Log::warning(what, ": negative radius; no hit");
        return false;
    }
    // A distance of zero or less is a plain miss without a warning. It must not reach cast, which
    // divides by the length.
    return maxDistance > 0;
}

namespace {

struct CastTraceState {
    bool on = false;
    std::vector<Physics::CastTrace> casts;
};

// The one trace state behind all worlds, created on first use.
CastTraceState& castTrace() {
    static CastTraceState t;
    return t;
}

// Notes a finished cast and passes found through, so that callers can return the result directly.
// hit is read only when found is true; a miss is noted with the full cast length.
bool traceCast(const PhysicsImpl::Query& q, bool found, const RaycastHit& hit) {
    // Only the newest frame's casts are shown: a trace nobody takes starts over each frame.
    auto& casts = castTrace().casts;
    // The list is emptied only when its last entry is from another frame and it holds more than
    // 2048 casts. With 2000 entries, a new frame's casts are added behind the old ones.
    if (castTrace().on && !casts.empty() && casts.back().frame != World::current().time().frameCount &&
        casts.size() > 2048)
        casts.clear();
    // At 4096 entries further casts are not noted, which bounds the memory when nobody takes the
    // trace.
    if (castTrace().on && casts.size() < 4096)
        casts.push_back({q.origin, q.dir, found ? hit.distance : q.length, q.radius, found,
                                     found ? hit.collider : Ref<Collider>(), World::current().time().frameCount});
    return found;
}

}  // namespace

// Switching off also throws away casts not yet taken.
void Physics::setCastTracing(bool on) {
    castTrace().on = on;
    if (!on) castTrace().casts.clear();
}

// Hands the list to the caller and leaves an empty one behind; tracing stays on or off as it was.
std::vector<Physics::CastTrace> Physics::takeCastTrace() { return std::exchange(castTrace().casts, {}); }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask, QueryTriggers qt) {
    if (!validCast(origin, direction, maxDistance, 0, "raycast")) return false;
    PhysicsImpl::Query q;
    q.origin = origin;
    q.dir = direction.normalized();
    // Turns an infinite distance into a finite one, which the end point and the fractions in cast
    // need.
    q.length = std::min(maxDistance, kMaxQueryDistance);
    q.mask = mask;
    // Collide and Ignore settle the matter by themselves; only UseGlobal looks at the world's
    // hitTriggers.
    q.triggers = qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers);
    if (!castTrace().on) return m->cast(q, hit);
    RaycastHit local;
    // The trace needs the distance and collider even when the caller passed no hit, so a local one
    // stands in.
    RaycastHit* out = hit ? hit : &local;
    return traceCast(q, m->cast(q, out), *out);
}

// A radius of 0 is accepted and runs as a ray. overlaps chooses whether a collider that already
// reaches into the start sphere can count as a hit at distance 0 or is always passed by.
bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                              QueryTriggers qt, StartOverlap overlaps) {
    if (!validCast(origin, direction, maxDistance, radius, "sphereCast")) return false;
    PhysicsImpl::Query q;
    q.origin = origin;
    q.dir = direction.normalized();
    q.length = std::min(maxDistance, kMaxQueryDistance);
    q.radius = radius;
    q.mask = mask;
    q.triggers = qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers);
    q.hitStartOverlaps = overlaps == StartOverlap::Hit;
    if (!castTrace().on) return m->cast(q, hit);
    RaycastHit local;
    RaycastHit* out = hit ? hit : &local;
    return traceCast(q, m->cast(q, out), *out);
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers qt, std::vector<Collider*>& out) {
    // Bad input leaves out as it was, so anything the caller had already collected there remains.
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0) {
        Log::warning("overlapSphere: bad centre or radius; nothing found");
        return;
    }
    m->overlap(center, radius, mask, qt == QueryTriggers::Collide || (qt == QueryTriggers::UseGlobal && m->hitTriggers), out);
}

// ---- Physics (static face): queries ------------------------------------------------------------

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    // Without a current physics world the answer is a miss and hit is not written.
    return pw && pw->raycast(origin, direction, maxDistance, &hit, mask, q);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->raycast(origin, direction, maxDistance, &hit, mask, q);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers q) {
    PhysicsWorld* pw = currentPhysics();
    // Passes no hit, for callers that only need to know whether something is in the way.
    return pw && pw->raycast(origin, direction, maxDistance, nullptr, mask, q);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggers q, StartOverlap overlaps) {
    PhysicsWorld* pw = currentPhysics();
    return pw && pw->sphereCast(origin, radius, direction, maxDistance, &hit, mask, q, overlaps);
}

// Starts from a fresh list on each call, so no world, bad input and nothing nearby all look the
// same to the caller: an empty result.
std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers q) {
    std::vector<Collider*> out;
    if (PhysicsWorld* pw = currentPhysics()) pw->overlapSphere(center, radius, mask, q, out);
    return out;
}

}  // namespace ph
