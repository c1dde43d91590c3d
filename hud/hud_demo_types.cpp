/*
 * Adds the demo car and day-night cycle to the engine's global type registry.
 */
#include "hud/hud_demo_types.h"

#include "engine/scene/type_info.h"
#include "hud/camera_car.h"
#include "hud/day_night_cycle.h"

void registerHudDemoTypes() {
  engine::TypeRegistry::global().add<hud::CameraCar>();
  engine::TypeRegistry::global().add<hud::DayNightCycle>();
}
