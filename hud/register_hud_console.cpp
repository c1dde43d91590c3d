/*
 * Adds nine HUD component types to the global type registry; those such as SndPlayer and ToogleImg
 * carry a static describe() that names their fields and operations.
 */
#include "engine/scene/component.h"
#include "hud/debug_tools.h"
#include "hud/display_msg.h"
#include "hud/flash_img.h"
#include "hud/hud_console_types.h"
#include "hud/snd_player.h"
#include "hud/state_widgets.h"
#include "hud/synch_status.h"

void registerHudConsoleTypes() {
  auto& registry = engine::TypeRegistry::global();
  registry.add<DisplayMsg>();
  registry.add<SndPlayer>();
  registry.add<DebugTools>();
  registry.add<ColorImg>();
  registry.add<ColorTxt>();
  registry.add<FlashImg>();
  registry.add<ScaleTransform>();
  registry.add<SynchStatus>();
  registry.add<ToogleImg>();
}
