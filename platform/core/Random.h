// The seeded random source shared by the game (scenarios set the seed).
#pragma once

#include <cstdint>
#include <random>

namespace ph {

class Random {
public:
    static void seed(uint32_t s);
    // Whole number in [a, b): b itself is never drawn (a when b <= a).
    static int range(int a, int b);
    // Real number in [a, b], both ends included.
    static float range(float a, float b);
    // Real number in [0, 1].
    static float value();
private:
    static std::mt19937& engine();
};

}  // namespace ph
