/*
 * Turns one 64-bit seed into a repeatable stream of draws, from which integers, floats and points
 * are shaped; equal seeds and an equal order of calls give equal results.
 */
#include "engine/core/Random.h"

namespace engine {

static uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    // The two words come from different points of SplitMix's sequence and so cannot both be zero,
    // a state NextU64 could never leave.
    state_[0] = SplitMix(seed);
    state_[1] = SplitMix(seed);
}

uint64_t Random::NextU64() {
    // xorshift128+
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting, as a range from INT_MIN to INT_MAX would overflow int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
}

float Random::Range(float lo, float hi) {
    double u = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
    return static_cast<float>(lo + (hi - lo) * u);
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        // Too short a vector would lose its direction in normalizing.
        if (p.SqrMagnitude() > 1e-4f) return p.Normalized();
    }
}

Random& Random::Global() {
    static Random r;
    return r;
}

}  // namespace engine
