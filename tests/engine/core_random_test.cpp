/*
 * Checks a seedable random number generator through its float and int ranges. Fixed seeds make the
 * statistical checks repeatable, so a failure means changed behaviour and not bad luck. Float
 * ranges include both ends and accept them in either order, while int ranges leave out the upper
 * bound.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<float> fa, fb, fc;
    for (int i = 0; i < 100; ++i) {
        fa.push_back(a.range(-3.0f, 7.0f));
        fb.push_back(b.range(-3.0f, 7.0f));
        fc.push_back(c.range(-3.0f, 7.0f));
    }
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fc);

    // Seeding again restarts the sequence from its first value, whatever was drawn before.
    a.seed(42);
    EXPECT_EQ(a.range(-3.0f, 7.0f), fa[0]);
}

TEST(Random, FixedSeedGivesFixedValues) {
    // Pins the mapping from the Mersenne Twister's output, so a change that
    // would alter every seeded sequence in the game shows up here. The first
    // outputs of mt19937 seeded 5489 are 3499211612, 581869302, 3890346734;
    // all lie below the rejection limit, so k = out % (2^24 + 1).
    Random r;
    const std::uint64_t outs[] = {3499211612u, 581869302u, 3890346734u};
    for (std::uint64_t out : outs) {
        // The divisor is 2^24 + 1 so that k runs from 0 to 2^24 and both ends can occur. For the
        // first output k is 9550476, and 10 * k / 2^24 is about 5.6925.
        const std::uint64_t k = out % ((1u << 24) + 1);
        const float expected = static_cast<float>(10.0 * static_cast<double>(k) / (1u << 24));
        EXPECT_FLOAT_EQ(r.range(0.0f, 10.0f), expected);
    }
}

TEST(Random, FloatRangeStaysInBoundsAndReachesBothEnds) {
    struct Case {
        float lo, hi;
    };
    // The pair 1.0 and 1.0001 has few floats between its ends, the reversed pair must act like the
    // ordered one, and the last pair has a span too large for a float.
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 4.0f}, {1.0f, 1.0001f}, {5.0f, -5.0f},
                          {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        Random r(7);
        const float lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        float minSeen = hi, maxSeen = lo;
        for (int i = 0; i < 200000; ++i) {
            const float v = r.range(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            minSeen = std::min(minSeen, v);
            maxSeen = std::max(maxSeen, v);
        }
        // The subtraction is done in double because the widest span would become infinite in
        // float. Over 200000 draws, the extremes must come within a thousandth of the span of both
        // ends.
        const double tolerance = (static_cast<double>(hi) - lo) * 1e-3;
        EXPECT_LE(minSeen - static_cast<double>(lo), tolerance);
        EXPECT_LE(static_cast<double>(hi) - maxSeen, tolerance);
    }
}

TEST(Random, EqualBoundsReturnThatValue) {
    Random r;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.range(3, 3), 3);
    // Reversed int bounds are not swapped as float bounds are; the first argument comes back.
    EXPECT_EQ(r.range(3, 1), 3);  // empty int range
}

TEST(Random, ValueIsUnitRangeWithBalancedMean) {
    Random r(1);
    double sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 100000 uniform draws has a standard error near 0.0009, so 0.01 leaves a wide
    // margin.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(Random, IntRangeExcludesUpperBoundAndCoversAllValues) {
    Random r(3);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));

    // The full int span must neither overflow nor leave the range.
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, which does not fit in an int, so subtracting the bounds as ints
        // would overflow.
        const int v = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST(Random, GlobalIsOneInstance) { EXPECT_EQ(&Random::global(), &Random::global()); }

}  // namespace
}  // namespace engine
