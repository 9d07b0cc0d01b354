/*
 * Draws random numbers from the current world's generator, so reseeding it with InitState repeats
 * the sequence.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace engine {

float Random::Value() {
    // Divide by 2^32 - 1 so both 0 and 1 can come out.
    uint32_t u = World::Current().random()();
    return static_cast<float>(static_cast<double>(u) / 4294967295.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(World::Current().random());
}

void Random::InitState(uint32_t seed) {
    World::Current().random().seed(seed);
}

}  // namespace engine
