// The HUD's channels one physics step at a time: what each dial, counter,
// tape, ball and symbol is fed, which temperature rule applies in which
// order, and how much fuel one step burns. Expected figures come from the
// channel formulas, evaluated here on the state the step starts from.

#include <string>

#include "engine/math/quat.h"
#include "hud/gauges.h"
#include "hud/roll_digit.h"
#include "tests/hud/dashboard_fixture.h"

using namespace engine;

namespace {

// Steps the HUD a counted number of physics steps and compares what it then holds with figures
// computed here. The tests share one order of calls: build with settings, warm up, then run. The
// temperature and fuel suites start from the same held engine, overwrite a few targets and run
// exactly one step, so the expected change follows from the values just set. They read the engine
// share back after that step, because the formulas use the load the step itself reached.
class Channels : public Dashboard {
 protected:
  /// A standing car whose engine follows `engineTarget` within one step
  /// (another behaviour sets it), past the warm-up and with some fuel shown.
  void buildHeldEngine() {
    build([](AutomotiveGUI& g) {
      // With autoRPM off the HUD leaves engineTarget as the test sets it, and a filter factor of 1
      // lets the engine reach it in one step.
      g.autoRPM = false;
      g.engineFilterFactor = 1;
    });
    warmUp();
    run(10);  // the fuel display climbs past 1 % of a tank, so the engine runs
    ASSERT_GT(hud->fuelReNormalized, 0.01f);
  }
};

template <class T>
T* widget(Scene& s, const char* name) {
  return s.createObject(name).addComponent<T>();
}

TEST_F(Channels, EveryDisplayGetsItsOwnChannelValue) {
  // Turning left on a circle: the heading runs below north into negative values.
  constexpr float r = 20, w = 0.5f;
  // One step turns the car by 0.5 * 0.02 = 0.01 rad at 20 * 0.5 = 10 units a second. The yaw of
  // -psi keeps the nose on the direction of travel: at step 0 the car is at x = 20, heads along +z
  // and has the circle's centre on its left.
  path = [](int k, Node& car) {
    const float psi = w * kStep * static_cast<float>(k);
    car.setPositionAndRotation(Vec3{r * std::cos(psi), 0, r * std::sin(psi)}, euler(0, -psi * mathf::kRad2Deg, 0));
  };
  Scene& s = h.scene();
  build([&](AutomotiveGUI& g) {
    // Full scales unlike each other and unlike the amplitudes, so a swapped feed shows.
    g.maxSpeed = 200;
    g.maxRPM = 8000;
    g.maxFuel = 50;
    g.maxTemperature = 120;
    g.maxHorizontalG = 2;
    g.maxForwardG = 4;
    g.speedPointer.reset(widget<PointerIndicator>(s, "SpeedDial"));
    g.tripPointer.reset(widget<PointerIndicator>(s, "TripDial"));
    g.enginePointer.reset(widget<PointerIndicator>(s, "RevDial"));
    g.fuelPointer.reset(widget<PointerIndicator>(s, "FuelDial"));
    g.temperaturePointer.reset(widget<PointerIndicator>(s, "TemperatureDial"));
    g.speedRollDigit.reset(widget<RollDigitIndicator>(s, "SpeedCounter"));
    g.tripRollDigit.reset(widget<RollDigitIndicator>(s, "TripCounter"));
    g.engineRollDigit.reset(widget<RollDigitIndicator>(s, "RevCounter"));
    g.fuelRollDigit.reset(widget<RollDigitIndicator>(s, "FuelCounter"));
    g.temperatureRollDigit.reset(widget<RollDigitIndicator>(s, "TemperatureCounter"));
    g.headingRollDigit.reset(widget<RollDigitIndicator>(s, "HeadingCounter"));
    g.compassBar.reset(widget<CompassBar>(s, "Tape"));
    g.carGCircle.reset(widget<CircleIndicator>(s, "GBall"));
    g.carGCircle->ball.reset(&s.createObject("Ball").node());
    g.carGPS.reset(widget<UIRect>(s, "CarSymbol"));
    g.compassHSI.reset(widget<UIRect>(s, "CompassRose"));
  });
  warmUp();
  run(100);
  const AutomotiveGUI& g = *hud;
  ASSERT_LT(g.heading, 0) << "the left turn runs below north";
  ASSERT_GT(g.heading, -360);

  struct Feed {
    const char* name;
    float fed;
    float expected;
  };
  // Dials take a share of their full scale and counters the plain value, except that the trip dial
  // gets the plain trip too. The heading is negative here, so its counter needs 360 added (-57
  // becomes 303), while the tape takes the signed value. The G-ball's y is fed from the z
  // component of the force.
  const Feed feeds[] = {
      {"speed dial", g.speedPointer->rawValue, g.speed / g.maxSpeed},
      {"trip dial", g.tripPointer->rawValue, g.trip},
      {"rev dial", g.enginePointer->rawValue, g.engine / g.maxRPM},
      {"fuel dial", g.fuelPointer->rawValue, g.fuel / g.maxFuel},
      {"temperature dial", g.temperaturePointer->rawValue, g.temperature / g.maxTemperature},
      {"speed counter", g.speedRollDigit->rawValue, g.speed},
      {"trip counter", g.tripRollDigit->rawValue, g.trip},
      {"rev counter", g.engineRollDigit->rawValue, g.engine},
      {"fuel counter", g.fuelRollDigit->rawValue, g.fuel},
      {"temperature counter", g.temperatureRollDigit->rawValue, g.temperature},
      {"heading counter", g.headingRollDigit->rawValue, g.heading + 360},
      {"compass tape", g.compassBar->heading, g.heading},
      {"G-ball sideways", g.carGCircle->value.x, g.carGForce.x / g.maxHorizontalG},
      {"G-ball forward", g.carGCircle->value.y, g.carGForce.z / g.maxForwardG},
  };
  for (const Feed& f : feeds) EXPECT_FLOAT_EQ(f.fed, f.expected) << f.name;
  EXPECT_GT(g.carGForce.x, 0.1f) << "a left turn pushes the driver to the right";
  // The car symbol turns against the heading and the rose with it. Measuring the angle between
  // rotations lets -57 and 303 degrees count as the same pose.
  EXPECT_LT(angle(g.carGPS->node().localRotation(), euler(0, 0, -g.heading)), 0.01f);
  EXPECT_LT(angle(g.compassHSI->node().localRotation(), euler(0, 0, g.heading)), 0.01f);
}

// The cases below fix the precedence. An empty tank or a stopped engine cools; otherwise a load
// from 0.8 up heats, even when the temperature share of 0.9 lies above it. Next, a load below the
// idle share of 0.35 or below the current temperature moves toward idle, and the remaining loads
// draw the temperature toward themselves.
enum class Rule { Cooling, Heating, TowardIdle, TowardLoad };

struct TemperatureCase {
  const char* name;
  float engineTarget;  // the load the engine reaches in the step
  float temperature;   // normalised, at the start of the step
  float tempFlow;
  bool dry;  // the tank and its display are empty
  Rule rule;
};

class TemperatureRules : public Channels, public ::testing::WithParamInterface<TemperatureCase> {};

TEST_P(TemperatureRules, FirstMatchingRuleMovesTheTemperature) {
  const TemperatureCase& c = GetParam();
  buildHeldEngine();
  hud->engineTarget = c.engineTarget;
  hud->temperatureTarget = c.temperature;
  hud->tempFlow = c.tempFlow;
  hud->temperatureOffSet = 5;
  // Both values are needed: a zero target alone would leave the display falling over many steps,
  // and a zero display alone would climb again.
  if (c.dry) {
    hud->fuel = 0;
    hud->fuelTarget = 0;
  }
  const float shownBefore = hud->temperature;
  run(1);
  if (c.dry) {
    ASSERT_EQ(hud->fuel, 0);
  }
  const float t = c.temperature, f = c.tempFlow, dt = kStep;
  const float load = hud->engineReNormalized;  // this step's engine
  const float idle = 35.0f / 100.0f;
  float expected = t;
  // From t = 0.5 with a flow of 1, one step cools to 0.5 - 1.5 * 0.02 / 60 = 0.4995, and a load of
  // 0.9 heats to 0.5 + 0.9 * 1.5 * 0.02 / 60 = 0.50045. Toward idle gives 0.49985 and a load of
  // 0.6 about 0.500033, so a tolerance of 1e-7 tells the rules apart.
  switch (c.rule) {
    case Rule::Cooling: expected = t + dt * (f * ((0 - t) * 3)) / 60; break;
    case Rule::Heating: expected = t + load * 1.5f * f * dt / 60; break;
    case Rule::TowardIdle: expected = t + dt * (f * ((idle - t) * 3)) / 60; break;
    case Rule::TowardLoad: expected = t + (load - t) * f * dt / 60; break;
  }
  EXPECT_NEAR(hud->temperatureTarget, expected, 1e-7);
  // The offset belongs to the display alone: it is added after scaling to 100 and does not enter
  // temperatureTarget.
  EXPECT_NEAR(hud->temperature, shownBefore + (expected * 100 + 5 - shownBefore) * 0.25f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, TemperatureRules,
    ::testing::Values(TemperatureCase{"Heating", 0.9f, 0.5f, 1, false, Rule::Heating},
                      TemperatureCase{"HeatingFromTheCriticalRevs", 0.8f, 0.9f, 2, false, Rule::Heating},
                      TemperatureCase{"DryCoolsEvenAtHighRevs", 0.9f, 0.5f, 1, true, Rule::Cooling},
                      TemperatureCase{"EngineOffCoolsRatherThanIdles", 0, 0.5f, 1, false, Rule::Cooling},
                      TemperatureCase{"TowardIdleBelowTheIdleShare", 0.2f, 0.5f, 1, false, Rule::TowardIdle},
                      TemperatureCase{"TowardIdleBelowItsTemperature", 0.5f, 0.6f, 1, false, Rule::TowardIdle},
                      TemperatureCase{"TowardIdleFasterWithMoreFlow", 0.2f, 0.1f, 3, false, Rule::TowardIdle},
                      TemperatureCase{"TowardTheLoad", 0.6f, 0.5f, 1, false, Rule::TowardLoad}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Channels, HeldTemperatureIsClampedAndShown) {
  build([](AutomotiveGUI& g) {
    g.autoTemperature = false;
    // Switching the automatic off does not lift the limit of 1. The offset comes after that limit,
    // so the display reads 1 * 100 - 3 = 97.
    g.temperatureTarget = 1.5f;
    g.temperatureFilterFactor = 1;
    g.temperatureOffSet = -3;
  });
  warmUp();
  run(1);
  EXPECT_EQ(hud->temperatureTarget, 1);
  EXPECT_EQ(text(hud->temperatureTxt), "97");
  EXPECT_TRUE(hud->temperatureIsOn) << "97 is past the critical 75";
}

struct FuelFlowCase {
  const char* name;
  float engineTarget;
  float maxFlow;
  float idleFlow;
  const char* shown;  // fuelFlowTxt, "##0.0" of a full tank's share
};

class FuelFlow : public Channels, public ::testing::WithParamInterface<FuelFlowCase> {};

TEST_P(FuelFlow, OneStepBurnsTheLoadWithinTheIdleFloorAndFullFlow) {
  const FuelFlowCase& c = GetParam();
  buildHeldEngine();
  hud->engineTarget = c.engineTarget;
  hud->maxfuelFlow = c.maxFlow;
  hud->idlefuelFlow = c.idleFlow;
  const float tankBefore = hud->fuelTarget;
  run(1);
  const float load = hud->engineReNormalized;
  float flow = 0;
  // A stopped engine burns nothing, although the idle floor alone would give 0.25 * 0.02 / 0.6 =
  // 0.0083. At a load of 0.1 that floor does apply and shows as 0.8; a full flow of 2 at 0.9 gives
  // 0.06, shown as 6.0.
  if (!(c.maxFlow == 0 && c.idleFlow == 0) && hud->engine != 0)
    flow = mathf::clamp(c.maxFlow * load, c.idleFlow, c.maxFlow) * kStep / 0.6f;
  EXPECT_NEAR(hud->fuelFlow, flow, 1e-7);
  // The flow counts hundredths of a tank while fuelTarget is a share from 0 to 1, so a flow of
  // 0.03 takes off 0.0003.
  EXPECT_NEAR(hud->fuelTarget, tankBefore - flow / 100, 1e-7);
  EXPECT_EQ(text(hud->fuelFlowTxt), c.shown);
}

// Full flow 0.9 of 1 at 0.02 s: 0.9 * 0.02 / 0.6 = 0.03 hundredths, shown as 3.0.
INSTANTIATE_TEST_SUITE_P(Loads, FuelFlow,
                         ::testing::Values(FuelFlowCase{"HighLoad", 0.9f, 1, 0.25f, "3.0"},
                                           FuelFlowCase{"IdleFloor", 0.1f, 1, 0.25f, "0.8"},
                                           FuelFlowCase{"BiggerPump", 0.9f, 2, 0.25f, "6.0"},
                                           FuelFlowCase{"NoPump", 0.9f, 0, 0, "0.0"},
                                           FuelFlowCase{"EngineStopped", 0, 1, 0.25f, "0.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
