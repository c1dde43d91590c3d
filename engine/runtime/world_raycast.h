#pragma once
// The seam between pointer input and the 3D world: the physics system fills
// it with real raycasts; tests can fill it with anything.

#include <cstdint>
#include <optional>

#include "engine/math/ray.h"
#include "engine/math/vec.h"

namespace engine {

class SceneObject;
class Component;

/// Layer 2 ignores raycasts; the default mask is every other layer.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);

struct WorldHit {
  SceneObject* object = nullptr;   ///< the object of the collider hit
  Component* collider = nullptr;   ///< the collider hit, when the caster knows it
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class WorldRaycaster {
 public:
  virtual ~WorldRaycaster() = default;
  /// The nearest hit along the ray within maxDistance (infinity: unlimited)
  /// on the layers of the mask.
  virtual std::optional<WorldHit> raycast(const Ray& ray, float maxDistance,
                                          std::uint32_t layerMask = kDefaultRaycastMask) = 0;
};

}  // namespace engine
