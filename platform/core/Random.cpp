/*
 * Draws all come from one shared Mersenne Twister engine, so the same seed and the same order of
 * calls give the same results.
 */
#include "platform/core/Random.h"

namespace ph {

std::mt19937& Random::engine() {
    static std::mt19937 e{12345u};
    return e;
}

void Random::seed(uint32_t s) { engine().seed(s); }

uint32_t Random::entropySeed() {
    std::random_device device;
    return uint32_t(device());
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // The distribution includes both its ends, hence b - 1: range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(engine());
}

float Random::range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 2^24 + 1 evenly spaced values from a to b, both included.
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    return a + (b - a) * (float(d(engine())) / float(kSteps));
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace ph
