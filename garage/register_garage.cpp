/*
 * Adds the garage's types, one call each, to the global type registry; a type without a line here
 * is not registered by this function.
 */
#include "engine/scene/component.h"
#include "garage/car_selector.h"
#include "garage/garage_display.h"
#include "garage/garage_types.h"
#include "garage/level_flow.h"
#include "garage/map_loader.h"

void registerGarageTypes() {
  auto& registry = engine::TypeRegistry::global();
  registry.add<CarSelector>();
  registry.add<MapLoader>();
  registry.add<CarSpawner>();
  registry.add<Mobileinput>();
  registry.add<Turntable>();
  registry.add<TrackPreview>();
  registry.add<PanelSwitch>();
}
