#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/Renderer.h"
#include "platform/ui/Sprite.h"
#include "platform/render/Shaders.h"

namespace ph {

// ---- Pieces ---------------------------------------------------------------------------------

struct SceneRenderer::GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei indexCount = 0;
    Vec3 centre;         // of the object-space bounds
    float radius = 0;    // of the object-space bounds
};

// What a material asks of the shader apart from its colour. Surfaces with the same look share
// a merged batch or an instanced draw whatever their colours: colour travels with each vertex
// or instance.
struct SceneRenderer::Look {
    GLuint texture = 0;
    Color emission = Color::black();
    float pulse = 0;  // Hz the emission breathes at, 0 steady
    float tiling = 1, worldScale = 0, cutoff = 0;
    bool unlit = false;
    bool operator==(const Look&) const = default;
};

// A material as this frame draws it.
struct SceneRenderer::MaterialInfo {
    int look = 0;
    Color color = Color::white();  // "_Color"
    bool transparent = false;
};

// A dynamic renderer this frame.
struct SceneRenderer::Item {
    const GpuMesh* mesh = nullptr;
    int look = 0;
    Mat4 model;
    Color color;  // the renderer's tint times the material's colour
    Vec3 centre;  // world bounding sphere
    float radius = 0;
    bool transparent = false;
    bool mirrored = false;  // scaled by a negative factor: its triangles wind the other way
    bool twoSided = false;  // a sprite: seen from behind too
    int layer = 0;
};

// One static renderer merged into a batch.
struct SceneRenderer::StaticRecord {
    Ref<MeshRenderer> renderer;
    const MeshRenderer* pointer = nullptr;
    std::shared_ptr<const MeshData> mesh;
    int look = 0;
    int layer = 0;
    Color color;  // the renderer's tint times the material's colour
    Mat4 model;
    StaticBatch* batch = nullptr;
    uint32_t firstVertex = 0, firstIndex = 0, indexCount = 0;
    uint64_t seenFrame = 0;
    bool drawn = false;  // in the batch's index buffer now
};

// Static renderers of one look in one cell of the ground plan: a camera skips the cells it
// does not see.
struct SceneRenderer::StaticBatch {
    int look = 0;
    int cellX = 0, cellZ = 0;
    int layer = 0;
    std::vector<StaticRecord*> members;
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei indexCount = 0;  // of the visible members
    Vec3 boundsMin, boundsMax;
    // The visible members by the small square of the plan they stand in, each square's indices
    // in one run: a camera standing in the cell draws only the squares before it.
    struct Cluster {
        GLsizei firstIndex, indexCount;
        Vec3 lo, hi;
    };
    std::vector<Cluster> clusters;
    bool dirtyIndices = true;
};

struct StaticVertex {
    float x, y, z, u, v;
    uint8_t r, g, b, a;
};

// One depth map seen from the sun. Two are kept: one for what never moves, drawn again only
// when that changes or the camera wanders far, and the one the surfaces read, copied from the
// first every frame with what moves drawn over it.
struct SceneRenderer::ShadowMap {
    gl::Texture texture;
    gl::Framebuffer framebuffer;
    int size = 0;
    Mat4 viewProj;       // the sun's view it was drawn with
    Mat4 matrix;         // world to map coordinates and depth
    bool valid = false;  // drawn and in use
    Vec3 centre;         // of the square it covers
    float radius = 0;
    Vec3 sunDirection;
    uint64_t staticVersion = 0;
    // The map the surfaces read: the texels what moves was drawn over last frame, which are
    // copied back from the static map before this frame's movers are drawn. Copying only these
    // instead of the whole map keeps the frame from moving megabytes for a few characters.
    struct Rect {
        int x0, y0, x1, y1;  // texels, x1 and y1 past the end
    };
    std::vector<Rect> dirty;
    bool wholeDirty = true;  // not yet a copy of the static map
};

struct SceneRenderer::Lights {
    Vec3 sunDirection{0, 1, 0};  // toward the sun
    Vec3 sunColor{1, 1, 1};
    bool sunShadows = true;
    struct Point {
        Vec3 position;
        float range;
        Vec3 color;
    };
    std::vector<Point> points;
};

// A camera's settings and pose, kept so the view can outlast its camera.
struct SceneRenderer::View {
    Vec3 position;
    Quat rotation;
    float fov = 60, nearPlane = 0.05f, farPlane = 200;
    ViewportRect rect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    uint32_t layers = ~0u;
};

// What one camera sees.
struct SceneRenderer::CameraPass {
    Mat4 view, projection, viewProj;
    Vec3 position;
    Quat rotation;
    Vec4 planes[6];
    uint32_t layers = ~0u;  // the camera's culling mask
    int x = 0, y = 0, width = 0, height = 0;
    // Instanced runs of the visible dynamic opaque items: mesh, look, first instance, count.
    struct Run {
        const GpuMesh* mesh;
        int look;
        size_t first, count;
        bool mirrored;
        Vec3 lo, hi;  // round every instance
    };
    std::vector<Run> runs;
    std::vector<const Item*> transparent;  // far to near
    size_t firstTransparent = 0;           // their first instance
    size_t firstParticle = 0, particles = 0;
    std::vector<const StaticBatch*> batches;
    // For the sun's pass of what moves: the camera whose view its shadows must reach, and how
    // far along the light they may fall. Casters whose shadow cannot land in that view are left out.
    const CameraPass* receivers = nullptr;
    Vec3 sweep;
    // The lamps that light this view: those it sees, nearest first, at most the shader's count.
    std::vector<Lights::Point> lamps;
    float fov = 60, aspect = 1, nearPlane = 0.05f, farPlane = 200;
};

// One draw of the opaque pass, in the order the pass makes them.
struct SceneRenderer::OpaqueDraw {
    float order;
    int look;
    const StaticBatch* batch;
    const CameraPass::Run* run;
    bool lamps;  // a lamp reaches into it
};

namespace {

constexpr float kShadowDistance = 22.0f;
// A sun of intensity 1 lights a face turned to it this much above the ambient light.
constexpr float kSunScale = 0.78f;
// Half the side of the square the static shadow map covers at least: most of a house; and how
// far the camera may walk before it is drawn again round the camera.
constexpr float kStaticShadowRadius = 30.0f;
constexpr float kStaticShadowMargin = 6.0f;
// Metres on a side of the ground-plan cells static geometry is merged in: a few rooms each.
constexpr float kCellSize = 10.0f;
// Metres on a side of the squares a cell's index list is ordered by and culled in, and how many
// draws one cell may take at most (runs of squares with the fewest hidden ones between them
// are joined beyond that).
constexpr float kClusterSize = 2.5f;
constexpr size_t kMaxDrawsPerBatch = 4;
constexpr size_t kMaxLooks = 4096;
constexpr int kInstanceFloats = 20;  // a model matrix and a colour

void extractPlanes(const Mat4& m, Vec4 out[6]) {
    auto row = [&](int r) { return Vec4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
    for (int i = 0; i < 6; ++i) {
        float l = std::sqrt(out[i].x * out[i].x + out[i].y * out[i].y + out[i].z * out[i].z);
        if (l > 0) out[i] = {out[i].x / l, out[i].y / l, out[i].z / l, out[i].w / l};
    }
}

bool sphereVisible(const Vec4 planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].x * c.x + planes[i].y * c.y + planes[i].z * c.z + planes[i].w < -r) return false;
    return true;
}

// Whether a sphere, or the shadow it throws along `sweep`, can reach inside the planes.
bool sweptSphereVisible(const Vec4 planes[6], Vec3 c, float r, Vec3 sweep) {
    for (int i = 0; i < 6; ++i) {
        const Vec4& p = planes[i];
        const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        if (std::max(d, d + p.x * sweep.x + p.y * sweep.y + p.z * sweep.z) < -r) return false;
    }
    return true;
}

bool boxVisible(const Vec4 planes[6], Vec3 lo, Vec3 hi) {
    for (int i = 0; i < 6; ++i) {
        const Vec4& p = planes[i];
        Vec3 far{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
}

float maxScale(const Mat4& m) {
    auto len = [&](int c) { return std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]); };
    return std::max({len(0), len(1), len(2)});
}

bool mirrors(const Mat4& m) {
    float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
                m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
                m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
    return det < 0;
}

// True when one of `lamps` reaches into the box: only what a lamp can light pays for lamps.
bool lampsReach(const std::vector<SceneRenderer::Lights::Point>& lamps, Vec3 lo, Vec3 hi) {
    for (const SceneRenderer::Lights::Point& l : lamps) {
        float d2 = 0;
        for (int k = 0; k < 3; ++k) {
            float v = l.position[k], out = v < lo[k] ? lo[k] - v : (v > hi[k] ? v - hi[k] : 0.0f);
            d2 += out * out;
        }
        if (d2 < l.range * l.range) return true;
    }
    return false;
}

bool sameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

uint8_t toByte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }

Vec3 rgb(Color c, float scale = 1) { return {c.r * scale, c.g * scale, c.b * scale}; }

void setVec3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

void setMatrix(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]); }

// Soft clouds that tile: a few octaves of value noise on a 256 x 256 grid, thresholded so
// most of the sky stays clear.
GlTexture cloudTexture() {
    const int n = 256;
    auto lattice = [](int x, int y, int period) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(period) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    std::vector<uint8_t> rgba(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float v = 0, amp = 0.55f;
            for (int period = 4; period <= 64; period *= 2, amp *= 0.5f) {
                float fx = float(x) * float(period) / float(n), fy = float(y) * float(period) / float(n);
                int ix = int(fx), iy = int(fy);
                float tx = fx - float(ix), ty = fy - float(iy);
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                float a = lerpf(lattice(ix, iy, period), lattice(ix + 1, iy, period), tx);
                float b = lerpf(lattice(ix, iy + 1, period), lattice(ix + 1, iy + 1, period), tx);
                v += lerpf(a, b, ty) * amp;
            }
            float c = clamp01((v - 0.52f) / 0.25f);
            c = c * c * (3 - 2 * c);
            uint8_t* p = &rgba[size_t((y * n + x) * 4)];
            p[0] = p[1] = p[2] = uint8_t(c * 255.0f);
            p[3] = 255;
        }
    return TextureCache::upload(rgba.data(), n, n, false, true);
}

// A soft round dot: what every particle looks like, tinted by its colour.
GlTexture dotTexture() {
    const int n = 32;
    std::vector<uint8_t> rgba(size_t(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / float(n) * 2 - 1, dy = (float(y) + 0.5f) / float(n) * 2 - 1;
            float a = clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            rgba[size_t((y * n + x) * 4 + 3)] = uint8_t(a * a * (3 - 2 * a) * 255.0f);
        }
    return TextureCache::upload(rgba.data(), n, n, false, false);
}

}  // namespace

// ---- Setup ----------------------------------------------------------------------------------

SceneRenderer::SceneRenderer(RenderContext& context) : m_context(context), m_lights(std::make_unique<Lights>()) {
    std::string error;
    // The mesh programs build on first use (meshProgram); one now, to know the driver takes them.
    if (meshProgram(0)) m_shadowProgram = gl::Program::build("shadow", shaders::kMeshVertex, shaders::kShadowFragment, error);
    else error = m_meshError;
    if (m_shadowProgram) m_skyProgram = gl::Program::build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (m_skyProgram) m_sunProgram = gl::Program::build("sun", shaders::kSunVertex, shaders::kSunFragment, error);
    if (!m_sunProgram) {
        m_error = error;
        Log::error("renderer: ", error);
        return;
    }
    m_skyProgram.sampler("uTexture", 0);
    buildSkyGeometry();
    m_clouds = cloudTexture();
    m_particleDot = dotTexture();
    m_instanceBuffer = gl::makeBuffer();
    m_lineBuffer = gl::makeBuffer();
    m_lineVao = gl::makeVertexArray();
    glBindVertexArray(m_lineVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer.id());
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(shaders::kColor);
    glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    m_staticShadow = std::make_unique<ShadowMap>();
    m_shadow = std::make_unique<ShadowMap>();
    if (!makeShadowMap(*m_staticShadow, 2048) || !makeShadowMap(*m_shadow, 2048))
        Log::warning("renderer: no shadow map on this driver; the sun casts no shadows");
}

// Depth compared in the sampler and filtered over neighbouring texels.
bool SceneRenderer::makeShadowMap(ShadowMap& map, int size) {
    map.size = size;
    map.texture = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, map.texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    map.framebuffer = gl::makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture.id(), 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Cleared once, so a map that is never drawn reads as lit everywhere.
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        map.framebuffer.reset();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

const gl::Program& SceneRenderer::meshProgram(int variant) {
    gl::Program& p = m_meshPrograms[size_t(variant)];
    if (p || !m_meshError.empty()) return p;
    std::string defines;
    if (variant & kTextured) defines += "#define TEXTURED 1\n";
    if (variant & kCutout) defines += "#define CUTOUT 1\n";
    if (variant & kUnlit) defines += "#define UNLIT 1\n";
    if (variant & kFog) defines += "#define FOG 1\n";
    defines += (variant & kPointLights) ? "#define POINT_LIGHTS 4\n" : "#define POINT_LIGHTS 0\n";
    p = gl::Program::build("mesh", shaders::kMeshVertex, defines + shaders::kMeshFragment, m_meshError);
    if (!p) {
        Log::error("renderer: ", m_meshError);
        m_error = m_meshError;
        return p;
    }
    p.sampler("uTexture", 0);
    p.sampler("uShadowMap", 1);
    return p;
}

SceneRenderer::~SceneRenderer() {
    glDeleteTextures(1, &m_clouds.id);
    glDeleteTextures(1, &m_particleDot.id);
}

const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const std::string& shape) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        std::shared_ptr<const MeshData> data;
        if (isBuiltinShape(shape)) {
            data = builtinShape(shape);
        } else {
            std::string error;
            data = meshFile(shape, error);
            if (!data) Log::warning("renderer: shape \"", shape, "\" is neither a built-in shape nor a mesh file (", error, "); not drawn");
        }
        it = m_shapes.emplace(shape, data).first;
    }
    const MeshData* data = it->second.get();
    if (!data || data->indices.empty()) return nullptr;
    auto& gpu = m_gpuMeshes[data];
    if (!gpu) {
        gpu = std::make_unique<GpuMesh>();
        gpu->vao = gl::makeVertexArray();
        gpu->vertices = gl::makeBuffer();
        gpu->indices = gl::makeBuffer();
        glBindVertexArray(gpu->vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data->vertices.size() * sizeof(MeshVertex)), data->vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(shaders::kPosition);
        glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(shaders::kUv);
        glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data->indices.size() * sizeof(uint32_t)), data->indices.data(), GL_STATIC_DRAW);
        for (unsigned a = shaders::kInstance0; a <= shaders::kInstanceColor; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        gpu->indexCount = GLsizei(data->indices.size());
        gpu->centre = (data->boundsMin + data->boundsMax) * 0.5f;
        gpu->radius = (data->boundsMax - data->boundsMin).length() * 0.5f;
    }
    return gpu.get();
}

int SceneRenderer::lookId(const Look& look) {
    for (size_t i = 0; i < m_looks.size(); ++i)
        if (m_looks[i] == look) return int(i);
    m_looks.push_back(look);
    return int(m_looks.size() - 1);
}

const SceneRenderer::MaterialInfo& SceneRenderer::infoOf(const Material* m) {
    auto it = m_materials.find(m);
    if (it != m_materials.end()) return it->second;
    MaterialInfo info;
    Look look;
    look.texture = m_context.textures().white().id;
    if (m) {
        info.color = m->getColor("_Color", Color::white());
        if (std::string tex = m->getTexture("_MainTex"); !tex.empty()) look.texture = m_context.textures().content(tex).id;
        look.emission = m->getColor("_EmissionColor", Color::black());
        look.emission.a = 1;
        look.pulse = m->getFloat("_Pulse", 0);
        look.tiling = m->getFloat("_Tiling", 1);
        look.worldScale = m->getFloat("_WorldScale", 0);
        look.cutoff = m->getFloat("_Cutoff", 0);
        look.unlit = m->shader == "unlit";
        info.transparent = m->shader == "transparent" || info.color.a < 0.999f;
    }
    info.look = lookId(look);
    return m_materials.emplace(m, info).first->second;
}

// ---- Gathering the scene ---------------------------------------------------------------------

// A sprite is a quad in its object's x-y plane, facing -z, as wide and tall as its picture at
// its pixels per unit; it shows its picture unlit and blends by its alpha.
void SceneRenderer::addSprite(const SpriteRenderer& r) {
    const Sprite* sprite = r.sprite.get();
    const GpuMesh* quad = meshFor("quad");
    if (!sprite || !quad || sprite->width <= 0 || sprite->height <= 0) return;
    m_info.renderers++;
    Look look;
    look.texture = m_context.textures().file(sprite->file).id;
    look.unlit = true;
    const float ppu = r.pixelsPerUnit > 0 ? r.pixelsPerUnit : 100.0f;
    Item item;
    item.mesh = quad;
    item.look = lookId(look);
    item.model = r.gameObject().transform().localToWorld() *
                 Mat4::trs({}, Quat::identity(), {float(sprite->width) / ppu * (r.flipX ? -1.0f : 1.0f),
                                                  float(sprite->height) / ppu * (r.flipY ? -1.0f : 1.0f), 1});
    item.color = r.color;
    item.centre = item.model.transformPoint(quad->centre);
    item.radius = quad->radius * maxScale(item.model);
    item.transparent = true;
    item.mirrored = mirrors(item.model);
    item.twoSided = true;
    item.layer = r.gameObject().layer();
    m_items.push_back(item);
}

// What the renderer reads from a component, known once per component type: most of a
// scene's components are behaviours it skips, and asking each of them every frame whether it
// is one of six classes costs more than the rest of the walk.
SceneRenderer::DrawnKind SceneRenderer::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    auto it = m_kinds.find(type);
    if (it != m_kinds.end()) return it->second;
    DrawnKind kind = DrawnKind::None;
    if (dynamic_cast<const MeshRenderer*>(&c)) kind = DrawnKind::Mesh;
    else if (dynamic_cast<const SpriteRenderer*>(&c)) kind = DrawnKind::Sprite;
    else if (dynamic_cast<const Camera*>(&c)) kind = DrawnKind::Camera;
    else if (dynamic_cast<const Light*>(&c)) kind = DrawnKind::Light;
    else if (dynamic_cast<const ParticleSystem*>(&c)) kind = DrawnKind::Particles;
    else if (dynamic_cast<const RenderSettings*>(&c)) kind = DrawnKind::Settings;
    m_kinds.emplace(type, kind);
    return kind;
}

void SceneRenderer::gather(World& world) {
    m_items.clear();
    m_cameras.clear();
    m_newStatic.clear();
    // Materials may have changed since the last frame: read each again once.
    m_materials.clear();
    if (m_looks.size() > kMaxLooks) {
        // Something keeps making new looks (a colour of light animated every frame, say):
        // forget them all and merge the static geometry again rather than grow without end.
        m_looks.clear();
        m_recordOf.clear();
        m_records.clear();
        m_batches.clear();
        ++m_staticVersion;
    }
    m_settings = nullptr;
    m_info = {};
    ++m_frame;
    m_time = world.time().unscaledTime;
    m_lights->points.clear();
    m_particles.clear();
    const Light* sun = nullptr;

    for (Scene* scene : {&world.activeScene(), &world.persistentScene()}) {
        for (auto& owned : scene->objects()) {
            GameObject& o = *owned;
            if (!o.activeInHierarchy()) continue;
            for (auto& c : o.components()) {
                Component* comp = c.get();
                const DrawnKind kind = kindOf(*comp);
                if (kind == DrawnKind::None) continue;
                if (kind == DrawnKind::Mesh) {
                    auto* r = static_cast<MeshRenderer*>(comp);
                    if (!r->enabled()) continue;
                    m_info.renderers++;
                    const MaterialInfo& info = infoOf(r->drawnMaterial(0));
                    const Color color{r->color.r * info.color.r, r->color.g * info.color.g, r->color.b * info.color.b,
                                      r->color.a * info.color.a};
                    const bool transparent = info.transparent || color.a < 0.999f;
                    if (r->isStatic && !transparent) {
                        auto it = m_recordOf.find(r);
                        StaticRecord* rec = it == m_recordOf.end() ? nullptr : it->second;
                        if (rec && rec->renderer.get() != r) rec = nullptr;  // a new renderer where a gone one was
                        if (!rec) {
                            m_newStatic.push_back(r);
                        } else {
                            rec->seenFrame = m_frame;
                            if (rec->look != info.look || rec->layer != o.layer()) {
                                // Another look or layer: it moves to another batch.
                                rec->seenFrame = 0;
                                m_newStatic.push_back(r);
                            } else if (rec->color != color || !sameMatrix(rec->model, o.transform().localToWorld())) {
                                rec->color = color;
                                rec->model = o.transform().localToWorld();
                                rec->batch->dirtyIndices = true;
                                rec->drawn = false;  // vertices are rewritten with the index rebuild
                            }
                        }
                        m_info.staticRenderers++;
                        continue;
                    }
                    const GpuMesh* mesh = meshFor(r->shape);
                    if (!mesh) continue;
                    Item item;
                    item.mesh = mesh;
                    item.look = info.look;
                    item.model = o.transform().localToWorld();
                    item.color = color;
                    item.centre = item.model.transformPoint(mesh->centre);
                    item.radius = mesh->radius * maxScale(item.model);
                    item.transparent = transparent;
                    item.mirrored = mirrors(item.model);
                    item.layer = o.layer();
                    m_items.push_back(item);
                } else if (kind == DrawnKind::Sprite) {
                    auto* sprite = static_cast<SpriteRenderer*>(comp);
                    if (sprite->enabled()) addSprite(*sprite);
                } else if (kind == DrawnKind::Camera) {
                    auto* cam = static_cast<Camera*>(comp);
                    if (cam->enabled()) m_cameras.push_back(cam);
                } else if (kind == DrawnKind::Light) {
                    auto* light = static_cast<Light*>(comp);
                    if (!light->enabled()) continue;
                    if (light->type == LightType::Directional) {
                        // The brightest sun of the scene is the one; a scene's sun at 0 is night.
                        if (!sun || light->intensity > sun->intensity) sun = light;
                    } else if (light->range > 0 && light->intensity > 0) {
                        m_lights->points.push_back({o.transform().position(), light->range, rgb(light->color, light->intensity)});
                    }
                } else if (kind == DrawnKind::Particles) {
                    auto* ps = static_cast<ParticleSystem*>(comp);
                    if (ps->enabled()) {
                        ps->particles(m_systemParticles);  // replaces what it is given
                        m_particles.insert(m_particles.end(), m_systemParticles.begin(), m_systemParticles.end());
                    }
                } else if (kind == DrawnKind::Settings) {
                    auto* rs = static_cast<RenderSettings*>(comp);
                    if (rs->enabled()) m_settings = rs;
                }
            }
        }
    }
    std::stable_sort(m_cameras.begin(), m_cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    m_info.cameras = int(m_cameras.size());
    if (sun) {
        m_lights->sunDirection = -sun->gameObject().transform().forward().normalized();
        m_lights->sunColor = rgb(sun->color, sun->intensity * kSunScale);
        // Shadows as the light asks; a sun that gives no light has none to cast.
        m_lights->sunShadows = sun->shadows && sun->intensity > 0;
    } else {
        // A scene without a sun of its own: high in the south-west, warm white, with shadows.
        m_lights->sunDirection = -(Quat::euler(50, -30, 0).forward());
        m_lights->sunColor = {0.78f, 0.75f, 0.68f};
        m_lights->sunShadows = true;
    }
    updateStatic();
}

// ---- Static batches ---------------------------------------------------------------------------

void SceneRenderer::updateStatic() {
    // Records of renderers that went away or took another look leave their batch.
    std::vector<StaticBatch*> rebuild;
    auto markRebuild = [&](StaticBatch* b) {
        if (b && std::find(rebuild.begin(), rebuild.end(), b) == rebuild.end()) rebuild.push_back(b);
    };
    for (auto& rec : m_records) {
        bool gone = !rec->renderer;
        if (gone || (rec->seenFrame == 0)) {
            markRebuild(rec->batch);
            m_recordOf.erase(rec->pointer);
            rec.reset();
        } else if (rec->seenFrame != m_frame && rec->drawn) {
            // Switched off or inside an inactive object: drops out of the index buffer.
            rec->batch->dirtyIndices = true;
        } else if (rec->seenFrame == m_frame && !rec->drawn) {
            rec->batch->dirtyIndices = true;
        }
    }
    m_records.erase(std::remove(m_records.begin(), m_records.end(), nullptr), m_records.end());

    for (MeshRenderer* r : m_newStatic) {
        auto existing = m_recordOf.find(r);
        if (existing != m_recordOf.end()) {
            // The renderer of an old record with a new look, or a new renderer at a gone one's address.
            markRebuild(existing->second->batch);
            auto it = std::find_if(m_records.begin(), m_records.end(), [&](auto& p) { return p.get() == existing->second; });
            m_recordOf.erase(existing);
            if (it != m_records.end()) m_records.erase(it);
        }
        const MeshData* probe = nullptr;
        meshFor(r->shape);
        auto shapeIt = m_shapes.find(r->shape);
        if (shapeIt != m_shapes.end()) probe = shapeIt->second.get();
        if (!probe || probe->indices.empty()) continue;
        auto rec = std::make_unique<StaticRecord>();
        rec->renderer = Ref<MeshRenderer>(r);
        rec->pointer = r;
        rec->mesh = shapeIt->second;
        const MaterialInfo& info = infoOf(r->drawnMaterial(0));
        rec->look = info.look;
        rec->color = {r->color.r * info.color.r, r->color.g * info.color.g, r->color.b * info.color.b, r->color.a * info.color.a};
        rec->model = r->gameObject().transform().localToWorld();
        rec->seenFrame = m_frame;
        const MeshData& md = *rec->mesh;
        const Vec3 centre = rec->model.transformPoint((md.boundsMin + md.boundsMax) * 0.5f);
        const int cx = int(std::floor(centre.x / kCellSize)), cz = int(std::floor(centre.z / kCellSize));
        const int layer = rec->layer = r->gameObject().layer();
        StaticBatch* batch = nullptr;
        for (auto& b : m_batches)
            if (b->look == rec->look && b->cellX == cx && b->cellZ == cz && b->layer == layer) batch = b.get();
        if (!batch) {
            m_batches.push_back(std::make_unique<StaticBatch>());
            batch = m_batches.back().get();
            batch->look = rec->look;
            batch->cellX = cx;
            batch->cellZ = cz;
            batch->layer = layer;
        }
        rec->batch = batch;
        m_recordOf[r] = rec.get();
        m_records.push_back(std::move(rec));
        markRebuild(batch);
    }
    if (!rebuild.empty()) ++m_staticVersion;
    for (StaticBatch* b : rebuild) rebuildBatch(*b);
    m_batches.erase(std::remove_if(m_batches.begin(), m_batches.end(), [](auto& b) { return b->members.empty(); }), m_batches.end());
    for (auto& b : m_batches)
        if (b->dirtyIndices) {
            uploadBatchIndices(*b);
            ++m_staticVersion;
        }
}

void SceneRenderer::rebuildBatch(StaticBatch& batch) {
    batch.members.clear();
    for (auto& rec : m_records)
        if (rec && rec->batch == &batch) batch.members.push_back(rec.get());
    if (batch.members.empty()) return;
    if (!batch.vao) {
        batch.vao = gl::makeVertexArray();
        batch.vertices = gl::makeBuffer();
        batch.indices = gl::makeBuffer();
        glBindVertexArray(batch.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.id());
        glEnableVertexAttribArray(shaders::kPosition);
        glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(StaticVertex), nullptr);
        glEnableVertexAttribArray(shaders::kUv);
        glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(StaticVertex), reinterpret_cast<void*>(offsetof(StaticVertex, u)));
        glEnableVertexAttribArray(shaders::kColor);
        glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StaticVertex), reinterpret_cast<void*>(offsetof(StaticVertex, r)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices.id());
        glBindVertexArray(0);
    }
    uint32_t vertexCount = 0;
    for (StaticRecord* rec : batch.members) {
        rec->firstVertex = vertexCount;
        vertexCount += uint32_t(rec->mesh->vertices.size());
        rec->drawn = false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(StaticVertex)), nullptr, GL_DYNAMIC_DRAW);
    batch.dirtyIndices = true;
}

// Rewrites the vertices of members that changed and the index list of the visible ones, square
// by square of the plan.
void SceneRenderer::uploadBatchIndices(StaticBatch& batch) {
    std::vector<uint32_t> indices;
    std::vector<StaticVertex> verts;
    struct Placed {
        StaticRecord* rec;
        int squareX, squareZ;
        Vec3 lo, hi;
    };
    std::vector<Placed> visible;
    for (StaticRecord* rec : batch.members) {
        if (rec->seenFrame != m_frame) {
            rec->drawn = false;
            continue;
        }
        const MeshData& mesh = *rec->mesh;
        const Vec3 c = rec->model.transformPoint((mesh.boundsMin + mesh.boundsMax) * 0.5f);
        const float r = (mesh.boundsMax - mesh.boundsMin).length() * 0.5f * maxScale(rec->model);
        visible.push_back({rec, int(std::floor(c.x / kClusterSize)), int(std::floor(c.z / kClusterSize)), c - Vec3{r, r, r},
                           c + Vec3{r, r, r}});
    }
    std::stable_sort(visible.begin(), visible.end(), [](const Placed& a, const Placed& b) {
        return a.squareZ != b.squareZ ? a.squareZ < b.squareZ : a.squareX < b.squareX;
    });
    batch.clusters.clear();
    bool first = true;
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.id());
    for (size_t k = 0; k < visible.size(); ++k) {
        StaticRecord* rec = visible[k].rec;
        const MeshData& mesh = *rec->mesh;
        if (k == 0 || visible[k].squareX != visible[k - 1].squareX || visible[k].squareZ != visible[k - 1].squareZ)
            batch.clusters.push_back({GLsizei(indices.size()), 0, visible[k].lo, visible[k].hi});
        if (!rec->drawn) {
            verts.resize(mesh.vertices.size());
            const Color c = rec->color;
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                Vec3 p = rec->model.transformPoint(mesh.vertices[i].position);
                verts[i] = {p.x, p.y, p.z, mesh.vertices[i].u, mesh.vertices[i].v, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
            }
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(rec->firstVertex * sizeof(StaticVertex)),
                            GLsizeiptr(verts.size() * sizeof(StaticVertex)), verts.data());
            rec->drawn = true;
        }
        if (mirrors(rec->model)) {
            // Mirrored in the world: wound the other way round, so the front stays in front.
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                indices.insert(indices.end(), {rec->firstVertex + mesh.indices[i], rec->firstVertex + mesh.indices[i + 2],
                                               rec->firstVertex + mesh.indices[i + 1]});
        } else {
            for (uint32_t i : mesh.indices) indices.push_back(rec->firstVertex + i);
        }
        // The batch's and the square's bounds cover what they draw now.
        const Vec3 lo = visible[k].lo, hi = visible[k].hi;
        StaticBatch::Cluster& cluster = batch.clusters.back();
        cluster.indexCount = GLsizei(indices.size()) - cluster.firstIndex;
        for (int a = 0; a < 3; ++a) {
            cluster.lo[a] = std::min(cluster.lo[a], lo[a]);
            cluster.hi[a] = std::max(cluster.hi[a], hi[a]);
        }
        if (first) {
            batch.boundsMin = lo;
            batch.boundsMax = hi;
            first = false;
        }
        for (int a = 0; a < 3; ++a) {
            batch.boundsMin[a] = std::min(batch.boundsMin[a], lo[a]);
            batch.boundsMax[a] = std::max(batch.boundsMax[a], hi[a]);
        }
    }
    // The index buffer binding belongs to the vertex array: bind that first.
    glBindVertexArray(batch.vao.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    batch.indexCount = GLsizei(indices.size());
    batch.dirtyIndices = false;
}

// ---- Drawing ----------------------------------------------------------------------------------

void SceneRenderer::draw(World& world, const FrameTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A tile-based phone GPU reads back from memory whatever a target does not clear before
    // its first draw: colour, depth and stencil are cleared together, once, at the start.
    glClearDepthf(1.0f);
    glClearStencil(0);
    if (!m_error.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    gather(world);
    // A camera whose rectangle a later full-screen camera paints over entirely is not drawn;
    // the first one drawn is the main camera, which places the shadow map. Its background is
    // the colour the frame starts from when it covers the screen and clears to a colour.
    const size_t firstDrawn = firstDrawnCamera(m_cameras);
    Color background{0, 0, 0, 1};
    if (!m_cameras.empty() && m_cameras[firstDrawn]->rect.coversScreen() &&
        m_cameras[firstDrawn]->clearFlags == CameraClearFlags::SolidColor)
        background = m_cameras[firstDrawn]->backgroundColor;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Between two cameras of a scene (the player handed over to a double, say) the view stays
    // where the last one left it rather than going black. It goes with its camera's object: a
    // new scene starts afresh.
    if (!m_lastViewOwner) m_lastView.reset();
    if (m_cameras.empty() && m_lastView) drawCamera(*m_lastView, target, true);
    for (size_t i = firstDrawn; i < m_cameras.size(); ++i) {
        View v = viewOf(*m_cameras[i]);
        if (i == firstDrawn && v.rect.coversScreen()) {
            m_lastView = std::make_unique<View>(v);
            m_lastViewOwner = Ref<GameObject>(m_cameras[i]->gameObject());
        }
        drawCamera(v, target, i == firstDrawn);
    }
    m_debugLines.clear();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}

void SceneRenderer::collect(CameraPass& pass, bool withTransparent, bool isMain) {
    std::vector<const Item*> opaque;
    auto drawsLayer = [&](int layer) { return layer >= 0 && layer < 32 && (pass.layers >> layer) & 1u; };
    for (const Item& item : m_items) {
        if (item.transparent && !withTransparent) continue;
        if (!drawsLayer(item.layer)) continue;
        if (!sphereVisible(pass.planes, item.centre, item.radius) ||
            (pass.receivers && !sweptSphereVisible(pass.receivers->planes, item.centre, item.radius, pass.sweep))) {
            if (isMain) m_info.culled++;
            continue;
        }
        if (item.transparent) pass.transparent.push_back(&item);
        else opaque.push_back(&item);
    }
    for (auto& b : m_batches) {
        if (b->indexCount == 0 || !drawsLayer(b->layer)) continue;
        if (boxVisible(pass.planes, b->boundsMin, b->boundsMax)) pass.batches.push_back(b.get());
        else if (isMain) m_info.culled++;
    }
    std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
        if (a->mesh != b->mesh) return a->mesh < b->mesh;
        if (a->look != b->look) return a->look < b->look;
        return a->mirrored < b->mirrored;
    });
    std::sort(pass.transparent.begin(), pass.transparent.end(), [&](const Item* a, const Item* b) {
        return (a->centre - pass.position).sqrLength() > (b->centre - pass.position).sqrLength();
    });

    // Instances: the opaque runs, then each transparent item on its own.
    m_instanceData.clear();
    auto pushInstance = [&](const Item& item) {
        const float* m = &item.model.m[0][0];
        m_instanceData.insert(m_instanceData.end(), m, m + 16);
        m_instanceData.insert(m_instanceData.end(), {item.color.r, item.color.g, item.color.b, item.color.a});
    };
    for (size_t i = 0; i < opaque.size();) {
        size_t j = i;
        CameraPass::Run run{opaque[i]->mesh, opaque[i]->look, i, 0, opaque[i]->mirrored, opaque[i]->centre, opaque[i]->centre};
        while (j < opaque.size() && opaque[j]->mesh == opaque[i]->mesh && opaque[j]->look == opaque[i]->look &&
               opaque[j]->mirrored == opaque[i]->mirrored) {
            const Item& item = *opaque[j++];
            pushInstance(item);
            for (int k = 0; k < 3; ++k) {
                run.lo[k] = std::min(run.lo[k], item.centre[k] - item.radius);
                run.hi[k] = std::max(run.hi[k], item.centre[k] + item.radius);
            }
        }
        run.count = j - i;
        pass.runs.push_back(run);
        i = j;
    }
    pass.firstTransparent = opaque.size();
    for (const Item* item : pass.transparent) pushInstance(*item);
    // Particles face the camera: a small square each, turned as the camera is.
    pass.firstParticle = pass.firstTransparent + pass.transparent.size();
    pass.particles = 0;
    if (withTransparent) {
        for (const Particle& p : m_particles) {
            if (!sphereVisible(pass.planes, p.position, p.size)) continue;
            Mat4 m = Mat4::trs(p.position, pass.rotation, {p.size, p.size, p.size});
            const float* f = &m.m[0][0];
            m_instanceData.insert(m_instanceData.end(), f, f + 16);
            m_instanceData.insert(m_instanceData.end(), {p.color.r, p.color.g, p.color.b, p.color.a});
            ++pass.particles;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instanceData.size() * sizeof(float)), m_instanceData.data(), GL_STREAM_DRAW);
}

SceneRenderer::View SceneRenderer::viewOf(const Camera& camera) {
    View v;
    v.position = camera.gameObject().transform().position();
    v.rotation = camera.gameObject().transform().rotation();
    v.fov = camera.fov;
    v.nearPlane = camera.nearClipPlane;
    v.farPlane = camera.farClipPlane;
    v.rect = camera.rect;
    v.clearFlags = camera.clearFlags;
    v.background = camera.backgroundColor;
    v.layers = camera.cullingMask.bits;
    return v;
}

void SceneRenderer::drawCamera(const View& camera, const FrameTarget& target, bool isMain) {
    CameraPass pass;
    const ViewportRect& r = camera.rect;
    pass.x = int(std::lround(clamp01(r.x) * float(target.width)));
    pass.y = int(std::lround(clamp01(r.y) * float(target.height)));
    pass.width = std::min(int(std::lround(clamp01(r.width) * float(target.width))), target.width - pass.x);
    pass.height = std::min(int(std::lround(clamp01(r.height) * float(target.height))), target.height - pass.y);
    if (pass.width <= 0 || pass.height <= 0) return;
    pass.aspect = float(pass.width) / float(pass.height);
    pass.fov = clampf(camera.fov, 1.0f, 179.0f);
    pass.nearPlane = std::max(camera.nearPlane, 1e-3f);
    pass.farPlane = std::max(camera.farPlane, pass.nearPlane * 2);
    pass.view = Mat4::view(camera.position, camera.rotation);
    pass.projection = Mat4::perspective(pass.fov, pass.aspect, pass.nearPlane, pass.farPlane);
    pass.viewProj = pass.projection * pass.view;
    pass.position = camera.position;
    pass.rotation = camera.rotation;
    pass.layers = camera.layers;
    extractPlanes(pass.viewProj, pass.planes);
    if (isMain) {
        m_lastViewProj = pass.viewProj;
        drawShadowMaps(pass);
    }

    collect(pass, true, isMain);
    if (isMain) m_info.staticBatches = int(m_batches.size());

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(pass.x, pass.y, pass.width, pass.height);
    glScissor(pass.x, pass.y, pass.width, pass.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            Color c = camera.background;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Skybox:
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise on screen: the content's left-handed axes keep the rule
    // "cross(b - a, c - a) points out" and GL counts windows from the bottom left.
    glFrontFace(GL_CW);

    m_passUniforms = 0;
    for (const Lights::Point& lamp : m_lights->points)
        if (lamp.range > 0 && sphereVisible(pass.planes, lamp.position, lamp.range)) pass.lamps.push_back(lamp);
    std::sort(pass.lamps.begin(), pass.lamps.end(), [&](const Lights::Point& a, const Lights::Point& b) {
        return (a.position - pass.position).length() - a.range < (b.position - pass.position).length() - b.range;
    });
    if (pass.lamps.size() > size_t(shaders::kMaxPointLights)) pass.lamps.resize(size_t(shaders::kMaxPointLights));
    drawOpaque(pass, false);
    if (camera.clearFlags == CameraClearFlags::Skybox) drawSky(pass);
    drawTransparent(pass);
    if (isMain) drawDebugLines(pass);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::setConstantAttributes() {
    // Arrays a vertex array does not feed read these: a white vertex colour, an identity
    // model matrix and a white instance colour (merged batches are already in world space).
    glVertexAttrib4f(shaders::kColor, 1, 1, 1, 1);
    glVertexAttrib4f(shaders::kInstance0, 1, 0, 0, 0);
    glVertexAttrib4f(shaders::kInstance0 + 1, 0, 1, 0, 0);
    glVertexAttrib4f(shaders::kInstance0 + 2, 0, 0, 1, 0);
    glVertexAttrib4f(shaders::kInstance0 + 3, 0, 0, 0, 1);
    glVertexAttrib4f(shaders::kInstanceColor, 1, 1, 1, 1);
}

void SceneRenderer::bindInstances(const GpuMesh& mesh, size_t firstInstance) {
    glBindVertexArray(mesh.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer.id());
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = firstInstance * size_t(stride);
    for (unsigned k = 0; k < 4; ++k)
        glVertexAttribPointer(shaders::kInstance0 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    glVertexAttribPointer(shaders::kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 16 * sizeof(float)));
}

void SceneRenderer::setLook(const gl::Program& p, const Look& look) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, look.texture);
    // Things the player can use breathe gently so the eye finds them.
    float glow = look.pulse > 0 ? 0.6f + 0.4f * std::sin(float(m_time) * 2 * kPi * look.pulse) : 1.0f;
    setVec3(p.uniform("uEmission"), rgb(look.emission, glow));
    glUniform3f(p.uniform("uSurface"), look.tiling, look.worldScale, look.cutoff);
}

void SceneRenderer::setFrameUniforms(const gl::Program& p, const CameraPass& pass) {
    setMatrix(p.uniform("uViewProj"), pass.viewProj);
    setVec3(p.uniform("uCameraPosition"), pass.position);
    setVec3(p.uniform("uSunDirection"), m_lights->sunDirection);
    setVec3(p.uniform("uSunColor"), m_lights->sunColor);
    Color sky = m_settings ? m_settings->ambientSkyColor : RenderSettings().ambientSkyColor;
    Color ground = m_settings ? m_settings->ambientGroundColor : RenderSettings().ambientGroundColor;
    setVec3(p.uniform("uAmbientSky"), rgb(sky));
    setVec3(p.uniform("uAmbientGround"), rgb(ground));
    setMatrix(p.uniform("uShadowMatrix"), m_shadow->matrix);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadow->texture.id());
    setVec3(p.uniform("uShadowLean"), m_lights->sunDirection * 0.05f);
    glUniform1f(p.uniform("uShadow"), m_shadow->valid ? 0.85f : 0.0f);
    float pos[4 * shaders::kMaxPointLights] = {}, col[3 * shaders::kMaxPointLights] = {};
    for (size_t i = 0; i < pass.lamps.size(); ++i) {
        const Lights::Point& l = pass.lamps[i];
        pos[i * 4] = l.position.x;
        pos[i * 4 + 1] = l.position.y;
        pos[i * 4 + 2] = l.position.z;
        pos[i * 4 + 3] = l.range;
        col[i * 3] = l.color.x;
        col[i * 3 + 1] = l.color.y;
        col[i * 3 + 2] = l.color.z;
    }
    glUniform4fv(p.uniform("uPointPosition"), shaders::kMaxPointLights, pos);
    glUniform3fv(p.uniform("uPointColor"), shaders::kMaxPointLights, col);
    bool fog = m_settings && m_settings->fog;
    if (fog) setVec3(p.uniform("uFogColor"), rgb(m_settings->fogColor));
    if (fog) glUniform2f(p.uniform("uFog"), m_settings->fogStartDistance, m_settings->fogEndDistance);
}

int SceneRenderer::variantOf(int lookId, bool lamps) const {
    const Look& m = m_looks[size_t(lookId)];
    return (m.texture != m_context.textures().white().id ? kTextured : 0) | (m.cutoff > 0 ? kCutout : 0) |
           (m.unlit ? kUnlit : (lamps ? kPointLights : 0)) | (m_settings && m_settings->fog ? kFog : 0);
}

const gl::Program& SceneRenderer::useMeshProgram(int variant, const CameraPass& pass) {
    const gl::Program& p = meshProgram(variant);
    p.use();
    if (!(m_passUniforms & (1u << variant))) {
        setFrameUniforms(p, pass);
        m_passUniforms |= 1u << variant;
    }
    return p;
}

void SceneRenderer::drawOpaque(const CameraPass& pass, bool shadowPass) {
    setConstantAttributes();
    std::vector<OpaqueDraw>& draws = m_draws;
    draws.clear();
    for (const StaticBatch* b : pass.batches) draws.push_back({0, b->look, b, nullptr, lampsReach(pass.lamps, b->boundsMin, b->boundsMax)});
    for (const auto& run : pass.runs) draws.push_back({0, run.look, nullptr, &run, lampsReach(pass.lamps, run.lo, run.hi)});
    // Nearest first, so the depth test throws away what lies behind before it is shaded.
    auto distance = [&](const OpaqueDraw& d) {
        if (!d.batch) return 1e6f;  // instanced runs are spread out: after the merged cells
        Vec3 c = (d.batch->boundsMin + d.batch->boundsMax) * 0.5f;
        return (c - pass.position).length();
    };
    if (shadowPass) {
        // Cut-outs cast whole shadows.
        m_shadowProgram.use();
    } else {
        // One program switch per variant; cut-outs last, so every other surface keeps the
        // early depth test.
        for (OpaqueDraw& d : draws) {
            int v = variantOf(d.look, d.lamps);
            // By variant (one program switch each, cut-outs last), then near to far.
            d.order = float(((v & kCutout) ? kVariants : 0) + v) * 1e7f + distance(d);
        }
        std::stable_sort(draws.begin(), draws.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) { return a.order < b.order; });
    }
    const gl::Program* program = nullptr;
    int current = -1, currentLook = -1;
    for (const OpaqueDraw& d : draws) {
        if (!shadowPass) {
            int v = variantOf(d.look, d.lamps);
            if (v != current) {
                program = &useMeshProgram(v, pass);
                current = v;
                currentLook = -1;
            }
            if (d.look != currentLook) setLook(*program, m_looks[size_t(d.look)]);
            currentLook = d.look;
        }
        if (d.batch) {
            glBindVertexArray(d.batch->vao.id());
            drawBatch(*d.batch, pass);
        } else {
            if (d.run->mirrored) glFrontFace(GL_CCW);
            bindInstances(*d.run->mesh, d.run->first);
            m_context.drawElements(GL_TRIANGLES, d.run->mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(d.run->count));
            if (d.run->mirrored) glFrontFace(GL_CW);
        }
    }
}

// The squares of a merged cell the pass sees, runs of neighbours in one draw each.
void SceneRenderer::drawBatch(const StaticBatch& batch, const CameraPass& pass) {
    std::vector<IndexRange>& ranges = m_ranges;
    ranges.clear();
    for (const StaticBatch::Cluster& c : batch.clusters) {
        if (c.indexCount == 0 || !boxVisible(pass.planes, c.lo, c.hi)) continue;
        if (!ranges.empty() && ranges.back().end == c.firstIndex) ranges.back().end = c.firstIndex + c.indexCount;
        else ranges.push_back({c.firstIndex, c.firstIndex + c.indexCount});
    }
    // Past a few draws per cell, drawing a hidden square or two costs less than another draw.
    while (ranges.size() > kMaxDrawsPerBatch) {
        size_t join = 0;
        for (size_t i = 1; i + 1 < ranges.size(); ++i)
            if (ranges[i + 1].first - ranges[i].end < ranges[join + 1].first - ranges[join].end) join = i;
        ranges[join].end = ranges[join + 1].end;
        ranges.erase(ranges.begin() + std::ptrdiff_t(join) + 1);
    }
    for (const IndexRange& r : ranges)
        m_context.drawElements(GL_TRIANGLES, r.end - r.first, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(uintptr_t(r.first) * sizeof(uint32_t)));
}

void SceneRenderer::drawTransparent(const CameraPass& pass) {
    if (pass.transparent.empty() && pass.particles == 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    setConstantAttributes();
    for (size_t i = 0; i < pass.transparent.size(); ++i) {
        const Item& item = *pass.transparent[i];
        const Vec3 r{item.radius, item.radius, item.radius};
        const gl::Program& p = useMeshProgram(variantOf(item.look, lampsReach(pass.lamps, item.centre - r, item.centre + r)) & ~kCutout, pass);
        setLook(p, m_looks[size_t(item.look)]);
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        if (item.twoSided) glDisable(GL_CULL_FACE);
        bindInstances(*item.mesh, pass.firstTransparent + i);
        m_context.drawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        if (item.twoSided) glEnable(GL_CULL_FACE);
    }
    glFrontFace(GL_CW);
    if (pass.particles > 0) {
        if (const GpuMesh* quad = meshFor("quad")) {
            Look look;
            look.texture = m_particleDot.id;
            look.unlit = true;
            const int id = lookId(look);
            const gl::Program& p = useMeshProgram(variantOf(id, false) & ~kCutout, pass);
            setLook(p, m_looks[size_t(id)]);
            bindInstances(*quad, pass.firstParticle);
            m_context.drawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(pass.particles));
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawShadowMaps(const CameraPass& main) {
    if (!m_lights->sunShadows || !m_staticShadow->framebuffer || !m_shadow->framebuffer) {
        m_staticShadow->valid = m_shadow->valid = false;
        m_shadow->wholeDirty = true;
        return;
    }
    // What the camera sees up to the shadows' reach: a sphere round that slice of its view.
    float farD = std::min(main.farPlane, kShadowDistance);
    float ty = std::tan(main.fov * kDeg2Rad * 0.5f), tx = ty * main.aspect;
    Vec3 centre;
    Vec3 corners[8];
    int k = 0;
    for (float d : {main.nearPlane, farD})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[k++] = main.position + main.rotation * Vec3{sx * tx * d, sy * ty * d, d};
    for (Vec3 c : corners) centre += c * 0.125f;
    float radius = 0;
    for (Vec3 c : corners) radius = std::max(radius, (c - centre).length());
    radius = std::ceil(radius);

    // The static casters' map is drawn again only when they or the sun changed, or the view is
    // about to leave it. It is centred on the camera, wide enough for the view's slice however
    // the camera turns, so turning on the spot never redraws it; walking a few metres does.
    ShadowMap& stat = *m_staticShadow;
    float reach = 0;  // of the view's slice from the camera
    for (Vec3 c : corners) reach = std::max(reach, (c - main.position).length());
    bool redraw = !stat.valid || stat.staticVersion != m_staticVersion || stat.sunDirection != m_lights->sunDirection ||
                  (main.position - stat.centre).length() + reach > stat.radius;
    if (redraw) {
        const float staticRadius = std::max(kStaticShadowRadius, reach + kStaticShadowMargin);
        renderShadow(stat, sunView(main.position, staticRadius, stat.size), sunView(main.position, staticRadius, stat.size), true);
        stat.centre = main.position;
        stat.radius = staticRadius;
        stat.staticVersion = m_staticVersion;
    }
    // The map the surfaces read: a copy of the static one with what moves drawn over it, so a
    // pixel looks up one map. Only casters near the view's slice are drawn.
    ShadowMap& live = *m_shadow;
    if (redraw || live.size != stat.size) live.wholeDirty = true;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stat.framebuffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live.framebuffer.id());
    if (live.wholeDirty) {
        glBlitFramebuffer(0, 0, stat.size, stat.size, 0, 0, live.size, live.size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    } else {
        for (const ShadowMap::Rect& r : live.dirty)
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const Mat4 cull = sunView(centre, radius, stat.size);
    renderShadow(live, stat.viewProj, cull, false, &main);
    live.matrix = stat.matrix;
    markMovingCasters(live, cull, main);
}

// Remembers the texels of `map` this frame's moving casters inside `cull` may have covered: the
// square round each one's bounding sphere, overlapping squares joined.
void SceneRenderer::markMovingCasters(ShadowMap& map, const Mat4& cull, const CameraPass& view) {
    Vec4 planes[6];
    extractPlanes(cull, planes);
    // Map coordinates (0..1) per metre across the sun's view; the projection is orthographic
    // and square, so one figure serves both axes.
    const Mat4& m = map.matrix;
    const float perMetre = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    const float size = float(map.size);
    std::vector<ShadowMap::Rect>& rects = map.dirty;
    rects.clear();
    for (const Item& item : m_items) {
        if (item.transparent || !sphereVisible(planes, item.centre, item.radius) ||
            !sweptSphereVisible(view.planes, item.centre, item.radius, shadowSweep()))
            continue;
        const Vec3 c = m.transformPoint(item.centre);
        const float r = item.radius * perMetre * size + 2;  // two texels spare for rounding
        ShadowMap::Rect rect{int(std::floor(c.x * size - r)), int(std::floor(c.y * size - r)), int(std::ceil(c.x * size + r)),
                             int(std::ceil(c.y * size + r))};
        rect = {std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, map.size), std::min(rect.y1, map.size)};
        if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) continue;
        // Joined with every square it overlaps, and those joined again, so no texel is copied twice.
        for (size_t i = 0; i < rects.size();) {
            const ShadowMap::Rect& o = rects[i];
            if (o.x0 < rect.x1 && rect.x0 < o.x1 && o.y0 < rect.y1 && rect.y0 < o.y1) {
                rect = {std::min(o.x0, rect.x0), std::min(o.y0, rect.y0), std::max(o.x1, rect.x1), std::max(o.y1, rect.y1)};
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                i = 0;
            } else {
                ++i;
            }
        }
        rects.push_back(rect);
    }
    map.wholeDirty = false;
}

// The sun's orthographic view of a square of `radius` round `centre`, moved to whole texels of
// a map of `size`, so the shadows' edges stand still while the camera moves.
Mat4 SceneRenderer::sunView(Vec3 centre, float radius, int size) const {
    Vec3 forward = -m_lights->sunDirection;  // the way the light travels
    Quat rot = Quat::lookRotation(forward, std::fabs(forward.y) > 0.99f ? Vec3::forward() : Vec3::up());
    float texel = 2 * radius / float(size);
    Vec3 local = rot.conjugate() * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    const float depthBehind = 40.0f;  // casters up to this far toward the sun still count
    Vec3 eye = centre - forward * (radius + depthBehind);
    return Mat4::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + depthBehind) * Mat4::view(eye, rot);
}

// Draws the static batches (into a cleared map) or the dynamic casters (over what the map
// holds) with the sun's `viewProj`, of those inside `cull`.
// How far along the light a moving caster's shadow is looked for: as far as shadows are drawn.
Vec3 SceneRenderer::shadowSweep() const { return -m_lights->sunDirection * kShadowDistance; }

void SceneRenderer::renderShadow(ShadowMap& map, const Mat4& viewProj, const Mat4& cull, bool statics, const CameraPass* view) {
    CameraPass light;
    light.viewProj = viewProj;
    extractPlanes(cull, light.planes);
    light.receivers = view;
    light.sweep = shadowSweep();
    collect(light, false, false);
    if (statics) light.runs.clear();
    else light.batches.clear();

    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.id());
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (statics) {
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A border of one texel stays clear: whatever lies outside the map reads as lit there.
    glViewport(1, 1, map.size - 2, map.size - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Thin walls and quads cast from both sides; the slope offset keeps lit faces clean.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    m_shadowProgram.use();
    setMatrix(m_shadowProgram.uniform("uViewProj"), viewProj);
    drawOpaque(light, true);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Clip space to texture space inside the border, depth to 0..1.
    Mat4 bias;
    const float inner = 0.5f * float(map.size - 2) / float(map.size);
    bias.m[0][0] = bias.m[1][1] = inner;
    bias.m[2][2] = 0.5f;
    bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5f;
    map.viewProj = viewProj;
    map.matrix = bias * viewProj;
    map.sunDirection = m_lights->sunDirection;
    map.valid = true;
}

void SceneRenderer::buildSkyGeometry() {
    // A sphere of directions, finer near the horizon where the gradient turns.
    std::vector<float> dirs;
    std::vector<uint32_t> indices;
    const float elevations[] = {-90, -30, -12, -5, -2, 0, 2, 5, 10, 18, 28, 40, 55, 72, 90};
    const int rings = int(std::size(elevations)), segments = 32;
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k <= segments; ++k) {
            float e = elevations[r] * kDeg2Rad, a = 2 * kPi * float(k) / float(segments);
            dirs.insert(dirs.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            uint32_t i0 = uint32_t(r * (segments + 1) + k), i1 = i0 + 1, i2 = i0 + uint32_t(segments + 1), i3 = i2 + 1;
            indices.insert(indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    m_skyVao = gl::makeVertexArray();
    m_skyVertices = gl::makeBuffer();
    m_skyIndices = gl::makeBuffer();
    glBindVertexArray(m_skyVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_skyVertices.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_skyIndices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    m_skyIndexCount = GLsizei(indices.size());
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    m_sunVao = gl::makeVertexArray();
    m_sunVertices = gl::makeBuffer();
    glBindVertexArray(m_sunVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_sunVertices.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

void SceneRenderer::drawSky(const CameraPass& pass) {
    const Material* sky = RenderSettings::skybox();
    std::string panorama = sky ? sky->getTexture("_MainTex") : std::string();
    // A panorama sky and the debug lines are rare: their programs build when first wanted,
    // so the first frame comes sooner.
    if (!panorama.empty() && !m_panoramaProgram && !m_panoramaTried) {
        m_panoramaTried = true;
        std::string error;
        m_panoramaProgram = gl::Program::build("sky (panorama)", shaders::kSkyVertex,
                                               std::string("#define PANORAMA 1\n") + shaders::kSkyFragment, error);
        if (!m_panoramaProgram) Log::error("renderer: ", error);
        m_panoramaProgram.sampler("uTexture", 0);
    }
    const gl::Program& p = panorama.empty() || !m_panoramaProgram ? m_skyProgram : m_panoramaProgram;
    p.use();
    // Directions only: the sky is as far away wherever the camera stands.
    const Mat4 viewProj = pass.projection * Mat4::view(Vec3{}, pass.rotation);
    setMatrix(p.uniform("uViewProj"), viewProj);
    auto colour = [&](const char* name, Color def) { return rgb(sky ? sky->getColor(name, def) : def); };
    setVec3(p.uniform("uZenith"), colour("_ZenithColor", {0.30f, 0.52f, 0.86f, 1}));
    setVec3(p.uniform("uHorizon"), colour("_HorizonColor", {0.78f, 0.86f, 0.94f, 1}));
    setVec3(p.uniform("uGround"), colour("_GroundColor", {0.40f, 0.38f, 0.36f, 1}));
    setVec3(p.uniform("uSunDirection"), m_lights->sunDirection);
    setVec3(p.uniform("uSunColor"), m_lights->sunColor);
    float turn = (sky ? sky->getFloat("_Rotation", 0) : 0) * kDeg2Rad;
    glUniform2f(p.uniform("uRotation"), std::cos(turn), std::sin(turn));
    const float exposure = sky ? sky->getFloat("_Exposure", 1) : 1;
    glUniform1f(p.uniform("uExposure"), exposure);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, panorama.empty() ? m_clouds.id : m_context.textures().content(panorama).id);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_skyVao.id());
    m_context.drawElements(GL_TRIANGLES, m_skyIndexCount, GL_UNSIGNED_INT, nullptr);
    if (panorama.empty() && m_lights->sunDirection.y > -0.05f) {
        m_sunProgram.use();
        setMatrix(m_sunProgram.uniform("uViewProj"), viewProj);
        setVec3(m_sunProgram.uniform("uSunDirection"), m_lights->sunDirection);
        setVec3(m_sunProgram.uniform("uSunColor"), m_lights->sunColor * exposure);
        glUniform1f(m_sunProgram.uniform("uSize"), 0.03f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(m_sunVao.id());
        m_context.drawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawDebugLines(const CameraPass& pass) {
    if (m_debugLines.empty()) return;
    std::vector<float> data;
    data.reserve(m_debugLines.size() * 14);
    for (const DebugLine& l : m_debugLines)
        for (Vec3 p : {l.a, l.b}) data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    if (!m_lineProgram) {
        if (m_lineTried) return;
        m_lineTried = true;
        std::string error;
        m_lineProgram = gl::Program::build("line", shaders::kLineVertex, shaders::kLineFragment, error);
        if (!m_lineProgram) {
            Log::error("renderer: ", error);
            return;
        }
    }
    m_lineProgram.use();
    setMatrix(m_lineProgram.uniform("uViewProj"), pass.viewProj);
    glBindVertexArray(m_lineVao.id());
    // Lines show through walls: the debug view is about what cannot be seen.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_context.drawArrays(GL_LINES, 0, GLsizei(m_debugLines.size() * 2));
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace ph
