#include "platform/render/hud/HudGeometry.h"

#include <algorithm>
#include <cmath>

namespace ph::hud {

namespace {

uint8_t byte(float v) { return uint8_t(std::lround(clamp01(isFinite(v) ? v : 0.0f) * 255.0f)); }

Vec2 mix(const ScreenRect& r, Vec2 t) { return {r.min.x + (r.max.x - r.min.x) * t.x, r.min.y + (r.max.y - r.min.y) * t.y}; }

constexpr float kPi = 3.14159265358979f;

// Where a ray from the centre at `degrees` leaves the square [-1, 1]², mapped to [0, 1]².
Vec2 squareEdge(float degrees) {
    float a = degrees * kPi / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    float m = std::max(std::fabs(c), std::fabs(s));
    return {(c / m + 1) * 0.5f, (s / m + 1) * 0.5f};
}

}  // namespace

void Geometry::clear() {
    m_vertices.clear();
    m_batches.clear();
    m_texture = 0;
    m_coverage = true;
}

void Geometry::use(GLuint texture, bool coverage) {
    m_texture = texture;
    m_coverage = coverage;
}

void Geometry::vertex(Vec2 p, Vec2 uv, Color c) {
    if (m_batches.empty() || m_batches.back().texture != m_texture || m_batches.back().coverage != m_coverage)
        m_batches.push_back({m_texture, m_coverage, m_vertices.size(), 0});
    m_vertices.push_back({p.x, p.y, uv.x, uv.y, byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    m_batches.back().count++;
}

void Geometry::triangle(const Vec2 p[3], const Vec2 uv[3], Color c) {
    if (c.a <= 0) return;
    for (int i = 0; i < 3; ++i) vertex(p[i], uv[i], c);
}

void Geometry::quad(const Vec2 p[4], const Vec2 uv[4], Color c) {
    if (c.a <= 0) return;
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i], uv[i], c);
}

void Geometry::rect(const ScreenRect& r, const UvRect& uv, Color c) {
    const Vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const Vec2 t[4] = {uv.lo, {uv.hi.x, uv.lo.y}, uv.hi, {uv.lo.x, uv.hi.y}};
    quad(p, t, c);
}

void Geometry::filled(const ScreenRect& r, const UvRect& uv, Color c, FillMethod method, int origin, bool clockwise,
                      float amount) {
    amount = isFinite(amount) ? clamp01(amount) : 0.0f;
    if (amount <= 0 || c.a <= 0) return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        bool h = method == FillMethod::Horizontal;
        bool fromFar = origin == 1;  // from the right, or from the top
        Vec2 t0{0, 0}, t1{1, 1};
        float& lo = h ? t0.x : t0.y;
        float& hi = h ? t1.x : t1.y;
        if (fromFar) lo = 1 - amount;
        else hi = amount;
        rect({mix(r, t0), mix(r, t1)}, {uv.at(t0), uv.at(t1)}, c);
        return;
    }
    // Radial: a fan from the centre, angles measured on the unit square so that a quarter is
    // one quadrant whatever the rectangle's shape.
    static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float a0 = starts[std::clamp(origin, 0, 3)];
    float sweep = amount * 360.0f;
    float dir = clockwise ? -1.0f : 1.0f;
    std::vector<Vec2> edge{squareEdge(a0)};
    // The square's corners lie at 45 + 90k degrees; the fan bends at each one it passes.
    float corner = clockwise ? 45.0f + 90.0f * (std::ceil((a0 - 45.0f) / 90.0f) - 1.0f)
                             : 45.0f + 90.0f * (std::floor((a0 - 45.0f) / 90.0f) + 1.0f);
    while (std::fabs(corner - a0) < sweep) {
        edge.push_back(squareEdge(corner));
        corner += dir * 90.0f;
    }
    edge.push_back(squareEdge(a0 + dir * sweep));
    const Vec2 centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        const Vec2 t[3] = {centre, edge[i], edge[i + 1]};
        const Vec2 p[3] = {mix(r, t[0]), mix(r, t[1]), mix(r, t[2])};
        const Vec2 u[3] = {uv.at(t[0]), uv.at(t[1]), uv.at(t[2])};
        triangle(p, u, c);
    }
}

}  // namespace ph::hud
