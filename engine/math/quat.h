#pragma once

// Unit quaternion rotations. Angles are degrees; the left-handed rule applies:
// +90 about y turns forward into right, +90 about x turns up into forward,
// +90 about z turns right into up.

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
};

// ---- Composition and rotation ----

/// a * b rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates v by q (q must be unit length).
constexpr Vec3 operator*(Quat q, Vec3 v) {
    // v' = v + w t + u x t with t = 2 u x v: two cross products, no matrix.
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// True when a and b describe the same rotation (q and -q included).
constexpr bool operator==(Quat a, Quat b) {
    float d = dot(a, b);
    return (d < 0 ? -d : d) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quat a, Quat b) { return !(a == b); }

/// Unit quaternion along q; identity for a ~zero q.
inline Quat normalize(Quat q) {
    float len = std::sqrt(dot(q, q));
    if (len < mathf::kEpsilon * 8.0f || !std::isfinite(len)) return Quat::identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

/// The opposite rotation (conjugate divided by the squared length).
constexpr Quat inverse(Quat q) {
    float sq = dot(q, q);
    if (sq <= 0.0f) return Quat::identity();
    return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

// ---- Euler angles (x = pitch, y = yaw, z = roll) ----

/// Rotation that applies roll about z, then pitch about x, then yaw about y:
/// Qy(y) * Qx(x) * Qz(z).
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }

/// Euler angles of q, each in [0, 360), such that euler(eulerAngles(q)) rotates
/// like q. At the poles (pitch 90 or 270) all of the turn goes into yaw and roll is 0.
Vec3 eulerAngles(Quat q);

// ---- Axis and angle ----

/// Rotation of `degrees` about axis (normalised here); identity for a ~zero axis.
Quat angleAxis(float degrees, Vec3 axis);

/// Splits q into an angle in [0, 360) and a unit axis; identity gives 0 about (1, 0, 0).
void toAngleAxis(Quat q, float& degrees, Vec3& axis);

/// Angle in degrees, 0..180, of the rotation that takes a to b.
float angle(Quat a, Quat b);

// ---- Interpolation ----

/// Normalised linear blend, t clamped to [0, 1], taking the short way round.
Quat lerp(Quat a, Quat b, float t);
Quat lerpUnclamped(Quat a, Quat b, float t);

/// Constant-speed blend, t clamped to [0, 1], taking the short way round.
Quat slerp(Quat a, Quat b, float t);
/// slerp without clamping t, so it can extrapolate past a or b.
Quat slerpUnclamped(Quat a, Quat b, float t);

/// Turns from towards to by at most maxDegreesDelta; lands exactly on to when within reach.
Quat rotateTowards(Quat from, Quat to, float maxDegreesDelta);

// ---- Construction from directions ----

/// Rotation whose forward (+z) points along forward and whose up is as close to
/// up as possible. Identity for a ~zero forward; when up is parallel to
/// forward, the shortest turn from +z to forward.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

/// Shortest rotation that turns direction from into direction to; identity when
/// either is ~zero.
Quat fromToRotation(Vec3 from, Vec3 to);

/// Rotation whose local axes x, y, z map to the given orthonormal vectors (the
/// columns of a rotation matrix). The basis must be orthonormal and not mirrored.
Quat fromBasis(Vec3 right, Vec3 up, Vec3 forward);

}  // namespace engine
