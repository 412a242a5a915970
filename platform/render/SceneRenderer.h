// The 3D view: every enabled camera of an active object, lowest depth first, draws the enabled
// mesh renderers of active objects into its viewport rectangle, lit by one sun with a shadow
// map, hemisphere ambient and a few point lights, under distance fog and the sky.
//
// The renderer reads the scene as data each frame and keeps GPU copies of what does not change:
//  - renderers marked static are merged the first time they are seen, one buffer per look
//    (what a material does apart from its colour), layer and 10 m cell of the ground plan;
//    switching one off, moving it or giving it another material or colour still shows at once
//    (the merged buffer is patched), it only costs more;
//  - every other renderer is drawn per shape and look, all objects that share both in one
//    instanced draw, colours per instance;
//  - objects and merged buffers outside a camera's view are skipped, near ones drawn first;
//  - the sun's shadows of static geometry are kept in a map of their own and redrawn only when
//    that geometry changes or the camera nears the map's edge.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Shapes.h"

namespace ph {

class World;
class GameObject;
class Component;
class Camera;
class Material;
class MeshRenderer;
class RenderSettings;
class SpriteRenderer;
struct Particle;

// A line in world space for the debug view.
struct DebugLine {
    Vec3 a, b;
    Color color;
};

class SceneRenderer {
public:
    explicit SceneRenderer(RenderContext& context);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Empty when every shader built; otherwise why not (then nothing but clears is drawn).
    const std::string& error() const { return m_error; }

    // Draws every camera into `target`. Without any camera the view of the last full-screen
    // camera of the same scene is drawn; before there was one, the target is cleared to black.
    void draw(World& world, const FrameTarget& target);

    // Lines the debug view wants over the scene of the next draw (cleared after it).
    std::vector<DebugLine>& debugLines() { return m_debugLines; }

    // What the last draw saw (the debug view and the benchmarks show it).
    struct FrameInfo {
        int cameras = 0;
        int renderers = 0;        // enabled renderers on active objects
        int staticRenderers = 0;  // of which merged
        int staticBatches = 0;
        int culled = 0;           // renderers and merged buffers skipped by the main camera
    };
    const FrameInfo& frameInfo() const { return m_info; }

    // The main camera's view-projection of the last draw (the debug view projects with it).
    const Mat4& lastViewProjection() const { return m_lastViewProj; }

    struct GpuMesh;
    struct Look;
    struct MaterialInfo;
    struct Item;
    struct StaticRecord;
    struct StaticBatch;
    struct CameraPass;
    struct View;
    struct Lights;
    struct ShadowMap;
    struct OpaqueDraw;

private:
    const GpuMesh* meshFor(const std::string& shape);
    int lookId(const Look& look);
    const MaterialInfo& infoOf(const Material* m);
    enum class DrawnKind : uint8_t { None, Mesh, Sprite, Camera, Light, Particles, Settings };
    DrawnKind kindOf(const Component& c);
    void gather(World& world);
    void addSprite(const SpriteRenderer& r);
    void updateStatic();
    void rebuildBatch(StaticBatch& batch);
    void uploadBatchIndices(StaticBatch& batch);
    void collect(CameraPass& pass, bool withTransparent, bool isMain);
    static View viewOf(const Camera& camera);
    void drawCamera(const View& camera, const FrameTarget& target, bool isMain);
    bool makeShadowMap(ShadowMap& map, int size);
    void drawShadowMaps(const CameraPass& main);
    Mat4 sunView(Vec3 centre, float radius, int size) const;
    void renderShadow(ShadowMap& map, const Mat4& viewProj, const Mat4& cull, bool statics, const CameraPass* view = nullptr);
    void markMovingCasters(ShadowMap& map, const Mat4& cull, const CameraPass& view);
    Vec3 shadowSweep() const;
    void drawOpaque(const CameraPass& pass, bool shadowPass);
    void drawBatch(const StaticBatch& batch, const CameraPass& pass);
    void drawTransparent(const CameraPass& pass);
    void buildSkyGeometry();
    void drawSky(const CameraPass& pass);
    void drawDebugLines(const CameraPass& pass);
    void setLook(const gl::Program& p, const Look& look);
    void setFrameUniforms(const gl::Program& p, const CameraPass& pass);
    void bindInstances(const GpuMesh& mesh, size_t firstInstance);
    void setConstantAttributes();

    RenderContext& m_context;
    std::string m_error;
    // Mesh program variants, by their bits.
    enum Variant { kTextured = 1, kCutout = 2, kPointLights = 4, kUnlit = 8, kFog = 16, kVariants = 32 };
    const gl::Program& meshProgram(int variant);
    const gl::Program& useMeshProgram(int variant, const CameraPass& pass);
    int variantOf(int look, bool lamps) const;
    gl::Program m_meshPrograms[kVariants];
    std::string m_meshError;
    uint32_t m_passUniforms = 0;  // variants whose frame uniforms this camera has set
    gl::Program m_shadowProgram, m_skyProgram, m_panoramaProgram, m_sunProgram, m_lineProgram;
    bool m_panoramaTried = false, m_lineTried = false;
    gl::VertexArray m_skyVao, m_sunVao;
    gl::Buffer m_skyVertices, m_skyIndices, m_sunVertices;
    GLsizei m_skyIndexCount = 0;
    GlTexture m_clouds, m_particleDot;
    gl::Buffer m_instanceBuffer, m_lineBuffer;
    gl::VertexArray m_lineVao;
    std::unique_ptr<ShadowMap> m_staticShadow, m_shadow;
    uint64_t m_staticVersion = 0;  // grows whenever a merged batch changes

    std::map<std::string, std::shared_ptr<const MeshData>> m_shapes;  // by shape name; null: unusable
    std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> m_gpuMeshes;

    // This frame's scene, gathered once for every camera.
    std::vector<Item> m_items;        // dynamic renderers
    std::vector<const Camera*> m_cameras;
    const RenderSettings* m_settings = nullptr;
    std::unique_ptr<Lights> m_lights;
    double m_time = 0;

    std::unordered_map<const std::type_info*, DrawnKind> m_kinds;
    std::vector<Look> m_looks;  // every look seen, by id
    std::unordered_map<const Material*, MaterialInfo> m_materials;  // this frame's reading

    // Merged static renderers.
    std::vector<std::unique_ptr<StaticRecord>> m_records;
    std::unordered_map<const MeshRenderer*, StaticRecord*> m_recordOf;
    std::vector<std::unique_ptr<StaticBatch>> m_batches;
    std::vector<MeshRenderer*> m_newStatic;
    uint64_t m_frame = 0;

    std::vector<float> m_instanceData;
    std::vector<Particle> m_particles, m_systemParticles;  // this frame's, of every system; of one
    std::vector<OpaqueDraw> m_draws;
    struct IndexRange {
        GLsizei first, end;
    };
    std::vector<IndexRange> m_ranges;
    std::vector<DebugLine> m_debugLines;
    FrameInfo m_info;
    Mat4 m_lastViewProj;
    std::unique_ptr<View> m_lastView;
    Ref<GameObject> m_lastViewOwner;
};

}  // namespace ph
