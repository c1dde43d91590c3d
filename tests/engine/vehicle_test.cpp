/*
 * Each test puts a simulated car on flat ground, feeds the controller throttle, steering and
 * brake, steps the harness and checks speed, heading, slip or wheel poses. SetUp builds the scene
 * and lets the car settle, so a test begins at rest with the keyboard off. An input set once stays
 * in force over later steps, and the helpers build on that. Tests that compare two settings run
 * both on the same car, so the settings and motion left by the first run carry over unless they
 * are reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/vehicle/car_controller.h"

using namespace engine;

namespace {

constexpr float kRad2Deg = 57.2957795f;

/// A flat ground and a 1400 kg car with its wheels found by name.
class VehicleFixture : public ::testing::Test {
 protected:
  Harness h;
  // Borrowed pointers into the scene of `h`, filled in by SetUp.
  SceneObject* car = nullptr;
  CarController* ctl = nullptr;
  RigidBody* rb = nullptr;

  void SetUp() override {
    SceneObject& ground = h.scene().createObject("Ground");
    // A box 1 high centred at y = -0.5 has its top face at y = 0. It reaches 3000 along +z, enough
    // for the longest run: 45 s at the 210 km/h upper bound is about 2600 m.
    ground.node().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({6000, 1, 6000});

    car = &h.scene().createObject("Car");
    car->node().setPosition({0, 0.05f, 0});
    rb = car->addComponent<RigidBody>();
    rb->mass = 1400;
    // Lower than the wheel centres at 0.35 and the shell centre at 0.75, which helps the car
    // resist rolling over.
    rb->setCenterOfMass({0, 0.3f, 0});
    SceneObject& body = h.scene().createObject("Body", &car->node());
    auto* shell = body.addComponent<BoxCollider>();
    shell->setCenter({0, 0.75f, 0});
    shell->setSize({1.8f, 0.8f, 4.2f});
    // Wheel centres in the car's frame, +z to the front. The axles are 2.7 apart, the wheelbase
    // that the turning circle test relies on.
    const struct {
      const char* name;
      Vec3 at;
    } wheels[] = {{"FL", {-0.8f, 0.35f, 1.35f}}, {"FR", {0.8f, 0.35f, 1.35f}},
                  {"RL", {-0.8f, 0.35f, -1.35f}}, {"RR", {0.8f, 0.35f, -1.35f}}};
    SceneObject& axles = h.scene().createObject("Wheels", &car->node());
    for (const auto& w : wheels) {
      SceneObject& o = h.scene().createObject(w.name, &axles.node());
      o.node().setLocalPosition(w.at);
      o.addComponent<WheelCollider>();
    }
    // Added after the rigid body and the named wheels, so they are there whenever the controller
    // looks for them.
    ctl = car->addComponent<CarController>();
    ctl->useKeyboard = false;
    h.stepSeconds(1);  // settle on the springs
  }

  // Leaves the input in place on return, so steps that follow go on driving with it.
  void drive(float seconds, float throttle, float steer = 0, float brake = 0) {
    ctl->setInput(throttle, steer, brake);
    h.stepSeconds(seconds);
  }
  /// Drives straight up to about `kmh`.
  void reach(float kmh) {
    ctl->setInput(1, 0, 0);
    // The cap of 3600 steps ends the loop if the speed is never reached. A car that is already
    // fast enough takes no step at all.
    for (int i = 0; i < 60 * 60 && ctl->speedKmh() < kmh; ++i) h.step();
    ctl->setInput(0, 0, 0);
  }
  // Radians per second about the world's up axis, so pitch and roll play no part. The sign gives
  // the direction; callers that want only the amount take the absolute value.
  float yawRate() const { return dot(rb->angularVelocity(), Vec3::up()); }
  // Degrees from +z towards +x: a forward of (1, 0, 0) gives atan2(1, 0), which is 90. The result
  // wraps at 180.
  float heading() const {
    const Vec3 f = car->node().forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
  }
  // The limit of 0.9 allows a tilt of about 26 degrees.
  bool upright() const { return car->node().up().y > 0.9f; }
  /// Radius of the circle driven with full lock at a steady low speed.
  float turningRadius(float steer) {
    reach(15);
    ctl->setInput(0.15f, steer, 0);
    h.stepSeconds(4);
    // On a steady circle speed = yaw rate x radius, so 4 m/s at 0.4 rad/s means 10 m. The four
    // seconds before let the circle become steady, and the steering must not be zero or there is
    // no yaw to divide by.
    return length(rb->velocity()) / std::fabs(yawRate());
  }
};

TEST_F(VehicleFixture, FindsItsWheelsAndRestsOnThem) {
  ASSERT_TRUE(ctl->isBuilt());
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(ctl->wheel(i), nullptr);
    EXPECT_TRUE(ctl->wheel(i)->isGrounded());
    EXPECT_GT(ctl->wheel(i)->compression(), 0.05f);
  }
  // Ties the index constant to the wheel that was found under that name.
  EXPECT_EQ(ctl->wheel(CarController::RR)->object().name, "RR");
  EXPECT_NEAR(ctl->speedKmh(), 0, 0.5f);
  EXPECT_TRUE(upright());
  EXPECT_GT(car->node().position().y, -0.2f);
}

TEST_F(VehicleFixture, DrivesForwardAndReachesASensibleTopSpeed) {
  drive(5, 1);
  EXPECT_GT(ctl->speedKmh(), 60);
  EXPECT_GT(car->node().position().z, 40);
  EXPECT_NEAR(car->node().position().x, 0, 0.5f);
  EXPECT_GT(ctl->gear(), 1);
  EXPECT_GT(ctl->engineRpm(), 1500);
  // Follows on from the first five seconds, so the top speed is read after 45 s of full throttle.
  drive(40, 1);
  EXPECT_GT(ctl->speedKmh(), 175);
  EXPECT_LT(ctl->speedKmh(), 210);
  EXPECT_TRUE(upright());
}

TEST_F(VehicleFixture, StopsUnderBrakeAndReversesFromRest) {
  reach(80);
  const float startZ = car->node().position().z;
  drive(5, 0, 0, 1);
  EXPECT_NEAR(ctl->speedKmh(), 0, 1.0f);
  const float stopping = car->node().position().z - startZ;
  // 80 km/h is 22.2 m/s, so stopping within 15 to 60 m means an average deceleration between about
  // 16.5 and 4.1 m/s².
  EXPECT_GT(stopping, 15);
  EXPECT_LT(stopping, 60) << "about a car's braking distance from 80 km/h";
  drive(3, -1);
  EXPECT_LT(ctl->speedKmh(), -5);
  EXPECT_EQ(ctl->gear(), -1);
}

TEST_F(VehicleFixture, TurnsLeftAndRight) {
  for (float steer : {-1.0f, 1.0f}) {
    SCOPED_TRACE(steer);
    // Both directions use the same car, so pose and motion go back to the start; otherwise the
    // heading of the left turn would count in the right one.
    car->node().setPositionAndRotation({0, 0.05f, 0}, Quat::identity());
    rb->setVelocity({});
    rb->setAngularVelocity({});
    h.stepSeconds(0.5f);
    reach(30);
    drive(1.5f, 0.3f, steer);
    // Multiplying by the steering sign lets one check serve both ways: a heading of -30 with steer
    // -1 gives 30.
    EXPECT_GT(heading() * steer, 20) << "positive steering turns right (clockwise from above)";
    EXPECT_GT(car->node().position().x * steer, 1);
    EXPECT_TRUE(upright());
  }
}

TEST_F(VehicleFixture, MaxSteeringAngleSetsTheTurningCircle) {
  ctl->maxSteeringAngle = 15;
  const float wide = turningRadius(1);
  EXPECT_NEAR(ctl->currentSteerAngle(), 15, 0.01f);
  ctl->maxSteeringAngle = 35;
  const float tight = turningRadius(1);
  // By the same geometry 15 degrees gives about 10.1 m and 35 degrees about 3.9 m, well under the
  // 60 percent allowed.
  EXPECT_LT(tight, wide * 0.6f);
  // Close to the geometric radius wheelbase / tan(angle) at low speed.
  EXPECT_NEAR(wide, 2.7f / std::tan(15 / kRad2Deg), 3.0f);
}

TEST_F(VehicleFixture, SteeringLimitTakesAngleAwayAtSpeed) {
  ctl->steeringLimit = true;
  ctl->steeringLimitRatio = 1;
  drive(0.5f, 0, 1);
  EXPECT_NEAR(ctl->currentSteerAngle(), ctl->maxSteeringAngle, 0.01f) << "full lock at rest";
  // Brings the wheels back to straight before the car speeds up.
  drive(0.5f, 0, 0);
  reach(110);
  ctl->setInput(0, 0.5f, 0);
  h.stepSeconds(0.5f);
  const float limited = ctl->currentSteerAngle();
  // Steering input stays at a half, so the switch is what separates the two readings. With a
  // maximum of 30 degrees the free angle would be 15 and the limited one must be below 6.
  ctl->steeringLimit = false;
  h.stepSeconds(0.5f);
  const float free = ctl->currentSteerAngle();
  EXPECT_NEAR(free, ctl->maxSteeringAngle * 0.5f, 0.01f);
  EXPECT_LT(limited, free * 0.4f);
}

TEST_F(VehicleFixture, TractionControlLowersWheelSpinInAFullThrottleStart) {
  auto launch = [&](bool tc) {
    car->node().setPositionAndRotation({0, 0.05f, 0}, Quat::identity());
    rb->setVelocity({});
    h.stepSeconds(1);
    ctl->maxMotorTorque = 12000;  // far more than the rear tyres can put down
    ctl->tractionControl = tc;
    ctl->tractionControlRatio = 1;
    ctl->setInput(1, 0, 0);
    // Mean slip of the two rear wheels over 120 frames, which makes 240 samples.
    float slip = 0;
    int n = 0;
    for (int i = 0; i < 120; ++i) {
      h.step();
      slip += ctl->wheelSlip(CarController::RL) + ctl->wheelSlip(CarController::RR);
      n += 2;
    }
    // Brakes the car down before the next launch puts it back at the start.
    ctl->setInput(0, 0, 1);
    h.stepSeconds(3);
    return slip / static_cast<float>(n);
  };
  const float without = launch(false);
  const float with = launch(true);
  EXPECT_GT(without, 0.2f) << "the launch spins the driven wheels";
  EXPECT_LT(with, without * 0.6f);
}

TEST_F(VehicleFixture, SteeringAssistReducesYawOvershoot) {
  auto swerve = [&](bool assist) {
    car->node().setPositionAndRotation({0, 0.05f, 0}, Quat::identity());
    rb->setVelocity({});
    rb->setAngularVelocity({});
    h.stepSeconds(1);
    ctl->steeringAssist = assist;
    ctl->steeringAssistRatio = 1;
    // Loose rear tyres: a hard turn makes the tail step out.
    ctl->wheel(CarController::RL)->sidewaysFriction = 0.6f;
    ctl->wheel(CarController::RR)->sidewaysFriction = 0.6f;
    reach(90);
    ctl->setInput(0, 1, 0);
    h.stepSeconds(0.8f);
    // Straighten the wheels; whatever yaw is left over is overshoot.
    ctl->setInput(0, 0, 0);
    // Adding up the absolute yaw rate times the frame time gives the total angle turned, and
    // swings to either side cannot cancel. A steady 2 rad/s over 90 frames of 1/60 s would be 3
    // rad, or 172 degrees.
    float yaw = 0;
    for (int i = 0; i < 90; ++i) {
      h.step();
      yaw += std::fabs(yawRate()) * h.frameDelta();
    }
    EXPECT_TRUE(upright());
    // Speed is signed along the car, so a car that has spun round and slides tail first no longer
    // reads above zero.
    EXPECT_EQ(ctl->speedKmh() > 0, assist) << "without the assist the car spins round";
    return yaw * kRad2Deg;
  };
  const float without = swerve(false);
  const float with = swerve(true);
  EXPECT_GT(without, 90.0f);
  EXPECT_LT(with, without * 0.3f);
}

TEST_F(VehicleFixture, StaysUprightInAHardTurnAtSpeed) {
  reach(80);
  ctl->setInput(0.5f, 1, 0);
  for (int i = 0; i < 180; ++i) {
    h.step();
    // Looser than upright(), about 37 degrees of tilt, and checked in every frame so that a brief
    // roll is caught too. The assert ends the test at the first bad frame.
    ASSERT_GT(car->node().up().y, 0.8f) << "frame " << i;
  }
}

TEST_F(VehicleFixture, KeyboardDrivesUnlessSwitchedOff) {
  ctl->useKeyboard = true;
  // Both keys go down in the same frame and stay held until their keyUp.
  const int f = h.nextFrame();
  h.input().keyDown(f, Key::W);
  h.input().keyDown(f, Key::D);
  h.stepSeconds(2);
  EXPECT_GT(ctl->speedKmh(), 15);
  EXPECT_GT(ctl->currentSteerAngle(), 1);
  h.input().keyUp(h.nextFrame(), Key::W);
  h.input().keyUp(h.nextFrame(), Key::D);
  h.input().keyDown(h.nextFrame(), Key::UpArrow);
  // Switched off before another frame runs, so the held arrow never gets to drive the car and the
  // brake set below decides.
  ctl->useKeyboard = false;
  ctl->setInput(0, 0, 1);
  h.stepSeconds(3);
  EXPECT_NEAR(ctl->speedKmh(), 0, 1.0f) << "the held arrow is ignored";
}

TEST_F(VehicleFixture, WheelNodesFollowTheSimulatedWheels) {
  ctl->wheel(CarController::FL)->camber = -4;
  drive(2, 1, 0.5f);
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = ctl->wheel(i);
    Vec3 p;
    Quat q;
    w->getWorldPose(p, q);
    EXPECT_LT(distance(w->node().position(), p), 1e-3f);
    EXPECT_TRUE(w->node().rotation() == q);
    EXPECT_GT(w->rpm(), 100);
  }
  // Front wheels show the steering, the left one its camber too.
  WheelCollider* fl = ctl->wheel(CarController::FL);
  // The axle direction in the car's own frame. A straight wheel would give (1, 0, 0); steering
  // moves it into z and camber into y, where 4 degrees gives about 0.07. Rolling turns the wheel
  // about this axle and leaves it unchanged.
  const Vec3 axle = inverse(car->node().rotation()) * fl->node().right();
  EXPECT_GT(std::fabs(axle.z), 0.05f) << "steered";
  EXPECT_GT(std::fabs(axle.y), 0.05f) << "cambered";
}

TEST_F(VehicleFixture, CarWithoutARigidBodyLogsAndIdles) {
  SceneObject& broken = h.scene().createObject("Broken");
  auto* c = broken.addComponent<CarController>();
  c->useKeyboard = false;
  // Without a rigid body the controller must come through several frames unbuilt, with a log line
  // as the only sign.
  h.step(3);
  EXPECT_FALSE(c->isBuilt());
  EXPECT_TRUE(h.log().contains("no RigidBody"));
}

}  // namespace
