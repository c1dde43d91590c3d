#pragma once
// HudMount: puts the dashboard on the player's car. The car only exists once
// the spawner has run, so each frame until it appears the mount looks for the
// object tagged `playerTag`; then it places a copy of the HUD template, points
// the HUD and its followers (the rear mirror rig) at the car and switches it
// on, and its work is done.

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_object.h"

namespace driving {

class HudMount : public engine::Behaviour {
 public:
  engine::Template hud;              // the dashboard template
  std::string playerTag = "Player";  // the car it is put on

  void OnUpdate() override;

  /// The placed dashboard, or null until the car is there.
  engine::SceneObject* placed() const { return placed_.get(); }

  static void describe(engine::Describer<HudMount>& d) {
    d.name("HudMount")
        .inherits<engine::Behaviour>()
        .field("hud", &HudMount::hud)
        .field("playerTag", &HudMount::playerTag);
  }

 private:
  engine::Ref<engine::SceneObject> placed_;
};

}  // namespace driving
