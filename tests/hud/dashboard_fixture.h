#pragma once
// A dashboard built in code: a car node moved along a scripted path once per
// physics step, a HUD panel with every read-out text, the indicator lamps,
// the toggled panels and an orthographic map camera. Frames are one physics
// step long, so step k of the path is the k-th physics step.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/quat.h"
#include "engine/render/camera.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "hud/automotive_gui.h"
#include "hud/display_msg.h"
#include "hud/movers.h"
#include "hud/snd_player.h"

/// Places its node each physics step from the step number.
class PathDriver : public engine::Behaviour {
 public:
  std::function<void(int step, engine::Node& car)> path;
  int steps = 0;

  void OnPhysicsStep() override {
    if (path) path(steps, node());
    ++steps;
  }
  static void describe(engine::Describer<PathDriver>& d) { d.name("PathDriver").inherits<engine::Behaviour>(); }
};

class Dashboard : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // the physics step, and the frame

  Dashboard() : h(kStep) { engine::AudioBackend::setCurrent(&audio); }
  ~Dashboard() override { engine::AudioBackend::setCurrent(nullptr); }

  /// Builds the scene; `setUp` tweaks the HUD's fields before it is enabled.
  void build(const std::function<void(AutomotiveGUI&)>& setUp = {}) {
    engine::Scene& s = h.scene();
    engine::SceneObject& carObject = s.createObject("Car");
    driver = carObject.addComponent<PathDriver>();
    driver->path = path;

    engine::SceneObject& mapCamObject = s.createObject("MapCam");
    mapCamera = mapCamObject.addComponent<engine::Camera>();
    mapCamera->orthographic = true;
    mapMover = mapCamObject.addComponent<MoveObject>();
    mapMover->moveObj.reset(&mapCamObject);
    mapMover->rotate = false;

    // The UI sound player, with a looping source for the turn-signal tick.
    engine::SceneObject& soundObject = s.createObject("Sounds");
    soundObject.setActive(false);
    playerSource = soundObject.addComponent<engine::AudioSource>();
    playerSource->playOnEnable = false;
    playerSource->setLoop(true);
    player = soundObject.addComponent<SndPlayer>();
    player->som.reset(playerSource);
    for (int i = 0; i < 8; ++i) {
      auto clip = engine::AudioClip::tone(440.0f + 50.0f * static_cast<float>(i), 0.05f);
      clip->setName("clip" + std::to_string(i));
      player->sounds.push_back(clip);
    }
    soundObject.setActive(true);

    hudObject = &s.createObject("HUD");
    hudObject->setActive(false);
    engine::SceneObject& panelObject = s.createObject("Panel", &hudObject->node());
    auto* panel = panelObject.addComponent<engine::UIRect>();
    auto text = [&](const char* name) {
      return s.createObject(name, &panelObject.node()).addComponent<engine::Text>();
    };
    auto object = [&](const char* name, bool active) {
      engine::SceneObject& o = s.createObject(name, &hudObject->node());
      o.setActive(active);
      return &o;
    };

    engine::SceneObject& consoleObject = s.createObject("Console", &panelObject.node());
    console = consoleObject.addComponent<DisplayMsg>();
    console->msgTxt.reset(text("ConsoleText"));

    hud = hudObject->addComponent<AutomotiveGUI>();
    hud->consoleMsg.reset(console);
    hud->car.reset(&carObject.node());
    hud->carPanel.reset(panel);
    hud->mapCamObj.reset(&mapCamObject);
    hud->speedTxt.reset(text("Speed"));
    hud->gearTxt.reset(text("Gear"));
    hud->tripTxt.reset(text("Trip"));
    hud->headingTxt.reset(text("Heading"));
    hud->engineTxt.reset(text("Engine"));
    hud->fuelTxt.reset(text("Fuel"));
    hud->fuelFlowTxt.reset(text("FuelFlow"));
    hud->temperatureTxt.reset(text("Temperature"));
    hud->carGTxt.reset(text("G"));
    hud->horizontalCarGTxt.reset(text("SideG"));
    hud->forwardCarGTxt.reset(text("ForwardG"));
    hud->mapGUI.reset(object("Map", true));
    hud->mirrorGUI.reset(object("Mirror", true));
    hud->dataConsoleGUI.reset(object("DataConsole", true));
    hud->compassGUI.reset(object("Compass", true));
    hud->lampLight.reset(object("LampLight", false));
    hud->turnLeftLight.reset(object("LeftLight", false));
    hud->turnRightLight.reset(object("RightLight", false));
    hud->temperatureLight.reset(object("TemperatureLight", false));
    hud->fuelLight.reset(object("FuelLight", false));
    if (setUp) setUp(*hud);
    hudObject->setActive(true);
  }

  /// Steps past the six warm-up steps.
  void warmUp() { h.step(6); }

  /// Runs physics steps (one per frame).
  void run(int steps) { h.step(steps); }

  std::string text(const engine::Ref<engine::Text>& t) const { return t ? t->text : std::string("<unset>"); }
  std::string message() const { return console->msgTxt->text; }
  /// How many times the player's clip `index` was started.
  int played(int index) const {
    int n = 0;
    for (const auto& name : audio.started()) n += name == "clip" + std::to_string(index);
    return n;
  }

  engine::RecordingAudioBackend audio;
  engine::Harness h;
  std::function<void(int, engine::Node&)> path = [](int, engine::Node&) {};
  PathDriver* driver = nullptr;
  engine::SceneObject* hudObject = nullptr;
  AutomotiveGUI* hud = nullptr;
  engine::Camera* mapCamera = nullptr;
  MoveObject* mapMover = nullptr;
  DisplayMsg* console = nullptr;
  SndPlayer* player = nullptr;
  engine::AudioSource* playerSource = nullptr;
};

/// Straight along the car's forward axis at `speed` world units per second
/// (negative: reversing), facing yaw `yaw`.
inline std::function<void(int, engine::Node&)> straightPath(float speed, float yaw = 0) {
  return [speed, yaw](int k, engine::Node& car) {
    const engine::Quat q = engine::euler(0, yaw, 0);
    car.setPositionAndRotation(q * engine::Vec3{0, 0, speed * 0.02f * static_cast<float>(k)}, q);
  };
}
