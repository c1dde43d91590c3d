/*
 * Adds the light show and rotation behaviours to the global type registry, one call per type.
 */
#include "engine/scene/component.h"
#include "showroom/light_flare.h"
#include "showroom/rotate_animators.h"
#include "showroom/showroom_types.h"

void registerShowroomLightsTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<LightFlare>();
  types.add<UILightFlare>();
  types.add<RotateChildren>();
  types.add<RotateYoyo>();
}
