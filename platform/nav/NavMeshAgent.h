// The nav-mesh agent: walks its own object along a path to its destination at `speed`,
// staying on the mesh and turning toward where it goes. Scaled time: a paused game stops it.
#pragma once

#include "platform/nav/NavMesh.h"
#include "platform/nav/PathPlanner.h"
#include "platform/core/World.h"

namespace ph {

class NavMeshAgent : public Behaviour {
public:
    Vec3 destination;
    float speed = 3.5f;
    float angularSpeed = 360.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    bool isStopped = false;
    float repathRate = 0.25f;

    ~NavMeshAgent() override;

    // A destination still at (0, 0, 0) and never given through setDestination counts as none:
    // the agent stands where it was placed.
    void setDestination(Vec3 d) {
        destination = d;
        m_hasDestination = true;
    }
    Vec3 velocity() const { return m_velocity; }
    bool hasPath() const { return m_planner.path.valid(); }
    Vec3 pathEnd() const { return m_planner.path.end; }
    float remainingDistance() const { return m_remaining; }
    // Puts the agent on the mesh at the nearest point to `p`; false when there is none.
    bool warp(Vec3 p);

    void step(const NavMesh* mesh, float dt);
    void onEnable() override;
    void onDisable() override;

private:
    PathPlanner m_planner;
    Vec3 m_velocity;
    bool m_hasDestination = false;
    bool m_placed = false;
    float m_remaining = 0;
    int m_index = -1;
    friend class NavMeshAgentSystem;
    friend struct NavListSlot;
};

}  // namespace ph
