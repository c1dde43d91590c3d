#include "engine/core/random.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr std::uint32_t kSteps = 1u << 24;  // a float mantissa's worth of resolution
}

std::uint32_t Random::below(std::uint64_t span) {
    // Reject the top partial bucket of the 32-bit output so every result is
    // equally likely.
    const std::uint64_t range = std::uint64_t{1} << 32;
    const std::uint64_t limit = range - range % span;
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<std::uint32_t>(draw % span);
}

float Random::range(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    if (!(lo < hi)) return lo;  // equal bounds (or NaN): nothing to draw
    const std::uint32_t k = below(std::uint64_t{kSteps} + 1);
    if (k == 0) return lo;
    if (k == kSteps) return hi;
    // Double keeps hi - lo finite for extreme bounds; the clamp absorbs the
    // final rounding to float.
    const double t = static_cast<double>(k) / kSteps;
    const auto v = static_cast<float>(static_cast<double>(lo) + (static_cast<double>(hi) - lo) * t);
    return std::clamp(v, lo, hi);
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    return static_cast<int>(static_cast<std::int64_t>(lo) + below(span));
}

Random& Random::global() {
    static Random instance;
    return instance;
}

}  // namespace engine
