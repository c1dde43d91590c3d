// The sun's turn and what follows from its height: light, ambient, fog and
// the sky's atmosphere, and the keys that change the sky's speed.

#include "hud/day_night_cycle.h"

#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "engine/runtime/harness.h"

using namespace engine;
using hud::DayNightCycle;

namespace {

class DayNight : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderSettings::reset();
    RenderSettings::skybox = std::make_shared<Material>();
    SceneObject& sun = h.scene().createObject("Sun");
    light = sun.addComponent<Light>();
    cycle = sun.addComponent<DayNightCycle>();
    // Night is dark blue, day warm white; fog thins from night to day.
    cycle->nightDayColor.setKeys({{Color{0.1f, 0.1f, 0.3f, 1}, 0}, {Color{1, 0.9f, 0.8f, 1}, 1}}, {});
    cycle->nightDayFogColor.setKeys({{Color{0, 0, 0.1f, 1}, 0}, {Color{0.7f, 0.8f, 0.9f, 1}, 1}}, {});
    cycle->fogDensityCurve = AnimationCurve::linear(0, 0.04f, 1, 0.01f);
    cycle->fogScale = 0.5f;
    cycle->maxIntensity = 1.2f;
    cycle->minIntensity = 0.1f;
    cycle->maxAmbient = 0.8f;
    cycle->minAmbient = 0.05f;
  }
  void TearDown() override { RenderSettings::reset(); }

  /// Holds the sun at `skyTurn` degrees (no turning) and runs two frames: the
  /// first places the sun, the second derives everything from that place.
  void holdAt(float skyTurn) {
    cycle->daySpeed = 0;
    cycle->skyTurn = skyTurn;
    h.step(2);
  }

  Harness h;
  Light* light = nullptr;
  DayNightCycle* cycle = nullptr;
};

TEST_F(DayNight, AtNoonEverythingTakesItsDayValue) {
  holdAt(90);  // turned 90 degrees about x the sun looks straight down
  EXPECT_NEAR(dot(light->node().forward(), Vec3{0, -1, 0}), 1.0f, 1e-5f);
  EXPECT_NEAR(light->intensity, 1.2f, 1e-5f);
  EXPECT_NEAR(RenderSettings::ambientIntensity, 0.8f, 1e-5f);
  EXPECT_NEAR(light->color.r, 1.0f, 1e-5f);
  EXPECT_NEAR(light->color.b, 0.8f, 1e-5f);
  EXPECT_NEAR(RenderSettings::ambientLight.g, 0.9f, 1e-5f);  // the ambient colour is the light's
  EXPECT_NEAR(RenderSettings::fogColor.b, 0.9f, 1e-5f);
  EXPECT_NEAR(RenderSettings::fogDensity, 0.01f * 0.5f, 1e-6f);
  EXPECT_NEAR(RenderSettings::skybox->getFloat("_AtmosphereThickness"), 1.0f, 1e-5f);
}

TEST_F(DayNight, AtMidnightTheLightKeepsAThirdAndTheDayFactorIsZero) {
  holdAt(-90);  // straight up from below
  // Intensity factor (-1 - -2) / (1 - -2) = 1/3; day factor clamped to 0.
  EXPECT_NEAR(light->intensity, 0.1f + (1.2f - 0.1f) / 3.0f, 1e-5f);
  EXPECT_NEAR(RenderSettings::ambientIntensity, 0.05f, 1e-5f);
  EXPECT_NEAR(light->color.b, 0.3f, 1e-5f);
  EXPECT_NEAR(RenderSettings::fogColor.b, 0.1f, 1e-5f);
  EXPECT_NEAR(RenderSettings::fogDensity, 0.04f * 0.5f, 1e-6f);
  EXPECT_NEAR(RenderSettings::skybox->getFloat("_AtmosphereThickness"), 1.5f, 1e-5f);
}

TEST_F(DayNight, AtDuskTheDayFactorFollowsTheElevationLinearly) {
  holdAt(30);  // e = sin 30 = 0.5: day factor (0.5 + 0.2) / 1.2
  const float day = 0.7f / 1.2f;
  EXPECT_NEAR(RenderSettings::ambientIntensity, 0.05f + day * 0.75f, 1e-4f);
  EXPECT_NEAR(RenderSettings::skybox->getFloat("_AtmosphereThickness"), 1.5f + day * (1.0f - 1.5f), 1e-4f);
  EXPECT_NEAR(light->intensity, 0.1f + (2.5f / 3.0f) * 1.1f, 1e-4f);
}

TEST_F(DayNight, TheSunTurnsAboutItsOwnXInsideTheOrbitAtDaySpeedTimesSkySpeed) {
  cycle->rotationOffset = {0, 90, 0};
  cycle->daySpeed = 6;
  cycle->skySpeed = 2;
  h.setFrameDelta(0.25f);
  h.step();  // the first frame has no length yet
  const float start = cycle->skyTurn;
  h.step(3);
  EXPECT_NEAR(cycle->skyTurn - start, 3 * 6 * 0.25f * 2, 1e-4f);
  const Quat expected = euler(Vec3{0, 90, 0}) * euler(Vec3{cycle->skyTurn, 0, 0});
  EXPECT_NEAR(angle(light->node().rotation(), expected), 0.0f, 0.05f);
}

TEST_F(DayNight, PageDownHalvesAndPageUpDoublesTheSkySpeed) {
  cycle->skySpeed = 1;
  h.input().keyDown(h.nextFrame(), Key::PageDown);
  h.step();
  EXPECT_FLOAT_EQ(cycle->skySpeed, 0.5f);
  h.input().keyDown(h.nextFrame(), Key::PageUp);
  h.input().keyDown(h.nextFrame(), Key::PageUp);  // a second press in one frame counts once
  h.step();
  EXPECT_FLOAT_EQ(cycle->skySpeed, 1.0f);
}

TEST_F(DayNight, WithoutItsLightOnlyTheSunTurns) {
  h.scene().destroy(*light);
  h.step();
  cycle->daySpeed = 10;
  RenderSettings::ambientIntensity = 0.42f;
  h.step();
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.42f);
  EXPECT_GT(cycle->skyTurn, 0.0f);
}

}  // namespace
