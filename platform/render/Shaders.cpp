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
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor * aInstanceColor;
    gl_Position = uViewProj * world;
}
)";

// Flat shading: each triangle's normal comes from the slope of its world position, so shared
// vertices and merged batches need no normals. One sun with a shadow map, hemisphere ambient,
// a few point lights, emission, fog.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uMaterialColor;
uniform vec3 uEmission;
uniform vec4 uSurface;        // tiling, world scale (metres per repeat, 0 = off), alpha cutoff, unlit
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;   // toward the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform mat4 uShadowMatrix;
uniform vec2 uShadow;         // strength (0 = no shadow map), texel size
uniform vec4 uPointPosition[4];  // xyz, range
uniform vec3 uPointColor[4];
uniform int uPointCount;
uniform vec3 uFogColor;
uniform vec3 uFog;            // start, end, on
out vec4 outColor;

float sunShadow(vec3 p, vec3 n) {
    if (uShadow.x <= 0.0) return 1.0;
    vec4 s = uShadowMatrix * vec4(p + n * 0.04, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float t = uShadow.y;
    float lit = texture(uShadowMap, c) * 0.5
              + texture(uShadowMap, c + vec3(t, t, 0.0)) * 0.125 + texture(uShadowMap, c + vec3(-t, t, 0.0)) * 0.125
              + texture(uShadowMap, c + vec3(t, -t, 0.0)) * 0.125 + texture(uShadowMap, c + vec3(-t, -t, 0.0)) * 0.125;
    return mix(1.0, lit, uShadow.x);
}

void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = uCameraPosition - vWorld;
    if (dot(n, toCamera) < 0.0) n = -n;
    vec2 uv = vUv * uSurface.x;
    if (uSurface.y > 0.0) {
        vec3 a = abs(n);
        uv = (a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy)) / uSurface.y;
    }
    vec4 base = texture(uTexture, uv) * vColor * uMaterialColor;
    if (base.a < uSurface.z) discard;
    vec3 colour = base.rgb;
    if (uSurface.w < 0.5) {
        vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float sun = max(dot(n, uSunDirection), 0.0);
        if (sun > 0.0) light += uSunColor * sun * sunShadow(vWorld, n);
        for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            vec3 d = uPointPosition[i].xyz - vWorld;
            float dist = length(d);
            float fade = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
            light += uPointColor[i] * (max(dot(n, d / max(dist, 1e-4)), 0.0) * 0.8 + 0.2) * fade * fade;
        }
        colour *= light;
    }
    colour += uEmission;
    if (uFog.z > 0.5) {
        float f = clamp((length(toCamera) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        colour = mix(colour, uFogColor, f);
    }
    outColor = vec4(colour, base.a);
}
)";

const char* const kShadowFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// The sky: a full-screen triangle at the far plane; each pixel looks up its view direction.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A gradient from the ground colour through the horizon to the zenith, the sun's disc, and soft
// clouds that the material's "_Rotation" (degrees about y) turns; or a panorama texture turned
// the same way.
const char* const kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uRotation;   // radians
uniform float uExposure;
uniform int uPanorama;
uniform sampler2D uTexture;
out vec4 outColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

void main() {
    vec3 d = normalize(vDirection);
    float c = cos(uRotation), s = sin(uRotation);
    vec3 r = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    vec3 colour;
    if (uPanorama == 1) {
        vec2 uv = vec2(atan(r.x, r.z) / 6.2831853 + 0.5, asin(clamp(r.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        colour = texture(uTexture, uv).rgb;
    } else if (d.y >= 0.0) {
        colour = mix(uHorizon, uZenith, pow(d.y, 0.6));
        vec2 q = r.xz / (r.y + 0.15) * 1.5;
        float cloud = noise(q) * 0.6 + noise(q * 2.3) * 0.3 + noise(q * 5.1) * 0.1;
        cloud = smoothstep(0.55, 0.8, cloud) * smoothstep(0.0, 0.25, d.y);
        colour = mix(colour, vec3(1.0), cloud * 0.8);
    } else {
        colour = mix(uHorizon, uGround, pow(min(-d.y * 4.0, 1.0), 0.5));
    }
    float sun = max(dot(d, uSunDirection), 0.0);
    colour += uSunColor * (pow(sun, 800.0) * 2.0 + pow(sun, 12.0) * 0.15);
    outColor = vec4(colour * uExposure, 1.0);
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
