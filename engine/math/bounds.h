#pragma once

// Axis-aligned bounding box by centre and half-size.

#include "engine/math/mat4.h"
#include "engine/math/ray.h"
#include "engine/math/vec.h"

namespace engine {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size along each axis, never negative

    /// The box spanning lo..hi (lo <= hi on every axis).
    static constexpr Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    // ---- Measures ----
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }
    constexpr Vec3 size() const { return extents * 2.0f; }

    // ---- Growing ----

    /// Grows the box just enough to hold p.
    constexpr void encapsulate(Vec3 p) { *this = fromMinMax(engine::min(min(), p), engine::max(max(), p)); }
    /// Grows the box just enough to hold b.
    constexpr void encapsulate(const Bounds& b) {
        *this = fromMinMax(engine::min(min(), b.min()), engine::max(max(), b.max()));
    }
    /// Grows the size by amount on every axis (extents by half of it).
    constexpr void expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }

    // ---- Tests (faces count as inside) ----
    constexpr bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool intersects(const Bounds& b) const {
        Vec3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    /// The point of the box nearest to p (p itself when inside).
    constexpr Vec3 closestPoint(Vec3 p) const { return engine::max(min(), engine::min(max(), p)); }

    /// Distance along ray (direction unit length) to where it enters the box;
    /// 0 when the origin is inside. False when the ray misses or the box is behind it.
    bool intersectRay(const Ray& ray, float& distance) const;
};

/// The axis-aligned box that holds b after transforming it by the affine matrix m.
Bounds transformBounds(const Mat4& m, const Bounds& b);

}  // namespace engine
