#pragma once

// Half-line for picking and raycasts.

#include "engine/math/vec.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length when built by make()

    /// Ray from origin along dir, normalised (zero for a ~zero dir).
    static Ray make(Vec3 origin, Vec3 dir) { return {origin, normalize(dir)}; }

    /// The point `distance` along the ray.
    constexpr Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
