/*
 * Moves an object along the navigation mesh toward its destination. Each step puts the agent on
 * the mesh if needed, decides whether to plan again, walks the next corners by one frame's
 * distance, and lets the mesh correct the final position before the transform is written. The
 * planner keeps the path between steps, and warp forces a new plan because the old corridor need
 * not contain the new place.
 */
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/Navigation.h"

namespace ph {

PH_REGISTER_TYPE(NavMeshAgent, "NavMeshAgent", Behaviour) {
    t.property<Vec3>("destination", [](const NavMeshAgent& a) { return a.destination; },
                     [](NavMeshAgent& a, Vec3 v) { a.setDestination(v); });
    t.field("speed", &NavMeshAgent::speed);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("isStopped", &NavMeshAgent::isStopped);
    t.field("repathRate", &NavMeshAgent::repathRate);
    t.probe([](NavMeshAgent& a, std::string_view key) -> std::optional<json> {
        auto vec = [](Vec3 v) { return json::array({v.x, v.y, v.z}); };
        if (key == "velocity") return vec(a.velocity());
        if (key == "remainingDistance") return json(a.remainingDistance());
        if (key == "pathEnd") return vec(a.pathEnd());
        return std::nullopt;
    });
}

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // The world or its agent system may be gone before the agent is, hence the lookups that may
    // return null.
    if (m_index >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<NavMeshAgentSystem>()) s->remove(*this);
}

void NavMeshAgent::onEnable() { world().system<NavMeshAgentSystem>().add(*this); }

void NavMeshAgent::onDisable() {
    m_velocity = Vec3{};
    if (auto* s = world().findSystem<NavMeshAgentSystem>()) s->remove(*this);
}

bool NavMeshAgent::warp(Vec3 p) {
    auto* nav = world().findSystem<NavigationSystem>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return false;
    const NavSettings& s = mesh->settings();
    // With a radius of 0.3 this reaches 2.2 sideways and one agent height up or down. On a miss
    // nothing is changed.
    auto on = mesh->nearestPoint(p, {s.agentRadius * 4 + 1, s.agentHeight, s.agentRadius * 4 + 1});
    if (!on) return false;
    transform().setPosition(*on);
    m_placed = true;
    m_planner.forcePlan = true;
    return true;
}

void NavMeshAgent::step(const NavMesh* mesh, float dt) {
    // Cleared first, so every early return below reports an agent at rest.
    m_velocity = Vec3{};
    const char* who = "nav-mesh agent";
    const std::string& name = gameObject().name();
    PathPlanner& pp = m_planner;
    if (!mesh) {
        pp.warnOnce(who, name, "no navigation mesh; it stands still");
        return;
    }
    // Polygon references from another mesh mean nothing on this one. planMesh is updated only
    // after warp succeeds, so a failure is tried again next step.
    if (!m_placed || mesh->serial() != pp.planMesh) {
        // The agent starts on the mesh, at the nearest point to where it was placed.
        if (!warp(transform().position())) {
            pp.warnOnce(who, name, "not near the navigation mesh");
            return;
        }
        pp.planMesh = mesh->serial();
    }
    // The zero vector counts as no destination until one has been set; after that the origin is a
    // goal like any other.
    if (!m_hasDestination && destination == Vec3{}) return;
    m_hasDestination = true;
    Vec3 pos = transform().position();
    pp.sincePlan += dt;
    // Compared with the requested goal, not the path's end, which may have been snapped elsewhere.
    // A shift up to 0.05 is ignored, one up to 1 waits for repathRate, and a larger one plans at
    // once.
    float moved = distance(destination, pp.path.requested);
    bool replan = pp.forcePlan || !pp.path.valid();
    if (!replan && moved > 0.05f) replan = pp.sincePlan >= repathRate || moved > 1.0f;
    // Without a usable path, retries are held to one per repathRate unless a plan is forced.
    if (replan && !pp.forcePlan && !pp.path.valid() && pp.sincePlan < repathRate) replan = false;
    if (replan && !pp.plan(*mesh, pos, destination, who, name)) return;

    Vec3 corners[4];
    bool end = false;
    int n = pp.corners(*mesh, pos, destination, corners, 4, &end, who, name);
    if (n < 0) return;
    // Covers four corners at most. When end is false the route goes on beyond them, so this is a
    // lower bound and must not stop the agent.
    float remaining = flat(corners[0] - pos).length();
    for (int i = 1; i < n; ++i) remaining += flat(corners[i] - corners[i - 1]).length();
    m_remaining = remaining;
    if (isStopped || (end && remaining <= std::max(stoppingDistance, 1e-3f))) return;

    // Walk the corners with this frame's share of the distance.
    float budget = std::max(0.0f, speed) * dt;
    // Stops short of the goal: with 1.0 remaining and a stopping distance of 0.8, a budget of 0.5
    // shrinks to 0.2.
    if (end) budget = std::min(budget, std::max(0.0f, remaining - stoppingDistance));
    Vec3 p = pos;
    Vec3 heading;
    for (int i = 0; i < n && budget > 0; ++i) {
        Vec3 d = flat(corners[i] - p);
        float len = d.length();
        if (len < 1e-5f) continue;
        heading = d;
        // A budget of 0.5 with a corner 0.3 away passes it and spends 0.2 on the next leg. Height
        // is left to moveAlong.
        if (len <= budget) {
            p = Vec3{corners[i].x, p.y, corners[i].z};
            budget -= len;
        } else {
            p += d * (budget / len);
            budget = 0;
        }
    }
    auto reached = mesh->moveAlong(pos, p);
    if (!reached) return;
    transform().setPosition(*reached);
    // Taken from the distance really covered, so an agent held back by an edge reports less than
    // its speed.
    m_velocity = (*reached - pos) / dt;
    if (heading.sqrLength() > 1e-8f && angularSpeed > 0) {
        Quat want = Quat::lookRotation(heading.normalized());
        Quat have = transform().rotation();
        float a = angle(have, want);
        // Turns by at most angularSpeed * dt: at 120 per second, 0.1 seconds covers 12 of 90
        // degrees, so t is 0.133. Tiny angles skip the division.
        float t = a > 1e-3f ? std::min(1.0f, angularSpeed * dt / a) : 1.0f;
        transform().setRotation(slerp(have, want, t));
    }
}


}  // namespace ph
