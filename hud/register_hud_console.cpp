#include "engine/scene/component.h"
#include "hud/debug_tools.h"
#include "hud/display_msg.h"
#include "hud/hud_console_types.h"
#include "hud/snd_player.h"

void registerHudConsoleTypes() {
  auto& registry = engine::TypeRegistry::global();
  registry.add<DisplayMsg>();
  registry.add<SndPlayer>();
  registry.add<DebugTools>();
}
