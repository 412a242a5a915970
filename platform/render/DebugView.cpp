#include "platform/render/DebugView.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Core.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/SceneRenderer.h"

namespace ph {

namespace {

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
    if (!m_program) Log::error("debug view: ", error);
    m_buffer = gl::makeBuffer();
    m_vao = gl::makeVertexArray();
    glBindVertexArray(m_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

void DebugView::addSceneLines(World& world, SceneRenderer& scene) {}

void DebugView::drawQuads(const FrameTarget& target, const std::vector<Quad>& quads) {
    if (!m_program || quads.empty()) return;
    std::vector<float> v;
    v.reserve(quads.size() * 36);
    for (const Quad& q : quads) {
        float xs[6] = {q.x, q.x + q.w, q.x + q.w, q.x, q.x + q.w, q.x};
        float ys[6] = {q.y, q.y, q.y + q.h, q.y, q.y + q.h, q.y + q.h};
        for (int i = 0; i < 6; ++i) v.insert(v.end(), {xs[i], ys[i], q.r, q.g, q.b, q.a});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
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

void DebugView::drawPanel(World& world, const FrameTarget& target, const RenderStats& stats, const std::vector<float>& frameMs,
                          CanvasPainter* painter) {
    if (!m_enabled) return;
    const float scale = std::max(1.0f, float(target.height) / 720.0f);
    const float x0 = 10 * scale, y0 = 10 * scale, w = 260 * scale, graphH = 60 * scale, lineH = 16 * scale;
    std::vector<Quad> quads;
    quads.push_back({x0, y0, w, graphH + lineH * 5 + 12 * scale, 0, 0, 0, 0.6f});
    // The graph: one bar per frame, 33 ms tall; the line marks 16.7 ms.
    const float gx = x0 + 6 * scale, gy = y0 + 6 * scale, gw = w - 12 * scale;
    const float maxMs = 33.3f;
    if (!frameMs.empty()) {
        float bw = gw / float(frameMs.size());
        for (size_t i = 0; i < frameMs.size(); ++i) {
            float h = std::min(frameMs[i], maxMs) / maxMs * graphH;
            bool slow = frameMs[i] > 16.7f;
            quads.push_back({gx + float(i) * bw, gy + graphH - h, std::max(bw - 0.5f, 0.5f), h, slow ? 1.0f : 0.3f, slow ? 0.35f : 0.9f, 0.3f, 0.9f});
        }
    }
    quads.push_back({gx, gy + graphH * (1 - 16.7f / maxMs), gw, std::max(1.0f, scale), 1, 1, 1, 0.5f});
    drawQuads(target, quads);
    if (!painter) return;
    size_t objects = 0;
    world.forEachObject([&](GameObject&) { ++objects; });
    float last = frameMs.empty() ? 0 : frameMs.back();
    char line[5][96];
    std::snprintf(line[0], sizeof line[0], "frame %.1f ms", last);
    std::snprintf(line[1], sizeof line[1], "draw calls %d, triangles %lld", stats.drawCalls, static_cast<long long>(stats.triangles));
    std::snprintf(line[2], sizeof line[2], "live objects %zu", objects);
    std::snprintf(line[3], sizeof line[3], "routines %zu", world.scheduler().waitingCount());
    std::snprintf(line[4], sizeof line[4], "time %.2f s, scale %.3g", world.time().time, world.time().timeScale);
    for (int i = 0; i < 5; ++i)
        painter->drawText(target, {gx, gy + graphH + 4 * scale + float(i) * lineH}, lineH * 0.85f, Color::white(), line[i]);
}

}  // namespace ph
