/*
 * Adds six component types to the engine's global type registry, all in a single call.
 */
#include "engine/scene/component.h"
#include "hud/actions.h"
#include "hud/hud_action_types.h"
#include "hud/movers.h"

void registerHudActionTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<KeyListener>();
  types.add<DisableEvent>();
  types.add<ActionEvents>();
  types.add<MoveObject>();
  types.add<Spinning>();
  types.add<LookAtt>();
}
