// The chase camera finds the spawned car, sits behind and above it level
// with the ground, and eases after it instead of jumping.

#include "driving/chase_camera.h"

#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "engine/runtime/harness.h"

using namespace engine;
using driving::ChaseCamera;

namespace {

class Chase : public ::testing::Test {
 protected:
  void SetUp() override {
    cam = h.scene().createObject("Camera").addComponent<ChaseCamera>();
    h.step();  // no car yet: the camera waits
  }
  SceneObject& spawnCar(Vec3 at, float yaw) {
    SceneObject& car = h.scene().createObject("Car");
    car.tag = "Player";
    car.node().setPosition(at);
    car.node().setRotation(euler(0, yaw, 0));
    return car;
  }
  Harness h;
  ChaseCamera* cam = nullptr;
};

TEST_F(Chase, FindsTheTaggedCarAndSitsBehindAndAboveItLookingAtIt) {
  SceneObject& car = spawnCar({10, 0, 5}, 90);  // facing +x
  h.step();
  const Vec3 at = cam->node().position();
  EXPECT_NEAR(at.x, 10 - 6.5f, 1e-3f);
  EXPECT_NEAR(at.y, 2.4f, 1e-3f);
  EXPECT_NEAR(at.z, 5, 1e-3f);
  const Vec3 toAim = normalize(car.node().position() + Vec3{0, 1.0f, 0} - at);
  EXPECT_GT(dot(cam->node().forward(), toAim), 0.9999f);
}

TEST_F(Chase, EasesAfterTheCarAndStaysLevelWhenTheCarTilts) {
  SceneObject& car = spawnCar({0, 0, 0}, 0);
  h.step();
  car.node().setPosition({0, 0, 10});
  car.node().setRotation(euler(0, 0, 30));  // rolled on a kerb
  h.step();
  const float firstStep = cam->node().position().z - (-6.5f);
  EXPECT_GT(firstStep, 0.1f);
  EXPECT_LT(firstStep, 10.0f);  // not there in one frame
  h.stepSeconds(3);
  EXPECT_NEAR(cam->node().position().z, 10 - 6.5f, 0.05f);
  EXPECT_NEAR(cam->node().position().y, 2.4f, 0.05f);
}

}  // namespace
