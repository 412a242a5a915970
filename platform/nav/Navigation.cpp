/*
 * Turns a scene's active objects into navigation triangles, builds or reuses a mesh from them, and
 * steps the agents on it each frame. When a scene is created, rebuild gathers the geometry from
 * the root objects down and hands it to setGeometry, which looks in a small shared cache before it
 * builds. The resulting mesh stays in NavigationSystem; NavMeshAgentSystem fetches it from there
 * every frame, so both kinds of agent walk the same mesh, or get null when there is none.
 */
#include "platform/nav/Navigation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/PathAgent.h"

PH_ENUM(ph::NavArea, {"Walkable", 0}, {"Obstacle", 1}, {"Ignore", 2});

namespace ph {

PH_REGISTER_TYPE(NavMeshModifier, "NavMeshModifier", Behaviour) { t.field("area", &NavMeshModifier::area); }
// Adds no field of its own; having NavMeshModifier as base lets the scene rule's isA test accept a
// surface as a modifier too.
PH_REGISTER_TYPE(NavMeshSurface, "NavMeshSurface", NavMeshModifier) {}
PH_REGISTER_TYPE(NavMeshKeepClear, "NavMeshKeepClear", Behaviour) {
    t.field("center", &NavMeshKeepClear::center);
    t.field("size", &NavMeshKeepClear::size);
}

PH_AUTO_SYSTEM(NavigationSystem);
PH_AUTO_SYSTEM(NavMeshAgentSystem);

namespace {

struct CacheEntry {
    uint64_t key;
    std::shared_ptr<const NavMesh> mesh;
};
// A few recent meshes: reloading a level finds its mesh here instead of building it again.
std::vector<CacheEntry>& cache() {
    static std::vector<CacheEntry> c;
    return c;
}
constexpr size_t kCacheSize = 4;

// Walks the tree depth first. The area is passed by value, so a modifier affects its own object
// and descendants but not siblings, and a deeper enabled modifier overrides it. An inactive object
// drops its whole subtree. Keep-clear boxes are collected whatever the area is, even under Ignore.
void gatherObject(GameObject& o, std::optional<NavArea> area, NavGeometry& g, std::vector<Vec3>& v, std::vector<int>& t) {
    if (!o.activeSelf()) return;
    if (auto* m = o.getComponent<NavMeshModifier>(); m && m->enabled()) area = m->area;
    if (auto* k = o.getComponent<NavMeshKeepClear>(); k && k->enabled()) {
        const Transform& t = o.transform();
        g.keepClear.push_back({t.transformPoint(k->center), scale(k->size, t.lossyScale()), t.rotation()});
    }
    auto& source = NavigationSystem::colliderTriangles();
    if (area && *area != NavArea::Ignore && source) {
        // The source appends, and the buffers are shared by the whole walk: without clearing,
        // earlier objects' triangles would be added again under this area.
        v.clear();
        t.clear();
        source(o, v, t);
        if (!t.empty()) g.addTriangles(v, t, *area);
    }
    for (Transform* c : o.transform().children()) gatherObject(c->gameObject(), area, g, v, t);
}

bool hasAgents(Scene& s) {
    for (auto& o : s.objects())
        if (o->getComponent<PathAgent>() || o->getComponent<NavMeshAgent>()) return true;
    return false;
}

}  // namespace

NavigationSystem::ColliderTriangles& NavigationSystem::colliderTriangles() {
    // Solid colliders that are switched on; trigger volumes are no floor and no wall.
    static ColliderTriangles fn = [](GameObject& o, std::vector<Vec3>& v, std::vector<int>& t) {
        for (Collider* c : o.getComponents<Collider>())
            if (c->enabled() && !c->isTrigger()) c->appendWorldTriangles(v, t);
    };
    return fn;
}

// A mesh in use survives this, because m_mesh shares its ownership.
void NavigationSystem::clearCache() { cache().clear(); }

NavGeometry NavigationSystem::gather(Scene& scene) {
    NavGeometry g;
    std::vector<Vec3> v;
    std::vector<int> t;
    for (Transform* r : scene.roots()) gatherObject(r->gameObject(), std::nullopt, g, v, t);
    return g;
}

bool NavigationSystem::setGeometry(const NavGeometry& geometry, const NavSettings& settings) {
    m_fromCache = false;
    // Settings are part of the key, so the same level with another agent radius gets its own mesh.
    const uint64_t key = geometry.hash() * 31 + settings.hash();
    auto& c = cache();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].key == key) {
            m_mesh = c[i].mesh;
            m_fromCache = true;
            // Moves entry i to the front and keeps the others in order: with i = 2, A B C D
            // becomes C A B D.
            std::rotate(c.begin(), c.begin() + long(i), c.begin() + long(i) + 1);  // most recent first
            return true;
        }
    std::string error;
    auto mesh = NavMesh::build(geometry, settings, error);
    // Assigned before the check, so a failed build leaves no mesh rather than the previous one.
    // Failures aren't cached either.
    m_mesh = mesh;
    if (!mesh) {
        Log::error("navigation mesh not built: ", error);
        return false;
    }
    c.insert(c.begin(), {key, mesh});
    // The back is the least recently used entry, since hits and new meshes go to the front.
    if (c.size() > kCacheSize) c.pop_back();
    return true;
}

void NavigationSystem::rebuild(Scene& scene) {
    NavGeometry g = gather(scene);
    // Dropped first, so a scene without walkable floor can't keep the last scene's mesh.
    m_mesh.reset();
    if (g.hasWalkable()) {
        setGeometry(g);
    } else if (hasAgents(scene)) {
        // The scene check refuses such a scene before it loads; a hand-built one gets this.
        Log::error((scene.path().empty() ? scene.name() : scene.path()),
                   ": navigation agents need a walkable surface (a NavMeshSurface over floor colliders)");
    }
}

void NavigationSystem::sceneCreated(World&, Scene& s) { rebuild(s); }

void NavigationSystem::frameUpdate(World&, float dt) {
    if (dt <= 0) return;  // a paused game: agents keep their last answer
    // Setters run before the agents, so a destination applied now is used in this same frame.
    m_setters.forEach([](DestinationSetter& d) { d.apply(); });
    const NavMesh* mesh = m_mesh.get();
    m_agents.forEach([&](PathAgent& a) { a.step(mesh, dt); });
}

void NavigationSystem::add(PathAgent& a) { m_agents.add(a); }
void NavigationSystem::remove(PathAgent& a) { m_agents.remove(a); }
void NavigationSystem::add(DestinationSetter& d) { m_setters.add(d); }
void NavigationSystem::remove(DestinationSetter& d) { m_setters.remove(d); }

void NavMeshAgentSystem::frameUpdate(World& w, float dt) {
    if (dt <= 0) return;  // nothing moves at time scale 0
    auto* nav = w.findSystem<NavigationSystem>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    m_agents.forEach([&](NavMeshAgent& a) { a.step(mesh, dt); });
}

void NavMeshAgentSystem::add(NavMeshAgent& a) { m_agents.add(a); }
void NavMeshAgentSystem::remove(NavMeshAgent& a) { m_agents.remove(a); }

}  // namespace ph
