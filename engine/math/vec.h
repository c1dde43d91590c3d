#pragma once

// 2, 3 and 4 component float vectors. Left-handed space: x right, y up, z forward.
// Everything is inline because these sit in per-frame loops.

#include <cassert>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

/// Two vectors are equal when the sum of the squares of their component
/// differences is below this.
inline constexpr float kVecEqualitySq = 9.99999944e-11f;
/// Below this length a vector counts as zero: normalize() gives zero, angle() gives 0.
inline constexpr float kVecNormalizeEpsilon = 1e-5f;

// ======================================================================
// Vec2
// ======================================================================

struct Vec2 {
    float x = 0, y = 0;

    // ---- Named directions ----
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 down() { return {0, -1}; }
    static constexpr Vec2 left() { return {-1, 0}; }
    static constexpr Vec2 right() { return {1, 0}; }

    // ---- Component access (0 = x, 1 = y) ----
    constexpr float& operator[](int i) { assert(i >= 0 && i < 2); return i == 0 ? x : y; }
    constexpr float operator[](int i) const { assert(i >= 0 && i < 2); return i == 0 ? x : y; }

    // ---- Compound assignment ----
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
/// Approximate: squared distance below kVecEqualitySq.
constexpr bool operator==(Vec2 a, Vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kVecEqualitySq;
}
constexpr bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

// ======================================================================
// Vec3
// ======================================================================

struct Vec3 {
    float x = 0, y = 0, z = 0;

    // ---- Named directions (left-handed, y up, z forward) ----
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    // ---- Component access (0 = x, 1 = y, 2 = z) ----
    constexpr float& operator[](int i) { assert(i >= 0 && i < 3); return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { assert(i >= 0 && i < 3); return i == 0 ? x : (i == 1 ? y : z); }

    // ---- Compound assignment ----
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
/// Approximate: squared distance below kVecEqualitySq.
constexpr bool operator==(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < kVecEqualitySq;
}
constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

// ======================================================================
// Vec4
// ======================================================================

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vec4 one() { return {1, 1, 1, 1}; }

    // ---- Component access (0 = x ... 3 = w) ----
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    // ---- Compound assignment ----
    constexpr Vec4& operator+=(Vec4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vec4& operator-=(Vec4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vec4 operator*(float s, Vec4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vec4 operator/(Vec4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
/// Approximate: squared distance below kVecEqualitySq.
constexpr bool operator==(Vec4 a, Vec4 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < kVecEqualitySq;
}
constexpr bool operator!=(Vec4 a, Vec4 b) { return !(a == b); }

// ---- Conversions (drop or add components) ----
constexpr Vec3 toVec3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }
constexpr Vec2 toVec2(Vec3 v) { return {v.x, v.y}; }
constexpr Vec4 toVec4(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }
constexpr Vec3 toVec3(Vec4 v) { return {v.x, v.y, v.z}; }

// ======================================================================
// Products and lengths
// ======================================================================

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// Standard cross product. In this left-handed space cross(forward, right) = up,
/// and cross(a, b) points along the axis that turns a towards b by a positive angle.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float lengthSquared(Vec2 v) { return dot(v, v); }
constexpr float lengthSquared(Vec3 v) { return dot(v, v); }
constexpr float lengthSquared(Vec4 v) { return dot(v, v); }
inline float length(Vec2 v) { return std::sqrt(dot(v, v)); }
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
inline float length(Vec4 v) { return std::sqrt(dot(v, v)); }
inline float distance(Vec2 a, Vec2 b) { return length(a - b); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }

/// Unit vector along v; zero when v is shorter than kVecNormalizeEpsilon.
inline Vec2 normalize(Vec2 v) {
    float len = length(v);
    return len > kVecNormalizeEpsilon ? v / len : Vec2{};
}
inline Vec3 normalize(Vec3 v) {
    float len = length(v);
    return len > kVecNormalizeEpsilon ? v / len : Vec3{};
}
inline Vec4 normalize(Vec4 v) {
    float len = length(v);
    return len > kVecNormalizeEpsilon ? v / len : Vec4{};
}

/// Component-wise product.
constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec4 scale(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

/// Component-wise minimum and maximum.
constexpr Vec2 min(Vec2 a, Vec2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
constexpr Vec2 max(Vec2 a, Vec2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
constexpr Vec3 min(Vec3 a, Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 max(Vec3 a, Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// ======================================================================
// Interpolation and stepping
// ======================================================================

/// a + (b - a) * t with t clamped to [0, 1].
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * mathf::clamp01(t); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * mathf::clamp01(t); }
constexpr Vec4 lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * mathf::clamp01(t); }
/// a + (b - a) * t; t is not clamped.
constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

/// Moves current along the straight line to target by at most maxDelta;
/// lands exactly on target when within reach. A negative maxDelta moves away.
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float sq = lengthSquared(d);
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d * (maxDelta / std::sqrt(sq));
}
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float sq = lengthSquared(d);
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d * (maxDelta / std::sqrt(sq));
}

/// Critically damped spring towards target (see mathf::smoothDamp); maxSpeed
/// caps the speed along the whole vector, not per component.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

// ======================================================================
// Angles
// ======================================================================

/// Unsigned angle between a and b in degrees, 0..180; 0 when either is ~zero.
inline float angle(Vec2 a, Vec2 b) {
    constexpr float kMinSq = kVecNormalizeEpsilon * kVecNormalizeEpsilon;
    if (lengthSquared(a) < kMinSq || lengthSquared(b) < kMinSq) return 0.0f;
    // atan2 keeps small angles precise where acos of the dot product would not.
    return std::atan2(std::fabs(a.x * b.y - a.y * b.x), dot(a, b)) * mathf::kRad2Deg;
}
inline float angle(Vec3 a, Vec3 b) {
    constexpr float kMinSq = kVecNormalizeEpsilon * kVecNormalizeEpsilon;
    if (lengthSquared(a) < kMinSq || lengthSquared(b) < kMinSq) return 0.0f;
    return std::atan2(length(cross(a, b)), dot(a, b)) * mathf::kRad2Deg;
}

/// Angle from `from` to `to` in degrees, -180..180, positive when turning
/// from -> to is a positive rotation about axis (left-handed rule).
inline float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return angle(from, to) * mathf::sign(dot(axis, cross(from, to)));
}

// ======================================================================
// Projection and reflection
// ======================================================================

/// The part of v along onNormal (which need not be unit length); zero for a ~zero normal.
inline Vec3 project(Vec3 v, Vec3 onNormal) {
    float sq = lengthSquared(onNormal);
    if (sq < mathf::kEpsilon) return {};
    return onNormal * (dot(v, onNormal) / sq);
}

/// v with its component along planeNormal removed.
inline Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }

/// Mirrors direction off a surface with the given unit normal.
constexpr Vec2 reflect(Vec2 direction, Vec2 normal) { return direction - 2.0f * dot(direction, normal) * normal; }
constexpr Vec3 reflect(Vec3 direction, Vec3 normal) { return direction - 2.0f * dot(direction, normal) * normal; }

}  // namespace engine
