/*
 * Adds four component types to the global type registry, one call for each.
 */
#include "driving/driving_scene_types.h"

#include "driving/chase_camera.h"
#include "driving/hud_mount.h"
#include "driving/light_system.h"
#include "driving/runtime_wh.h"
#include "engine/scene/type_info.h"

void registerDrivingSceneTypes() {
  // registerDrivingTuningTypes adds this same type on its own.
  engine::TypeRegistry::global().add<driving::RuntimeWH>();
  engine::TypeRegistry::global().add<driving::ChaseCamera>();
  engine::TypeRegistry::global().add<driving::HudMount>();
  engine::TypeRegistry::global().add<LightSystem>();
}
