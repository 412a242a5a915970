// The debug view (F3): what the player cannot see, drawn over the frame. In the scene: trigger
// volumes, the antagonist's hearing sphere, the paths her navigation follows and her sight
// lanes coloured by what they hit. In a corner panel: the frame-time graph, draw calls,
// triangles, live objects and waiting routines.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/Physics.h"

#include "platform/render/Gl.h"
#include "platform/render/RenderContext.h"

namespace ph {

class World;
class SceneRenderer;
class CanvasPainter;

class DebugView {
public:
    explicit DebugView(RenderContext& context);
    ~DebugView();
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    void toggle() { setEnabled(!m_enabled); }

    // Before the 3D view draws: hands it this frame's lines.
    void addSceneLines(World& world, SceneRenderer& scene);
    // After the canvases: the corner panel. `frameMs` oldest first.
    void drawPanel(World& world, const SceneRenderer& scene, const FrameTarget& target, const RenderStats& stats,
                   const std::vector<float>& frameMs, CanvasPainter* painter);

private:
    // Filled rectangles in pixels from the target's top-left corner.
    struct Quad {
        float x, y, w, h;
        float r, g, b, a;
    };
    void drawQuads(const FrameTarget& target, const std::vector<Quad>& quads);

    RenderContext& m_context;
    bool m_enabled = false;
    // Casts are made in fixed steps, not every frame: the last ones stay up a moment.
    std::vector<Physics::CastTrace> m_casts;
    double m_castsTime = -1;
    gl::Program m_program;
    gl::Buffer m_buffer;
    gl::VertexArray m_vao;
};

}  // namespace ph
