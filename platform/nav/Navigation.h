// Navigation: the mesh built at scene creation from the colliders under NavMeshSurface and
// NavMeshModifier markers, the path agents and destination setters that steer the antagonist,
// and the nav-mesh agents that walk the ambient characters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LiveList.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace ph {

class PathAgent;
class DestinationSetter;
class NavMeshAgent;

// Path agents, destination setters and nav-mesh agents keep their place in their system's list.
struct NavListSlot {
    template <class T> int& operator()(T& t) const { return t.m_index; }
};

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

// A box of floor that ways keep out of, with no collider: nothing bumps into it and no cast sees
// it. Where an open door's leaf rests, a way planned past the door goes round the leaf's end
// instead of into the corner between the leaf and the wall. Agents told to pass through such
// boxes (PathAgent.passThroughKeepClear) plan as if it were not there. Taken into the mesh as it
// is built, while its object is active; it moves with nothing afterwards.
class NavMeshKeepClear : public Behaviour {
public:
    Vec3 center;             // in its object's frame
    Vec3 size{1, 1, 1};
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
    LiveList<PathAgent, NavListSlot> m_agents;
    LiveList<DestinationSetter, NavListSlot> m_setters;
};

// Steps the nav-mesh agents after the path agents.
class NavMeshAgentSystem final : public System {
public:
    int order() const override { return SystemOrder::NavMeshAgents; }
    void frameUpdate(World& w, float dt) override;
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);

private:
    LiveList<NavMeshAgent, NavListSlot> m_agents;
};

}  // namespace ph
