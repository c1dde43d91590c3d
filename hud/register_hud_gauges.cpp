/*
 * Adds the gauge components to the global type registry, one call per type; RollDigitIndicator's
 * describe() lists the fields and operation it exposes.
 */
#include "engine/scene/component.h"
#include "hud/gauges.h"
#include "hud/hud_gauge_types.h"
#include "hud/roll_digit.h"
#include "hud/value_bindings.h"

void registerHudGaugeTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<NeedleIndicator>();
  types.add<PointerIndicator>();
  types.add<ArrowIndicator>();
  types.add<CompassBar>();
  types.add<CircleIndicator>();
  types.add<RollDigitIndicator>();
  types.add<UpdateFill>();
  types.add<UpdateString>();
}
