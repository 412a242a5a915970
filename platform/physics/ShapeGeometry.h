// The geometry of one collider shape in its own space (ShapeDesc: box, sphere, capsule or mesh):
// how far a point lies from it, where a sphere swept along a line first meets it, and its
// surface as triangles (for the navigation mesh and for drawing). Physics queries and
// Collider::distanceTo share it.
#pragma once

#include <cmath>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace ph {

inline Vec3 absComponents(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Distance from a point (shape space) to the shape; 0 inside it.
float shapeDistance(const ShapeDesc& d, Vec3 q);
// Distance from a point (shape space) to one triangle of a mesh shape.
float meshTriangleDistance(const ShapeDesc& d, int tri, Vec3 local);
// A sphere of radius R (0: a ray) from `o` along unit `dir` up to `maxT`: where it first meets
// the shape (distance t, surface normal n and contact point p, shape space).
bool shapeSweep(const ShapeDesc& d, Vec3 o, Vec3 dir, float R, float maxT, float& t, Vec3& n, Vec3& p);
// Appends the shape's surface, placed at pos/rot, as world-space triangles.
void appendShapeTriangles(const ShapeDesc& d, Vec3 pos, Quat rot, std::vector<Vec3>& verts, std::vector<int>& indices);

}  // namespace ph
