#include "platform/nav/PathAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/Navigation.h"

namespace ph {

PH_REGISTER_TYPE(PathAgent, "PathAgent", Behaviour) {
    t.field("maxSpeed", &PathAgent::maxSpeed);
    t.property<Vec3>("destination", [](const PathAgent& a) { return a.destination; },
                     [](PathAgent& a, Vec3 v) { a.setDestination(v); });
    t.field("slowdownDistance", &PathAgent::slowdownDistance);
    t.field("endReachedDistance", &PathAgent::endReachedDistance);
    t.field("repathRate", &PathAgent::repathRate);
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
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

PathAgent::~PathAgent() {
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

bool PathAgent::plan(const NavMesh& mesh, Vec3 from) {
    m_sincePlan = 0;
    m_forcePlan = false;
    m_planMesh = mesh.serial();
    std::string error;
    if (!mesh.plan(from, destination, m_path, &error)) {
        // One warning per run of failures: the agent stands until a plan works again.
        if (!m_warned) Log::warning("path agent on ", gameObject().name(), ": ", error, "; it stands still");
        m_warned = true;
        return false;
    }
    m_warned = false;
    return true;
}

void PathAgent::step(const NavMesh* mesh, float dt) {
    m_desired = Vec3{};
    m_reached = false;
    if (!mesh) {
        m_path.clear();
        if (!m_warned) Log::warning("path agent on ", gameObject().name(), ": no navigation mesh; it stands still");
        m_warned = true;
        return;
    }
    if (!m_hasDestination && destination == Vec3{}) return;
    m_hasDestination = true;
    Vec3 pos = transform().position();
    m_sincePlan += dt;
    float moved = distance(destination, m_path.requested);
    bool replan = m_forcePlan || mesh->serial() != m_planMesh || !m_path.valid();
    // A moving destination is followed without planning every frame: small moves wait for
    // the re-plan interval, big jumps are planned at once.
    if (!replan && moved > 0.05f) replan = m_sincePlan >= repathRate || moved > 1.0f;
    if (replan && m_sincePlan < repathRate && !m_path.valid() && !m_forcePlan && mesh->serial() == m_planMesh) replan = false;
    if (replan && !plan(*mesh, pos)) return;

    Vec3 corners[4];
    bool end = false;
    int n = mesh->corners(m_path, pos, corners, 4, &end);
    if (n < 0) {
        // Pushed off the corridor: plan from where it stands now.
        if (!plan(*mesh, pos)) return;
        n = mesh->corners(m_path, pos, corners, 4, &end);
        if (n < 0) return;
    }
    int next = 0;
    while (next + 1 < n && flat(corners[next] - pos).length() < 0.05f) ++next;
    Vec3 to = flat(corners[next] - pos);
    float remaining = to.length();
    for (int i = next + 1; i < n; ++i) remaining += flat(corners[i] - corners[i - 1]).length();
    m_remaining = end ? remaining : std::max(remaining, slowdownDistance + 1.0f);
    if (end && remaining <= endReachedDistance) {
        m_reached = true;
        return;
    }
    float speed = std::max(0.0f, maxSpeed);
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
    if (!t) return;
    if (auto* agent = getComponent<PathAgent>()) agent->setDestination(t->position());
}

}  // namespace ph
