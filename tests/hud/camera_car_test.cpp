// The demo car driven by real key presses over the real physics: the ground
// ray, the drive and reverse rules, the fuel cut, Shift, the upright key and
// the per-step move and turn.

#include "hud/camera_car.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quat.h"
#include "engine/physics/physics.h"
#include "engine/runtime/harness.h"
#include "hud/automotive_gui.h"

using namespace engine;
using hud::CameraCar;

namespace {

class DemoCar : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& ground = h.scene().createObject("Ground");
    ground.node().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({400, 1, 400});
    SceneObject& body = h.scene().createObject("Demo Car");
    body.node().setPosition({0, 0.55f, 0});  // half its 1 m height above the ground, plus a little
    body.addComponent<BoxCollider>()->setSize({1.8f, 1, 4});
    car = body.addComponent<CameraCar>();
    h.step();
  }
  /// Presses `key` at the next frame and holds it for `frames` frames.
  void hold(Key key, int frames) {
    h.input().keyDown(h.nextFrame(), key);
    h.step(frames);
    h.input().keyUp(h.nextFrame(), key);
    h.step();
  }
  void lift(float height) { car->node().setPosition({0, height, 0}); }
  float yaw() const { return car->node().eulerAngles().y; }

  Harness h;
  CameraCar* car = nullptr;
};

TEST_F(DemoCar, OnTheGroundWStartsTheCarAndItMovesAlongItsForward) {
  EXPECT_EQ(car->carCollider.get(), car->object().getComponent<Collider>());
  h.input().keyDown(h.nextFrame(), Key::W);
  h.step();
  EXPECT_TRUE(car->isGrounded);
  EXPECT_FLOAT_EQ(car->engineInput, 3);
  EXPECT_NEAR(car->speed, 3 * 0.005f, 1e-6f);
  h.step(200);
  EXPECT_FLOAT_EQ(car->engineInput, 1);  // once moving, W holds toward 1
  const float before = car->node().position().z;
  const float speed = car->speed;
  h.step();  // 1/60 s frames: at most one 0.02 s physics step each
  const float moved = car->node().position().z - before;
  EXPECT_TRUE(std::fabs(moved) < 1e-6f || std::fabs(moved - speed * 10 * 0.02f) < 1e-3f) << moved;
  EXPECT_GT(car->node().position().z, 1.0f);
}

TEST_F(DemoCar, InTheAirKeysAreIgnoredAndItDriftsToAStopWithoutTurning) {
  lift(5);
  car->speed = 0.5f;
  h.input().keyDown(h.nextFrame(), Key::W);
  h.input().keyDown(h.nextFrame(), Key::D);
  h.step();
  EXPECT_FALSE(car->isGrounded);
  EXPECT_FLOAT_EQ(car->engineInput, 0);
  EXPECT_FLOAT_EQ(car->turnInput, 0);
  EXPECT_NEAR(car->speed, 0.5f * (1 - 0.005f), 1e-6f);
  // 0.5 x 0.995^n falls to 0.005 after ln(100) / -ln(0.995) ~ 919 frames.
  h.step(930);
  EXPECT_LT(std::fabs(car->speed), CameraCar::kAtRest);
  const float heading = yaw();
  h.step(30);
  EXPECT_FLOAT_EQ(yaw(), heading);
}

TEST_F(DemoCar, SBrakesThenAtRestEngagesReverseTowardMinusHalfAndReleaseLeavesIt) {
  hold(Key::W, 120);
  ASSERT_GT(car->speed, 0.1f);
  h.input().keyDown(h.nextFrame(), Key::S);
  h.step();
  EXPECT_FALSE(car->reverse);  // moving: S brakes
  EXPECT_FLOAT_EQ(car->engineInput, -3);
  h.step(240);
  EXPECT_LT(car->speed, CameraCar::kAtRest);
  EXPECT_GT(car->speed, -0.05f);  // without reverse it settles instead of backing up
  h.input().keyUp(h.nextFrame(), Key::S);
  h.step();
  const float z = car->node().position().z;

  h.input().keyDown(h.nextFrame(), Key::S);
  h.step();
  EXPECT_TRUE(car->reverse);
  EXPECT_FLOAT_EQ(car->engineInput, -0.5f);
  h.step(1800);
  EXPECT_NEAR(car->speed, -0.5f, 0.01f);
  EXPECT_LT(car->node().position().z, z - 5);  // backing up
  h.input().keyUp(h.nextFrame(), Key::S);
  h.step();
  EXPECT_FALSE(car->reverse);
}

TEST_F(DemoCar, WithAnEmptyTankWDoesNothingAndReverseStaysOff) {
  SceneObject& dash = h.scene().createObject("Hud");
  auto* hud = dash.addComponent<AutomotiveGUI>();
  hud->fuelTarget = 0;
  h.step();
  ASSERT_EQ(AutomotiveGUI::current.get(), hud);
  hold(Key::W, 60);
  EXPECT_FALSE(car->haveFuel);
  EXPECT_FLOAT_EQ(car->speed, 0);
  hold(Key::S, 60);
  EXPECT_FALSE(car->reverse);
  EXPECT_FLOAT_EQ(car->speed, 0);

  hud->fuelTarget = 0.5f;  // refuelled by the scene: W drives again
  hold(Key::W, 10);
  EXPECT_TRUE(car->haveFuel);
  EXPECT_GT(car->speed, 0);
}

TEST_F(DemoCar, LeftShiftTriplesTheSteeringAndTheSmoothingRate) {
  struct Case {
    bool shift;
    float turn, firstSpeed;
  };
  for (const Case& c : {Case{false, 1, 3 * 0.005f}, Case{true, 3, 3 * 0.015f}}) {
    car->speed = 0;
    if (c.shift) h.input().keyDown(h.nextFrame(), Key::LeftShift);
    h.input().keyDown(h.nextFrame(), Key::W);
    h.input().keyDown(h.nextFrame(), Key::D);
    h.step();
    EXPECT_FLOAT_EQ(car->turnInput, c.turn) << "shift " << c.shift;
    EXPECT_NEAR(car->speed, c.firstSpeed, 1e-6f) << "shift " << c.shift;
    // Turning about its up axis: turnInput x 10 degrees a second while moving.
    const float before = yaw();
    h.stepSeconds(1.0f);
    const float turned = std::remainder(yaw() - before, 360.0f);
    EXPECT_NEAR(turned, c.turn * 10, c.turn * 10 * 0.1f) << "shift " << c.shift;
    for (Key k : {Key::W, Key::D, Key::LeftShift}) h.input().keyUp(h.nextFrame(), k);
    h.step();
  }
}

TEST_F(DemoCar, UprightKeysKeepTheYawAndClearPitchAndRoll) {
  struct Case {
    const char* name;
    bool space;
  };
  for (const Case& c : {Case{"Space", true}, Case{"right mouse button", false}}) {
    car->node().setLocalEulerAngles({25, 40, -15});
    if (c.space) {
      h.input().keyTap(h.nextFrame(), Key::Space);
    } else {
      h.input().click(h.nextFrame(), {10, 10}, 1);
    }
    h.step(2);
    const Vec3 e = car->node().localEulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f) << c.name;
    EXPECT_NEAR(e.y, 40, 1e-3f) << c.name;
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3f) << c.name;
  }
}

TEST_F(DemoCar, EachStepTravelsSpeedTimesMaxSpeedAndTheCapHoldsWhateverItsSign) {
  // travel = speed x maxSpeed x 0.02 s, capped to maxSpeed either way: a
  // negative maxSpeed drives backward at the same rate, never jumps.
  struct Case {
    float maxSpeed, speed;
  };
  for (const Case& c : {Case{10, 0.5f}, Case{-10, 0.5f}, Case{10, -0.5f}, Case{-10, -0.5f}}) {
    car->node().setPosition({0, 0.55f, 0});
    car->maxSpeed = c.maxSpeed;
    car->speed = c.speed;
    car->acceleration = 0;  // keep the speed for the check
    const float before = car->node().position().z;
    h.stepSeconds(0.2f);
    const float moved = car->node().position().z - before;
    const float perStep = c.speed * c.maxSpeed * 0.02f;
    const float steps = moved / perStep;
    EXPECT_NEAR(steps, std::round(steps), 1e-2f) << c.maxSpeed << " " << c.speed << ": " << moved;
    EXPECT_GE(steps, 9.5f) << c.maxSpeed << " " << c.speed;
    EXPECT_LE(steps, 12.5f) << c.maxSpeed << " " << c.speed;
  }
}

}  // namespace
