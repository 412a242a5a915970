// Triangle meshes as content: {"mesh": {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}}.
// Mesh colliders use them; the renderer can share the same asset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Math.h"

namespace ph {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle; the front face is the side of cross(b - a, c - a)

    size_t triangleCount() const { return indices.size() / 3; }
    // Reads a mesh document; on any error returns null and appends "file:pointer: message".
    static std::shared_ptr<Mesh> fromJson(const json& doc, const std::string& file, std::vector<std::string>& errors);
};

template <> struct AssetTraits<Mesh> {
    static constexpr const char* kind = "mesh";
    static std::shared_ptr<Mesh> load(const std::string& absPath, std::string& error);
};

}  // namespace ph
