/*
 * Evaluates keys sorted by time as cubic Hermite segments. The constructor and linear() both sort,
 * which evaluate() relies on for its binary search and for taking the first and last keys as the
 * range.
 */
#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace ph {

void Curve::sort() {
    // Stable, so keys at the same time keep their given order and can form a step.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Curve Curve::linear(std::vector<std::pair<float, float>> points) {
    std::vector<CurveKey> keys;
    for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        float dt = keys[i + 1].time - keys[i].time;
        // Two keys at the same time get slope 0 instead of a division by zero.
        float slope = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    return Curve(std::move(keys));
}

float Curve::evaluate(float t) const {
    if (m_keys.empty()) return 0;
    if (m_keys.size() == 1 || !std::isfinite(t)) return m_keys.front().value;
    float t0 = m_keys.front().time, t1 = m_keys.back().time;
    float len = t1 - t0;
    if (len > 0 && wrap != Wrap::Clamp && (t < t0 || t > t1)) {
        // Folding over two lengths lets PingPong tell the way out from the way back. With keys
        // from 0 to 2, t = 3.5 gives u = 3.5: Loop lands on 1.5 and PingPong on 0.5. fmod keeps
        // the sign of t - t0, hence the correction below.
        float u = std::fmod(t - t0, 2 * len);
        if (u < 0) u += 2 * len;
        if (wrap == Wrap::Loop)
            t = t0 + std::fmod(u, len);
        else
            t = t0 + (u <= len ? u : 2 * len - u);
    }
    if (t <= t0) return m_keys.front().value;
    if (t >= t1) return m_keys.back().value;
    // Here t lies strictly between the first and last times, so a later key is found and it has
    // one before it.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace ph
