/*
 * Keeps local poses in a parent/child tree and works out world poses only when they are read.
 * Setters store local values and mark the subtree dirty; world getters go through updateWorld,
 * which brings the ancestors up to date first. World setters convert into the parent's space and
 * end in the local setters. Reparenting also updates the scene's root list and, when the new
 * parent lives elsewhere, the ownership of the whole subtree.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace ph {

void Transform::markDirty() {
    // This holds because updateWorld cleans the parent before the child, so a clean transform
    // never sits below a dirty one. Clearing the flag in any other order would leave descendants
    // with old poses.
    if (m_dirty) return;  // an already dirty transform has dirty descendants
    m_dirty = true;
    for (Transform* c : m_children) c->markDirty();
}

void Transform::updateWorld() const {
    if (!m_dirty) return;
    if (m_parent) {
        m_parent->updateWorld();
        m_worldRot = (m_parent->m_worldRot * m_localRot).normalized();
        m_lossyScale = scale(m_parent->m_lossyScale, m_localScale);
        // With a parent at (10, 0, 0) and scale 2, a child at local (1, 0, 0) lands at (12, 0, 0)
        // with a lossy scale of 2.
        m_worldPos = m_parent->m_matrix.transformPoint(m_localPos);
    } else {
        m_worldRot = m_localRot;
        m_lossyScale = m_localScale;
        m_worldPos = m_localPos;
    }
    m_matrix = m_parent ? m_parent->m_matrix * Mat4::trs(m_localPos, m_localRot, m_localScale)
                        : Mat4::trs(m_localPos, m_localRot, m_localScale);
    m_dirty = false;
}

// Non-finite values never enter the hierarchy: one NaN would spread to every child and,
// through the physics sync, into the physics world. The first refusal says which object.
bool Transform::acceptPose(bool finite, const char* what) {
    if (finite) return true;
    // One flag serves position, rotation and scale: after the first warning, later refusals on
    // this transform are silent.
    if (!m_refusedPose) {
        m_refusedPose = true;
        Log::warning(gameObject().name(), ": refused a ", what, " that is not a finite number; it stays where it was");
    }
    return false;
}

void Transform::setLocalPosition(Vec3 p) {
    if (!acceptPose(p.isFinite(), "position")) return;
    m_localPos = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    if (!acceptPose(q.isFinite(), "rotation")) return;
    m_localRot = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    if (!acceptPose(s.isFinite(), "scale")) return;
    m_localScale = s;
    markDirty();
}

void Transform::setLocalPose(Vec3 p, Quat q, Vec3 s) {
    // The pose is taken whole or not at all: one bad part leaves the other two unchanged as well.
    if (!acceptPose(p.isFinite() && q.isFinite() && s.isFinite(), "pose")) return;
    m_localPos = p;
    m_localRot = q.normalized();
    m_localScale = s;
    markDirty();
}

Vec3 Transform::position() const {
    updateWorld();
    return m_worldPos;
}

Quat Transform::rotation() const {
    updateWorld();
    return m_worldRot;
}

Vec3 Transform::lossyScale() const {
    updateWorld();
    return m_lossyScale;
}

const Mat4& Transform::localToWorld() const {
    updateWorld();
    return m_matrix;
}

static Vec3 safeDivide(Vec3 a, Vec3 b) {
    // An axis scaled to almost nothing has no inverse; it gives 0 where a division would give an
    // infinity, which the setters would refuse.
    auto d = [](float x, float y) { return std::fabs(y) > 1e-12f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    updateWorld();
    // Undoes the world transform in reverse order. Under a parent at (10, 0, 0) with scale 2, the
    // point (12, 0, 0) becomes (2, 0, 0) and then (1, 0, 0).
    return safeDivide(m_worldRot.conjugate() * (p - m_worldPos), m_lossyScale);
}

void Transform::setPosition(Vec3 p) {
    // Checked before the conversion too, because safeDivide under a parent of zero scale would
    // turn a NaN into an ordinary 0.
    if (!acceptPose(p.isFinite(), "position")) return;
    setLocalPosition(m_parent ? m_parent->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    if (!acceptPose(q.isFinite(), "rotation")) return;
    // Takes the parent's rotation off from the left: a world yaw of 120 degrees under a parent
    // turned by 90 is stored as 30.
    setLocalRotation(m_parent ? m_parent->rotation().conjugate() * q.normalized() : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 point, Vec3 up) {
    Vec3 dir = point - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

void Transform::translate(Vec3 delta, Space space) {
    // In Self space the delta follows this transform's axes but is not scaled, so it is a distance
    // in world units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 euler, Space space) {
    Quat q = Quat::euler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(m_localRot * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::axisAngle(axis, degrees);
    if (space == Space::Self)
        setLocalRotation(m_localRot * q);
    else
        setRotation(q * rotation());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::child(int index) const {
    return index >= 0 && index < int(m_children.size()) ? m_children[index] : nullptr;
}

int Transform::siblingIndex() const {
    if (m_parent) {
        auto& v = m_parent->m_children;
        return int(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (Scene* s = gameObject().scene()) return s->rootIndex(this);
    return 0;
}

void Transform::setSiblingIndex(int index) {
    if (!m_parent) {
        if (Scene* s = gameObject().scene()) s->moveRoot(this, index);
        return;
    }
    auto& v = m_parent->m_children;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // Clamped after the erase, so the index counts the other siblings: moving B to 5 in A, B, C
    // gives 2 and the order A, C, B.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name decides; a later sibling of the same name is not tried if
        // the rest of the path fails.
        for (Transform* c : t->m_children)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        t = next;
    }
    // An empty path, or one of slashes alone, never leaves this transform and finds nothing.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // A transform counts as a child of itself, which is how setParent also refuses to make one its
    // own parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

std::string Transform::path() const {
    std::string p;
    for (const Transform* t = this; t; t = t->m_parent) p = "/" + t->gameObject().name() + p;
    return p;
}

void Transform::detachFromParent() {
    if (m_parent) {
        auto& v = m_parent->m_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        m_parent = nullptr;
    } else if (Scene* s = gameObject().scene()) {
        s->removeRoot(this);
    }
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // The world pose has to be read while the old parent is still attached.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // Must come before moveSubtree, since a root is removed from the list of the scene it still
    // belongs to.
    detachFromParent();
    m_parent = parent;
    GameObject& go = gameObject();
    if (parent) {
        parent->m_children.push_back(this);
        // A child lives in its parent's scene.
        if (Scene* ps = parent->gameObject().scene(); ps && go.scene() && ps != go.scene())
            Scene::moveSubtree(go, *ps);
    } else if (Scene* s = go.scene()) {
        s->addRoot(this);
    }
    if (keepWorldPose) {
        if (parent) {
            Quat pr = parent->rotation();
            // Written straight to the fields, with one markDirty at the end. World (12, 0, 0) at
            // scale 1, put under a parent at (10, 0, 0) with scale 2, becomes local (1, 0, 0) at
            // scale 0.5.
            m_localRot = (pr.conjugate() * wr).normalized();
            m_localScale = safeDivide(ws, parent->lossyScale());
            m_localPos = parent->inverseTransformPoint(wp);
        } else {
            m_localPos = wp;
            m_localRot = wr;
            m_localScale = ws;
        }
    }
    m_dirty = false;  // force the subtree to recompute
    markDirty();
    // The world is told last, when parent, scene and pose are all in place.
    go.world().objectActiveChanged(go);
}

}  // namespace ph
