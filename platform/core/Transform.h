// Position, rotation and scale in a parent/child hierarchy.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ph {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vec3 localPosition() const { return m_localPos; }
    Quat localRotation() const { return m_localRot; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return m_localRot.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    void setLocalPose(Vec3 p, Quat q, Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    const Mat4& localToWorld() const;
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().conjugate() * d; }

    void lookAt(Vec3 point, Vec3 up = Vec3::up());
    void lookAt(const Transform& target, Vec3 up = Vec3::up()) { lookAt(target.position(), up); }
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);

    // Hierarchy. setParent keeps the world pose by default; null makes a root.
    Transform* parent() const { return m_parent; }
    Transform* root() const;
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const { return int(m_children.size()); }
    // Null when out of range.
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A direct child by name, or a path "a/b/c" below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    // Dotted path from the root, "/Root/Child", for messages and probes.
    std::string path() const;

private:
    friend class GameObject;
    friend class World;
    friend class Scene;
    void markDirty();
    void updateWorld() const;
    void detachFromParent();
    bool acceptPose(bool finite, const char* what);

    Vec3 m_localPos;
    Quat m_localRot;
    Vec3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    int m_rootSlot = -1;  // place in the scene's root list while this is a root

    mutable bool m_dirty = true;
    bool m_refusedPose = false;  // a non-finite pose was refused and said so
    mutable Vec3 m_worldPos;
    mutable Quat m_worldRot;
    mutable Vec3 m_lossyScale{1, 1, 1};
    mutable Mat4 m_matrix;
};

}  // namespace ph
