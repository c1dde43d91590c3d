/*
 * Switches three lamp materials through setLamp: the first frame gives them a starting state, the
 * button operations change it, and Flasher keeps toggling one of them from its own routine. No lit
 * state is stored here; the materials hold it, so the last write wins.
 */
#include "driving/light_system.h"

#include "driving/lamps.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "hud/automotive_gui.h"

void LightSystem::OnFirstFrame() {
  setLamp(headlightON.get(), true, object(), "headlightON");
  setLamp(BreaklightsON.get(), false, object(), "BreaklightsON");
  setLamp(FlsherON.get(), false, object(), "FlsherON");
}

void LightSystem::Headlgihts() {
  setLamp(headlightON.get(), true, object(), "headlightON");
  engine::Log::info("LightsOn");
}

void LightSystem::TurrnOF() {
  setLamp(headlightON.get(), false, object(), "headlightON");
  setLamp(BreaklightsON.get(), false, object(), "BreaklightsON");
  setLamp(FlsherON.get(), false, object(), "FlsherON");
}

void LightSystem::indcotrs() {
  startRoutine("Flasher", Flasher());
  engine::Log::info("Flesher ON");
}

void LightSystem::Lamp() {
  for (AutomotiveGUI* hud : scene().findObjectsOfType<AutomotiveGUI>()) {
    if (!hud->isActiveAndEnabled()) continue;
    hud->toogleLamp();
    return;
  }
}

engine::Routine LightSystem::Flasher() {
  for (;;) {
    if (!FlsherON) {
      engine::Log::errorf("LightSystem on \"{}\": no FlsherON lamp, the flasher stops", object().name);
      co_return;
    }
    co_await engine::waitSeconds(FlehsarDelay);
    // Dark, lit, dark, lit, dark, lit: three blinks per round.
    for (int change = 0; change < 6; ++change) {
      const bool lit = change % 2 == 1;
      if (!setLamp(FlsherON.get(), lit, object(), "FlsherON")) co_return;
      // The sixth change skips its wait because the pause at the top of the next round supplies
      // it. The rhythm stays even: six waits a round, 3 s at the default 0.5 s.
      if (change < 5) co_await engine::waitSeconds(FlehsarDelay);
    }
    engine::Log::info("Preview Stop");
  }
}
