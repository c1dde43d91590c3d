// The HUD's data side driven by a node moved along scripted paths: warm-up,
// idle, reversing, running dry, heading wrap, G-force on a circle and the
// turn rate across the Euler wrap.

#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/quat.h"
#include "hud/telemetry_math.h"
#include "tests/hud/dashboard_fixture.h"

using namespace engine;

namespace {

constexpr float kGravity = 9.81f;

TEST_F(Dashboard, WarmUpShowsNothingWhileTheCarMoves) {
  path = straightPath(20);
  build();
  for (int i = 0; i < 6; ++i) {
    run(1);
    EXPECT_EQ(text(hud->speedTxt), "") << "warm-up step " << i;
    EXPECT_EQ(text(hud->tripTxt), "");
    EXPECT_EQ(text(hud->engineTxt), "");
    EXPECT_EQ(hud->speed, 0);
    EXPECT_EQ(hud->trip, 0);
  }
  EXPECT_EQ(hud->waitInit, 0);
  run(1);
  // First live step: speed = lerp(0, 10 * 20, 0.25) = 50, padded to five.
  EXPECT_EQ(text(hud->speedTxt), "   50");
  EXPECT_NEAR(hud->trip, 20 * kStep, 1e-4);
}

TEST_F(Dashboard, StandingStillSettlesAtIdle) {
  build();
  warmUp();
  run(9000);  // 180 s: the idle flow empties the tank only after 192 s
  EXPECT_GT(hud->fuelTarget, 0);
  EXPECT_EQ(text(hud->speedTxt), "    0");
  // Engine target |0 / 100 + 800 / 10000| = 0.08 of 10000.
  EXPECT_NEAR(hud->engine, 800, 0.01);
  EXPECT_EQ(text(hud->engineTxt), "800");
  // The engine (0.08) is below the idle temperature's share (0.35): toward idle.
  EXPECT_NEAR(hud->temperature, 35, 0.05);
  EXPECT_EQ(text(hud->temperatureTxt), "35");
  // Idle flow: 0.25 of full load, per step 0.25 * 0.02 / 0.6 hundredths of a tank.
  EXPECT_NEAR(hud->fuelFlow, 0.25f * kStep / 0.6f, 1e-6);
  EXPECT_EQ(text(hud->fuelFlowTxt), "0.8");
  EXPECT_NEAR(hud->fuelTarget, 0.8 - 9000 * (0.25 * kStep / 0.6) / 100, 2e-4);
}

TEST_F(Dashboard, ReversingShowsNegativeSpeedAndTripStillGrows) {
  path = straightPath(-5, 30);
  build();
  warmUp();
  run(1000);
  EXPECT_NEAR(hud->speed, -50, 1e-3);
  EXPECT_EQ(text(hud->speedTxt), "  -50");
  EXPECT_NEAR(hud->trip, 1000 * 5 * kStep, 0.05);
  EXPECT_NEAR(hud->engineTarget, 0.42, 1e-5);  // |-50 / 100 + 800 / 10000|
  EXPECT_NEAR(hud->engine, 4200, 0.5);
}

TEST_F(Dashboard, ReversingCountsTheTripDownWhenAllowed) {
  path = straightPath(-5);
  build([](AutomotiveGUI& g) {
    g.allowReverse = true;
    g.tripOffSet = 100;
  });
  warmUp();
  run(100);
  EXPECT_NEAR(hud->trip, 100 - 100 * 5 * kStep, 1e-3);
}

TEST_F(Dashboard, RunningDryCutsTheEngineAndCools) {
  auto clip = AudioClip::tone(110, 1.0f);
  AudioSource* engineSound = nullptr;
  build([&](AutomotiveGUI& g) {
    SceneObject& o = h.scene().createObject("EngineSound");
    engineSound = o.addComponent<AudioSource>();
    engineSound->playOnEnable = false;
    engineSound->setLoop(true);
    engineSound->setClip(clip);
    g.EngineAS.reset(engineSound);
  });
  warmUp();
  run(1500);
  ASSERT_GT(hud->fuel, 60);
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_NEAR(engineSound->pitch(), 0.25f + (2 - 0.25f) * 0.08f, 1e-3);  // lerp(min, max, 800 / 10000)
  EXPECT_FALSE(hud->fuelIsOn);

  hud->fuelTarget = 0;  // the tank is empty
  bool sawEngineDying = false;
  int steps = 0;
  while (hud->fuel > 0 && steps < 5000) {
    // The engine reads the fuel of the step before.
    const bool belowOnePercent = hud->fuel < 1;
    const float revs = hud->engine;
    run(1);
    ++steps;
    if (belowOnePercent) {
      // Below 1 % of a tank the engine target is 0 and the revolutions fall.
      EXPECT_EQ(hud->engineTarget, 0);
      EXPECT_LT(hud->engine, revs);
      sawEngineDying = true;
    }
  }
  ASSERT_EQ(hud->fuel, 0) << "the fuel display falls to exactly 0";
  EXPECT_GT(hud->engine, 0) << "still spinning down in the step the fuel reached 0";
  run(1);
  EXPECT_TRUE(sawEngineDying);
  EXPECT_EQ(hud->fuelTarget, 0);
  EXPECT_TRUE(hud->fuelIsOn);
  EXPECT_EQ(hud->engine, 0);
  EXPECT_FALSE(engineSound->isPlaying());
  EXPECT_EQ(engineSound->pitch(), 1);

  // Cooling: T += dt * (3 * (0 - T)) / 60 each step.
  double expected = hud->temperatureTarget;
  for (int i = 0; i < 500; ++i) expected += kStep * (3 * (0 - expected)) / 60;
  run(500);
  EXPECT_NEAR(hud->temperatureTarget, expected, 1e-4);
  EXPECT_EQ(hud->engine, 0);
  EXPECT_EQ(hud->fuelFlow, 0);
  EXPECT_TRUE(hud->fuelIsOn);
}

TEST_F(Dashboard, HardRevvingHeatsUpAndLightsTheWarning) {
  // Another behaviour holds the engine at 0.9, above the critical 8000 of 10000.
  path = [this](int, Node&) { hud->engineTarget = 0.9f; };
  build([](AutomotiveGUI& g) { g.autoRPM = false; });
  warmUp();
  run(3000);
  EXPECT_TRUE(hud->temperatureIsOn);
  EXPECT_GE(hud->temperature, 75);
}

struct HeadingCase {
  const char* name;
  float fromYaw;
  float toYaw;
  float finalHeading;  // degrees, as stored (negative below north)
  const char* finalText;
};

class HeadingWrap : public Dashboard, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingWrap, TurnsTheShortWayThroughNorth) {
  const HeadingCase c = GetParam();
  // Settle on the start yaw first, then drift to the end yaw; the yaw is
  // written through Euler angles wrapped into 0..360 as an editor would.
  path = [c](int k, Node& car) {
    const float t = std::clamp((static_cast<float>(k) - 300) / 300, 0.0f, 1.0f);
    float yaw = c.fromYaw + (c.toYaw - c.fromYaw) * t;
    yaw = std::fmod(yaw + 360, 360);
    car.setRotation(euler(0, yaw, 0));
  };
  build([&](AutomotiveGUI& g) {
    g.heading = c.fromYaw;  // already settled on the start yaw
  });
  warmUp();
  float last = hud->heading;
  for (int i = 0; i < 900; ++i) {
    run(1);
    float step = std::fabs(hud->heading - last);
    if (step > 180) step = 360 - step;
    EXPECT_LT(step, 3) << "step " << i << ": " << last << " -> " << hud->heading;
    EXPECT_GT(hud->heading, -360);
    EXPECT_LT(hud->heading, 360);
    last = hud->heading;
  }
  EXPECT_NEAR(hud->heading, c.finalHeading, 0.01);
  EXPECT_EQ(text(hud->headingTxt), c.finalText);
}

// 350 -> 370 (10): the heading passes 360 and wraps to 0. 10 -> -10 (350):
// it passes 0 into negative values, shown as 350.
INSTANTIATE_TEST_SUITE_P(BothWays, HeadingWrap,
                         ::testing::Values(HeadingCase{"ThroughNorthClockwise", 350, 370, 10, "010"},
                                           HeadingCase{"ThroughNorthAnticlockwise", 10, -10, -10, "350"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dashboard, ConstantSpeedCircleGivesSidewaysG) {
  constexpr float v = 10;  // world units per second
  constexpr float r = 20;  // world units
  constexpr float w = v / r;
  // Turning right: yaw grows, position r * (-cos, 0, sin) of the yaw.
  path = [](int k, Node& car) {
    const float psi = w * kStep * static_cast<float>(k);
    car.setPositionAndRotation(Vec3{-r * std::cos(psi), 0, r * std::sin(psi)},
                               euler(0, psi * mathf::kRad2Deg, 0));
  };
  build([](AutomotiveGUI& g) { g.carGFilterFactor = 1; });
  warmUp();
  run(200);
  const float expected = v * v / (r * kGravity);  // 0.51 G
  EXPECT_NEAR(std::fabs(hud->carGForce.x), expected, 2e-3);
  EXPECT_LT(hud->carGForce.x, 0) << "turning right pushes the driver to the left";
  EXPECT_NEAR(hud->carGForce.z, 0, 0.01);
  EXPECT_EQ(hud->carGForce.y, 0);
  EXPECT_EQ(text(hud->carGTxt), "0.5");
  EXPECT_EQ(text(hud->horizontalCarGTxt), "-0.5");
  EXPECT_EQ(text(hud->forwardCarGTxt), "0.0");
  EXPECT_NEAR(hud->speed, 100, 0.05);
}

TEST_F(Dashboard, TurnAcrossTheEulerWrapTakesTheShortArc) {
  // Yaw 1 degree per step, written wrapped into 0..360: 359 is followed by 0.
  path = [](int k, Node& car) {
    const float yaw = std::fmod(340.0f + static_cast<float>(k), 360.0f);
    const Quat q = euler(0, yaw, 0);
    car.setPositionAndRotation(q * Vec3{0, 0, 0}, q);
  };
  build([](AutomotiveGUI& g) { g.carGFilterFactor = 1; });
  warmUp();
  for (int i = 0; i < 40; ++i) {
    run(1);
    EXPECT_NEAR(hud->angleTemp, 1, 1e-2) << "step " << i;
    EXPECT_NEAR(hud->angularSpeed.y, 1 * mathf::kDeg2Rad / kStep, 1e-2);
    EXPECT_LT(length(hud->carGForce), 0.01) << "a car turning on the spot feels no G";
  }
}

TEST(TelemetryMath, StepRotationTakesTheShortArcFromEitherHemisphere) {
  struct Case {
    Quat last, current;
    float degrees;
    Vec3 axis;
  };
  const Quat at359 = euler(0, 359, 0);
  const Quat at1 = euler(0, 1, 0);
  const Case cases[] = {
      {at359, at1, 2, Vec3::up()},
      {at1, at359, 2, Vec3::down()},
      {Quat{-at359.x, -at359.y, -at359.z, -at359.w}, at1, 2, Vec3::up()},
      {at1, at1, 0, Vec3::zero()},
      {euler(0, 0, 0), euler(90, 0, 0), 90, Vec3::right()},
  };
  for (const Case& c : cases) {
    float degrees = -1;
    Vec3 axis{9, 9, 9};
    hud::stepRotation(c.current, c.last, degrees, axis);
    EXPECT_NEAR(degrees, c.degrees, 1e-3);
    EXPECT_NEAR(axis.x, c.axis.x, 1e-3);
    EXPECT_NEAR(axis.y, c.axis.y, 1e-3);
    EXPECT_NEAR(axis.z, c.axis.z, 1e-3);
  }
}

TEST(TelemetryMath, AngleLerpWrapsTheDifference) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {350, 10, 0.5f, 360},  {10, 350, 0.5f, 0},   {0, 180, 1, 180}, {0, 181, 1, -179},
      {-10, 350, 1, -10},    {0, 720, 0.5f, 0},    {0, 90, 2, 90},   {0, 90, -1, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(hud::angleLerp(c.a, c.b, c.t), c.expected, 1e-4) << c.a << " " << c.b;
}

TEST_F(Dashboard, ZeroGravityShowsNoG) {
  h.physics().setGravity(Vec3::zero());
  path = straightPath(10);
  build([](AutomotiveGUI& g) { g.carGFilterFactor = 1; });
  warmUp();
  run(20);
  EXPECT_EQ(hud->carGForce.x, 0);
  EXPECT_EQ(hud->carGForce.z, 0);
  EXPECT_EQ(text(hud->carGTxt), "0.0");
}

TEST_F(Dashboard, HiddenPanelPausesWithoutReset) {
  path = straightPath(10);
  build();
  warmUp();
  run(50);
  const float trip = hud->trip;
  hud->carPanel->object().setActive(false);
  run(50);
  EXPECT_EQ(hud->trip, trip);
  hud->carPanel->object().setActive(true);
  // The samples are stale after the pause: two steps prime them again, so
  // neither the trip nor the G-ball sees the jump.
  run(2);
  EXPECT_EQ(hud->trip, trip);
  run(1);
  EXPECT_NEAR(hud->trip, trip + 10 * kStep, 1e-3);
  EXPECT_LT(length(hud->carGForce), 0.01);
}

TEST_F(Dashboard, TargetsAreShownWhenTheAutoSwitchesAreOff) {
  path = straightPath(10);
  build([](AutomotiveGUI& g) {
    g.autoSpeed = false;
    g.speedTarget = 42;
    g.autoTrip = false;
    g.tripTarget = 1234;
    g.autoHeading = false;
    g.headingTarget = 90;
    g.speedFilterFactor = 1;
    g.headingFilterFactor = 1;
  });
  warmUp();
  run(1);
  EXPECT_EQ(text(hud->speedTxt), "   42");
  EXPECT_EQ(text(hud->tripTxt), " 1234");
  EXPECT_EQ(text(hud->headingTxt), "090");
}

TEST_F(Dashboard, NumberTextsRoundHalfAwayFromZeroWithoutANegativeZero) {
  struct Case {
    float value;
    const char* speed;    // "0" padded to 5
    const char* heading;  // "000" of the heading, +360 when negative
  };
  const Case cases[] = {
      {2.5f, "    3", "003"}, {-2.5f, "   -3", "358"}, {-0.4f, "    0", "360"},
      {0.04f, "    0", "000"}, {-0.04f, "    0", "360"}, {123.6f, "  124", "124"},
  };
  for (const Case& c : cases) {
    // A fresh HUD for each value; the one before is switched off.
    build([&](AutomotiveGUI& g) {
      g.autoSpeed = false;
      g.speedTarget = c.value;
      g.speedFilterFactor = 1;
      g.autoHeading = false;
      g.headingTarget = c.value;
      g.headingFilterFactor = 1;
      g.useCarG = false;
    });
    warmUp();
    run(1);
    EXPECT_EQ(text(hud->speedTxt), c.speed) << c.value;
    EXPECT_EQ(text(hud->headingTxt), c.heading) << c.value;
    hudObject->setActive(false);
  }
}

}  // namespace
