// Math library: hand-computed values, direction conventions, round trips and
// tolerance edges.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/math/math.h"

namespace engine {

// Readable failure output for the math types; static so other test files may
// define their own.
[[maybe_unused]] static void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// GoogleTest finds these printers by argument-dependent lookup, so they have to sit in namespace
// engine with the types. Moved to the anonymous namespace below, they would be ignored and a
// failing comparison would not print components in this form.
[[maybe_unused]] static void PrintTo(Vec3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
[[maybe_unused]] static void PrintTo(Vec4 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; }
[[maybe_unused]] static void PrintTo(Quat q, std::ostream* os) { *os << "quat(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }
[[maybe_unused]] static void PrintTo(Color c, std::ostream* os) { *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }

}  // namespace engine

namespace {

using namespace engine;

::testing::AssertionResult vecNear(const char* ae, const char* be, const char*, Vec3 a, Vec3 b, float tol) {
    // The tolerance applies to each component on its own and is inclusive, so two vectors can pass
    // while lying up to sqrt(3) * tol apart. A NaN component makes its comparison false and lands
    // in the failure branch.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ae << " = " << ::testing::PrintToString(a) << " but " << be << " = "
                                         << ::testing::PrintToString(b) << " (tolerance " << tol << ")";
}
// EXPECT_PRED_FORMAT3 hands the predicate the source text of each argument ahead of the values,
// which is where ae and be come from. The text of tol is passed too, so the unnamed third
// parameter has to stay.
#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(vecNear, a, b, tol)

/// Same rotation: rotates the three axes (and so every vector) alike.
::testing::AssertionResult sameRotation(const char* ae, const char* be, Quat a, Quat b) {
    // Applied to rotated unit vectors, 1e-4 amounts to roughly 0.006 degrees. Comparing the
    // vectors instead of the quaternion components lets q and -q pass as equal, since both turn a
    // vector the same way.
    const float tol = 1e-4f;
    for (Vec3 v : {Vec3::right(), Vec3::up(), Vec3::forward()}) {
        Vec3 ra = a * v, rb = b * v;
        // Written as a negated "<=" so that a NaN fails the check; the seemingly equivalent ">
        // tol" would be false for NaN and let it through.
        if (!(std::fabs(ra.x - rb.x) <= tol && std::fabs(ra.y - rb.y) <= tol && std::fabs(ra.z - rb.z) <= tol)) {
            return ::testing::AssertionFailure() << ae << " = " << ::testing::PrintToString(a) << " and " << be
                                                 << " = " << ::testing::PrintToString(b) << " rotate "
                                                 << ::testing::PrintToString(v) << " differently";
        }
    }
    return ::testing::AssertionSuccess();
}
#define EXPECT_SAME_ROTATION(a, b) EXPECT_PRED_FORMAT2(sameRotation, a, b)

/// Angles equal modulo 360.
void expectAngleNear(float actual, float expected, float tol) {
    // Going through deltaAngle makes 359.999 against 0 a difference of about 0.001 instead of 360.
    // Callers that also care about the range of the angle have to check it separately.
    EXPECT_NEAR(mathf::deltaAngle(expected, actual), 0.0f, tol) << "actual " << actual << ", expected " << expected;
}

// ======================================================================
// Scalars
// ======================================================================

TEST(MathScalar, RepeatWrapsIncludingNegativeT) {
    // The result takes the sign of the length, not of t: repeat(-1, 3) is -1 + 3 = 2, where
    // std::fmod would give -1. Likewise -725 + 3 * 360 = 355. An exact multiple such as 3 or -3
    // gives 0, never the length itself.
    struct Case { float t, length, expected; };
    const Case cases[] = {
        {0, 3, 0}, {2.5f, 3, 2.5f}, {3, 3, 0}, {7, 3, 1}, {-1, 3, 2}, {-3, 3, 0},
        {-7.5f, 3, 1.5f}, {370, 360, 10}, {-10, 360, 350}, {-725, 360, 355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "repeat(" << c.t << ", " << c.length << ")");
        EXPECT_NEAR(mathf::repeat(c.t, c.length), c.expected, 1e-4f);
    }
}

TEST(MathScalar, PingPongIsATriangleWaveIncludingNegativeT) {
    // For t = 6.5 the wave is at 6.5 - 4 = 2.5 within its period, past the peak at 2, so the value
    // is 4 - 2.5 = 1.5.
    struct Case { float t, expected; };
    // length 2: 0 -> 2 -> 0 with period 4, mirrored for negative t.
    const Case cases[] = {
        {0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {6.5f, 1.5f},
        {-0.5f, 0.5f}, {-1, 1}, {-2, 2}, {-3, 1}, {-4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pingPong(" << c.t << ", 2)");
        EXPECT_NEAR(mathf::pingPong(c.t, 2), c.expected, 1e-5f);
    }
}

TEST(MathScalar, DeltaAngleIsShortestSignedDifference) {
    // The result lies in (-180, 180]: from 0 to 270 is 270 - 360 = -90. A half turn could go
    // either way and is pinned to +180, even for an input of -180, so code that depends on the
    // sign at exactly half a turn gets a stable answer.
    struct Case { float a, b, expected; };
    const Case cases[] = {
        {0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
        {0, -180, 180}, {0, 540, 180}, {720, 0, 0}, {-90, 90, 180}, {45, 44, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "deltaAngle(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(mathf::deltaAngle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(MathScalar, AngleStepsTakeTheShortWayRound) {
    // The step is added to the start angle and not wrapped afterwards: the short way from 350 to
    // 10 is +20, half of it is +10, and the result is 360, not 0.
    EXPECT_NEAR(mathf::lerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(0, 90, 2), 90, 1e-4f);  // t clamped
    EXPECT_NEAR(mathf::moveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Once the step covers the remaining 20 degrees, the target is returned as given, so the
    // answer is 10 and not the equivalent 370. That is why this one can be an exact comparison.
    EXPECT_EQ(mathf::moveTowardsAngle(350, 10, 30), 10);  // lands exactly on target
}

TEST(MathScalar, InterpolationClampsAndInverts) {
    EXPECT_EQ(mathf::lerp(0, 10, -1), 0);
    EXPECT_EQ(mathf::lerp(0, 10, 2), 10);
    EXPECT_EQ(mathf::lerpUnclamped(0, 10, -1), -10);
    EXPECT_EQ(mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(mathf::inverseLerp(10, 20, 25), 1);
    // A reversed range works because numerator and denominator are both negative: (15 - 20) / (10
    // - 20) = 0.5.
    EXPECT_EQ(mathf::inverseLerp(20, 10, 15), 0.5f);
    EXPECT_EQ(mathf::inverseLerp(2, 2, 5), 0);  // degenerate range, no division by zero
    EXPECT_EQ(mathf::smoothStep(0, 10, 0.5f), 5);
    // The curve is 3t^2 - 2t^3. At t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times the range of
    // 10. At 0.5 it meets the straight line, so the check above alone could not tell it from lerp.
    EXPECT_NEAR(mathf::smoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(mathf::smoothStep(0, 10, 3), 10);
    EXPECT_EQ(mathf::moveTowards(0, 10, 3), 3);
    EXPECT_EQ(mathf::moveTowards(0, 10, 30), 10);
    EXPECT_EQ(mathf::moveTowards(0, -10, 3), -3);
}

// Negative zero compares equal to zero, so a plain ">= 0" test gives 1 for both zeros, while
// reading the sign bit would give -1 for the second one.
TEST(MathScalar, SignCountsZeroAsPositive) {
    EXPECT_EQ(mathf::sign(0.0f), 1);
    EXPECT_EQ(mathf::sign(-0.0f), 1);
    EXPECT_EQ(mathf::sign(-1e-30f), -1);
    EXPECT_EQ(mathf::sign(5), 1);
}

TEST(MathScalar, ApproximatelyUsesRelativeTolerance) {
    // The rows bracket the tolerance from both sides. Near 1000 a gap of 0.0005 (5e-7 relative)
    // passes and 0.01 (1e-5 relative) fails. Around zero a relative tolerance shrinks to nothing,
    // so a tiny absolute floor takes over: it accepts 1e-40 but not 1e-30.
    struct Case { float a, b; bool expected; };
    const Case cases[] = {
        {1, 1 + 1e-7f, true}, {1, 1.00001f, false}, {1000, 1000.0005f, true}, {1000, 1000.01f, false},
        {0, 0, true}, {0, 1e-40f, true}, {0, 1e-30f, false}, {-1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "approximately(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(mathf::approximately(c.a, c.b), c.expected);
    }
}

TEST(MathScalar, SmoothDampMatchesTheSpringStep) {
    // One step by hand: omega = 2, x = 0.2, decay = 1 / (1 + 0.2 + 0.0192 + 0.00188).
    float v = 0;
    // The velocity is passed by reference and updated along with the returned position. With decay
    // = 0.81895, the position is 1 - 1.2 * decay = 0.01726 and the velocity is 0.4 * decay =
    // 0.32758.
    float out = mathf::smoothDamp(0, 1, v, 1, mathf::kInfinity, 0.1f);
    EXPECT_NEAR(out, 0.017265f, 1e-5f);
    EXPECT_NEAR(v, 0.327578f, 1e-5f);
}

TEST(MathScalar, SmoothDampConvergesWithoutOvershootAndHonoursMaxSpeed) {
    float x = 0, v = 0, previous = 0;
    for (int i = 0; i < 180; ++i) {  // 3 s at 60 Hz
        x = mathf::smoothDamp(x, 10, v, 0.3f, mathf::kInfinity, 1.0f / 60);
        // The comparison is not strict, because a settled value may repeat from one frame to the
        // next. The ASSERT forms end the test at the first bad frame instead of reporting the rest
        // of the loop.
        ASSERT_GE(x, previous);
        ASSERT_LE(x, 10);
        previous = x;
    }
    EXPECT_NEAR(x, 10, 0.01f);

    // Position and velocity both have to be cleared before the second run, since smoothDamp
    // carries its state in v between calls.
    x = 0;
    v = 0;
    for (int i = 0; i < 60; ++i) x = mathf::smoothDamp(x, 10, v, 0.3f, 1.0f, 1.0f / 60);
    EXPECT_LE(x, 1.0f + 1e-4f);  // one second at no more than 1 unit/s
    // The upper bound alone would also hold for a value that never moved, so this lower bound
    // makes sure the speed limit slows the motion without stopping it.
    EXPECT_GT(x, 0.5f);

    v = 0;
    EXPECT_EQ(mathf::smoothDamp(5, 5, v, 0.3f, mathf::kInfinity, 0), 5);
    EXPECT_FALSE(std::isnan(v));  // a zero time step must not poison the velocity
}

TEST(MathScalar, SmoothDampAngleGoesTheShortWay) {
    float v = 0;
    float a = mathf::smoothDampAngle(350, 10, v, 0.2f, mathf::kInfinity, 0.05f);
    EXPECT_GT(a, 350);  // heads up through 360, not back down through 180
}

// ======================================================================
// Vectors
// ======================================================================

TEST(MathVector, EqualityToleranceSitsAtTheThreshold) {
    // Threshold: sum of squared differences < 9.99999944e-11, i.e. distance ~1e-5.
    struct Case { Vec3 delta; bool equal; };
    // The two-component rows show that squares are summed, not tested per axis: 2 * (7e-6)^2 =
    // 9.8e-11 is under the threshold, while 2 * (7.1e-6)^2 = 1.008e-10 is over it, although 7.1e-6
    // on a single axis would pass.
    const Case cases[] = {
        {{9.9e-6f, 0, 0}, true},  {{1.01e-5f, 0, 0}, false},
        {{0, 0, -9.9e-6f}, true}, {{0, 0, 1.01e-5f}, false},
        {{7e-6f, 7e-6f, 0}, true}, {{7.1e-6f, 7.1e-6f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delta " << ::testing::PrintToString(c.delta));
        EXPECT_EQ(Vec3{} == c.delta, c.equal);
        EXPECT_EQ(Vec3{} != c.delta, !c.equal);
        // Vec2 drops z, so in the rows that differ in z alone it compares two zero vectors and
        // must report equal whatever the Vec3 answer is.
        EXPECT_EQ((Vec2{} == Vec2{c.delta.x, c.delta.y}), c.equal || c.delta.z != 0);
        // Shifting the delta one slot along puts its z into w, which shows that the fourth
        // component counts towards the sum.
        EXPECT_EQ((Vec4{} == Vec4{0, c.delta.x, c.delta.y, c.delta.z}), c.equal);
        // A default Color has alpha 1, so the right-hand side needs alpha 1 as well; with 0 each
        // row would differ by a whole unit.
        EXPECT_EQ((Color{} == Color{c.delta.x, c.delta.y, c.delta.z, 1}), c.equal);
    }
}

TEST(MathVector, NormalizeGivesZeroForTinyVectors) {
    struct Case { Vec3 in, expected; };
    // The rows at 9e-6 and 2e-5 bracket the length below which a vector is treated as having no
    // direction. Callers get a zero vector there, not a unit one, and have to allow for it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{9e-6f, 0, 0}, {0, 0, 0}},
        {{2e-5f, 0, 0}, {1, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, -5, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "normalize " << ::testing::PrintToString(c.in));
        Vec3 n = normalize(c.in);
        EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
        EXPECT_VEC_NEAR(n, c.expected, 1e-6f);
    }
    EXPECT_EQ(normalize(Vec2{}), Vec2{});
    EXPECT_EQ(normalize(Vec2{0, 3}), (Vec2{0, 1}));
}

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
    // These three are the cyclic order of the axes; swapping the operands flips the sign, as the
    // last line shows with down instead of up.
    EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(cross(Vec3::right(), Vec3::forward()), Vec3::down());
}

TEST(MathVector, AnglesInDegrees) {
    EXPECT_NEAR(angle(Vec3::right(), Vec3::up()), 90, 1e-4f);
    EXPECT_NEAR(angle(Vec3{1, 2, 3}, Vec3{-1, -2, -3}), 180, 1e-4f);
    EXPECT_NEAR(angle(Vec3{1, 0, 0}, Vec3{1, 1, 0}), 45, 1e-4f);
    // A zero vector has no direction, so the angle is defined as 0 instead of coming out as NaN.
    EXPECT_EQ(angle(Vec3::zero(), Vec3::up()), 0);
    EXPECT_EQ(angle(Vec3::up(), Vec3{0, 5e-6f, 0}), 0);
    // A tiny angle stays precise (acos of a dot product near 1 would not).
    EXPECT_NEAR(angle(Vec3{1, 0, 0}, Vec3{1, 1e-3f, 0}), 0.0572958f, 1e-5f);
    EXPECT_NEAR(angle(Vec2{1, 0}, Vec2{0, -2}), 90, 1e-4f);

    // The sign follows the same rule as angleAxis: a positive turn about up carries forward to
    // right. Swapping the two vectors negates it.
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90, 1e-4f);
    EXPECT_NEAR(signedAngle(Vec3::right(), Vec3::forward(), Vec3::up()), -90, 1e-4f);
    EXPECT_NEAR(signedAngle(Vec3::up(), Vec3::forward(), Vec3::right()), 90, 1e-4f);
}

TEST(MathVector, ProjectionAndReflection) {
    // EXPECT_EQ on vectors uses their operator==, which tolerates a distance of about 1e-5, so
    // these are not bitwise checks. The target axis need not be unit length: dot = 8, divided by
    // the squared length 4, times (0, 2, 0) gives (0, 4, 0).
    EXPECT_EQ(project(Vec3{3, 4, 0}, Vec3{0, 2, 0}), (Vec3{0, 4, 0}));
    EXPECT_EQ(project(Vec3{3, 4, 0}, Vec3::zero()), Vec3::zero());
    EXPECT_EQ(projectOnPlane(Vec3{3, 4, 5}, Vec3::up()), (Vec3{3, 0, 5}));
    // Reflection is v - 2 * dot(v, n) * n: the dot product is -1, so 2 * up is added and (1, -1,
    // 0) turns into (1, 1, 0).
    EXPECT_EQ(reflect(Vec3{1, -1, 0}, Vec3::up()), (Vec3{1, 1, 0}));
    EXPECT_EQ(reflect(Vec2{1, -1}, Vec2::up()), (Vec2{1, 1}));
}

TEST(MathVector, StepsAndBlends) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    EXPECT_EQ(moveTowards(a, b, 3), (Vec3{3, 0, 0}));
    EXPECT_EQ(moveTowards(a, b, 30), b);
    // The distance is zero here, so there is no direction to divide out; the target has to come
    // back without producing NaN.
    EXPECT_EQ(moveTowards(b, b, 1), b);
    EXPECT_EQ(moveTowards(a, b, -2), (Vec3{-2, 0, 0}));  // negative step moves away
    EXPECT_EQ(moveTowards(Vec2{}, Vec2{0, 4}, 1), (Vec2{0, 1}));
    EXPECT_EQ(lerp(a, b, 0.25f), (Vec3{2.5f, 0, 0}));
    EXPECT_EQ(lerp(a, b, 1.5f), b);
    EXPECT_EQ(lerp(a, b, -1), a);
    EXPECT_EQ(lerpUnclamped(a, b, 1.5f), (Vec3{15, 0, 0}));
    EXPECT_EQ(lerp(Vec2{}, Vec2{2, 4}, 0.5f), (Vec2{1, 2}));
}

TEST(MathVector, ComponentWiseHelpersAndOperators) {
    Vec3 v{1, -2, 3};
    EXPECT_EQ(scale(v, Vec3{2, 3, 4}), (Vec3{2, -6, 12}));
    EXPECT_EQ(min(v, Vec3{0, 0, 5}), (Vec3{0, -2, 3}));
    EXPECT_EQ(max(v, Vec3{0, 0, 5}), (Vec3{1, 0, 5}));
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], -2);
    EXPECT_EQ(v[2], 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    // Starting from (1, 7, 3), the four compound operators give (2, 8, 4), (4, 16, 8), (4, 16, 0)
    // and finally (2, 8, 0).
    v += Vec3::one();
    v *= 2;
    v -= Vec3{0, 0, 8};
    v /= 2;
    EXPECT_EQ(v, (Vec3{2, 8, 0}));
    EXPECT_EQ(-v, (Vec3{-2, -8, 0}));
    EXPECT_EQ(2.0f * v, v * 2.0f);
    EXPECT_EQ(v / 2.0f, (Vec3{1, 4, 0}));
    EXPECT_NEAR(length(Vec3{2, 3, 6}), 7, 1e-6f);
    EXPECT_NEAR(distance(Vec2{1, 1}, Vec2{4, 5}), 5, 1e-6f);
    EXPECT_EQ(lengthSquared(Vec4{1, 1, 1, 1}), 4);
    Vec4 w{1, 2, 3, 4};
    EXPECT_EQ(w[3], 4);
    EXPECT_EQ(dot(w, Vec4::one()), 10);
}

TEST(MathVector, SmoothDampReachesTargetWithoutOvershoot) {
    Vec3 p{}, vel{};
    const Vec3 target{3, -4, 0};
    float previousDist = distance(p, target);
    for (int i = 0; i < 240; ++i) {
        p = smoothDamp(p, target, vel, 0.25f, mathf::kInfinity, 1.0f / 60);
        float d = distance(p, target);
        // The allowance of 1e-6 absorbs rounding in the distance; without it, jitter in the last
        // bits near the target could fail a run that is converging properly.
        ASSERT_LE(d, previousDist + 1e-6f);
        previousDist = d;
    }
    EXPECT_VEC_NEAR(p, target, 1e-3f);
}

// ======================================================================
// Colours
// ======================================================================

TEST(MathColor, FromHexParsesBothLengthsAndRejectsTheRest) {
    // Six digits leave alpha at 1, eight supply it, so 80 reads as 128 / 255. The leading # is
    // required and either letter case is accepted. The rows with GG and with an embedded space
    // have a valid length, so they can be rejected only by looking at the characters.
    struct Case { const char* text; std::optional<Color> expected; };
    const Case cases[] = {
        {"#FF0000", Color::red()},
        {"#00ff0080", Color{0, 1, 0, 128 / 255.0f}},
        {"#123456", Color{0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
        {"#FFFFFF00", Color{1, 1, 1, 0}},
        {"", std::nullopt},
        {"FF0000", std::nullopt},
        {"#FF000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF0000F", std::nullopt},
        {"#FF0000FF00", std::nullopt},
        {"#FF 000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> got = Color::fromHex(c.text);
        // This must be an ASSERT: if a value came back where none is expected, carrying on would
        // dereference an empty optional in c.expected.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

TEST(MathColor, ArithmeticAndBlending) {
    EXPECT_EQ(Color::fromRgba8(255, 51, 0), (Color{1, 0.2f, 0, 1}));
    EXPECT_EQ(Color::fromRgba8(0, 0, 0, 0), Color::clear());
    EXPECT_EQ((Color::white() * Color{0.5f, 0.25f, 1, 0.5f}), (Color{0.5f, 0.25f, 1, 0.5f}));
    // Scaling covers alpha as well and nothing is clamped: gray * 2 is (1, 1, 1, 2), which is why
    // the other side adds an extra 1 to the alpha of white.
    EXPECT_EQ(Color::gray() * 2.0f, (Color::white() + Color{0, 0, 0, 1}));
    // Alpha is subtracted like the other channels, so the difference of two opaque colours has
    // alpha 0.
    EXPECT_EQ(Color::white() - Color::red(), (Color{0, 1, 1, 0}));
    EXPECT_EQ(Color::white() / 2.0f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), Color::gray());
    EXPECT_EQ(lerp(Color::black(), Color::white(), 3), Color::white());
    EXPECT_EQ(lerp(Color::red(), Color::clear(), -1), Color::red());
    EXPECT_EQ(Color{}.a, 1);
}

// ======================================================================
// Quaternions
// ======================================================================

TEST(MathQuat, PositiveRotationsFollowTheLeftHandedRule) {
    struct Case { Vec3 axis; float degrees; Vec3 in, expected; };
    const Case cases[] = {
        {Vec3::up(), 90, Vec3::forward(), Vec3::right()},
        {Vec3::right(), 90, Vec3::up(), Vec3::forward()},
        {Vec3::forward(), 90, Vec3::right(), Vec3::up()},
        {Vec3::up(), -90, Vec3::forward(), Vec3::left()},
        {Vec3::up(), 180, Vec3::forward(), Vec3::back()},
        {Vec3::right(), 90, Vec3::forward(), Vec3::down()},
        {Vec3{0, 5, 0}, 90, Vec3::forward(), Vec3::right()},  // axis normalised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " about " << ::testing::PrintToString(c.axis));
        EXPECT_VEC_NEAR(angleAxis(c.degrees, c.axis) * c.in, c.expected, 1e-6f);
        // Each row also runs through the matrix built from the same quaternion, so a sign or
        // transpose slip in one of the two paths shows up here.
        EXPECT_VEC_NEAR(Mat4::rotation(angleAxis(c.degrees, c.axis)).multiplyVector(c.in), c.expected, 1e-6f);
    }
    EXPECT_VEC_NEAR(euler(0, 90, 0) * Vec3::forward(), Vec3::right(), 1e-6f);
    EXPECT_VEC_NEAR(euler(90, 0, 0) * Vec3::up(), Vec3::forward(), 1e-6f);
    EXPECT_VEC_NEAR(euler(0, 0, 90) * Vec3::right(), Vec3::up(), 1e-6f);
}

TEST(MathQuat, EulerAppliesRollThenPitchThenYaw) {
    // Each pair would come out differently in any other order.
    EXPECT_VEC_NEAR(euler(0, 90, 90) * Vec3::up(), Vec3::forward(), 1e-6f);
    // Roll takes right to up, then pitch takes up to forward. With pitch first, right would lie on
    // the pitch axis and stay put, and the roll would then leave it at up.
    EXPECT_VEC_NEAR(euler(90, 0, 90) * Vec3::right(), Vec3::forward(), 1e-6f);
    EXPECT_VEC_NEAR(euler(90, 90, 0) * Vec3::forward(), Vec3::down(), 1e-6f);
    const Vec3 triples[] = {{10, 20, 30}, {-45, 170, 80}, {120, -30, 250}};
    for (Vec3 e : triples) {
        SCOPED_TRACE(::testing::PrintToString(e));
        // In a product the rightmost factor acts on the vector first, so reading from the right
        // gives roll (z), pitch (x), yaw (y).
        Quat composed = angleAxis(e.y, Vec3::up()) * angleAxis(e.x, Vec3::right()) * angleAxis(e.z, Vec3::forward());
        EXPECT_EQ(euler(e), composed);
        // The absolute value is needed because q and -q are the same rotation, and their dot
        // product is -1.
        EXPECT_NEAR(std::fabs(dot(euler(e), composed)), 1, 1e-6f);
    }
}

TEST(MathQuat, EulerAnglesReadBackInZeroTo360) {
    // Angles come back wrapped, so -10 reads as 350 and 725 as 5. Pitch 100 shows that a triple is
    // not unique: (80, 180, 180) describes the same rotation, so code must not expect to get back
    // the numbers it put in.
    struct Case { Vec3 in, expected; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{350, 10, 355}, {350, 10, 355}},
        {{0, 359.9f, 0}, {0, 359.9f, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        {{725, 0, 0}, {5, 0, 0}},
        {{80, 200, 300}, {80, 200, 300}},
        {{300, 45, 10}, {300, 45, 10}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past vertical reads back as the equivalent triple
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << ::testing::PrintToString(c.in));
        Vec3 out = eulerAngles(euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0);
            // Strictly below 360 matters: adding 360 to a very small negative angle rounds to
            // exactly 360 in float, which would leave the range unless it is wrapped again.
            EXPECT_LT(out[i], 360);
            expectAngleNear(out[i], c.expected[i], 2e-3f);
        }
        // Comparing the rotations as well catches a triple whose angles are each within tolerance
        // but do not belong together.
        EXPECT_SAME_ROTATION(euler(out), euler(c.in));
    }
}

TEST(MathQuat, EulerAnglesAtTheGimbalPolesPutTheTurnInYaw) {
    // At pitch 90 only yaw - roll matters, at pitch 270 only yaw + roll.
    struct Case { Vec3 in; float pitch, yaw; };
    const Case cases[] = {
        {{90, 30, 0}, 90, 30},   {{90, 0, 45}, 90, 315},  {{90, 30, 20}, 90, 10},
        {{270, 30, 0}, 270, 30}, {{270, 10, 50}, 270, 60}, {{-90, 40, 0}, 270, 40},
        {{-90, 0, -30}, 270, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << ::testing::PrintToString(c.in));
        Quat q = euler(c.in);
        Vec3 out = eulerAngles(q);
        expectAngleNear(out.x, c.pitch, 1e-2f);
        expectAngleNear(out.y, c.yaw, 1e-2f);
        expectAngleNear(out.z, 0, 1e-2f);
        EXPECT_SAME_ROTATION(euler(out), q);
    }
}

TEST(MathQuat, EulerRoundTripRotatesIdenticallyAcrossASweep) {
    // Includes near-pole pitches where yaw and roll become ill-conditioned.
    const float pitches[] = {-179, -120, -90, -89.99f, -60, -1, 0, 0.5f, 45, 89.9f, 89.999f, 90, 90.01f, 135, 180, 270, 359};
    for (float p : pitches) {
        // Float loop counters are fine here because the bounds and steps are whole numbers, which
        // float holds exactly, so 360 is reached and included. A fractional step could drift and
        // drop the last pass.
        for (float y = -180; y <= 360; y += 45) {
            for (float r = -170; r <= 360; r += 65) {
                Quat q = euler(p, y, r);
                Vec3 e = eulerAngles(q);
                // Half-open ranges as above; a NaN fails too, since its comparisons are false.
                // ASSERT stops the sweep at the first bad triple instead of flooding the log.
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360)
                    << ::testing::PrintToString(e);
                ASSERT_PRED_FORMAT2(sameRotation, euler(e), q) << "from " << p << ", " << y << ", " << r;
            }
        }
    }
}

TEST(MathQuat, AngleAxisBothWays) {
    // The angle read back is not negative, so -90 about up returns as 90 about down, while 270
    // stays 270 and is not folded to the short way. For 0.01 degrees, w differs from 1 by about
    // 4e-9, which float cannot hold, so the angle has to come from the vector part.
    struct Case { float degrees; Vec3 axis; float outDegrees; Vec3 outAxis; };
    const Case cases[] = {
        {90, Vec3::up(), 90, Vec3::up()},
        {45, Vec3{1, 1, 0}, 45, normalize(Vec3{1, 1, 0})},
        {270, Vec3::forward(), 270, Vec3::forward()},
        {180, Vec3::right(), 180, Vec3::right()},
        {-90, Vec3::up(), 90, Vec3::down()},
        {0.01f, Vec3::up(), 0.01f, Vec3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " about " << ::testing::PrintToString(c.axis));
        // Starting at -1 shows that the function really wrote the angle, as the expected results
        // are not negative.
        float deg = -1;
        Vec3 axis;
        toAngleAxis(angleAxis(c.degrees, c.axis), deg, axis);
        EXPECT_NEAR(deg, c.outDegrees, 1e-3f);
        EXPECT_VEC_NEAR(axis, c.outAxis, 1e-5f);
    }
    float deg = -1;
    Vec3 axis;
    // The identity has no axis of its own, so a fixed one is returned with angle 0 and callers
    // still receive a usable unit vector.
    toAngleAxis(Quat::identity(), deg, axis);
    EXPECT_EQ(deg, 0);
    EXPECT_EQ(axis, Vec3::right());
    EXPECT_EQ(angleAxis(30, Vec3::zero()), Quat::identity());
}

TEST(MathQuat, EqualityMeansSameRotation) {
    Quat q = euler(10, 20, 30);
    EXPECT_EQ(q, (Quat{-q.x, -q.y, -q.z, -q.w}));
    // |dot| = cos(half angle) against 1 - 1e-6: the cut-off is near 0.162 degrees.
    EXPECT_EQ(q, q * angleAxis(0.1f, Vec3::up()));
    EXPECT_NE(q, q * angleAxis(0.25f, Vec3::up()));
    EXPECT_NE(q, euler(10, 20, 31));
}

TEST(MathQuat, CompositionInverseAndAngle) {
    Quat a = euler(30, 60, 90), b = angleAxis(70, Vec3{1, 2, 3});
    Vec3 v{0.3f, -2, 5};
    EXPECT_VEC_NEAR((a * b) * v, a * (b * v), 1e-5f);
    EXPECT_EQ(a * inverse(a), Quat::identity());
    EXPECT_VEC_NEAR(inverse(a) * (a * v), v, 1e-5f);
    // The conjugate alone would leave w at 2; dividing by the squared length 4 gives 0.5, so the
    // inverse also holds for quaternions that are not unit length.
    EXPECT_NEAR(inverse(Quat{0, 0, 0, 2}).w, 0.5f, 1e-7f);  // divides by the squared length
    EXPECT_EQ(normalize(Quat{0, 0, 0, 0}), Quat::identity());

    EXPECT_NEAR(angle(Quat::identity(), angleAxis(90, Vec3::up())), 90, 1e-4f);
    EXPECT_NEAR(angle(Quat::identity(), angleAxis(270, Vec3::up())), 90, 1e-4f);  // the short way
    // Such a small angle would vanish in an acos of the dot product, which rounds to 1 in float.
    EXPECT_NEAR(angle(a, a * angleAxis(0.01f, Vec3::right())), 0.01f, 1e-4f);
    EXPECT_NEAR(angle(a, Quat{-a.x, -a.y, -a.z, -a.w}), 0, 1e-4f);
    EXPECT_NEAR(angle(a, b), angle(b, a), 1e-4f);
}

TEST(MathQuat, SlerpAndLerp) {
    const Quat id = Quat::identity();
    const Quat q90 = angleAxis(90, Vec3::up());
    EXPECT_EQ(slerp(id, q90, 0.5f), angleAxis(45, Vec3::up()));
    // Constant angular speed: nlerp would give about 45.7 degrees here.
    EXPECT_EQ(slerp(id, angleAxis(170, Vec3::up()), 0.25f), angleAxis(42.5f, Vec3::up()));
    EXPECT_EQ(slerp(id, angleAxis(270, Vec3::up()), 0.5f), angleAxis(-45, Vec3::up()));  // short way
    EXPECT_EQ(slerp(id, q90, 2), q90);
    EXPECT_EQ(slerp(id, q90, -1), id);
    EXPECT_EQ(slerpUnclamped(id, angleAxis(40, Vec3::up()), 1.5f), angleAxis(60, Vec3::up()));
    // With equal ends the angle between them is zero, and the usual slerp weights divide by its
    // sine, so this case needs its own path.
    EXPECT_EQ(slerp(q90, q90, 0.3f), q90);

    EXPECT_EQ(lerp(id, q90, 0.5f), angleAxis(45, Vec3::up()));
    // The negated end is the same rotation as q90. Blending without first matching signs would go
    // the long way and end at -135 degrees about up instead of 45.
    EXPECT_EQ(lerp(id, Quat{-q90.x, -q90.y, -q90.z, -q90.w}, 0.5f), angleAxis(45, Vec3::up()));
    EXPECT_EQ(lerp(id, q90, 5), q90);
    Quat l = lerp(id, q90, 0.3f);
    // A plain component blend at 0.3 would have squared length 1 - 0.42 * (1 - 0.7071), about
    // 0.88, so this shows that the result is renormalised.
    EXPECT_NEAR(dot(l, l), 1, 1e-6f);
}

TEST(MathQuat, LookRotationAlongEachAxis) {
    struct Case { Vec3 forward, up; Quat expected; };
    const Case cases[] = {
        {Vec3::forward(), Vec3::up(), Quat::identity()},
        {Vec3::right(), Vec3::up(), angleAxis(90, Vec3::up())},
        {Vec3::back(), Vec3::up(), angleAxis(180, Vec3::up())},
        {Vec3::left(), Vec3::up(), angleAxis(-90, Vec3::up())},
        {Vec3::down(), Vec3::forward(), angleAxis(90, Vec3::right())},
        {Vec3::up(), Vec3::back(), angleAxis(-90, Vec3::right())},
        {Vec3{0, 0, 7}, Vec3{0, 3, 0}, Quat::identity()},  // lengths do not matter
        // Tilted up: forward stays, the up is rolled 45 degrees towards +x.
        {Vec3::forward(), Vec3{1, 1, 0}, angleAxis(-45, Vec3::forward())},
        {Vec3::right(), Vec3{0, 1, 1}, angleAxis(90, Vec3::up()) * angleAxis(45, Vec3::forward())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << ::testing::PrintToString(c.forward) << " up "
                                          << ::testing::PrintToString(c.up));
        EXPECT_SAME_ROTATION(lookRotation(c.forward, c.up), c.expected);
    }
}

TEST(MathQuat, LookRotationKeepsUpAsCloseAsPossible) {
    const Vec3 f{1, 2, 3}, u{0, 1, 0.3f};
    Quat q = lookRotation(f, u);
    EXPECT_VEC_NEAR(q * Vec3::forward(), normalize(f), 1e-5f);
    // The up hint is not perpendicular to forward here. Forward is met exactly, and what remains
    // of the hint after removing its part along forward decides the roll.
    EXPECT_VEC_NEAR(q * Vec3::up(), normalize(projectOnPlane(u, normalize(f))), 1e-5f);

    EXPECT_EQ(lookRotation(Vec3::zero()), Quat::identity());
    // Up parallel to forward still aims forward correctly.
    EXPECT_VEC_NEAR(lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up(), 1e-6f);
    // With the two directions on one line, their cross product is zero and cannot supply a side
    // axis, so another has to be chosen. The roll is then arbitrary, and only the forward
    // direction is checked.
    EXPECT_VEC_NEAR(lookRotation(Vec3{0, -2, 0}, Vec3::up()) * Vec3::forward(), Vec3::down(), 1e-6f);
}

TEST(MathQuat, FromToRotation) {
    // For opposite vectors the half turn may go about any perpendicular axis, so the loop checks
    // where the vector lands and not which quaternion was chosen.
    struct Case { Vec3 from, to; };
    const Case cases[] = {
        {Vec3::forward(), Vec3::right()}, {Vec3::forward(), Vec3::back()}, {Vec3::up(), Vec3::down()},
        {Vec3::right(), Vec3::left()},    {Vec3{1, 2, 3}, Vec3{-3, 0.5f, 2}}, {Vec3{2, 0, 0}, Vec3{5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.from) << " -> "
                                          << ::testing::PrintToString(c.to));
        Quat q = fromToRotation(c.from, c.to);
        // Both ends are normalised because a rotation keeps length, while the inputs may differ in
        // theirs, as 2 and 5 do in the last row.
        EXPECT_VEC_NEAR(q * normalize(c.from), normalize(c.to), 1e-5f);
        EXPECT_NEAR(dot(q, q), 1, 1e-5f);
    }
    EXPECT_EQ(fromToRotation(Vec3::forward(), Vec3::right()), angleAxis(90, Vec3::up()));
    EXPECT_EQ(fromToRotation(Vec3::zero(), Vec3::right()), Quat::identity());
}

TEST(MathQuat, RotateTowardsClampsTheStep) {
    const Quat from = Quat::identity(), to = angleAxis(90, Vec3::up());
    struct Case { float maxDelta; Quat expected; };
    const Case cases[] = {
        {30, angleAxis(30, Vec3::up())},
        {89.9f, angleAxis(89.9f, Vec3::up())},
        {90, to},
        {500, to},
        {0, from},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "max " << c.maxDelta);
        Quat r = rotateTowards(from, to, c.maxDelta);
        EXPECT_EQ(r, c.expected);
        // Quaternion equality accepts differences of up to about 0.16 degrees, so it could not
        // tell 89.9 from 90. Measuring the angle to 1e-3 separates them and also shows that the
        // step never passes the target.
        EXPECT_NEAR(angle(from, r), std::min(c.maxDelta, 90.0f), 1e-3f);
    }
    EXPECT_EQ(rotateTowards(to, to, 5), to);
}

// ======================================================================
// Matrices
// ======================================================================

Mat4 generalMatrix() {
    // Not affine, not orthogonal: exercises every cofactor.
    Mat4 m;
    // Stored by columns, so the first four numbers are column 0 and the bottom row is 0.1, -0.3,
    // 0.7, 2. That row is what makes the matrix not affine.
    const float values[16] = {2, 0.5f, -1, 0.1f, 1, 3, 0.2f, -0.3f, 0, -2, 4, 0.7f, 5, 1, -3, 2};
    for (int i = 0; i < 16; ++i) m.m[i] = values[i];
    return m;
}

TEST(MathMat4, LayoutIsColumnMajor) {
    Mat4 t = Mat4::translation({1, 2, 3});
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    // Element (row, column) lives at m[row + 4 * column], so (0, 3) is m[12]; the translation
    // fills the last column.
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(t(2, 3), 3);
    EXPECT_EQ(t(3, 3), 1);
    EXPECT_EQ(t.getPosition(), (Vec3{1, 2, 3}));
    Mat4 g = generalMatrix();
    Mat4 gt = transpose(g);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(gt(r, c), g(c, r));
    }
    // A tolerance of 0 is fair here, because transposing only moves values and does no arithmetic.
    EXPECT_TRUE(approxEqual(transpose(gt), g, 0));
}

TEST(MathMat4, InverseTimesMatrixIsIdentity) {
    const Mat4 cases[] = {
        Mat4::identity(),
        Mat4::translation({4, -5, 6}),
        Mat4::trs({1, 2, 3}, euler(30, 45, 60), {2, 0.5f, 3}),
        Mat4::trs({-10, 0, 7}, angleAxis(200, Vec3{1, 1, 0}), {-1, 1, 1}),
        Mat4::perspective(60, 16.0f / 9, 0.3f, 1000),
        Mat4::orthographic(-4, 4, -3, 3, 0.1f, 50),
        generalMatrix(),
    };
    int index = 0;
    for (const Mat4& m : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << index++);
        EXPECT_TRUE(approxEqual(inverse(m) * m, Mat4::identity(), 1e-4f));
        // Both orders are checked, so the computed inverse has to hold within tolerance on either
        // side and not just on the one an algorithm happens to favour.
        EXPECT_TRUE(approxEqual(m * inverse(m), Mat4::identity(), 1e-4f));
    }
    EXPECT_TRUE(approxEqual(inverse(Mat4::scaling({1, 0, 1})), Mat4{}, 0));  // singular: zero matrix
    EXPECT_NEAR(determinant(Mat4::scaling({2, 3, 4})), 24, 1e-5f);
}

TEST(MathMat4, InverseAffineMatchesGeneralInverse) {
    Mat4 shear = Mat4::identity();
    // Adds 0.7 * y to x, so the columns are no longer perpendicular. An inverse that merely
    // transposed the rotation and divided by the scale would pass the trs rows and fail this one.
    shear(0, 1) = 0.7f;
    const Mat4 cases[] = {
        Mat4::trs({1, 2, 3}, euler(30, 45, 60), {2, 0.5f, 3}),
        Mat4::trs({0, -4, 9}, angleAxis(-75, Vec3{0, 1, 2}), {1, 1, -2}),
        Mat4::translation({3, 3, 3}) * shear * Mat4::rotation(euler(10, 0, 80)),
    };
    int index = 0;
    for (const Mat4& m : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << index++);
        EXPECT_TRUE(approxEqual(inverseAffine(m), inverse(m), 1e-5f));
        EXPECT_TRUE(approxEqual(inverseAffine(m) * m, Mat4::identity(), 1e-5f));
    }
}

TEST(MathMat4, TrsScalesThenRotatesThenMoves) {
    const Vec3 pos{10, 20, 30};
    Mat4 m = Mat4::trs(pos, angleAxis(90, Vec3::up()), {2, 1, 1});
    EXPECT_VEC_NEAR(m.multiplyPoint3x4(Vec3::forward()), pos + Vec3::right(), 1e-5f);
    // Scaling first turns right into (2, 0, 0), and the quarter turn about up then takes it to (0,
    // 0, -2). Rotating first would give (0, 0, -1), which the x scale leaves alone.
    EXPECT_VEC_NEAR(m.multiplyPoint3x4(Vec3::right()), (pos + Vec3{0, 0, -2}), 1e-5f);
    // The bottom row of a trs matrix is 0 0 0 1, so w stays 1 and the full point transform has to
    // agree with the 3x4 one.
    EXPECT_VEC_NEAR(m.multiplyPoint(Vec3::right()), (pos + Vec3{0, 0, -2}), 1e-5f);
    EXPECT_VEC_NEAR(m.multiplyVector(Vec3::right()), (Vec3{0, 0, -2}), 1e-5f);
    EXPECT_VEC_NEAR(m.lossyScale(), (Vec3{2, 1, 1}), 1e-5f);
    EXPECT_EQ(m.getPosition(), pos);
    EXPECT_TRUE(approxEqual(m, Mat4::translation(pos) * Mat4::rotation(angleAxis(90, Vec3::up())) *
                                   Mat4::scaling({2, 1, 1})));
    Vec4 dir = m * Vec4{1, 0, 0, 0};  // w = 0 ignores the translation
    EXPECT_VEC_NEAR(toVec3(dir), (Vec3{0, 0, -2}), 1e-5f);
    EXPECT_EQ(dir.w, 0);
}

TEST(MathMat4, RotationMatrixAgreesWithQuaternion) {
    const Quat qs[] = {euler(10, 20, 30), angleAxis(123, Vec3{-1, 2, 0.5f}), euler(90, 45, 0)};
    const Vec3 v{0.5f, -1, 2};
    for (Quat q : qs) {
        SCOPED_TRACE(::testing::PrintToString(q));
        EXPECT_VEC_NEAR(Mat4::rotation(q).multiplyVector(v), q * v, 1e-5f);
        EXPECT_VEC_NEAR((Mat4::rotation(q) * Mat4::rotation(q)).multiplyVector(v), q * (q * v), 1e-5f);
    }
}

TEST(MathMat4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float fov = 60, aspect = 16.0f / 9, n = 0.3f, f = 1000;
    Mat4 p = Mat4::perspective(fov, aspect, n, f);
    // Half the height of the view at depth 1, taken from half the 60 degree vertical field of
    // view. Multiplying by a depth gives the top edge there, and by the aspect as well gives the
    // side edge.
    const float halfH = std::tan(30 * mathf::kDeg2Rad);
    struct Case { Vec3 view, ndc; };
    const Case cases[] = {
        {{0, 0, n}, {0, 0, -1}},
        {{0, 0, f}, {0, 0, 1}},
        {{0, n * halfH, n}, {0, 1, -1}},                      // top edge of the view on the near plane
        {{-aspect * f * halfH, 0, f}, {-1, 0, 1}},            // left edge on the far plane
        {{aspect * 10 * halfH, -10 * halfH, 10}, {1, -1, 0.9405822f}},   // (f + n - 2fn / z) / (f - n)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.view));
        // multiplyPoint divides by w, which produces these values. At depth 10 the last row works
        // out as (1000.3 - 600 / 10) / 999.7 = 0.94058, showing how strongly depth crowds towards
        // the far end.
        EXPECT_VEC_NEAR(p.multiplyPoint(c.view), c.ndc, 1e-4f);
    }
    Vec4 clip = p * Vec4{0, 0, 5, 1};
    EXPECT_EQ(clip.w, 5);  // w carries view depth: positive in front of the camera
}

TEST(MathMat4, OrthographicMapsTheBoxToTheUnitCube) {
    // The box is off-centre on purpose, so the translation terms count: its middle is ((-4 + 6) /
    // 2, (-3 + 1) / 2, (0.5 + 20) / 2) = (1, -1, 10.25), which must land on the origin.
    Mat4 o = Mat4::orthographic(-4, 6, -3, 1, 0.5f, 20);
    EXPECT_VEC_NEAR(o.multiplyPoint({-4, -3, 0.5f}), (Vec3{-1, -1, -1}), 1e-5f);
    EXPECT_VEC_NEAR(o.multiplyPoint({6, 1, 20}), (Vec3{1, 1, 1}), 1e-5f);
    EXPECT_VEC_NEAR(o.multiplyPoint({1, -1, 10.25f}), (Vec3{0, 0, 0}), 1e-5f);
}

// ======================================================================
// Rect, Ray, Bounds
// ======================================================================

TEST(MathShapes, RectEdgesAndContains) {
    Rect r = Rect::minMax(1, 2, 5, 4);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.xMax(), 5);
    EXPECT_EQ(r.yMin(), 2);
    EXPECT_EQ(r.center(), (Vec2{3, 3}));
    EXPECT_EQ(r.size(), (Vec2{4, 2}));
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
    // border shared by two neighbours falls in just one of them.
    struct Case { Vec2 p; bool inside; };
    const Case cases[] = {
        {{3, 3}, true}, {{1, 2}, true}, {{5, 3}, false}, {{3, 4}, false}, {{0.99f, 3}, false}, {{4.99f, 3.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_EQ(r.contains(c.p), c.inside);
    }
    // The second rectangle is given as position and size, so it spans 4 to 14 by 3 to 13 and
    // shares the corner from (4, 3) to (5, 4).
    EXPECT_TRUE(r.overlaps(Rect{4, 3, 10, 10}));
    EXPECT_FALSE(r.overlaps(Rect{5, 2, 1, 1}));  // touching edges only
}

TEST(MathShapes, RayIsNormalised) {
    Ray ray = Ray::make({1, 0, 0}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vec3::forward());
    // Since make normalises the direction, the parameter is a distance: 2.5 lands at z = 2.5, not
    // at 25.
    EXPECT_EQ(ray.point(2.5f), (Vec3{1, 0, 2.5f}));
}

TEST(MathShapes, BoundsGrowAndTest) {
    // The second vector holds half sizes, so the box runs from -1 to 1, -2 to 2 and -3 to 3.
    Bounds b{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(b.min(), (Vec3{-1, -2, -3}));
    EXPECT_EQ(b.size(), (Vec3{2, 4, 6}));
    EXPECT_TRUE(b.contains({1, 2, 3}));  // faces count as inside
    EXPECT_FALSE(b.contains({1.01f, 0, 0}));
    // Growing moves the centre as well as the extents: x now runs from -1 to 5, which puts the
    // centre at 2.
    b.encapsulate(Vec3{5, 0, 0});
    EXPECT_EQ(b.min(), (Vec3{-1, -2, -3}));
    EXPECT_EQ(b.max(), (Vec3{5, 2, 3}));
    EXPECT_EQ(b.center, (Vec3{2, 0, 0}));
    // This box spans x from 5 to 7 and only touches the face at 5. Touching counts as intersecting
    // here, unlike Rect::overlaps.
    EXPECT_TRUE(b.intersects(Bounds{{6, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(b.intersects(Bounds{{7.5f, 0, 0}, {1, 1, 1}}));
    // Each axis is clamped on its own: 10 comes down to 5, 0 is already inside and -10 comes up to
    // -3.
    EXPECT_EQ(b.closestPoint({10, 0, -10}), (Vec3{5, 0, -3}));

    // The result stays axis-aligned. A quarter turn about up swaps the x and z extents, so (1, 2,
    // 3) becomes (3, 2, 1).
    Bounds rotated = transformBounds(Mat4::trs({0, 10, 0}, angleAxis(90, Vec3::up()), Vec3::one()),
                                     Bounds{{0, 0, 0}, {1, 2, 3}});
    EXPECT_VEC_NEAR(rotated.center, (Vec3{0, 10, 0}), 1e-5f);
    EXPECT_VEC_NEAR(rotated.extents, (Vec3{3, 2, 1}), 1e-5f);
}

TEST(MathShapes, BoundsIntersectRay) {
    const Bounds box{{0, 0, 10}, {1, 1, 1}};
    // The box spans z from 9 to 11, so straight hits are 9 away from either side. From (-5, 0, 5)
    // the diagonal reaches x = -1 and z = 9 together after 4 units on each axis, a distance of 4 *
    // sqrt(2). From (-5, 0, 0) it leaves the x slab after 6 units but enters the z slab only after
    // 9, so it misses.
    struct Case { Vec3 origin, dir; bool hit; float distance; };
    const Case cases[] = {
        {{0, 0, 0}, Vec3::forward(), true, 9},
        {{0, 0, 20}, Vec3::back(), true, 9},
        {{0, 0, 10}, Vec3::right(), true, 0},                // origin inside
        {{0, 0, 0}, Vec3::back(), false, 0},                 // box behind
        {{0, 5, 0}, Vec3::forward(), false, 0},              // parallel, outside the slab
        {{0.5f, 0.5f, 0}, Vec3::forward(), true, 9},         // parallel, inside the slabs
        {{-5, 0, 5}, Vec3{1, 0, 1}, true, 4 * std::sqrt(2.0f)},
        {{-5, 0, 0}, Vec3{1, 0, 1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.origin) << " along "
                                          << ::testing::PrintToString(c.dir));
        float d = -1;
        ASSERT_EQ(box.intersectRay(Ray::make(c.origin, c.dir), d), c.hit);
        // The distance is compared for hits alone; the value left in d after a miss is not part of
        // what this test pins down.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
    }
}

}  // namespace
