/*
 * Adds the component types to the global registry; CamRotation and Rays are left out, being plain
 * fields of MyCamera.
 */
#include "engine/scene/component.h"
#include "showcase/buttons.h"
#include "showcase/depth_of_field_focus.h"
#include "showcase/load_scene_on_key.h"
#include "showcase/my_camera.h"
#include "showcase/showcase_types.h"

void registerShowcaseTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<MyCamera>();
  types.add<AutoDOF>();
  types.add<lerpDOF>();
  types.add<Buttons>();
  types.add<LoadSceneOnKey>();
}
