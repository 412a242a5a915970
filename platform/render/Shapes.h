// The built-in shapes and mesh files as triangle lists for drawing. Sizes follow the engines
// the content is written for: box 1 x 1 x 1, sphere 1 across, capsule and cylinder 1 across and
// 2 tall along y, plane 10 x 10 in x-z facing up, quad 1 x 1 in x-y facing -z, cone 1 across and
// 1 tall along y with its point up; all centred on the object's origin.
//
// Triangles are wound so that cross(b - a, c - a) points out of the shape (the mesh files'
// rule). Texture coordinates run 0..1 across each face, v upward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

struct MeshVertex {
    Vec3 position;
    float u = 0, v = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;  // object space
    void computeBounds();
};

// True for the names of the built-in shapes.
bool isBuiltinShape(const std::string& shape);
// A built-in shape, or null for an unknown name.
std::shared_ptr<const MeshData> builtinShape(const std::string& shape);
// A mesh file under content/ (positions and triangles; texture coordinates are projected
// along each triangle's main axis). Null with `error` when it cannot be read.
std::shared_ptr<const MeshData> meshFile(const std::string& relativePath, std::string& error);

}  // namespace ph
