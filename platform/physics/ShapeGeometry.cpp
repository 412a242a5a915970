/*
 * Answers geometric questions about a collision shape: how far a point is from it, which triangles
 * outline it, and where a swept sphere first touches it. Distances and sweeps work in the shape's
 * own space, so callers bring points and directions there first; only the triangle output applies
 * a pose. Mesh distances go triangle by triangle through closestOnTriangle. Sweeps reduce to ray
 * tests against spheres, capsules and boxes enlarged by the sphere's radius.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/Mesh.h"

namespace ph {

// ---- Distances --------------------------------------------------------------------------------

namespace {

// Finds which region of the triangle p projects into, testing corners and edges before the face.
// The order matters: the final division is meant for points that no corner or edge has claimed.
Vec3 closestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // vc is the unscaled weight of c; at or below zero, p lies beyond edge ab. d1 - d3 equals the
    // squared length of ab, so the quotient is the fraction along it. For a (0,0), b (4,0), c
    // (0,4) and p (1,-2), d1 is 4 and d3 is -12, giving 0.25 and the point (1,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside the face: dividing by the sum makes the three weights add up to 1.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

float meshTriangleDistance(const ShapeDesc& d, int tri, Vec3 local) {
    // Infinity lets a minimum search pass over a missing mesh or a bad triangle number.
    if (!d.mesh || tri < 0 || size_t(tri) >= d.mesh->triangleCount()) return std::numeric_limits<float>::infinity();
    const auto& v = d.mesh->vertices;
    const auto& ix = d.mesh->indices;
    // The corners are scaled rather than the query point, because distances measured in unscaled
    // space would be wrong under uneven scale.
    Vec3 a = ph::scale(v[size_t(ix[size_t(tri) * 3])], d.scale);
    Vec3 b = ph::scale(v[size_t(ix[size_t(tri) * 3 + 1])], d.scale);
    Vec3 c = ph::scale(v[size_t(ix[size_t(tri) * 3 + 2])], d.scale);
    return distance(local, closestOnTriangle(local, a, b, c));
}

float shapeDistance(const ShapeDesc& d, Vec3 q) {
    switch (d.kind) {
    case ShapeDesc::Box: {
        // Components are negative where q lies between a pair of faces and are clamped to 0 next,
        // so a point inside gets 0. With half extents of 1 and an offset of (4, 0.5, 5), this
        // leaves (3, 0, 4) and a distance of 5.
        Vec3 r = absComponents(q - d.center) - d.halfExtents;
        Vec3 out{std::max(r.x, 0.0f), std::max(r.y, 0.0f), std::max(r.z, 0.0f)};
        return out.length();
    }
    case ShapeDesc::Sphere:
        return std::max(0.0f, distance(q, d.center) - d.radius);
    case ShapeDesc::Capsule: {
        Vec3 axis;
        axis[d.axis] = 1.0f;
        // Picks the nearest point of the core segment, after which the capsule is measured like a
        // sphere. halfSegment must not be negative, as std::clamp needs ordered bounds.
        float t = std::clamp(dot(q - d.center, axis), -d.halfSegment, d.halfSegment);
        return std::max(0.0f, distance(q, d.center + axis * t) - d.radius);
    }
    case ShapeDesc::MeshShape: {
        // A mesh counts as a surface, not a solid: a point enclosed by it still gets its distance
        // to the nearest triangle. Cost grows with the triangle count.
        float best = std::numeric_limits<float>::infinity();
        if (d.mesh)
            for (size_t i = 0; i < d.mesh->triangleCount(); ++i) best = std::min(best, meshTriangleDistance(d, int(i), q));
        return best;
    }
    }
    return std::numeric_limits<float>::infinity();
}

// ---- Triangles ----------------------------------------------------------------------------------

void appendShapeTriangles(const ShapeDesc& d, Vec3 pos, Quat rot, std::vector<Vec3>& verts, std::vector<int>& indices) {
    // The arrays may already hold other shapes, so new indices are offset by the vertices present.
    const int base = int(verts.size());
    auto put = [&](Vec3 local) { verts.push_back(pos + rot * local); };
    size_t firstIndex = indices.size();
    if (d.kind == ShapeDesc::MeshShape) {
        if (!d.mesh) return;
        for (Vec3 v : d.mesh->vertices) put(ph::scale(v, d.scale));
        for (int i : d.mesh->indices) indices.push_back(base + i);
        // Meshes keep their own winding; the outward pass below relies on a convex shape.
        return;
    }
    if (d.kind == ShapeDesc::Box) {
        for (int i = 0; i < 8; ++i) {
            Vec3 h = d.halfExtents;
            // Bits of i choose the signs of x, y and z: corner 5 is (+x, -y, +z).
            put(d.center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
        }
        // Each face as two triangles; the winding is fixed below so fronts face outward.
        static const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (auto& q : quads) {
            for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) indices.push_back(base + k);
        }
    } else {
        // Spheres and capsules: a coarse latitude/longitude hull, caps pulled apart for capsules.
        const int seg = 8, rings = 6;  // rings per hemisphere pair (even)
        Vec3 axis, u, w;
        // A sphere has no axis of its own, so its poles are put on y.
        int a = d.kind == ShapeDesc::Capsule ? d.axis : 1;
        axis[a] = 1;
        u[(a + 1) % 3] = 1;
        w[(a + 2) % 3] = 1;
        float hs = d.kind == ShapeDesc::Capsule ? d.halfSegment : 0.0f;
        put(d.center + axis * (hs + d.radius));
        for (int r = 1; r < rings; ++r) {
            float phi = kPi * float(r) / float(rings);
            float y = std::cos(phi) * d.radius, s = std::sin(phi) * d.radius;
            // Rings 1 to 3 move with the upper cap and 4 and 5 with the lower; ring 3 is the
            // equator, at 90 degrees.
            float off = r * 2 <= rings ? hs : -hs;
            for (int k = 0; k < seg; ++k) {
                float th = 2 * kPi * float(k) / float(seg);
                put(d.center + axis * (y + off) + u * (std::cos(th) * s) + w * (std::sin(th) * s));
            }
            if (r * 2 == rings && hs > 0) {  // the equator twice: once for each cap
                for (int k = 0; k < seg; ++k) {
                    float th = 2 * kPi * float(k) / float(seg);
                    put(d.center + axis * (-hs) + u * (std::cos(th) * s) + w * (std::sin(th) * s));
                }
            }
        }
        put(d.center - axis * (hs + d.radius));
        // Five rings for a sphere, six when the equator is doubled. With 8 points each and two
        // poles that makes 42 or 50 vertices.
        int ringCount = rings - 1 + (hs > 0 ? 1 : 0);
        int top = base, bottom = int(verts.size()) - 1;
        // Skips the top pole and wraps around, so k = 8 is point 0 again and closes the ring.
        auto ring = [&](int r, int k) { return base + 1 + r * seg + (k % seg); };
        for (int k = 0; k < seg; ++k) {
            indices.insert(indices.end(), {top, ring(0, k), ring(0, k + 1)});
            indices.insert(indices.end(), {bottom, ring(ringCount - 1, k + 1), ring(ringCount - 1, k)});
        }
        // Joins neighbouring rings with two triangles per segment. Between the doubled equators
        // this forms the capsule's straight side.
        for (int r = 0; r + 1 < ringCount; ++r)
            for (int k = 0; k < seg; ++k) {
                indices.insert(indices.end(), {ring(r, k), ring(r + 1, k), ring(r + 1, k + 1)});
                indices.insert(indices.end(), {ring(r, k), ring(r + 1, k + 1), ring(r, k + 1)});
            }
    }
    // Convex shapes: make every triangle face away from the centre.
    Vec3 c = pos + rot * d.center;
    // Starts at firstIndex to leave earlier shapes alone. A normal pointing against the line from
    // the centre to the triangle's middle is reversed by swapping two corners.
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        Vec3 A = verts[size_t(indices[i])], B = verts[size_t(indices[i + 1])], C = verts[size_t(indices[i + 2])];
        if (dot(cross(B - A, C - A), (A + B + C) * (1.0f / 3.0f) - c) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

// ---- Analytic casts against the primitive shapes ------------------------------------------------------
// A sphere of radius R swept along a unit direction meets a shape where a ray meets the shape
// grown by R. The start lies outside the grown shape (colliders around the start are skipped).

namespace {

// Solves t*t + 2*b*t + cc = 0 for the nearer root, which requires d to be of unit length. From 5
// units away, aimed at the centre with r = 1, b is -5, cc is 24 and t is 4. A start inside gives t
// = 0. On a miss t is left untouched.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 m = o - c;
    float b = dot(m, d), cc = dot(m, m) - r * r;
    // Outside and moving away, so the roots would lie behind the start.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Tests the endless cylinder around ab first, then the spheres at both ends, and keeps the
// earliest hit. The quadratic is multiplied through by abLen2, which avoids normalizing ab.
bool rayCapsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float r, float& t) {
    Vec3 ab = b - a;
    float abLen2 = dot(ab, ab);
    if (abLen2 < 1e-12f) return raySphere(o, d, a, r, t);
    Vec3 ao = o - a;
    float abd = dot(ab, d), abao = dot(ab, ao);
    float A = abLen2 - abd * abd;
    float B = abLen2 * dot(ao, d) - abao * abd;
    float C = abLen2 * dot(ao, ao) - abao * abao - r * r * abLen2;
    float best = std::numeric_limits<float>::infinity();
    // A near zero means the ray runs along the axis; it can then enter only through an end sphere.
    if (A > 1e-9f) {
        float disc = B * B - A * C;
        if (disc >= 0) {
            float tt = (-B - std::sqrt(disc)) / A;
            // Position along ab, scaled by its squared length: 0 is a and abLen2 is b. Hits
            // outside that range are left to the end spheres.
            float s = abao + tt * abd;
            if (tt >= 0 && s >= 0 && s <= abLen2) best = tt;
        }
    }
    float ts;
    if (raySphere(o, d, a, r, ts) && ts < best) best = ts;
    if (raySphere(o, d, b, r, ts) && ts < best) best = ts;
    if (!std::isfinite(best)) return false;
    t = best;
    return true;
}

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float l2 = dot(ab, ab);
    // A segment of almost no length would divide by zero, so it collapses to a.
    float s = l2 > 1e-12f ? clampf(dot(p - a, ab) / l2, 0, 1) : 0;
    return a + ab * s;
}

}  // namespace

// dir must be of unit length, and R = 0 makes this a plain ray cast. The outputs are written only
// on a hit: tOut is the distance travelled, nOut faces the swept sphere, and pOut lies on the
// shape.
bool shapeSweep(const ShapeDesc& d, Vec3 o, Vec3 dir, float R, float maxT, float& tOut, Vec3& nOut, Vec3& pOut) {
    float t = 0;
    Vec3 n;
    switch (d.kind) {
    case ShapeDesc::Sphere: {
        if (!raySphere(o, dir, d.center, d.radius + R, t)) return false;
        n = (o + dir * t - d.center).normalized();
        break;
    }
    case ShapeDesc::Capsule: {
        Vec3 axis;
        axis[d.axis] = d.halfSegment;
        Vec3 a = d.center - axis, b = d.center + axis;
        if (!rayCapsule(o, dir, a, b, d.radius + R, t)) return false;
        Vec3 c = o + dir * t;
        n = (c - closestOnSegment(c, a, b)).normalized();
        break;
    }
    case ShapeDesc::Box: {
        // The grown box is three boxes, each grown along one axis, and twelve edge capsules.
        Vec3 h = d.halfExtents;
        {
            // Most casts miss the box and its whole grown bounds at once; most of the others
            // enter through the middle of a face.
            float t0 = 0, t1 = maxT;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                float lo = d.center[i] - h[i] - R, hi = d.center[i] + h[i] + R;
                // Parallel to this pair of faces: the division would fail, and the start alone
                // decides whether the ray is between them.
                if (std::fabs(dir[i]) < 1e-12f) {
                    if (o[i] < lo || o[i] > hi) return false;
                    continue;
                }
                float a = (lo - o[i]) / dir[i], b = (hi - o[i]) / dir[i];
                if (a > b) std::swap(a, b);
                if (a > t0) {
                    t0 = a;
                    axis = i;
                }
                // t1 began at maxT, so an entry beyond the cast's reach is rejected here as well.
                t1 = std::min(t1, b);
                if (t0 > t1) return false;
            }
            // axis < 0: the start lies within the grown bounds, near an edge or a corner.
            Vec3 p = o + dir * t0 - d.center;
            bool face = axis >= 0;
            // The bounds have square corners while the grown box is rounded. With h = 1 and R =
            // 0.5, entering at y = 1.2 is past the flat face, so the exact tests below must
            // decide.
            for (int j = 0; j < 3; ++j)
                if (j != axis && std::fabs(p[j]) > h[j]) face = false;
            if (axis < 0 && R <= 0) return false;  // a ray from inside the box
            // Without a radius the bounds are the box itself, and the entry point is exact even at
            // an edge.
            if (face || R <= 0) {
                t = t0;
                n = Vec3{};
                n[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
                break;
            }
        }
        float best = std::numeric_limits<float>::infinity();
        for (int k = 0; k < (R > 0 ? 3 : 1); ++k) {
            Vec3 ext = h;
            // Enlarging one axis puts the flat faces at their true distance without filling in the
            // rounded edges.
            ext[k] += R;
            float t0 = 0, t1 = maxT;
            int axis = -1;
            bool miss = false;
            for (int i = 0; i < 3 && !miss; ++i) {
                float lo = d.center[i] - ext[i], hi = d.center[i] + ext[i];
                if (std::fabs(dir[i]) < 1e-12f) {
                    miss = o[i] < lo || o[i] > hi;
                    continue;
                }
                float a = (lo - o[i]) / dir[i], b = (hi - o[i]) / dir[i];
                if (a > b) std::swap(a, b);
                if (a > t0) {
                    t0 = a;
                    axis = i;
                }
                t1 = std::min(t1, b);
                miss = t0 > t1;
            }
            if (miss || axis < 0 || t0 >= best) continue;  // axis < 0: the start is inside
            best = t0;
            n = Vec3{};
            n[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
        }
        if (R > 0) {
            // Edges run along k, at the four sign pairs of the other two axes. The capsules' end
            // spheres round off the corners too.
            for (int k = 0; k < 3; ++k) {
                int u = (k + 1) % 3, v = (k + 2) % 3;
                for (int e = 0; e < 4; ++e) {
                    Vec3 a, b;
                    a[u] = b[u] = (e & 1) ? h[u] : -h[u];
                    a[v] = b[v] = (e & 2) ? h[v] : -h[v];
                    a[k] = -h[k];
                    b[k] = h[k];
                    a += d.center;
                    b += d.center;
                    float te;
                    if (rayCapsule(o, dir, a, b, R, te) && te < best) {
                        best = te;
                        Vec3 c = o + dir * te;
                        n = (c - closestOnSegment(c, a, b)).normalized();
                    }
                }
            }
        }
        if (!std::isfinite(best)) return false;
        t = best;
        break;
    }
    case ShapeDesc::MeshShape:
        return false;
    }
    // The sphere and capsule tests know no length limit, so it is applied here; a hit at exactly
    // maxT counts.
    if (t > maxT) return false;
    tOut = t;
    nOut = n;
    // Steps back from the swept centre by R to reach the surface. A sphere with R = 0.5 coming
    // from x = -5 towards a unit sphere at the origin stops at -1.5 after 3.5 units, and the
    // contact is at x = -1.
    pOut = o + dir * t - n * R;
    return true;
}

}  // namespace ph
