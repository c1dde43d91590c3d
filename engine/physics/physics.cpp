/*
 * Forwards ray queries to the physics world found among the subsystems of a component's runtime,
 * looking it up again at each call. Without a world a query finds nothing instead of failing.
 */
#include "engine/physics/physics.h"

#include "engine/runtime/runtime.h"

namespace engine {

PhysicsWorld* Physics::world(const Component& from) { return from.runtime().findSubsystem<PhysicsWorld>(); }

std::optional<RaycastHit> Physics::raycast(const Component& from, const Ray& ray, float maxDistance,
                                           std::uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = world(from);
  if (!w) return std::nullopt;
  return w->raycast(ray, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Component& from, const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) {
  // An empty list can mean no world or no hit; world() tells them apart.
  PhysicsWorld* w = world(from);
  if (!w) return {};
  return w->raycastAll(ray, maxDistance, layerMask, hitTriggers);
}

}  // namespace engine
