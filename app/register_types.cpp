/*
 * Runs the engine's registration and then one function per feature group, keeping no state of its
 * own. main calls it before any run opens a scene; a new group needs its include and its call
 * here.
 */
#include "app/register_types.h"

#include "driving/driving_prop_types.h"
#include "engine/runtime/harness.h"
#include "hud/hud_action_types.h"
#include "hud/hud_console_types.h"
#include "hud/hud_controller_types.h"
#include "hud/hud_gauge_types.h"
#include "garage/garage_types.h"
#include "paint/paint_types.h"
#include "showcase/showcase_types.h"
#include "showroom/showroom_types.h"
#include "uimesh/uimesh_types.h"

namespace app {

void registerAllTypes() {
  engine::registerEngineTypes();
  registerShowroomServicesTypes();
  registerShowroomExplodeTypes();
  registerShowroomLightsTypes();
  registerPaintTypes();
  registerUiMeshTypes();
  registerHudActionTypes();
  registerHudConsoleTypes();
  registerHudGaugeTypes();
  registerHudControllerTypes();
  registerDrivingPropTypes();
  registerShowcaseTypes();
  registerGarageTypes();
}

}  // namespace app
