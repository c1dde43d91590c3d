#pragma once
// LightSystem: a car's headlights, brake lights and flasher, switched by the
// panel's buttons; its lamp button forwards to the live dashboard.

#include <memory>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

class LightSystem : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> headlightON;    // headlight lamp material
  std::shared_ptr<engine::Material> BreaklightsON;  // brake light lamp material
  std::shared_ptr<engine::Material> FlsherON;       // flasher lamp material
  float FlehsarDelay = 0.5f;                        // seconds between flasher steps

  /// Headlights lit, brake lights and flasher dark.
  void OnFirstFrame() override;

  void Headlgihts();
  /// Darkens every lamp; a running flasher lights its lamp again on its next step.
  void TurrnOF();
  /// Starts one more flasher routine beside any already running.
  void indcotrs();
  /// The head lamp switch of the first active dashboard in the scene.
  void Lamp();

  static void describe(engine::Describer<LightSystem>& d) {
    d.name("LightSystem")
        .inherits<engine::Behaviour>()
        .field("headlightON", &LightSystem::headlightON)
        .field("BreaklightsON", &LightSystem::BreaklightsON)
        .field("FlsherON", &LightSystem::FlsherON)
        .field("FlehsarDelay", &LightSystem::FlehsarDelay)
        .operation("Headlgihts", &LightSystem::Headlgihts)
        .operation("TurrnOF", &LightSystem::TurrnOF)
        .operation("indcotrs", &LightSystem::indcotrs)
        .operation("Lamp", &LightSystem::Lamp);
  }

 private:
  /// Holds, then blinks every FlehsarDelay without end while FlsherON is set.
  engine::Routine Flasher();
};
