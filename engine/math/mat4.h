#pragma once

// 4x4 float matrix, column-major (m[col * 4 + row]) so it uploads to OpenGL as is.
// Matrices act on column vectors: (A * B) * v applies B first.

#include <cassert>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

struct Mat4 {
    float m[16] = {};  // column-major: m[col * 4 + row]; zero by default, not identity

    // ---- Element access ----
    constexpr float& operator()(int row, int col) { assert(row >= 0 && row < 4 && col >= 0 && col < 4); return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { assert(row >= 0 && row < 4 && col >= 0 && col < 4); return m[col * 4 + row]; }
    constexpr Vec4 column(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    constexpr Vec4 row(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }

    // ---- Factories ----
    static constexpr Mat4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    static constexpr Mat4 translation(Vec3 t) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1}}; }
    static constexpr Mat4 scaling(Vec3 s) { return {{s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1}}; }
    /// The rotation of q (normalised first) as a matrix.
    static Mat4 rotation(Quat q);
    /// Translation * rotation * scaling: scale first, then rotate, then move.
    static Mat4 trs(Vec3 pos, Quat rot, Vec3 scale);
    /// trs for a rotation already of unit length (not normalised again).
    static Mat4 trsOfUnit(Vec3 pos, Quat unitRot, Vec3 scale);
    /// Left-handed view space looking down +z to OpenGL clip space: z = near maps to
    /// depth -1 and z = far to +1 after the divide by w (= view z).
    static Mat4 perspective(float fovYDegrees, float aspect, float near, float far);
    /// Box [left, right] x [bottom, top] x [near, far] of view space to the -1..1 cube.
    static Mat4 orthographic(float left, float right, float bottom, float top, float near, float far);

    // ---- Transforming points and directions ----

    /// Full 4x4 transform with the divide by w (for projections).
    constexpr Vec3 multiplyPoint(Vec3 p) const {
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        float inv = 1.0f / w;
        return {x * inv, y * inv, z * inv};
    }
    /// Affine transform: ignores the bottom row, no divide.
    constexpr Vec3 multiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// The upper 3x3 only: rotates and scales a direction, ignores translation.
    constexpr Vec3 multiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
                m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // ---- Decomposition ----

    /// Translation part (column 3).
    constexpr Vec3 getPosition() const { return {m[12], m[13], m[14]}; }
    /// Lengths of the first three columns. Mirroring and shear are lost, hence "lossy".
    Vec3 lossyScale() const;
};

constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                               a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
        }
    }
    return r;
}

constexpr Vec4 operator*(const Mat4& a, Vec4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

/// True when every element differs by at most tolerance.
bool approxEqual(const Mat4& a, const Mat4& b, float tolerance = 1e-5f);

constexpr Mat4 transpose(const Mat4& a) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = a.m[c * 4 + row];
    }
    return r;
}

float determinant(const Mat4& a);

/// General inverse by cofactors; the zero matrix when a is singular.
Mat4 inverse(const Mat4& a);

/// Inverse of a matrix whose bottom row is (0, 0, 0, 1) (any TRS, shear allowed):
/// cheaper than inverse(). The zero matrix when the 3x3 part is singular.
Mat4 inverseAffine(const Mat4& a);

}  // namespace engine
