// The car's lamps: what the first frame lights, the buttons' switches, the
// flasher routine's timing (alone, doubled, and against TurrnOF), and the
// lamp button reaching the live dashboard.

#include "driving/light_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/runtime/harness.h"
#include "hud/automotive_gui.h"

using namespace engine;

namespace {

class Lamps : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto* m : {&head, &brake, &flash}) {
      *m = std::make_shared<Material>();
      (*m)->enableKeyword("_EMISSION");  // lit before the first frame
    }
    h.setFrameDelta(1.0f / 64);  // the delays are whole numbers of frames
    SceneObject& car = h.scene().createObject("Car");
    lights = car.addComponent<LightSystem>();
    lights->headlightON = head;
    lights->BreaklightsON = brake;
    lights->FlsherON = flash;
    h.step();
  }
  static bool lit(const std::shared_ptr<Material>& m) { return m->isKeywordEnabled("_EMISSION"); }
  double now() { return h.runtime().time().time; }
  /// Steps to game time `t` (the frame that reaches it has run).
  void runTo(double t) {
    while (now() < t - 0.004) h.step();
  }
  int previewStops() { return h.log().count("Preview Stop"); }

  Harness h;
  std::shared_ptr<Material> head, brake, flash;
  LightSystem* lights = nullptr;
};

TEST_F(Lamps, FirstFrameLightsTheHeadlightsOnly) {
  EXPECT_TRUE(lit(head));
  EXPECT_FALSE(lit(brake));
  EXPECT_FALSE(lit(flash));
}

TEST_F(Lamps, HeadlightsThenAllOffDarkensEveryLamp) {
  lights->TurrnOF();
  EXPECT_FALSE(lit(head));
  lights->Headlgihts();
  EXPECT_TRUE(lit(head));
  EXPECT_EQ(h.log().count("LightsOn"), 1);
  brake->enableKeyword("_EMISSION");
  flash->enableKeyword("_EMISSION");
  lights->TurrnOF();
  EXPECT_FALSE(lit(head));
  EXPECT_FALSE(lit(brake));
  EXPECT_FALSE(lit(flash));
}

TEST_F(Lamps, FlasherHoldsThenChangesEveryDelayAndReportsEveryThirdLighting) {
  const double d = 0.5, t0 = now();
  flash->enableKeyword("_EMISSION");  // the routine keeps whatever it finds for d
  lights->indcotrs();
  EXPECT_EQ(h.log().count("Flesher ON"), 1);
  runTo(t0 + d - 0.02);
  EXPECT_TRUE(lit(flash));
  // From d on: dark at odd multiples of d, lit at even ones, without end.
  for (int k = 1; k <= 14; ++k) {
    runTo(t0 + k * d);
    EXPECT_EQ(lit(flash), k % 2 == 0) << "at " << k << " x d";
    EXPECT_EQ(previewStops(), k / 6) << "at " << k << " x d";
    runTo(t0 + (k + 1) * d - 0.02);
    EXPECT_EQ(lit(flash), k % 2 == 0) << "held through " << k << " x d";
  }
}

TEST_F(Lamps, SecondFlasherAQuarterSecondLaterSetsEachStateAgain) {
  const double d = 0.5, t0 = now();
  lights->indcotrs();
  runTo(t0 + 0.25);
  lights->indcotrs();
  EXPECT_EQ(h.log().count("Flesher ON"), 2);
  // Each state starts with the first routine and is set again by the second:
  // the blinking is the same as with one routine.
  for (int k = 1; k <= 8; ++k) {
    runTo(t0 + k * d);
    EXPECT_EQ(lit(flash), k % 2 == 0) << "at " << k << " x d";
    runTo(t0 + k * d + 0.25);
    EXPECT_EQ(lit(flash), k % 2 == 0) << "at " << k << " x d + 0.25";
  }
  runTo(t0 + 6 * d + 0.25);
  EXPECT_EQ(previewStops(), 2);  // one from each routine
}

TEST_F(Lamps, AllOffWhileFlashingIsUndoneByTheNextLighting) {
  const double d = 0.5, t0 = now();
  lights->indcotrs();
  runTo(t0 + 2 * d + 0.1);
  ASSERT_TRUE(lit(flash));
  lights->TurrnOF();
  EXPECT_FALSE(lit(flash));
  runTo(t0 + 3 * d);  // the routine's next step darkens: no change
  EXPECT_FALSE(lit(flash));
  runTo(t0 + 4 * d);  // and its next lights it again
  EXPECT_TRUE(lit(flash));
  EXPECT_FALSE(lit(head));
}

TEST_F(Lamps, FlasherWithoutItsLampStopsWithOneErrorLine) {
  lights->FlsherON.reset();
  lights->indcotrs();
  h.stepSeconds(3);
  EXPECT_EQ(h.log().count("no FlsherON lamp"), 1);
  EXPECT_FALSE(lights->isRoutineRunning("Flasher"));
}

TEST_F(Lamps, LampButtonTogglesTheLiveDashboardsLamp) {
  lights->Lamp();  // no dashboard yet: nothing happens
  SceneObject& off = h.scene().createObject("Old Hud");
  auto* disabled = off.addComponent<AutomotiveGUI>();
  SceneObject& dash = h.scene().createObject("Hud");
  auto* hud = dash.addComponent<AutomotiveGUI>();
  disabled->setEnabled(false);
  h.step();
  ASSERT_FALSE(hud->lampIsOn);
  lights->Lamp();
  EXPECT_TRUE(hud->lampIsOn);
  EXPECT_FALSE(disabled->lampIsOn);
  lights->Lamp();
  EXPECT_FALSE(hud->lampIsOn);
}

}  // namespace
