/*
 * Turns a destination into a horizontal velocity along a path over the navigation mesh, leaving
 * the moving itself to others. Both components join the navigation system's lists while enabled. A
 * setter's apply() copies its target's position into the agent on the same object, and the agent's
 * step() then decides whether to plan again, asks the planner for the next corners and derives
 * velocity, remaining distance and arrival from them.
 */
#include "platform/nav/PathAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/Navigation.h"

namespace ph {

PH_REGISTER_TYPE(PathAgent, "PathAgent", Behaviour) {
    t.field("maxSpeed", &PathAgent::maxSpeed);
    // Goes through setDestination so that a written (0, 0, 0) counts as a real goal; a plain field
    // would leave it meaning none.
    t.property<Vec3>("destination", [](const PathAgent& a) { return a.destination; },
                     [](PathAgent& a, Vec3 v) { a.setDestination(v); });
    t.field("slowdownDistance", &PathAgent::slowdownDistance);
    t.field("endReachedDistance", &PathAgent::endReachedDistance);
    t.field("repathRate", &PathAgent::repathRate);
    t.field("passThroughKeepClear", &PathAgent::passThroughKeepClear);
    t.op("searchPath", &PathAgent::searchPath);
    t.probe([](PathAgent& a, std::string_view key) -> std::optional<json> {
        auto vec = [](Vec3 v) { return json::array({v.x, v.y, v.z}); };
        if (key == "desiredVelocity") return vec(a.desiredVelocity());
        if (key == "reachedEndOfPath") return json(a.reachedEndOfPath());
        if (key == "remainingDistance") return json(a.remainingDistance());
        if (key == "pathEnd") return vec(a.pathEnd());
        return std::nullopt;
    });
}

PH_REGISTER_TYPE(DestinationSetter, "DestinationSetter", Behaviour) { t.field("target", &DestinationSetter::target); }

namespace {
// Drops height, so a pivot above the mesh or a slope does not add to the distances.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

PathAgent::~PathAgent() {
    // A non-negative index means the agent is still listed. The world and system lookups tolerate
    // null because either may already be gone.
    if (m_index >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<NavigationSystem>()) s->remove(*this);
}

void PathAgent::onEnable() { world().system<NavigationSystem>().add(*this); }

void PathAgent::onDisable() {
    // Switched off, the agent asks for no motion.
    m_desired = Vec3{};
    if (auto* s = world().findSystem<NavigationSystem>()) s->remove(*this);
}

void PathAgent::step(const NavMesh* mesh, float dt) {
    // Cleared first, so every early return below leaves the agent standing and not arrived.
    m_desired = Vec3{};
    m_reached = false;
    const char* who = "path agent";
    const std::string& name = gameObject().name();
    if (!mesh) {
        m_planner.path.clear();
        m_planner.warnOnce(who, name, "no navigation mesh; it stands still");
        return;
    }
    if (!m_hasDestination && destination == Vec3{}) return;
    m_hasDestination = true;
    Vec3 pos = transform().position();
    PathPlanner& pp = m_planner;
    pp.sincePlan += dt;
    float moved = distance(destination, pp.path.requested);
    bool replan = pp.forcePlan || mesh->serial() != pp.planMesh || !pp.path.valid();
    // A moving destination is followed without planning every frame: small moves wait for
    // the re-plan interval, big jumps are planned at once.
    if (!replan && moved > 0.05f) replan = pp.sincePlan >= repathRate || moved > 1.0f;
    // Without a valid path, replan is true every frame; this holds retries to one per repathRate
    // unless a plan is forced or the mesh has changed.
    if (replan && pp.sincePlan < repathRate && !pp.path.valid() && !pp.forcePlan && mesh->serial() == pp.planMesh) replan = false;
    const NavPass pass = passThroughKeepClear ? NavPass::Through : NavPass::KeepClear;
    if (replan && !pp.plan(*mesh, pos, destination, who, name, pass)) return;

    Vec3 corners[4];
    bool end = false;
    int n = pp.corners(*mesh, pos, destination, corners, 4, &end, who, name);
    if (n < 0) return;
    // Corners closer than 5 cm are passed over, as their direction is unreliable; the last one is
    // always kept.
    int next = 0;
    while (next + 1 < n && flat(corners[next] - pos).length() < 0.05f) ++next;
    Vec3 to = flat(corners[next] - pos);
    float remaining = to.length();
    for (int i = next + 1; i < n; ++i) remaining += flat(corners[i] - corners[i - 1]).length();
    // If the corners stop short of the end, their sum is only partial, so at least
    // slowdownDistance + 1 is reported (1.6 by default).
    m_remaining = end ? remaining : std::max(remaining, slowdownDistance + 1.0f);
    if (end && remaining <= endReachedDistance) {
        m_reached = true;
        return;
    }
    float speed = std::max(0.0f, maxSpeed);
    // With the defaults, 0.3 left of 0.6 gives half speed.
    if (end && slowdownDistance > 0 && remaining < slowdownDistance) speed *= remaining / slowdownDistance;
    m_desired = to.normalized() * speed;
}

DestinationSetter::~DestinationSetter() {
    if (m_index >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<NavigationSystem>()) s->remove(*this);
}

void DestinationSetter::onEnable() { world().system<NavigationSystem>().add(*this); }

void DestinationSetter::onDisable() {
    if (auto* s = world().findSystem<NavigationSystem>()) s->remove(*this);
}

void DestinationSetter::apply() {
    Transform* t = target.get();
    // An empty target leaves the agent's last destination in force.
    if (!t) return;
    if (auto* agent = getComponent<PathAgent>()) agent->setDestination(t->position());
}

}  // namespace ph
