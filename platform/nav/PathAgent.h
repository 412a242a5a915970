// The path-following agent: it plans over the navigation mesh and reports the velocity that
// would follow the path; the character motor moves the body. DestinationSetter feeds it a
// target's position every frame.
#pragma once

#include <string>

#include "platform/nav/NavMesh.h"
#include "platform/nav/PathPlanner.h"
#include "platform/core/World.h"

namespace ph {

class PathAgent : public Behaviour {
public:
    float maxSpeed = 1.0f;
    Vec3 destination;
    // Within this distance of the end the agent slows down, and within endReachedDistance
    // it stops.
    float slowdownDistance = 0.6f;
    float endReachedDistance = 0.2f;
    // Seconds between re-plans while the destination keeps moving.
    float repathRate = 0.25f;
    // Its ways may cross the keep-clear boxes (NavMeshKeepClear): for a walker whose doors open
    // for it and let it through their leaves.
    bool passThroughKeepClear = false;

    ~PathAgent() override;

    // Toward the next corner of the path at up to maxSpeed; zero when switched off, at the
    // end, or when no path can be found.
    Vec3 desiredVelocity() const { return m_desired; }
    // A destination still at (0, 0, 0) and never given through setDestination counts as none:
    // the agent stands where it was placed.
    void setDestination(Vec3 d) {
        destination = d;
        m_hasDestination = true;
    }
    bool reachedEndOfPath() const { return m_reached; }
    bool hasPath() const { return m_planner.path.valid(); }
    // The point the current path ends at (the nearest reachable point to an unreachable goal).
    Vec3 pathEnd() const { return m_planner.path.end; }
    float remainingDistance() const { return m_remaining; }
    // Plans again on the next step.
    void searchPath() { m_planner.forcePlan = true; }

    void step(const NavMesh* mesh, float dt);
    void onEnable() override;
    void onDisable() override;

private:
    PathPlanner m_planner;
    Vec3 m_desired;
    bool m_reached = false;
    bool m_hasDestination = false;
    float m_remaining = 0;
    int m_index = -1;
    friend class NavigationSystem;
    friend struct NavListSlot;
};

class DestinationSetter : public Behaviour {
public:
    Ref<Transform> target;
    ~DestinationSetter() override;
    void apply();
    void onEnable() override;
    void onDisable() override;

private:
    int m_index = -1;
    friend class NavigationSystem;
    friend struct NavListSlot;
};

}  // namespace ph
