// The navigation mesh: built with Recast from walkable and obstacle triangles, queried with
// Detour. The game never sees either library; agents use the small API below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace ph {

// Build settings; the project settings' "navigation" section overrides the defaults:
//   "navigation": { "agentRadius": 0.3, "agentHeight": 1.8, "agentMaxClimb": 0.4,
//                   "agentMaxSlope": 45, "cellSize": 0.1, "cellHeight": 0.05,
//                   "partition": "watershed" | "monotone" | "layers" }
struct NavSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    int partition = 0;  // 0 watershed, 1 monotone, 2 layers
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float maxEdgeLength = 12;
    float maxSimplificationError = 1.3f;
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;

    static NavSettings fromProject();
    // Errors "file:/navigation/key: message" for a bad "navigation" section; bad values keep
    // their defaults.
    static NavSettings fromJson(const nlohmann::json& section, const std::string& file, std::vector<std::string>* errors);
    uint64_t hash() const;
};

enum class NavArea { Walkable = 0, Obstacle = 1, Ignore = 2 };

// Which ways a query may take: clear of the keep-clear boxes (walkers that bump into what stands
// there), or through them as well.
enum class NavPass { KeepClear, Through };

// A box of floor that ways keep out of unless told to pass through (NavPass::Through): an
// oriented box in world space. The walkable floor inside it, grown by the agent's radius, is
// marked, not cut: the mesh stays one piece.
struct NavKeepClearBox {
    Vec3 center;
    Vec3 size;
    Quat rotation = Quat::identity();
};

// A triangle soup in world space with an area per triangle, and the keep-clear boxes.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<NavArea> areas;  // one per triangle
    std::vector<NavKeepClearBox> keepClear;

    void addTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris, NavArea area);
    // An oriented box (floors, walls and furniture in tests and tools).
    void addBox(Vec3 center, Vec3 size, NavArea area, Quat rotation = Quat::identity());
    bool hasWalkable() const;
    size_t triangleCount() const { return triangles.size() / 3; }
    uint64_t hash() const;
};

// A planned path: the polygons from start to goal and the point it ends at (the nearest
// reachable point when the goal itself cannot be reached).
struct NavPath {
    std::vector<uint64_t> polys;
    Vec3 end;
    Vec3 requested;
    bool partial = false;
    NavPass pass = NavPass::KeepClear;  // what it was planned with; its corners follow the same
    bool valid() const { return !polys.empty(); }
    void clear() { polys.clear(); partial = false; }
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Null with `error` set when the geometry gives no walkable polygon or Recast fails.
    static std::shared_ptr<NavMesh> build(const NavGeometry& geometry, const NavSettings& settings, std::string& error);

    const NavSettings& settings() const { return m_settings; }
    // Unique per mesh built in this run: agents tell a new mesh from the one they planned on.
    uint64_t serial() const { return m_serial; }
    int polygonCount() const;

    // The nearest point on the mesh within `reach` (half extents), or nullopt.
    std::optional<Vec3> nearestPoint(Vec3 p, Vec3 reach, uint64_t* polyOut = nullptr, NavPass pass = NavPass::KeepClear) const;
    // Plans from `from` to `to`; an unreachable goal gives a partial path to the nearest
    // reachable point. False (with `error`) when start or goal are nowhere near the mesh.
    bool plan(Vec3 from, Vec3 to, NavPath& out, std::string* error = nullptr, NavPass pass = NavPass::KeepClear) const;
    // The next corners of `path` seen from `pos` (up to `max`); trims the polygons the agent
    // has left behind. -1 when `pos` has left the path's corridor (plan again).
    int corners(NavPath& path, Vec3 pos, Vec3* out, int max, bool* reachesEnd) const;
    // Moves along the surface from `from` toward `to`, staying on the mesh; returns the point
    // reached with the mesh's height there.
    std::optional<Vec3> moveAlong(Vec3 from, Vec3 to, NavPass pass = NavPass::KeepClear) const;
    // Whole path as corner points (tools, tests, benchmarks).
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& points, bool* partial = nullptr) const;

private:
    NavMesh() = default;
    struct Impl;
    std::unique_ptr<Impl> m;
    NavSettings m_settings;
    uint64_t m_serial = 0;
};

}  // namespace ph
