/*
 * Checks how keyed curves and colour gradients turn a time into a value. Curve tests build keys
 * from time, value, in tangent and out tangent, and compare interpolated results with polynomials
 * worked out by hand. Gradient tests pass separate colour and alpha key lists and check that the
 * two are looked up independently, then joined in one colour. Both parts also cover missing keys,
 * unsorted keys and times outside the keyed range.
 */
#include "engine/core/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().evaluate(0.5f), 0.0f);
    // A lone key has no segment to interpolate, so its non-zero tangents must have no effect
    // before or after time 2.
    const AnimationCurve one({{2.0f, 7.0f, 3.0f, -3.0f}});
    for (float t : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, LinearAndConstantFactories) {
    // The arguments are start time, start value, end time and end value. The slope here is 10 / 2
    // = 5, so time 0.5 gives 2.5 and 1.9 gives 9.5.
    const AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 10.0f);
    EXPECT_FLOAT_EQ(line.evaluate(0.5f), 2.5f);
    EXPECT_FLOAT_EQ(line.evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(line.evaluate(1.9f), 9.5f);
    EXPECT_EQ(line.evaluate(-1.0f), 0.0f);  // clamped before the first key
    EXPECT_EQ(line.evaluate(5.0f), 10.0f);  // and after the last

    // The first two arguments are the times and the third is the value, held outside the range as
    // well.
    const AnimationCurve flat = AnimationCurve::constant(0.0f, 1.0f, 3.0f);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_EQ(flat.evaluate(t), 3.0f) << t;
}

// A cubic Hermite segment reproduces any cubic whose values and slopes it is
// given, so sampling y = t^3 on [1, 3] checks the basis and the dt scaling of
// the tangents against the exact function.
TEST(AnimationCurve, HermiteMatchesCubicWithSlopeTangents) {
    // The slopes come from 3t^2: 3 at t = 1 and 27 at t = 3. Halfway, at t = 2, the sum is 0.5*1 +
    // 0.125*2*3 + 0.5*27 - 0.125*2*27 = 8, where the factor 2 is the segment length. Without that
    // factor the result would be 11.
    const AnimationCurve cubic({{1.0f, 1.0f, 0.0f, 3.0f}, {3.0f, 27.0f, 27.0f, 0.0f}});
    for (float t = 1.0f; t <= 3.0f; t += 0.125f) EXPECT_NEAR(cubic.evaluate(t), t * t * t, 1e-4f) << t;

    // Flat tangents give the smoothstep shape: 0.15625 at a quarter.
    const AnimationCurve ease({{0.0f, 0.0f}, {1.0f, 1.0f}});
    // Smoothstep is 3s^2 - 2s^3, here 0.1875 - 0.03125.
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, SegmentUsesLeftOutTangentAndRightInTangent) {
    // Left segment: y = t^2 (slope 0 at 0, slope 2 at 1). Right segment: flat.
    const AnimationCurve curve({{0.0f, 0.0f, 9.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 9.0f}});
    // The tangents of 9 sit on the outer sides of the end keys, where no segment uses them. The
    // left segment gives 0.5*1 - 0.125*2 = 0.25; mixing up in and out tangents would bring a 9
    // into the sum.
    EXPECT_NEAR(curve.evaluate(0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(curve.evaluate(1.5f), 1.0f, 1e-6f);
}

TEST(AnimationCurve, KeysAreSortedWhateverTheInsertionOrder) {
    AnimationCurve curve({{2.0f, 20.0f}, {0.0f, 0.0f}});
    curve.addKey({1.0f, 10.0f});
    curve.addKey({-1.0f, -10.0f});
    ASSERT_EQ(curve.keys().size(), 4u);
    // The sorted times are -1, 0, 1 and 2, so key i has time i - 1.
    for (std::size_t i = 0; i < curve.keys().size(); ++i)
        EXPECT_EQ(curve.keys()[i].time, static_cast<float>(i) - 1.0f);
    EXPECT_EQ(curve.evaluate(1.0f), 10.0f);
    EXPECT_EQ(curve.evaluate(-5.0f), -10.0f);
}

// An infinite tangent on either side of a segment, with either sign, turns it into a step. Put
// through the Hermite formula it would give infinity, or NaN where the infinity is multiplied by
// zero at the segment's start.
TEST(AnimationCurve, InfiniteTangentHoldsLeftValue) {
    struct Case {
        const char* name;
        float out, in;
    };
    const Case cases[] = {{"out +inf", kInf, 0.0f}, {"in +inf", 0.0f, kInf}, {"out -inf", -kInf, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationCurve step({{0.0f, 1.0f, 0.0f, c.out}, {1.0f, 5.0f, c.in, 0.0f}});
        EXPECT_EQ(step.evaluate(0.0f), 1.0f);
        EXPECT_EQ(step.evaluate(0.999f), 1.0f);
        // The hold ends exactly at the right key, which supplies its own value.
        EXPECT_EQ(step.evaluate(1.0f), 5.0f);
    }
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
    const AnimationCurve curve({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 10.0f}});
    EXPECT_EQ(curve.evaluate(0.99f), 0.0f);
    // At the shared time the later key wins. The segment between the two keys has no length, so
    // interpolating inside it would divide zero by zero.
    EXPECT_EQ(curve.evaluate(1.0f), 10.0f);
    EXPECT_FALSE(std::isnan(curve.evaluate(1.0f)));
}

TEST(Gradient, NoKeysIsOpaqueWhite) {
    const Gradient g;
    EXPECT_EQ(g.evaluate(0.3f), (Color{1, 1, 1, 1}));
}

TEST(Gradient, BlendsRgbAndAlphaFromTheirOwnKeys) {
    Gradient g;
    // The colour keys' own alpha must be ignored.
    g.setKeys({{Color{1, 0, 0, 0}, 0.0f}, {Color{0, 0, 1, 0}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // A quarter of the way, red falls to 0.75, blue rises to 0.25 and alpha falls from 1 to 0.75.
    EXPECT_EQ(g.evaluate(0.25f), (Color{0.75f, 0, 0.25f, 0.75f}));
    EXPECT_EQ(g.evaluate(-1.0f), (Color{1, 0, 0, 1}));
    EXPECT_EQ(g.evaluate(2.0f), (Color{0, 0, 1, 0}));
}

TEST(Gradient, ClampsToEndKeysAndSortsThem) {
    Gradient g;
    g.setKeys({{Color{0, 1, 0, 1}, 0.8f}, {Color{1, 1, 1, 1}, 0.2f}}, {{0.5f, 0.6f}});
    EXPECT_EQ(g.evaluate(0.0f), (Color{1, 1, 1, 0.5f}));
    // Time 0.5 is midway between the colour keys at 0.2 and 0.8, so white and green mix equally.
    // The single alpha key gives 0.5 at each time tested.
    EXPECT_EQ(g.evaluate(0.5f), (Color{0.5f, 1, 0.5f, 0.5f}));
    EXPECT_EQ(g.evaluate(1.0f), (Color{0, 1, 0, 0.5f}));
    ASSERT_EQ(g.colorKeys().size(), 2u);
    EXPECT_EQ(g.colorKeys().front().time, 0.2f);
}

TEST(Gradient, MissingChannelKeysFallBackToWhiteOrOpaque) {
    Gradient onlyColor;
    onlyColor.setKeys({{Color{0.2f, 0.4f, 0.6f, 0.0f}, 0.5f}}, {});
    // The colour key's alpha of 0 does not leak in; without alpha keys the result is opaque.
    EXPECT_EQ(onlyColor.evaluate(0.1f), (Color{0.2f, 0.4f, 0.6f, 1}));

    Gradient onlyAlpha;
    onlyAlpha.setKeys({}, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(onlyAlpha.evaluate(0.5f), (Color{1, 1, 1, 0.5f}));
}

TEST(Gradient, FixedModeTakesTheNextKeyAtOrAfterT) {
    Gradient g;
    g.setMode(GradientMode::Fixed);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    g.setKeys({{red, 0.0f}, {green, 0.5f}, {blue, 1.0f}}, {{1.0f, 0.0f}, {0.2f, 0.7f}});
    struct Case {
        float t;
        Color expected;
    };
    // Colour and alpha step at their own times. At 0.25 the next colour key is green at 0.5 and
    // the next alpha key is 0.2 at 0.7. At 0.9 no alpha key follows, so the last one holds, as
    // blue does at 2.0.
    const Case cases[] = {
        {-1.0f, red},
        {0.0f, red},
        {0.25f, Color{0, 1, 0, 0.2f}},
        {0.5f, Color{0, 1, 0, 0.2f}},
        {0.51f, Color{0, 0, 1, 0.2f}},
        {0.9f, Color{0, 0, 1, 0.2f}},
        {2.0f, Color{0, 0, 1, 0.2f}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.evaluate(c.t), c.expected) << "t=" << c.t;
}

}  // namespace
}  // namespace engine
