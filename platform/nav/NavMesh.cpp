/*
 * Builds walkable polygon meshes from triangle geometry with Recast and answers nearest-point,
 * path and slide queries on them with Detour. NavMesh::build voxelises the floor once, then makes
 * a plain mesh from it and, if there are keep-clear boxes, a second mesh from a copy. Each query
 * takes a pass that picks one of the two. Polygon references are valid in the mesh they came from,
 * so a NavPath remembers its pass. Callers plan a corridor of polygons first and then ask for its
 * next corners from the agent's position, planning again when that fails.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace ph {

namespace {

// Size of the corridor buffer in plan(). A longer corridor is cut off there, no longer ends at the
// goal's polygon and so is reported as partial.
constexpr int kMaxPathPolys = 512;
// The search's node pool; a search that runs out of nodes ends with a partial path, not with an
// error.
constexpr int kMaxNodes = 4096;
constexpr unsigned short kWalkFlag = 1;
// Floor inside a keep-clear box, left out of the mesh that keeps clear.
constexpr unsigned char kKeepClearArea = 1;

// Mixes in one byte at a time, starting from `h`, so calls can be chained over several blocks. The
// order of the blocks and of their bytes changes the result.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr uint64_t kFnvSeed = 1469598103934665603ull;

// Lets Detour read the vector as three floats. The pointer lives no longer than the vector passed
// in, and the packing it relies on is asserted in build().
const float* fv(const Vec3& v) { return &v.x; }

}  // namespace

// ---- Settings ---------------------------------------------------------------------------------

NavSettings NavSettings::fromJson(const nlohmann::json& j, const std::string& file, std::vector<std::string>* errors) {
    // Starts from the defaults. A rejected value is reported, if the caller wants errors, and
    // leaves its default in place, so the result is always a full set of settings.
    NavSettings s;
    auto fail = [&](const std::string& key, const std::string& msg) {
        if (errors) errors->push_back(file + ":/navigation/" + key + ": " + msg);
    };
    if (!j.is_object()) {
        if (errors) errors->push_back(file + ":/navigation: expected an object of navigation settings");
        return s;
    }
    struct Num {
        const char* key;
        float* dst;
        float lo, hi;
    };
    Num nums[] = {{"agentRadius", &s.agentRadius, 0.01f, 10},  {"agentHeight", &s.agentHeight, 0.1f, 20},
                  {"maxClimb", &s.agentMaxClimb, 0, 5},        {"maxSlope", &s.agentMaxSlope, 0, 89},
                  {"cellSize", &s.cellSize, 0.02f, 2},          {"cellHeight", &s.cellHeight, 0.01f, 2},
                  {"regionMinSize", &s.regionMinSize, 0, 1000}, {"regionMergeSize", &s.regionMergeSize, 0, 10000}};
    // Unknown keys are searched for in a pass of their own, because the loop below looks only at
    // names it knows and would pass over a misspelt one.
    for (auto& [k, v] : j.items()) {
        bool known = k == "partition";
        for (auto& n : nums) known |= k == n.key;
        if (!known) fail(k, "unknown navigation setting \"" + k + "\"");
    }
    for (auto& n : nums) {
        if (!j.contains(n.key)) continue;
        const auto& v = j[n.key];
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            fail(n.key, "expected a number, got " + jsonPreview(v));
            continue;
        }
        const double f = v.get<double>();
        if (f < n.lo || f > n.hi) {
            fail(n.key, "expected a number in " + std::to_string(n.lo) + ".." + std::to_string(n.hi) + ", got " + jsonPreview(v));
            continue;
        }
        *n.dst = float(f);
    }
    if (j.contains("partition")) {
        const auto& p = j["partition"];
        std::string v = p.is_string() ? p.get<std::string>() : "";
        if (v == "watershed") s.partition = 0;
        else if (v == "monotone") s.partition = 1;
        else if (v == "layers") s.partition = 2;
        else fail("partition", "expected \"watershed\", \"monotone\" or \"layers\", got " + jsonPreview(p));
    }
    // Checked once both values are final, since either may come from the file while the other is a
    // default. It only reports; the settings are returned as read.
    if (s.agentMaxClimb >= s.agentHeight) fail("maxClimb", "an agent cannot climb its own height");
    return s;
}

// Errors are dropped here because the section check registered below reports them.
NavSettings NavSettings::fromProject() {
    ProjectSettings::get().ensureLoaded();
    return fromJson(ProjectSettings::get().section("navigation"), "settings", nullptr);
}

uint64_t NavSettings::hash() const {
    uint64_t h = kFnvSeed;
    // Thirteen floats in an array have no padding, so equal settings give equal bytes. A new
    // setting that affects the mesh has to be listed here, or meshes built with different values
    // of it would share a hash.
    float v[] = {agentRadius,   agentHeight,    agentMaxClimb,          agentMaxSlope,       cellSize,
                 cellHeight,    regionMinSize,  regionMergeSize,        maxEdgeLength,       maxSimplificationError,
                 detailSampleDistance, detailSampleMaxError, float(partition)};
    return fnv(h, v, sizeof v);
}

// Runs during static initialisation, and the comma expression only gives the constant a value. The
// check parses the section for its errors and discards the settings.
static const bool g_navSettingsCheck = (ProjectSettings::addSectionCheck(
                                            "navigation",
                                            [](const nlohmann::json& section, const std::string& file,
                                               std::vector<std::string>& errors) {
                                                NavSettings::fromJson(section, file, &errors);
                                            }),
                                        true);

// ---- Geometry ---------------------------------------------------------------------------------

void NavGeometry::addTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris, NavArea area) {
    // Taken before the vertices are appended, so the caller's indices can count from 0: with 8
    // vertices already here, the triangle 0, 1, 2 is stored as 8, 9, 10. One or two leftover
    // indices at the end are dropped. Each triangle adds exactly one area, and buildFloor relies
    // on that pairing.
    int base = int(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        triangles.push_back(base + tris[i]);
        triangles.push_back(base + tris[i + 1]);
        triangles.push_back(base + tris[i + 2]);
        areas.push_back(area);
    }
}

// `size` is the full extent, and the rotation turns the box about its own centre `c`.
void NavGeometry::addBox(Vec3 c, Vec3 size, NavArea area, Quat r) {
    Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` choose the sides: 1 is +x, 2 is +y and 4 is +z. Corner 6 is therefore
        // (-x, +y, +z), and the top face uses the corners with bit 2 set: 2, 3, 6 and 7. The index
        // table below depends on this numbering.
        Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        v.push_back(c + r * corner);
    }
    // Faces wound clockwise seen from outside (Recast's up-facing triangles turn clockwise
    // seen from above in a left-handed, y-up world).
    std::vector<int> t = {2, 6, 7, 2, 7, 3,   // top (+y)
                          0, 1, 5, 0, 5, 4,   // bottom
                          0, 2, 3, 0, 3, 1,   // -z
                          4, 5, 7, 4, 7, 6,   // +z
                          0, 4, 6, 0, 6, 2,   // -x
                          1, 3, 7, 1, 7, 5};  // +x
    addTriangles(v, t, area);
}

// build() asks this first. A walkable area means there is at least one triangle, which buildFloor
// needs to take the address of the first vertex and the bounds loop needs to set the grid.
bool NavGeometry::hasWalkable() const {
    return std::any_of(areas.begin(), areas.end(), [](NavArea a) { return a == NavArea::Walkable; });
}

uint64_t NavGeometry::hash() const {
    uint64_t h = kFnvSeed;
    h = fnv(h, vertices.data(), vertices.size() * sizeof(Vec3));
    h = fnv(h, triangles.data(), triangles.size() * sizeof(int));
    h = fnv(h, areas.data(), areas.size() * sizeof(NavArea));
    // The boxes are hashed as raw bytes, and padding between members would bring in bytes with no
    // defined value, giving equal boxes different hashes.
    static_assert(sizeof(NavKeepClearBox) == 10 * sizeof(float), "a keep-clear box is ten packed floats");
    h = fnv(h, keepClear.data(), keepClear.size() * sizeof(NavKeepClearBox));
    return h;
}

// ---- Mesh -------------------------------------------------------------------------------------

// One built mesh with its path finder.
struct NavLayer {
    // Owned by this layer together with the query. The query points into the mesh, so the
    // destructor frees the query first; either may still be null after a failed build.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    ~NavLayer() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// The mesh as the floor gives it, and, when the geometry has keep-clear boxes, the same mesh
// with their floor left out: the second is a mesh of its own, so ways that may pass through
// are planned exactly as without the boxes.
struct NavMesh::Impl {
    NavLayer plain;
    NavLayer clear;
    dtQueryFilter filter;
    // Falls back to the plain mesh when the geometry had no keep-clear boxes. As references of one
    // mesh mean nothing in the other, all steps of one path have to use the same pass.
    const NavLayer& of(NavPass pass) const { return pass == NavPass::KeepClear && clear.mesh ? clear : plain; }
};

// Defaulted here because destroying the pointer needs Impl to be a complete type.
NavMesh::~NavMesh() = default;

namespace {

// Owns Recast's intermediate results, so that each early return of a build step releases what was
// made so far. The free functions accept null.
struct RecastScratch {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// The floor as a compact height field, eroded by the agent's radius, into `r.chf`: what both
// meshes of the geometry start from. False with `error` set when it cannot be built.
bool buildFloor(const NavGeometry& g, const NavSettings& s, const rcConfig& cfg, RecastScratch& r, std::string& error) {
    const int nverts = int(g.vertices.size());
    const int ntris = int(g.triangleCount());
    const float* verts = &g.vertices[0].x;
    rcContext ctx(false);
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "cannot create the height field";
        return false;
    }
    // Walkable triangles that are flat enough become floor; obstacles rasterise as solid,
    // unwalkable spans that cut the floor below them away.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    // Either winding: colliders are closed shapes, so whichever face of a floor is up, the top
    // of its solid span decides.
    const float walkableCos = std::cos(s.agentMaxSlope * kDeg2Rad);
    for (int t = 0; t < ntris; ++t) {
        if (g.areas[t] != NavArea::Walkable) continue;
        const Vec3& a = g.vertices[g.triangles[t * 3]];
        Vec3 n = cross(g.vertices[g.triangles[t * 3 + 1]] - a, g.vertices[g.triangles[t * 3 + 2]] - a).normalized();
        // For a slope limit of 45 degrees the cosine is about 0.71: a floor tilted by 30 degrees
        // has |n.y| of about 0.87 and passes, a wall has 0 and stays unwalkable.
        if (std::abs(n.y) >= walkableCos) areas[t] = RC_WALKABLE_AREA;
    }
    std::vector<int> tris;
    std::vector<unsigned char> keptAreas;
    tris.reserve(g.triangles.size());
    for (int t = 0; t < ntris; ++t) {
        // Ignored triangles leave no trace in the height field, while other unwalkable ones stay
        // in as solid. `tris` and `keptAreas` have to grow together, one area for three indices;
        // the vertices are not compacted, so the indices remain valid.
        if (g.areas[t] == NavArea::Ignore) continue;
        tris.insert(tris.end(), &g.triangles[t * 3], &g.triangles[t * 3] + 3);
        keptAreas.push_back(areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), keptAreas.data(), int(keptAreas.size()), *r.hf,
                              cfg.walkableClimb)) {
        error = "cannot rasterise the geometry";
        return false;
    }
    // The order matters. First, unwalkable spans the agent can step onto from walkable floor
    // become walkable; then spans beside a drop deeper than the climb, and those without head
    // room, are taken away. All of this has to happen before compacting, which keeps just the
    // walkable spans.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) {
        error = "cannot compact the height field";
        return false;
    }
    rcFreeHeightField(r.hf);
    // The scratch destructor frees this pointer too, so it must not keep the released address.
    r.hf = nullptr;
    // Pulls the floor back from walls and edges by the agent's radius, so the queries can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) {
        error = "cannot erode the walkable area";
        return false;
    }
    return true;
}

// A copy of an eroded floor that has no regions yet, for a second mesh of the same floor: a
// mesh's build writes its regions into the field it is built from.
rcCompactHeightfield* copyFloor(const rcCompactHeightfield& from) {
    // The caller owns the copy; null means an allocation failed. The source's distance field is
    // not copied, as the second mesh's build computes its own when its partition needs one.
    rcCompactHeightfield* to = rcAllocCompactHeightfield();
    if (!to) return nullptr;
    to->width = from.width;
    to->height = from.height;
    to->spanCount = from.spanCount;
    to->walkableHeight = from.walkableHeight;
    to->walkableClimb = from.walkableClimb;
    to->borderSize = from.borderSize;
    to->maxDistance = from.maxDistance;
    to->maxRegions = from.maxRegions;
    rcVcopy(to->bmin, from.bmin);
    rcVcopy(to->bmax, from.bmax);
    to->cs = from.cs;
    to->ch = from.ch;
    const size_t ncells = size_t(from.width) * size_t(from.height), nspans = size_t(from.spanCount);
    // Allocated with Recast's allocator because rcFreeCompactHeightfield releases these arrays
    // with the matching free, including when only some of them were obtained.
    to->cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * ncells, RC_ALLOC_PERM));
    to->spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * nspans, RC_ALLOC_PERM));
    to->areas = static_cast<unsigned char*>(rcAlloc(nspans, RC_ALLOC_PERM));
    if (!to->cells || !to->spans || !to->areas) {
        rcFreeCompactHeightfield(to);
        return nullptr;
    }
    std::memcpy(to->cells, from.cells, sizeof(rcCompactCell) * ncells);
    std::memcpy(to->spans, from.spans, sizeof(rcCompactSpan) * nspans);
    std::memcpy(to->areas, from.areas, nspans);
    return to;
}

// Builds one mesh of the eroded floor `chf` into `out`, with the floor of the keep-clear boxes
// left out when `keepClear` is set; false with `error` set when it cannot.
bool buildLayer(const NavGeometry& g, const NavSettings& s, const rcConfig& cfg, rcCompactHeightfield& chf, bool keepClear,
                NavLayer& out, std::string& error) {
    rcContext ctx(false);
    RecastScratch r;
    // The floor an agent's middle may not stand on without touching what stands in the box
    // (from a little below its bottom, so the floor it stands on is in).
    static const std::vector<NavKeepClearBox> none;
    for (const NavKeepClearBox& b : keepClear ? g.keepClear : none) {
        // buildFloor does not rasterise these boxes, so erosion left no margin around them and the
        // radius is added here. A 2 x 1 x 1 box with a radius of 0.5 gives half extents 1.5, 0.5
        // and 1, which blocks a 3 x 2 patch of floor.
        const Vec3 h{b.size.x * 0.5f + s.agentRadius, b.size.y * 0.5f, b.size.z * 0.5f + s.agentRadius};
        float corners[4 * 3];
        // Listed in order around the outline, as the convex polygon test needs. That test looks at
        // x and z only; the height range is passed separately.
        const Vec3 local[4] = {{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}};
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = b.center + b.rotation * local[k];
            corners[k * 3] = p.x, corners[k * 3 + 1] = p.y, corners[k * 3 + 2] = p.z;
        }
        // Must come before the regions are built: regions do not cross from one area id to
        // another, so polygon edges will follow the box outline.
        rcMarkConvexPolyArea(&ctx, corners, 4, b.center.y - h.y - s.agentMaxClimb, b.center.y + h.y, kKeepClearArea, chf);
    }
    bool regions = false;
    // Watershed needs the distance field first; the other two work without it. The layer partition
    // takes no merge size, and any value other than 0 or 1 selects it.
    if (s.partition == 0) {
        regions = rcBuildDistanceField(&ctx, chf) &&
                  rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    } else if (s.partition == 1) {
        regions = rcBuildRegionsMonotone(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    } else {
        regions = rcBuildLayerRegions(&ctx, chf, 0, cfg.minRegionArea);
    }
    if (!regions) {
        error = "cannot partition the walkable area";
        return false;
    }
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) {
        error = "cannot trace the contours";
        return false;
    }
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) {
        error = "cannot build the polygons";
        return false;
    }
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) {
        error = "cannot build the detail mesh";
        return false;
    }
    // Caught here for a clear message; the Detour step below would refuse an empty mesh without
    // saying why.
    if (r.pmesh->npolys == 0) {
        error = "no walkable surface is left after the obstacles and the agent radius";
        return false;
    }
    // Detour's filter passes a polygon only if it shares a flag with the included ones. Floor
    // marked as keep-clear gets 0, so it is still in the mesh data but no query with this filter
    // can use it.
    for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Zero leaves the fields not set below at "none": no off-mesh links, and a single tile at grid
    // position 0, 0.
    std::memset(&params, 0, sizeof params);
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    // These three are in world units, unlike their namesakes in `cfg`, which count cells. An agent
    // 2 high with cells 0.25 high is 2 here and 8 there.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "cannot create the navigation data";
        return false;
    }
    out.mesh = dtAllocNavMesh();
    if (!out.mesh || dtStatusFailed(out.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // DT_TILE_FREE_DATA hands the block to the mesh only when init succeeds; until then it has
        // to be freed here.
        dtFree(data);
        error = "cannot initialise the navigation mesh";
        return false;
    }
    out.query = dtAllocNavMeshQuery();
    if (!out.query || dtStatusFailed(out.query->init(out.mesh, kMaxNodes))) {
        error = "cannot initialise the path finder";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& g, const NavSettings& s, std::string& error) {
    if (!g.hasWalkable()) {
        error = "no walkable surface";
        return nullptr;
    }
    const int ntris = int(g.triangleCount());
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 is three packed floats");

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent, so the grid never makes it smaller or more agile than it is. With
    // 0.25 cells, a height of 1.8 becomes 8 cells, a climb of 0.4 becomes 1 and a radius of 0.3
    // becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings give the side of a square in cells and Recast wants its area: a side of 8
    // becomes 64 cells.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    // Six is the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    // The distance is set in cells: 6 with a cell size of 0.25 samples every 1.5 units. Below 0.9
    // it becomes 0, which turns sampling of the surface's height off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    // Bounds of the walkable part only (plus head room): walls and furniture far outside the
    // floors do not widen the grid.
    bool any = false;
    for (int t = 0; t < ntris; ++t) {
        if (g.areas[t] != NavArea::Walkable) continue;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[g.triangles[t * 3 + k]];
            if (!any) {
                cfg.bmin[0] = cfg.bmax[0] = v.x;
                cfg.bmin[1] = cfg.bmax[1] = v.y;
                cfg.bmin[2] = cfg.bmax[2] = v.z;
                any = true;
            }
            cfg.bmin[0] = std::min(cfg.bmin[0], v.x), cfg.bmax[0] = std::max(cfg.bmax[0], v.x);
            cfg.bmin[1] = std::min(cfg.bmin[1], v.y), cfg.bmax[1] = std::max(cfg.bmax[1], v.y);
            cfg.bmin[2] = std::min(cfg.bmin[2], v.z), cfg.bmax[2] = std::max(cfg.bmax[2], v.z);
        }
    }
    // Without this a flat floor would have a grid of no height. With the floor at 0 and an agent 2
    // high the grid reaches from -2 to 2, so obstacles standing on the floor and low ceilings are
    // rasterised as well.
    cfg.bmin[1] -= s.agentHeight;
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The limit is per side, in cells: at a cell size of 0.25 it allows 1024 units along x and
    // along z.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096) {
        error = "walkable area too large for one navigation tile (" + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells)";
        return nullptr;
    }

    std::shared_ptr<NavMesh> out(new NavMesh());
    static uint64_t serials = 0;
    out->m_settings = s;
    out->m = std::make_unique<Impl>();
    // Both meshes start from the same eroded floor, built once.
    RecastScratch floor;
    if (!buildFloor(g, s, cfg, floor, error)) return nullptr;
    RecastScratch spare;
    // Copied before the first buildLayer call, which writes its regions into the floor it is
    // given. Without boxes `spare.chf` stays null and no second mesh is built.
    if (!g.keepClear.empty() && !(spare.chf = copyFloor(*floor.chf))) {
        error = "out of memory for the second mesh";
        return nullptr;
    }
    if (!buildLayer(g, s, cfg, *floor.chf, false, out->m->plain, error)) return nullptr;
    if (spare.chf && !buildLayer(g, s, cfg, *spare.chf, true, out->m->clear, error)) return nullptr;
    // Set once everything has succeeded, so failed builds use up no number. Counting starts at 1,
    // and two meshes built from the same input still have different serials.
    out->m_serial = ++serials;
    out->m->filter.setIncludeFlags(kWalkFlag);
    out->m->filter.setExcludeFlags(0);
    return out;
}

int NavMesh::polygonCount() const {
    // Counts the plain mesh only. Tile slots that hold no data have no header and are skipped.
    const dtNavMesh* mesh = m->plain.mesh;
    int n = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// ---- Queries ----------------------------------------------------------------------------------

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 reach, uint64_t* polyOut, NavPass pass) const {
    dtPolyRef ref = 0;
    Vec3 nearest;
    // `reach` is the half size of the search box. Detour reports success even when the box holds
    // no usable polygon, so the zero reference has to be tested too. `polyOut` is left untouched
    // on failure.
    if (dtStatusFailed(m->of(pass).query->findNearestPoly(fv(p), fv(reach), &m->filter, &ref, &nearest.x)) || !ref)
        return std::nullopt;
    if (polyOut) *polyOut = ref;
    return nearest;
}

// Finds the corridor of polygons, not the points to walk; corners() turns it into points as the
// agent moves. A goal that cannot be reached still succeeds, with `partial` set and `end` moved to
// where the corridor stops.
bool NavMesh::plan(Vec3 from, Vec3 to, NavPath& out, std::string* error, NavPass pass) const {
    out.clear();
    out.requested = to;
    out.pass = pass;
    const float r = m_settings.agentRadius, h = m_settings.agentHeight;
    uint64_t startRef = 0, endRef = 0;
    // With a radius of 0.5 the start may be up to 2.5 off the mesh sideways, and one agent height
    // above or below it.
    auto start = nearestPoint(from, {r * 4 + 0.5f, h, r * 4 + 0.5f}, &startRef, pass);
    if (!start) {
        if (error) *error = "the agent is not on the navigation mesh";
        return false;
    }
    // A goal off the mesh (inside furniture, beyond a wall) is looked for ever wider.
    std::optional<Vec3> goal;
    for (Vec3 reach : {Vec3{r * 4 + 0.5f, h, r * 4 + 0.5f}, Vec3{5, 4, 5}, Vec3{50, 20, 50}})
        if ((goal = nearestPoint(to, reach, &endRef, pass))) break;
    if (!goal) {
        if (error) *error = "the destination is nowhere near the navigation mesh";
        return false;
    }
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    dtNavMeshQuery* query = m->of(pass).query;
    dtStatus st = query->findPath(dtPolyRef(startRef), dtPolyRef(endRef), fv(*start), fv(*goal), &m->filter, path, &n,
                                     kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) {
        if (error) *error = "no path";
        return false;
    }
    out.polys.assign(path, path + n);
    // The polygon comparison also catches a corridor cut short by the buffer.
    out.partial = path[n - 1] != dtPolyRef(endRef) || dtStatusDetail(st, DT_PARTIAL_RESULT);
    out.end = *goal;
    if (out.partial) {
        // The nearest reachable point: the closest point of the last polygon reached.
        Vec3 c;
        bool over = false;
        if (dtStatusSucceed(query->closestPointOnPoly(path[n - 1], fv(*goal), &c.x, &over))) out.end = c;
    }
    return true;
}

// Returns the number of corners written to `out`, or -1 when the caller has to plan again: the
// path is empty, or the agent has left the mesh or the corridor. It also shortens `path` as the
// agent advances.
int NavMesh::corners(NavPath& path, Vec3 pos, Vec3* out, int max, bool* reachesEnd) const {
    if (reachesEnd) *reachesEnd = false;
    if (path.polys.empty()) return -1;
    const float r = m_settings.agentRadius, h = m_settings.agentHeight;
    uint64_t here = 0;
    // Searches a tighter box than plan(), 1.2 sideways for a radius of 0.5, and in the path's own
    // mesh, because the polygon found is compared with the corridor's.
    auto onMesh = nearestPoint(pos, {r * 2 + 0.2f, h * 0.5f + 0.5f, r * 2 + 0.2f}, &here, path.pass);
    if (!onMesh) return -1;
    // Drop the polygons behind the agent; off the corridor means planning again.
    auto it = std::find(path.polys.begin(), path.polys.end(), here);
    if (it == path.polys.end()) return -1;
    // The agent's own polygon stays as the new first one: on C, the corridor A, B, C, D becomes C,
    // D. Detour expects the corridor to begin where the agent stands.
    path.polys.erase(path.polys.begin(), it);

    constexpr int kMax = 8;
    // The start point takes one of these slots, so a `max` of 4 gives at most three corners. `out`
    // must have room for `max` points.
    max = std::min(max, kMax);
    float pts[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef refs[kMax];
    int n = 0;
    // Detour needs one contiguous array of its own reference type, whose width depends on how it
    // was built.
    std::vector<dtPolyRef> polys(path.polys.begin(), path.polys.end());
    if (dtStatusFailed(m->of(path.pass).query->findStraightPath(fv(*onMesh), fv(path.end), polys.data(), int(polys.size()), pts, flags,
                                                   refs, &n, max)))
        return -1;
    // The first point is where the agent stands; corners follow.
    int k = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 p{pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]};
        // The flag is tested as well as the index: when the agent already stands on the end,
        // Detour merges both points and the first one carries the end flag, so it has to be kept.
        if (i == 0 && (flags[i] & DT_STRAIGHTPATH_START)) continue;
        out[k++] = p;
        if (flags[i] & DT_STRAIGHTPATH_END) {
            if (reachesEnd) *reachesEnd = true;
            break;
        }
    }
    // If nothing but the start came back, the path's end serves as the only corner, so a result
    // that is not -1 has a point to walk to.
    if (k == 0) {
        out[k++] = path.end;
        if (reachesEnd) *reachesEnd = true;
    }
    return k;
}

// Moves across the surface toward `to` and slides along the mesh's borders instead of crossing
// them, so the result can fall short of `to`. Nothing is returned when `from` is too far off the
// mesh.
std::optional<Vec3> NavMesh::moveAlong(Vec3 from, Vec3 to, NavPass pass) const {
    const float r = m_settings.agentRadius, h = m_settings.agentHeight;
    uint64_t start = 0;
    auto onMesh = nearestPoint(from, {r * 2 + 0.2f, h * 0.5f + 0.5f, r * 2 + 0.2f}, &start, pass);
    if (!onMesh) return std::nullopt;
    Vec3 result;
    dtPolyRef visited[16];
    int nvisited = 0;
    dtNavMeshQuery* query = m->of(pass).query;
    if (dtStatusFailed(query->moveAlongSurface(dtPolyRef(start), fv(*onMesh), fv(to), &m->filter, &result.x, visited,
                                                  &nvisited, 16)))
        return std::nullopt;
    // moveAlongSurface does not fit the height to the detailed surface, so it is read from the
    // last polygon visited. If that fails, the height from the move is kept.
    if (nvisited > 0) {
        float y = result.y;
        if (dtStatusSucceed(query->getPolyHeight(visited[nvisited - 1], &result.x, &y))) result.y = y;
    }
    return result;
}

// Gives the whole route at once, start and end included, where corners() gives the next few
// points. `partial` is written only when planning succeeded.
bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& points, bool* partial) const {
    points.clear();
    NavPath p;
    if (!plan(from, to, p)) return false;
    if (partial) *partial = p.partial;
    std::vector<dtPolyRef> polys(p.polys.begin(), p.polys.end());
    constexpr int kMax = 256;
    // Keeps 3 KB off the stack, with a buffer for each thread so that parallel calls do not
    // overwrite each other. A route with more than 256 points is cut there.
    static thread_local float pts[kMax * 3];
    int n = 0;
    auto start = nearestPoint(from, {m_settings.agentRadius * 4 + 0.5f, m_settings.agentHeight, m_settings.agentRadius * 4 + 0.5f});
    if (!start) return false;
    if (dtStatusFailed(m->of(p.pass).query->findStraightPath(fv(*start), fv(p.end), polys.data(), int(polys.size()), pts, nullptr,
                                                   nullptr, &n, kMax)))
        return false;
    for (int i = 0; i < n; ++i) points.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

}  // namespace ph
