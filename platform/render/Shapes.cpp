/*
 * Builds vertex and index lists for the built-in shapes and turns mesh files into the same
 * MeshData form. Flat faces come from quadFace and round ones from lathe and cap; all three emit
 * through triangle, which settles the winding from an outward direction, so callers need not order
 * their corners. builtinShape makes its shapes once, on the first call, and then hands out shared
 * read-only pointers, while meshFile builds a new MeshData on each successful call. Both compute
 * the bounds before the data leaves.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/content/Assets.h"
#include "platform/physics/Mesh.h"

namespace ph {

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Seeded from a real vertex rather than from zero, which would pull the origin into the box of
    // a mesh lying off to one side.
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices)
        for (int i = 0; i < 3; ++i) {
            boundsMin[i] = std::min(boundsMin[i], v.position[i]);
            boundsMax[i] = std::max(boundsMax[i], v.position[i]);
        }
}

namespace {

// Round shapes are low-poly on purpose: the look is faceted, and a house full of door knobs and
// heads stays cheap for a software renderer.
constexpr int kSides = 12;

// Adds a triangle with the right winding for an outward `normal`.
void triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 normal) {
    Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    // Swapping b and c flips the cross product. On the box's front face the first triangle gives
    // (0, 0, 1) against the normal (0, 0, -1), so the dot product is -1 and it is stored as a, c,
    // b.
    if (dot(cross(pb - pa, pc - pa), normal) >= 0) m.indices.insert(m.indices.end(), {a, b, c});
    else m.indices.insert(m.indices.end(), {a, c, b});
}

uint32_t vertex(MeshData& m, Vec3 p, float u, float v) {
    m.vertices.push_back({p, u, v});
    return uint32_t(m.vertices.size() - 1);
}

// A flat rectangle: `origin` is its corner at uv (0, 0), `du`/`dv` its edges.
void quadFace(MeshData& m, Vec3 origin, Vec3 du, Vec3 dv, Vec3 normal) {
    uint32_t a = vertex(m, origin, 0, 0), b = vertex(m, origin + du, 1, 0);
    uint32_t c = vertex(m, origin + du + dv, 1, 1), d = vertex(m, origin + dv, 0, 1);
    triangle(m, a, b, c, normal);
    triangle(m, a, c, d, normal);
}

// Each face has four vertices of its own, 24 in all with 36 indices, because neighbouring faces
// need different texture coordinates at a shared corner.
MeshData makeBox() {
    MeshData m;
    const float h = 0.5f;
    // Each face seen from outside, u to the right and v up.
    quadFace(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front (-z)
    quadFace(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // back (+z)
    quadFace(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
    quadFace(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
    quadFace(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // top
    quadFace(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // bottom
    return m;
}

MeshData makePlane() {
    MeshData m;
    quadFace(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
    return m;
}

MeshData makeQuad() {
    MeshData m;
    quadFace(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

// A surface of revolution about y: `profile` gives (radius, y) from the bottom up.
MeshData lathe(const std::vector<Vec2>& profile, int sides) {
    // The profile needs at least two points, since v divides by rows - 1.
    MeshData m;
    const int rows = int(profile.size());
    // Each row has sides + 1 vertices: the last repeats the first position with u = 1, so the
    // texture does not run backwards across the closing strip.
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= sides; ++s) {
            float a = 2 * kPi * float(s) / float(sides);
            // Angle 0 faces -z, the side the camera sees first; u runs round to the right.
            Vec3 p{-std::sin(a) * profile[size_t(r)].x, profile[size_t(r)].y, -std::cos(a) * profile[size_t(r)].x};
            vertex(m, p, float(s) / float(sides), float(r) / float(rows - 1));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < sides; ++s) {
            // a and b are neighbours in row r, c and d the same two columns one row up. With 12
            // sides, r = 1 and s = 2 this gives a = 15, b = 16, c = 28, d = 29.
            uint32_t a = uint32_t(r * (sides + 1) + s), b = a + 1;
            uint32_t c = a + uint32_t(sides + 1), d = c + 1;
            // Every face of a convex surface of revolution leans away from the axis.
            Vec3 mid = (m.vertices[a].position + m.vertices[b].position + m.vertices[c].position + m.vertices[d].position) * 0.25f;
            Vec3 out{mid.x, 0, mid.z};
            // A row on the axis has all its vertices in one place, so the triangle using two of
            // them would have no area. It is dropped, and the pole becomes a plain fan.
            if (profile[size_t(r)].x > 1e-6f) triangle(m, a, b, d, out);
            if (profile[size_t(r + 1)].x > 1e-6f) triangle(m, a, d, c, out);
        }
    return m;
}

void cap(MeshData& m, float y, float radius, int sides, bool up) {
    // The cap adds its own ring instead of sharing the wall's, because its texture coordinates are
    // a flat disc around (0.5, 0.5) and not a strip.
    uint32_t centre = vertex(m, {0, y, 0}, 0.5f, 0.5f);
    uint32_t first = uint32_t(m.vertices.size());
    for (int s = 0; s <= sides; ++s) {
        float a = 2 * kPi * float(s) / float(sides);
        float x = -std::sin(a), z = -std::cos(a);
        vertex(m, {x * radius, y, z * radius}, 0.5f + x * 0.5f, 0.5f + z * 0.5f);
    }
    for (int s = 0; s < sides; ++s) triangle(m, centre, first + uint32_t(s), first + uint32_t(s + 1), {0, up ? 1.0f : -1.0f, 0});
}

std::vector<Vec2> hemisphereRing(float radius, float centreY, int rings, bool top) {
    // Points run from the bottom up, as lathe expects: the lower half goes from pole to equator,
    // the upper from equator to pole, each with rings + 1 points.
    std::vector<Vec2> p;
    for (int i = 0; i <= rings; ++i) {
        float a = (kPi / 2) * float(i) / float(rings);
        if (top) p.push_back({radius * std::cos(a), centreY + radius * std::sin(a)});
        else p.push_back({radius * std::sin(a), centreY - radius * std::cos(a)});
    }
    return p;
}

MeshData makeSphere() {
    std::vector<Vec2> profile;
    const int rings = 8;
    for (int i = 0; i <= rings; ++i) {
        float a = kPi * float(i) / float(rings) - kPi / 2;
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    // The cosine of a rounded pi / 2 is not exactly zero; this puts the poles on the axis.
    profile.front().x = profile.back().x = 0;
    return lathe(profile, kSides);
}

MeshData makeCapsule() {
    // The lower half spans y -1 to -0.5 and the upper 0.5 to 1. Joining the lists makes the two
    // equators adjacent rows, and the band lathe puts between them is the straight wall.
    std::vector<Vec2> profile = hemisphereRing(0.5f, -0.5f, 3, false);
    std::vector<Vec2> top = hemisphereRing(0.5f, 0.5f, 3, true);
    profile.insert(profile.end(), top.begin(), top.end());
    profile.front().x = profile.back().x = 0;
    return lathe(profile, kSides);
}

MeshData makeCylinder() {
    MeshData m = lathe({{0.5f, -1}, {0.5f, 1}}, kSides);
    cap(m, 1, 0.5f, kSides, true);
    cap(m, -1, 0.5f, kSides, false);
    return m;
}

MeshData makeCone() {
    MeshData m = lathe({{0.5f, -0.5f}, {0, 0.5f}}, kSides);
    cap(m, -0.5f, 0.5f, kSides, false);
    return m;
}

}  // namespace

bool isBuiltinShape(const std::string& s) {
    // These names must match the ones added in builtinShape, or the two functions disagree about
    // what exists.
    return s == "box" || s == "sphere" || s == "capsule" || s == "cylinder" || s == "plane" || s == "quad" || s == "cone";
}

std::shared_ptr<const MeshData> builtinShape(const std::string& shape) {
    static const std::map<std::string, std::shared_ptr<const MeshData>> shapes = [] {
        std::map<std::string, std::shared_ptr<const MeshData>> s;
        auto add = [&](const char* name, MeshData m) {
            // Has to happen here, as the data is const once it is stored.
            m.computeBounds();
            s[name] = std::make_shared<const MeshData>(std::move(m));
        };
        add("box", makeBox());
        add("sphere", makeSphere());
        add("capsule", makeCapsule());
        add("cylinder", makeCylinder());
        add("plane", makePlane());
        add("quad", makeQuad());
        add("cone", makeCone());
        return s;
    }();
    auto it = shapes.find(shape);
    return it == shapes.end() ? nullptr : it->second;
}

std::shared_ptr<const MeshData> meshFile(const std::string& relativePath, std::string& error) {
    auto mesh = AssetCache::load<Mesh>(relativePath, &error);
    if (!mesh) return nullptr;
    auto out = std::make_shared<MeshData>();
    const auto& v = mesh->vertices;
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        int ia = mesh->indices[t], ib = mesh->indices[t + 1], ic = mesh->indices[t + 2];
        // A triangle that names a vertex outside the list is skipped and the rest of the mesh is
        // kept.
        if (ia < 0 || ib < 0 || ic < 0 || size_t(ia) >= v.size() || size_t(ib) >= v.size() || size_t(ic) >= v.size()) continue;
        Vec3 a = v[size_t(ia)], b = v[size_t(ib)], c = v[size_t(ic)];
        Vec3 n = cross(b - a, c - a);
        Vec3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        // Texture coordinates in metres along the plane the triangle mostly faces.
        auto uv = [&](Vec3 p) -> std::pair<float, float> {
            // Ties go to y, then x. A floor with normal (0, 1, 0) is mapped by (x, z), a wall
            // facing x by (z, y).
            if (an.y >= an.x && an.y >= an.z) return {p.x, p.z};
            if (an.x >= an.z) return {p.z, p.y};
            return {p.x, p.y};
        };
        for (Vec3 p : {a, b, c}) {
            auto [u, w] = uv(p);
            // Vertices are not shared, since two triangles meeting at a corner may be projected
            // along different axes. The file's winding is kept as it is.
            out->vertices.push_back({p, u, w});
            out->indices.push_back(uint32_t(out->vertices.size() - 1));
        }
    }
    out->computeBounds();
    return out;
}

}  // namespace ph
