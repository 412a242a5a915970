// The seeded random source shared by the game. Until something seeds it, it starts from one
// fixed seed; the game seeds it from the system's entropy when it is played, scenarios and
// tests with their own seeds.
#pragma once

#include <cstdint>
#include <random>

namespace ph {

class Random {
public:
    static void seed(uint32_t s);
    // A fresh seed from the system's entropy source (it seeds nothing by itself).
    static uint32_t entropySeed();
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
