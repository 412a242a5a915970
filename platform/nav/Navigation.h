// Navigation: the mesh built at scene creation from the colliders under NavMeshSurface and
// NavMeshModifier markers, the path agents and destination setters that steer the antagonist,
// and the nav-mesh agents that walk the ambient characters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace ph {

class PathAgent;
class DestinationSetter;
class NavMeshAgent;

// Marks the colliders of its object and of its children (down to the next marker) as
// navigation geometry: Walkable (floors), Obstacle (walls, furniture) or Ignore. Colliders
// under no marker take no part. Triggers never do.
class NavMeshModifier : public Behaviour {
public:
    NavArea area = NavArea::Obstacle;
};

// A modifier whose colliders are floors unless told otherwise.
class NavMeshSurface : public NavMeshModifier {
public:
    NavMeshSurface() { area = NavArea::Walkable; }
};

// Unordered list of live members that tolerates removal while it is being walked.
template <class T> class LiveList {
public:
    void add(T* t, int& index) {
        if (index >= 0) return;
        index = int(m_items.size());
        m_items.push_back(t);
    }
    void remove(int& index) {
        if (index < 0) return;
        m_items[size_t(index)] = nullptr;
        index = -1;
        ++m_holes;
    }
    template <class F> void forEach(F&& f) {
        ++m_depth;
        const size_t n = m_items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = m_items[i]) f(*t);
        --m_depth;
        if (m_depth == 0 && m_holes) compact();
    }
    size_t size() const { return m_items.size() - m_holes; }

private:
    void compact();
    std::vector<T*> m_items;
    size_t m_holes = 0;
    int m_depth = 0;
};

class NavigationSystem final : public System {
public:
    // World-space triangles of the (non-trigger) colliders on one object; the physics module
    // provides it. Without it no scene geometry reaches the mesh (setGeometry still works).
    // World-space triangles of the solid, enabled colliders on one object (replaceable for tools).
    using ColliderTriangles = std::function<void(GameObject&, std::vector<Vec3>&, std::vector<int>&)>;
    static ColliderTriangles& colliderTriangles();

    int order() const override { return SystemOrder::PathAgents; }
    void sceneCreated(World& w, Scene& s) override;
    void frameUpdate(World& w, float dt) override;

    // Builds (or takes from the cache) the mesh of a triangle soup; false with a logged error
    // when it gives no walkable polygon.
    bool setGeometry(const NavGeometry& geometry, const NavSettings& settings = NavSettings::fromProject());
    // Gathers the marked colliders of a scene.
    static NavGeometry gather(Scene& scene);
    void rebuild(Scene& scene);
    const NavMesh* mesh() const { return m_mesh.get(); }
    std::shared_ptr<const NavMesh> sharedMesh() const { return m_mesh; }
    // Whether the last setGeometry came from the cache.
    bool lastFromCache() const { return m_fromCache; }
    static void clearCache();

    void add(PathAgent& a);
    void remove(PathAgent& a);
    void add(DestinationSetter& d);
    void remove(DestinationSetter& d);

private:
    std::shared_ptr<const NavMesh> m_mesh;
    bool m_fromCache = false;
    LiveList<PathAgent> m_agents;
    LiveList<DestinationSetter> m_setters;
};

// Steps the nav-mesh agents after the path agents.
class NavMeshAgentSystem final : public System {
public:
    int order() const override { return SystemOrder::NavMeshAgents; }
    void frameUpdate(World& w, float dt) override;
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);

private:
    LiveList<NavMeshAgent> m_agents;
};

}  // namespace ph
