/*
 * Builds 4x4 transform and projection matrices and takes their determinants and inverses. Elements
 * are stored column by column, so row r and column c sit at m[c * 4 + r] and a translation
 * occupies m[12] to m[14]. The rotation builders normalize their quaternion and share trsOfUnit;
 * the general determinant and inverse share one set of 2x2 minors. Both inverses return a
 * default-constructed Mat4 when the determinant is zero or not finite, so callers get no other
 * sign of failure.
 */
#include "engine/math/mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::rotation(Quat q) { return trsOfUnit({}, normalize(q), {1, 1, 1}); }

Mat4 Mat4::trs(Vec3 pos, Quat rot, Vec3 scale) { return trsOfUnit(pos, normalize(rot), scale); }

// Needs a unit quaternion, as the formulas leave out the division by its squared length. Each
// column is a rotated axis times its scale, so scaling acts first, then rotation, then
// translation. For 90 degrees about y, yy and wy are both 0.5: the first column becomes (0, 0,
// -1), turning +x into -z.
Mat4 Mat4::trsOfUnit(Vec3 p, Quat q, Vec3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    r.m[1] = 2.0f * (xy + wz) * s.x;
    r.m[2] = 2.0f * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2.0f * (xy - wz) * s.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * s.y;
    r.m[6] = 2.0f * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2.0f * (xz + wy) * s.z;
    r.m[9] = 2.0f * (yz - wx) * s.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

// Maps z = near to -1 and z = far to +1 after the division by w. With near 1 and far 3 the z row
// is 2z - 3: z = 1 gives -1/1 and z = 3 gives 3/3. The aspect must not be zero, nor near equal
// far.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float near, float far) {
    float f = 1.0f / std::tan(fovYDegrees * mathf::kDeg2Rad * 0.5f);
    float depth = far - near;
    Mat4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (far + near) / depth;
    r(2, 3) = -2.0f * far * near / depth;
    r(3, 2) = 1.0f;  // w = +z: the camera looks down +z
    return r;
}

// Each axis is scaled to a length of 2 and shifted to centre on 0. For left 0 and right 800, x is
// multiplied by 0.0025 and moved by -1, so 400 lands on 0. Opposite sides must differ.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float near, float far) {
    Mat4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (far - near);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(far + near) / (far - near);
    return r;
}

// Measures the length of each column, so signs are lost: a scale of -2 reads as 2.
Vec3 Mat4::lossyScale() const {
    return {length(Vec3{m[0], m[1], m[2]}), length(Vec3{m[4], m[5], m[6]}), length(Vec3{m[8], m[9], m[10]})};
}

bool approxEqual(const Mat4& a, const Mat4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
    }
    return true;
}

namespace {

/// The 2x2 sub-determinants shared by the determinant and the cofactors.
struct Minors {
    // Numbers 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in both sets.
    float s0, s1, s2, s3, s4, s5;  // from rows 0 and 1
    float c0, c1, c2, c3, c4, c5;  // from rows 2 and 3
    // Each product joins minors of complementary column pairs, so the numbers add up to 5: s0
    // takes columns 0 and 1, c5 takes 2 and 3.
    float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors minors(const Mat4& a) {
    auto e = [&](int row, int col) { return a.m[col * 4 + row]; };
    Minors n{};
    n.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

}  // namespace

float determinant(const Mat4& a) { return minors(a).det(); }

Mat4 inverse(const Mat4& a) {
    // Laplace expansion by 2x2 minors of the top and bottom row pairs.
    auto e = [&](int row, int col) { return a.m[col * 4 + row]; };
    Minors n = minors(a);
    float det = n.det();
    // Only an exact zero is caught; a nearly singular matrix passes and yields very large
    // elements.
    if (det == 0.0f || !std::isfinite(det)) return Mat4{};
    float inv = 1.0f / det;
    Mat4 r;
    // Each element is a cofactor of the transposed position over the determinant. Columns 0 and 1
    // of the result use the c minors and columns 2 and 3 the s minors, because removing a row of
    // one pair leaves the other pair whole.
    r(0, 0) = (e(1, 1) * n.c5 - e(1, 2) * n.c4 + e(1, 3) * n.c3) * inv;
    r(0, 1) = (-e(0, 1) * n.c5 + e(0, 2) * n.c4 - e(0, 3) * n.c3) * inv;
    r(0, 2) = (e(3, 1) * n.s5 - e(3, 2) * n.s4 + e(3, 3) * n.s3) * inv;
    r(0, 3) = (-e(2, 1) * n.s5 + e(2, 2) * n.s4 - e(2, 3) * n.s3) * inv;
    r(1, 0) = (-e(1, 0) * n.c5 + e(1, 2) * n.c2 - e(1, 3) * n.c1) * inv;
    r(1, 1) = (e(0, 0) * n.c5 - e(0, 2) * n.c2 + e(0, 3) * n.c1) * inv;
    r(1, 2) = (-e(3, 0) * n.s5 + e(3, 2) * n.s2 - e(3, 3) * n.s1) * inv;
    r(1, 3) = (e(2, 0) * n.s5 - e(2, 2) * n.s2 + e(2, 3) * n.s1) * inv;
    r(2, 0) = (e(1, 0) * n.c4 - e(1, 1) * n.c2 + e(1, 3) * n.c0) * inv;
    r(2, 1) = (-e(0, 0) * n.c4 + e(0, 1) * n.c2 - e(0, 3) * n.c0) * inv;
    r(2, 2) = (e(3, 0) * n.s4 - e(3, 1) * n.s2 + e(3, 3) * n.s0) * inv;
    r(2, 3) = (-e(2, 0) * n.s4 + e(2, 1) * n.s2 - e(2, 3) * n.s0) * inv;
    r(3, 0) = (-e(1, 0) * n.c3 + e(1, 1) * n.c1 - e(1, 2) * n.c0) * inv;
    r(3, 1) = (e(0, 0) * n.c3 - e(0, 1) * n.c1 + e(0, 2) * n.c0) * inv;
    r(3, 2) = (-e(3, 0) * n.s3 + e(3, 1) * n.s1 - e(3, 2) * n.s0) * inv;
    r(3, 3) = (e(2, 0) * n.s3 - e(2, 1) * n.s1 + e(2, 2) * n.s0) * inv;
    return r;
}

// Takes the bottom row to be 0, 0, 0, 1 without reading it, so a projection matrix needs inverse()
// instead.
Mat4 inverseAffine(const Mat4& a) {
    auto e = [&](int row, int col) { return a.m[col * 4 + row]; };
    // Inverse of the 3x3 part by its adjugate, then the translation undone.
    float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    // Expands along the first row; the same three cofactors then serve as the first column of the
    // inverse.
    float det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    if (det == 0.0f || !std::isfinite(det)) return Mat4{};
    float inv = 1.0f / det;
    Mat4 r = Mat4::identity();
    r(0, 0) = c00 * inv;
    r(1, 0) = c01 * inv;
    r(2, 0) = c02 * inv;
    r(0, 1) = (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * inv;
    r(1, 1) = (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * inv;
    r(2, 1) = (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * inv;
    r(0, 2) = (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * inv;
    r(1, 2) = (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * inv;
    r(2, 2) = (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * inv;
    // Has to follow the 3x3 part, which it uses. For a scale of 2 and a translation of (4, 0, 0),
    // the inverse scale 0.5 gives 2, stored as -2.
    Vec3 t = r.multiplyVector(a.getPosition());
    r(0, 3) = -t.x;
    r(1, 3) = -t.y;
    r(2, 3) = -t.z;
    return r;
}

}  // namespace engine
