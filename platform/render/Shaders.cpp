#include "platform/render/Shaders.h"

namespace ph::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aInstanceColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowLean;   // toward the sun, a few centimetres
out vec3 vWorld;
out vec3 vShadow;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The sun's projection is orthographic: its coordinates interpolate straight. Surfaces
    // look up the map from a little toward the sun, so they do not shadow themselves.
    vec4 leaning = vec4(world.xyz + uShadowLean, 1.0);
    vShadow = (uShadowMatrix * leaning).xyz;
    vUv = aUv;
    vColor = aColor * aInstanceColor;
    gl_Position = uViewProj * world;
}
)";

// Flat shading: each triangle's normal comes from the slope of its world position, so shared
// vertices and merged batches need no normals. One sun with a shadow map, hemisphere ambient,
// a few point lights, emission, fog. Built in variants (TEXTURED, CUTOUT, UNLIT, FOG,
// POINT_LIGHTS = 0 or 4) rather than with branches: the software renderer pays for both sides
// of a branch.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vShadow;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEmission;
uniform vec3 uSurface;        // tiling, world scale (metres per repeat, 0 = off), alpha cutoff
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;   // toward the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadow;        // strength, 0 = no shadow map
uniform vec4 uPointPosition[4];  // xyz, range
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec2 uFog;            // start, end
out vec4 outColor;

void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = uCameraPosition - vWorld;
    // Facing the camera, whichever way the triangle was wound.
    n *= dot(n, toCamera) < 0.0 ? -1.0 : 1.0;
#ifdef TEXTURED
    // Texture coordinates from the mesh, or in metres along the face's main axis.
    vec3 a = abs(n);
    vec2 world = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
    vec2 uv = uSurface.y > 0.0 ? world / max(uSurface.y, 1e-4) : vUv * uSurface.x;
    vec4 base = texture(uTexture, uv) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef CUTOUT
    // Only materials that ask for it: a shader that may discard loses the early depth test.
    if (base.a < uSurface.z) discard;
#endif
    vec3 colour = base.rgb;
#ifndef UNLIT
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uSunDirection), 0.0);
    // Outside the map its lit border answers.
    float lit = texture(uShadowMap, vShadow);
    float shade = mix(1.0, lit, uShadow);
    light += uSunColor * sun * shade;
#if POINT_LIGHTS > 0
    // Unused slots have no colour: a fixed count compiles to straight code.
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * (max(dot(n, d / max(dist, 1e-4)), 0.0) * 0.8 + 0.2) * fade * fade;
    }
#endif
    colour *= light;
#endif
    colour += uEmission;
#ifdef FOG
    float fog = clamp((length(toCamera) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog);
#endif
    outColor = vec4(colour, base.a);
}
)";

// Depth only: the shadow maps have no colour.
const char* const kShadowFragment = R"(
void main() {}
)";

// The sky: a dome round the camera at the far plane, drawn after everything opaque so only the
// pixels left open pay for it. The gradient and the sun's glow are worked out per vertex; a
// pixel reads the cloud pattern (turned by the material's "_Rotation") or the panorama.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aDirection;
uniform mat4 uViewProj;     // the camera's, without its position
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec2 uRotation;     // cos, sin of the turn about y
uniform float uExposure;
out vec3 vColour;
out vec3 vTurned;
out float vCloud;
void main() {
    vec3 d = aDirection;
    vec3 above = mix(uHorizon, uZenith, sqrt(max(d.y, 0.0)));
    vec3 below = mix(uHorizon, uGround, sqrt(min(-d.y * 4.0, 1.0)));
    vec3 colour = d.y >= 0.0 ? above : below;
    float sun = max(dot(d, uSunDirection), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    vColour = (colour + uSunColor * s16 * 0.2) * uExposure;
    vTurned = vec3(uRotation.x * d.x - uRotation.y * d.z, d.y, uRotation.y * d.x + uRotation.x * d.z);
    // Clouds thin out toward the horizon and are gone below it.
    vCloud = clamp(d.y * 5.0, 0.0, 1.0) * 0.85 * uExposure;
    gl_Position = (uViewProj * vec4(d, 1.0)).xyww;
}
)";

const char* const kSkyFragment = R"(
in vec3 vColour;
in vec3 vTurned;
in float vCloud;
uniform sampler2D uTexture;  // the cloud pattern, or the panorama
out vec4 outColor;
void main() {
#ifdef PANORAMA
    vec3 r = normalize(vTurned);
    vec2 uv = vec2(atan(r.x, r.z) / 6.2831853 + 0.5, asin(clamp(r.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    outColor = vec4(texture(uTexture, uv).rgb, 1.0);
#else
    // Clouds on a high flat layer.
    float cloud = texture(uTexture, vTurned.xz / (max(vTurned.y, 0.0) + 0.12) * 0.18).r;
    outColor = vec4(mix(vColour, vec3(vCloud / 0.85 + 0.15), cloud * vCloud), 1.0);
#endif
}
)";

// The sun's disc: a small square facing the camera, round by its texture coordinates.
const char* const kSunVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uSunDirection;
uniform float uSize;
out vec2 vCorner;
void main() {
    vec3 d = uSunDirection;
    vec3 side = normalize(cross(abs(d.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0), d));
    vec3 up = cross(d, side);
    vCorner = aCorner;
    gl_Position = (uViewProj * vec4(d + (side * aCorner.x + up * aCorner.y) * uSize, 1.0)).xyww;
}
)";

const char* const kSunFragment = R"(
in vec2 vCorner;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    float r = length(vCorner);
    outColor = vec4(uSunColor * 2.0, 1.0 - smoothstep(0.8, 1.0, r));
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

}  // namespace ph::shaders
