// A curve from time to value: keys with tangents, evaluated as cubic Hermite segments.
#pragma once

#include <vector>

namespace ph {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const CurveKey&) const = default;
};

class Curve {
public:
    enum class Wrap { Clamp, Loop, PingPong };
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) { sort(); }
    static Curve constant(float v) { return Curve({{0, v, 0, 0}}); }
    // Straight segments between the keys (tangents from the neighbours).
    static Curve linear(std::vector<std::pair<float, float>> points);

    float evaluate(float t) const;
    bool empty() const { return m_keys.empty(); }
    const std::vector<CurveKey>& keys() const { return m_keys; }
    float duration() const { return m_keys.empty() ? 0 : m_keys.back().time - m_keys.front().time; }
    Wrap wrap = Wrap::Clamp;
    bool operator==(const Curve& o) const { return m_keys == o.m_keys && wrap == o.wrap; }

private:
    void sort();
    std::vector<CurveKey> m_keys;
};

}  // namespace ph
