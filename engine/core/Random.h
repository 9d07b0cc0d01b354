#pragma once
// The current world's seedable random generator.

#include <cstdint>

namespace engine {

struct Random {
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform int in [min, max); min when max <= min.
    static int Range(int min, int max);
    static void InitState(uint32_t seed);
};

}  // namespace engine
