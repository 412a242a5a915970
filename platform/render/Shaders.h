// GLSL ES 3.00 sources of the 3D view (without the "#version" line, which Program::build adds).
#pragma once

namespace ph::shaders {

// Attribute slots shared by every mesh shader and the vertex arrays that feed them.
enum Attribute : unsigned {
    kPosition = 0,
    kUv = 1,
    kColor = 2,      // per vertex (static batches) or constant white
    kInstance0 = 3,  // model matrix columns 3..6, per instance (or constant identity)
    kInstanceColor = 7,
};

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSunVertex;
extern const char* const kSunFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

constexpr int kMaxPointLights = 4;

}  // namespace ph::shaders
