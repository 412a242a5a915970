/*
 * Draws diagnostics in two passes around the frame. Before the scene is drawn, addSceneLines()
 * walks the world's objects and the traced casts and appends coloured lines to the scene
 * renderer's list; after the canvases, drawPanel() lays out rectangles in pixels, has drawQuads()
 * send them in one call, and leaves its text to the canvas painter. Turning the view on also turns
 * on cast tracing in Physics, and m_casts carries the latest traces over frames in which no cast
 * was made.
 */
#include "platform/render/DebugView.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Core.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/PathAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/SceneRenderer.h"

namespace ph {

namespace {

// Turns pixels counted from the top-left into clip space, flipping y: on a target 200 wide, x = 50
// becomes -0.5, and y = 0 becomes 1, the top edge. Locations 0 and 2 must match the attributes set
// up in the constructor.
const char* const kQuadVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform vec2 uTargetSize;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uTargetSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uTargetSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kQuadFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

}  // namespace

DebugView::DebugView(RenderContext& context) : m_context(context) {
    std::string error;
    m_program = gl::Program::build("debug panel", kQuadVertex, kQuadFragment, error);
    // A failed build is logged and leaves the program empty; drawQuads() then draws nothing, while
    // scene lines and panel text can still appear.
    if (!m_program) Log::error("debug view: ", error);
    m_buffer = gl::makeBuffer();
    m_vao = gl::makeVertexArray();
    glBindVertexArray(m_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    glEnableVertexAttribArray(0);
    // A vertex is six floats, 24 bytes: x and y, then the colour from byte 8. The pointers record
    // the buffer bound at this moment, so it has to be bound first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

DebugView::~DebugView() {
    // Tracing belongs to Physics, not to this view, and would go on after it.
    if (m_enabled) Physics::setCastTracing(false);
}

void DebugView::setEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    Physics::setCastTracing(on);
    m_casts.clear();
}

namespace {

// Sizes the panel's background, its text array and the printing loop; a change here needs as many
// lines filled in drawPanel().
constexpr int kPanelLines = 6;
constexpr Color kTrigger{0.2f, 0.85f, 1.0f, 0.8f};
constexpr Color kHearing{1.0f, 0.55f, 0.1f, 0.9f};
constexpr Color kPath{1.0f, 0.3f, 0.9f, 1.0f};
constexpr Color kSeesPlayer{1.0f, 0.15f, 0.1f, 1.0f};
constexpr Color kSeesSomething{1.0f, 0.9f, 0.2f, 0.9f};
constexpr Color kSeesNothing{0.3f, 1.0f, 0.35f, 0.7f};

struct Lines {
    std::vector<DebugLine>& out;
    void line(Vec3 a, Vec3 b, Color c) { out.push_back({a, b, c}); }
    // A circle round `centre` in the plane of `u` and `v` (unit, perpendicular), `from` to `to` turns.
    void arc(Vec3 centre, Vec3 u, Vec3 v, float r, Color c, float from = 0, float to = 1) {
        // 24 segments whatever the span: 15 degrees each for a full turn, 7.5 for half. The first
        // point only sets prev.
        const int n = 24;
        Vec3 prev;
        for (int i = 0; i <= n; ++i) {
            float a = 2 * kPi * (from + (to - from) * float(i) / float(n));
            Vec3 p = centre + u * (std::cos(a) * r) + v * (std::sin(a) * r);
            if (i) line(prev, p, c);
            prev = p;
        }
    }
};

// Position and rotation are applied here but no scale; the sizes are used as describe() gives
// them.
void addCollider(Lines& lines, const Collider& col, Color c) {
    const Transform& t = col.gameObject().transform();
    const Quat q = t.rotation();
    const Vec3 o = t.position();
    ShapeDesc d = col.describe();
    auto at = [&](Vec3 local) { return o + q * (d.center + local); };
    Vec3 axes[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    switch (d.kind) {
        case ShapeDesc::Box: {
            Vec3 h = d.halfExtents;
            // Twelve edges, four along each axis. With half extents (1, 2, 3), axis 0, s1 = -1 and
            // s2 = 1 the edge runs from (-1, -2, 3) to (1, -2, 3).
            for (int axis = 0; axis < 3; ++axis)
                for (int s1 : {-1, 1})
                    for (int s2 : {-1, 1}) {
                        Vec3 a = h, b = h;
                        int i1 = (axis + 1) % 3, i2 = (axis + 2) % 3;
                        a[axis] = -h[axis];
                        a[i1] = b[i1] = float(s1) * h[i1];
                        a[i2] = b[i2] = float(s2) * h[i2];
                        lines.line(at(a), at(b), c);
                    }
            break;
        }
        case ShapeDesc::Sphere:
            for (int i = 0; i < 3; ++i) lines.arc(at({}), axes[i], axes[(i + 1) % 3], d.radius, c);
            break;
        case ShapeDesc::Capsule: {
            Vec3 up = axes[d.axis], u = axes[(d.axis + 1) % 3], v = axes[(d.axis + 2) % 3];
            Vec3 top = at({}) + up * d.halfSegment, bottom = at({}) - up * d.halfSegment;
            lines.arc(top, u, v, d.radius, c);
            lines.arc(bottom, u, v, d.radius, c);
            for (Vec3 side : {u, v}) {
                lines.line(top + side * d.radius, bottom + side * d.radius, c);
                lines.line(top - side * d.radius, bottom - side * d.radius, c);
                // From side through up to the opposite side is the upper half turn; 0.5 to 1
                // passes through -up and closes the bottom.
                lines.arc(top, side, up, d.radius, c, 0, 0.5f);
                lines.arc(bottom, side, up, d.radius, c, 0.5f, 1);
            }
            break;
        }
        case ShapeDesc::MeshShape: break;
    }
}

}  // namespace

void DebugView::addSceneLines(World& world, SceneRenderer& scene) {
    Lines lines{scene.debugLines()};
    // Trigger volumes; the one round the antagonist is her hearing.
    const NavMesh* mesh = nullptr;
    if (auto* nav = world.findSystem<NavigationSystem>()) mesh = nav->mesh();
    // Asks the mesh for a path again from where the object stands now, rather than reading the
    // agent's own corners. Without a mesh nothing is drawn, and the lift keeps the line clear of
    // the floor.
    auto drawPath = [&](Vec3 from, Vec3 to) {
        std::vector<Vec3> points;
        if (!mesh || !mesh->findPath(from, to, points) || points.size() < 2) return;
        const Vec3 lift{0, 0.05f, 0};
        for (size_t i = 1; i < points.size(); ++i) lines.line(points[i - 1] + lift, points[i] + lift, kPath);
    };
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                if (col->enabled() && col->isTrigger())
                    addCollider(lines, *col, o.compareTag("ScarryEnemy") || o.compareTag("AI") ? kHearing : kTrigger);
            } else if (auto* agent = dynamic_cast<PathAgent*>(c.get())) {
                if (agent->enabled() && agent->hasPath()) drawPath(o.transform().position(), agent->pathEnd());
            } else if (auto* agent = dynamic_cast<NavMeshAgent*>(c.get())) {
                if (agent->enabled() && agent->hasPath()) drawPath(o.transform().position(), agent->pathEnd());
            }
        }
    });
    // Sight lanes and every other cast, by what they met.
    std::vector<Physics::CastTrace> casts = Physics::takeCastTrace();
    double now = world.time().unscaledTime;
    if (!casts.empty()) {
        // The newest frame's casts: those are the lanes she looks along now.
        const uint64_t newest = casts.back().frame;
        // Traces are taken to be in order of time, so back() has the newest frame: of frames 7, 7,
        // 8 only the last trace stays.
        casts.erase(std::remove_if(casts.begin(), casts.end(), [&](const auto& c) { return c.frame != newest; }), casts.end());
        m_casts = std::move(casts);
        m_castsTime = now;
    } else if (now - m_castsTime > 0.25) {
        // Casts seen at 10.0 s are still drawn at 10.2 and gone by 10.3 if none follow.
        m_casts.clear();
    }
    for (const auto& cast : m_casts) {
        Color c = kSeesNothing;
        if (cast.hit) {
            // A hit whose collider is null is still drawn, in the colour for something other than
            // the player.
            Collider* hit = cast.collider.get();
            c = hit && hit->gameObject().compareTag("Player") ? kSeesPlayer : kSeesSomething;
        }
        Vec3 end = cast.origin + cast.direction * cast.distance;
        lines.line(cast.origin, end, c);
        if (cast.hit) {
            // The cross grows with the cast's radius, with a minimum so that a thin ray's end
            // shows.
            const float s = std::max(cast.radius, 0.08f);
            lines.line(end - Vec3{s, 0, 0}, end + Vec3{s, 0, 0}, c);
            lines.line(end - Vec3{0, s, 0}, end + Vec3{0, s, 0}, c);
            lines.line(end - Vec3{0, 0, s}, end + Vec3{0, 0, s}, c);
        }
    }
}

void DebugView::drawQuads(const FrameTarget& target, const std::vector<Quad>& quads) {
    if (!m_program || quads.empty()) return;
    std::vector<float> v;
    v.reserve(quads.size() * 36);
    for (const Quad& q : quads) {
        // Two triangles per rectangle: top-left, top-right, bottom-right, then top-left,
        // bottom-right, bottom-left. Six corners of six floats make the 36 reserved above.
        float xs[6] = {q.x, q.x + q.w, q.x + q.w, q.x, q.x + q.w, q.x};
        float ys[6] = {q.y, q.y, q.y + q.h, q.y, q.y + q.h, q.y + q.h};
        for (int i = 0; i < 6; ++i) v.insert(v.end(), {xs[i], ys[i], q.r, q.g, q.b, q.a});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // Set here because the painter may leave these states as it likes; culling goes off since
    // flipping y in the shader reverses the winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_program.use();
    glUniform2f(m_program.uniform("uTargetSize"), float(target.width), float(target.height));
    glBindVertexArray(m_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    m_context.drawArrays(GL_TRIANGLES, 0, GLsizei(quads.size() * 6));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void DebugView::drawPanel(World& world, const SceneRenderer& scene, const FrameTarget& target, const RenderStats& stats,
                          const std::vector<float>& frameMs, CanvasPainter* painter) {
    if (!m_enabled) return;
    // A target 1440 high doubles the panel; one below 720 keeps scale 1, so the text does not
    // shrink.
    const float scale = std::max(1.0f, float(target.height) / 720.0f);
    const float x0 = 10 * scale, y0 = 10 * scale, w = 260 * scale, graphH = 60 * scale, lineH = 16 * scale;
    std::vector<Quad> quads;
    quads.push_back({x0, y0, w, graphH + lineH * kPanelLines + 12 * scale, 0, 0, 0, 0.6f});
    // The graph: one bar per frame, 33 ms tall; the line marks 16.7 ms.
    const float gx = x0 + 6 * scale, gy = y0 + 6 * scale, gw = w - 12 * scale;
    const float maxMs = 33.3f;
    if (!frameMs.empty()) {
        float bw = gw / float(frameMs.size());
        for (size_t i = 0; i < frameMs.size(); ++i) {
            // Longer frames are cut to the graph's height: at scale 1, 16.7 ms gives about 30 of
            // 60 pixels and 50 ms gives 60.
            float h = std::min(frameMs[i], maxMs) / maxMs * graphH;
            bool slow = frameMs[i] > 16.7f;
            quads.push_back({gx + float(i) * bw, gy + graphH - h, std::max(bw - 0.5f, 0.5f), h, slow ? 1.0f : 0.3f, slow ? 0.35f : 0.9f, 0.3f, 0.9f});
        }
    }
    // Added after the bars so that the mark lies over them.
    quads.push_back({gx, gy + graphH * (1 - 16.7f / maxMs), gw, std::max(1.0f, scale), 1, 1, 1, 0.5f});
    drawQuads(target, quads);
    // Without a painter the graph still shows, but no text.
    if (!painter) return;
    size_t objects = 0;
    world.forEachObject([&](GameObject&) { ++objects; });
    float last = frameMs.empty() ? 0 : frameMs.back();
    const SceneRenderer::FrameInfo& info = scene.frameInfo();
    char line[kPanelLines][96];
    std::snprintf(line[0], sizeof line[0], "frame %.1f ms", last);
    std::snprintf(line[1], sizeof line[1], "draw calls %d, triangles %lld", stats.drawCalls, static_cast<long long>(stats.triangles));
    std::snprintf(line[2], sizeof line[2], "renderers %d (%d merged in %d), culled %d", info.renderers, info.staticRenderers,
                  info.staticBatches, info.culled);
    std::snprintf(line[3], sizeof line[3], "live objects %zu", objects);
    std::snprintf(line[4], sizeof line[4], "routines %zu", world.scheduler().waitingCount());
    std::snprintf(line[5], sizeof line[5], "time %.2f s, scale %.3g", world.time().time, double(world.time().timeScale));
    for (int i = 0; i < kPanelLines; ++i)
        painter->drawText(target, {gx, gy + graphH + 4 * scale + float(i) * lineH}, lineH * 0.85f, Color::white(), line[i]);
}

}  // namespace ph
