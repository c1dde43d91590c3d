#include "app/register_types.h"

#include "engine/runtime/harness.h"
#include "paint/paint_types.h"
#include "showroom/showroom_types.h"
#include "uimesh/uimesh_types.h"

namespace app {

void registerAllTypes() {
  engine::registerEngineTypes();
  registerShowroomServicesTypes();
  registerShowroomExplodeTypes();
  // TODO(integration): registerShowroomLightsTypes(); goes here once the
  // lights show's types are defined.
  registerPaintTypes();
  registerUiMeshTypes();
}

}  // namespace app
