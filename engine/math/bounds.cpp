#include "engine/math/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool Bounds::intersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter interval with each axis' slab.
    Vec3 lo = min(), hi = max();
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        if (d == 0.0f) {
            // Parallel to this slab: inside it for the whole ray or never.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    distance = tNear;
    return true;
}

Bounds transformBounds(const Mat4& m, const Bounds& b) {
    // The new half-size on each axis is the sum of |column| * extents (Arvo).
    Vec3 c = m.multiplyPoint3x4(b.center);
    Vec3 e;
    for (int row = 0; row < 3; ++row) {
        e[row] = std::fabs(m(row, 0)) * b.extents.x + std::fabs(m(row, 1)) * b.extents.y +
                 std::fabs(m(row, 2)) * b.extents.z;
    }
    return {c, e};
}

}  // namespace engine
