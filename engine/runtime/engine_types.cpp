#include "engine/runtime/harness.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel_collider.h"

namespace engine {

void registerEngineTypes() {
  // Engine components register here as they are written.
  TypeRegistry::global().add<BoxCollider>();
  TypeRegistry::global().add<SphereCollider>();
  TypeRegistry::global().add<CapsuleCollider>();
  TypeRegistry::global().add<MeshCollider>();
  TypeRegistry::global().add<RigidBody>();
  TypeRegistry::global().add<WheelCollider>();
  TypeRegistry::global().add<CarController>();
}

}  // namespace engine
