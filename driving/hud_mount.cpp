#include "driving/hud_mount.h"

#include "engine/core/log.h"
#include "engine/math/quat.h"
#include "engine/scene/scene.h"
#include "hud/automotive_gui.h"
#include "hud/movers.h"

namespace driving {

void HudMount::OnUpdate() {
  engine::SceneObject* car = scene().findWithTag(playerTag);
  if (!car) return;
  setEnabled(false);  // one dashboard per car, placed once
  if (!hud.valid()) {
    engine::Log::errorf("HudMount on \"{}\": no HUD template set", object().name);
    return;
  }
  // Placed inactive so that the HUD takes the car, not the camera, when it starts.
  engine::SceneObject* copy = engine::instantiate(hud, scene(), {}, engine::Quat::identity(), nullptr);
  if (!copy) return;  // the template's own error line says why
  copy->setActive(false);
  if (auto* gui = copy->getComponent<AutomotiveGUI>()) gui->car.reset(&car->node());
  for (MoveObject* follower : copy->getComponentsInChildren<MoveObject>(true))
    if (!follower->toObj) follower->toObj.reset(car);
  copy->setActive(true);
  placed_.reset(copy);
}

}  // namespace driving
