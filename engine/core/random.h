#pragma once
// The engine's random numbers: a seedable Mersenne Twister with the draws
// the game needs (inclusive float ranges, exclusive int ranges).

#include <cstdint>
#include <random>

namespace engine {

/// A reproducible random source. The same seed gives the same sequence on
/// every platform: the draws use their own integer mapping instead of the
/// standard distributions, whose output differs between libraries.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}

    /// Restarts the sequence from `seed`.
    void seed(std::uint32_t seed) { engine_.seed(seed); }

    /// Uniform float in [lo, hi], both bounds reachable. Returns lo when
    /// lo == hi; bounds given in the wrong order are swapped. The draw has
    /// 2^24 + 1 equally likely steps across the range.
    float range(float lo, float hi);
    /// Uniform int in [lo, hiExclusive); returns lo when the range is empty.
    int range(int lo, int hiExclusive);
    /// Uniform float in [0, 1], both ends included.
    float value() { return range(0.0f, 1.0f); }

    /// The one engine-wide generator (main thread only).
    static Random& global();

private:
    // Uniform integer in [0, span) without modulo bias; span >= 1.
    std::uint32_t below(std::uint64_t span);

    std::mt19937 engine_;
};

}  // namespace engine
