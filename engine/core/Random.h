// Seedable random source. The engine-wide stream is seeded by --seed; tests make their own.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int Range(int lo, int hi);
    // Uniform float in [lo, hi].
    float Range(float lo, float hi);
    float Value() { return Range(0.0f, 1.0f); }
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();

    // The shared stream used by game code.
    static Random& Global();

private:
    uint64_t state_[2]{};
};

}  // namespace engine
