// The HUD's triangles for one frame, in screen pixels (origin bottom-left), grouped into runs
// that share a texture. Solid shapes and text sample the glyph atlas (its red channel is
// coverage), so a HUD of labels and panels draws in a handful of calls; sprites break the run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/ui/Widgets.h"

namespace ph::hud {

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct Batch {
    GLuint texture = 0;
    bool coverage = true;  // the texture's red channel scales the colour's alpha
    size_t first = 0, count = 0;
};

// A rectangle of texture coordinates: `lo` at the shape's bottom-left, `hi` at its top-right.
struct UvRect {
    Vec2 lo{0, 0}, hi{1, 1};
    Vec2 at(Vec2 t) const { return {lo.x + (hi.x - lo.x) * t.x, lo.y + (hi.y - lo.y) * t.y}; }
};

class Geometry {
public:
    void clear();
    bool empty() const { return m_vertices.empty(); }
    // Later shapes sample `texture`; a different one starts a new run.
    void use(GLuint texture, bool coverage);

    void triangle(const Vec2 p[3], const Vec2 uv[3], Color c);
    // Corners bottom-left, bottom-right, top-right, top-left.
    void quad(const Vec2 p[4], const Vec2 uv[4], Color c);
    void rect(const ScreenRect& r, const UvRect& uv, Color c);
    // The part of `r` an image filled by `amount` shows, its texture coordinates following.
    void filled(const ScreenRect& r, const UvRect& uv, Color c, FillMethod method, int origin, bool clockwise,
                float amount);

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<Batch>& batches() const { return m_batches; }

private:
    void vertex(Vec2 p, Vec2 uv, Color c);

    std::vector<Vertex> m_vertices;
    std::vector<Batch> m_batches;
    GLuint m_texture = 0;
    bool m_coverage = true;
};

}  // namespace ph::hud
