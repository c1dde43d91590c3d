#pragma once

// Scalar helpers shared by the vector, colour and rotation types: clamping,
// interpolation, angle arithmetic in degrees and damped smoothing.

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mathf {

// ---- Constants ----
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Smallest normal positive float; the floor of the tolerance in approximately().
inline constexpr float kEpsilon = 1.17549435e-38f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Clamping and interpolation ----

/// Limits v to [lo, hi].
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

/// Limits v to [0, 1].
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

/// Interpolates from a to b with t clamped to [0, 1].
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

/// Interpolates or extrapolates from a to b; t is not clamped.
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

/// The t in [0, 1] at which lerp(a, b, t) gives v; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

/// Hermite ease between from and to, t clamped to [0, 1].
constexpr float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

// ---- Periodic functions ----

/// Wraps t into [0, length): t - floor(t / length) * length. Works for negative t;
/// a tiny negative t may round up to length itself.
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// Triangle wave that runs 0 -> length -> 0 with period 2 * length.
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// ---- Comparison and sign ----

/// True when a and b are equal up to a relative tolerance of 1e-6.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

/// 1 for v >= 0 (including -0 and +0), -1 otherwise.
constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// ---- Stepping towards a target ----

/// Moves current towards target by at most maxDelta; a negative maxDelta moves away.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

/// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

/// Like lerp but for angles in degrees: takes the short way round.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

/// Like moveTowards but for angles in degrees: takes the short way round.
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

/// Critically damped spring towards target that reaches it in roughly smoothTime
/// seconds. velocity is the caller's state across calls; the speed is capped at
/// maxSpeed (use kInfinity for no cap). Never overshoots the target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

/// smoothDamp for angles in degrees: takes the short way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

}  // namespace engine::mathf
