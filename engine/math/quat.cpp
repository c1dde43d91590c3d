#include "engine/math/quat.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kNearlyParallelDot = 0.9995f;  // above this slerp falls back to nlerp

/// Wraps radians into degrees in [0, 360). Adding 360 to a tiny negative value
/// rounds to 360 in float, hence the second test.
float wrapDegrees(float radians) {
    float d = radians * mathf::kRad2Deg;
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 anyPerpendicular(Vec3 v) {
    // Cross with the world axis least aligned with v so the result is never tiny.
    Vec3 ax = std::fabs(v.x) < 0.9f ? Vec3::right() : Vec3::up();
    return normalize(cross(v, ax));
}

}  // namespace

Quat euler(Vec3 degrees) {
    float hx = degrees.x * mathf::kDeg2Rad * 0.5f;
    float hy = degrees.y * mathf::kDeg2Rad * 0.5f;
    float hz = degrees.z * mathf::kDeg2Rad * 0.5f;
    float sx = std::sin(hx), cx = std::cos(hx);
    float sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    // Qy * Qx * Qz expanded.
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vec3 eulerAngles(Quat q) {
    q = normalize(q);
    // Rotation matrix entries R(row, col) that the extraction needs.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float r00 = 1.0f - 2.0f * (yy + zz), r01 = 2.0f * (xy - wz), r02 = 2.0f * (xz + wy);
    float r12 = 2.0f * (yz - wx);
    float r20 = 2.0f * (xz - wy), r21 = 2.0f * (yz + wx), r22 = 1.0f - 2.0f * (xx + yy);

    // R = Ry * Rx * Rz gives r12 = -sin(pitch), (r02, r22) = cos(pitch) * (sin, cos)(yaw).
    float sinPitch = -r12;
    float cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    float yaw, pitch, roll;
    if (cosPitch < 1e-5f) {
        // Gimbal pole: yaw and roll turn about the same axis, so give it all to
        // yaw. With roll 0, (r00, r20) = (cos, -sin)(yaw) at both poles.
        yaw = std::atan2(-r20, r00);
        pitch = std::atan2(sinPitch, cosPitch);
        roll = 0.0f;
    } else {
        yaw = std::atan2(r02, r22);
        // Undo the yaw exactly and read pitch and roll from Ry^T * R = Rx * Rz, so
        // a slightly noisy yaw near the poles is compensated by roll instead of
        // becoming an error in the rotation.
        float sy = std::sin(yaw), cy = std::cos(yaw);
        pitch = std::atan2(sinPitch, sy * r02 + cy * r22);
        roll = std::atan2(sy * r21 - cy * r01, cy * r00 - sy * r20);
    }
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 n = normalize(axis);
    if (n == Vec3::zero()) return Quat::identity();
    float half = degrees * mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void toAngleAxis(Quat q, float& degrees, Vec3& axis) {
    q = normalize(q);
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vec3::right();
        return;
    }
    // atan2 rather than acos(w): precise for small angles too.
    degrees = 2.0f * std::atan2(s, q.w) * mathf::kRad2Deg;
    if (degrees >= 360.0f) degrees -= 360.0f;
    axis = Vec3{q.x / s, q.y / s, q.z / s};
}

float angle(Quat a, Quat b) {
    Quat r = inverse(a) * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * mathf::kRad2Deg;
}

Quat lerpUnclamped(Quat a, Quat b, float t) {
    if (dot(a, b) < 0.0f) b = Quat{-b.x, -b.y, -b.z, -b.w};
    return normalize(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
}

Quat lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }

Quat slerpUnclamped(Quat a, Quat b, float t) {
    a = normalize(a);
    b = normalize(b);
    float d = dot(a, b);
    if (d < 0.0f) {
        b = Quat{-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > kNearlyParallelDot) return lerpUnclamped(a, b, t);
    float theta = std::acos(std::min(d, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return normalize(Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }

Quat rotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    float total = angle(from, to);
    if (total == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Matrix columns r, u, f; Shepperd's method picks the largest diagonal term
    // to divide by so no branch loses precision.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return normalize(q);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalize(from), b = normalize(to);
    if (a == Vec3::zero() || b == Vec3::zero()) return Quat::identity();
    float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite: any axis at right angles does a half turn.
        Vec3 axis = anyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vec3 c = cross(a, b);
    return normalize(Quat{c.x, c.y, c.z, 1.0f + d});
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalize(forward);
    if (f == Vec3::zero()) return Quat::identity();
    Vec3 r = normalize(cross(up, f));
    if (r == Vec3::zero()) return fromToRotation(Vec3::forward(), f);
    Vec3 u = cross(f, r);
    return fromBasis(r, u, f);
}

}  // namespace engine
