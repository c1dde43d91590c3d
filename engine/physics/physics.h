#pragma once
// The physics queries as behaviours call them: through the component, the
// runtime it lives in and that runtime's physics world.

#include <optional>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

class Component;

struct Physics {
  /// The physics world of the component's runtime; null when it has none.
  static PhysicsWorld* world(const Component& from);
  /// PhysicsWorld::raycast in the component's world; nothing without a world.
  static std::optional<RaycastHit> raycast(const Component& from, const Ray& ray, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = false);
  static std::vector<RaycastHit> raycastAll(const Component& from, const Ray& ray, float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = false);
};

}  // namespace engine
