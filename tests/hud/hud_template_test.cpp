// The shipped HUD template: it loads, wires every display, and a car driven
// past it shows up on the read-outs, the lamps and the map.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/input/key.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_file.h"
#include "hud/automotive_gui.h"
#include "hud/hud_action_types.h"
#include "hud/hud_console_types.h"
#include "hud/hud_controller_types.h"
#include "hud/hud_gauge_types.h"
#include "hud/snd_player.h"
#include "tests/hud/dashboard_fixture.h"

using namespace engine;

namespace {

class HudTemplate : public ::testing::Test {
 protected:
  HudTemplate() : h(0.02f) {
    registerEngineTypes();
    registerHudActionTypes();
    registerHudConsoleTypes();
    registerHudGaugeTypes();
    registerHudControllerTypes();
    TypeRegistry::global().add<PathDriver>();
    AudioBackend::setCurrent(&audio);
  }
  ~HudTemplate() override { AudioBackend::setCurrent(nullptr); }

  /// A car driving at 20 world units per second and the HUD placed from its template.
  void place() {
    SceneObject& car = h.scene().createObject("Car");
    car.addComponent<PathDriver>()->path = straightPath(20);
    std::string error;
    auto t = loadTemplate(h.runtime().scenes().assets(), &h.scene(), "hud", error);
    ASSERT_TRUE(t) << error;
    // Placed inactive, pointed at the car, then switched on as a track scene does.
    SceneObject* copy = instantiate(*t, h.scene(), {}, Quat::identity(), nullptr);
    ASSERT_TRUE(copy);
    copy->setActive(false);
    hud = copy->getComponent<AutomotiveGUI>();
    ASSERT_TRUE(hud);
    hud->car.reset(&car.node());
    copy->setActive(true);
  }

  Text* find(const char* path) {
    Node* n = hud->node().find(path);
    return n ? n->object().getComponent<Text>() : nullptr;
  }

  RecordingAudioBackend audio;
  Harness h;
  AutomotiveGUI* hud = nullptr;
};

TEST_F(HudTemplate, EveryDisplayIsWiredAndFollowsTheCar) {
  place();
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->carPanel && hud->consoleMsg && hud->mapCam && hud->mapCamScript && hud->EngineAS);
  EXPECT_TRUE(hud->speedTxt && hud->engineTxt && hud->fuelTxt && hud->fuelFlowTxt && hud->temperatureTxt &&
              hud->tripTxt && hud->headingTxt && hud->gearTxt && hud->carGTxt);
  EXPECT_TRUE(hud->lampLight && hud->turnLeftLight && hud->turnRightLight && hud->temperatureLight &&
              hud->fuelLight);
  EXPECT_EQ(hud->consoleMsg->msgTxt->text, "Engine On");
  h.step(200);
  // 20 world units per second at 3.6 display units each: 72 km/h.
  EXPECT_EQ(hud->speedTxt->text, "   72");
  EXPECT_EQ(hud->gearTxt->text, "D");
  // The dials, counters and G-ball are fed too: 72 of 240 on the speed dial.
  ASSERT_TRUE(hud->speedPointer && hud->enginePointer && hud->speedRollDigit && hud->tripRollDigit &&
              hud->engineRollDigit && hud->fuelRollDigit && hud->temperatureRollDigit && hud->headingRollDigit &&
              hud->compassBar && hud->carGCircle);
  EXPECT_NEAR(hud->speedPointer->currentAngle, 135 - 270 * 72.0f / 240, 0.5);
  EXPECT_NEAR(hud->speedRollDigit->rawValue, 72, 0.01);
  EXPECT_TRUE(SndPlayer::current);
  EXPECT_TRUE(hud->EngineAS->isPlaying());
  // The lamps sit outside the panels the HUD hides.
  hud->toogleHud();
  h.input().keyTap(h.nextFrame(), Key::Q);
  h.step(1);
  EXPECT_TRUE(hud->turnLeftLight->activeInHierarchy());
  EXPECT_EQ(hud->consoleMsg->msgTxt->text, "Hud Disabled");
}

}  // namespace
