/*
 * Adds five prop and beacon component types to the global type registry, one call for each.
 */
#include "driving/beacons.h"
#include "driving/driving_prop_types.h"
#include "driving/track_props.h"
#include "engine/scene/component.h"

void registerDrivingPropTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<LookAt>();
  types.add<LookTarget>();
  types.add<TATEWF>();
  types.add<unattachBump>();
  types.add<SFTY>();
}
