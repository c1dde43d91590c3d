// The driving props as a track scene sets them up: every field loads by
// name, and the loaded props move, face, blink and come off.

#include <gtest/gtest.h>

#include <filesystem>

#include "driving/beacons.h"
#include "driving/driving_prop_types.h"
#include "driving/track_props.h"
#include "engine/physics/physics.h"
#include "engine/runtime/harness.h"

using namespace engine;

namespace {

TEST(DrivingSceneFile, PropsAndBeaconLoadAndRun) {
  registerEngineTypes();
  registerDrivingPropTypes();
  Harness h(0.02f);
  h.runtime().scenes().setContentRoot(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "content");
  ASSERT_TRUE(h.loadScene("driving_props")) << h.log().lines().back().text;
  h.step();
  Scene& s = h.scene();

  auto* cart = s.find("Cart")->getComponent<TATEWF>();
  ASSERT_NE(cart, nullptr);
  ASSERT_EQ(cart->target.size(), 2u);
  EXPECT_EQ(cart->target[1].get(), &s.find("W1")->node());
  h.stepSeconds(1.5f);  // 4 units to W0 in 1 s, then half of the way to W1
  EXPECT_EQ(cart->current, 1);
  EXPECT_NEAR(s.find("Cart")->node().position().z, 2, 0.2f);

  // The sign at (0, 0, -3) faces W0 at (4, 0, 0), level with it.
  EXPECT_NEAR(dot(s.find("Sign")->node().forward(), Vec3{0.8f, 0, 0.6f}), 1, 1e-4f);

  auto* beacon = s.find("Beacon")->getComponent<SFTY>();
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->SftyDeily, 0.25f);
  EXPECT_FALSE(beacon->Yelllow2->isKeywordEnabled("_EMISSION")) << "darkened on the first frame";
  EXPECT_NE(beacon->Blue1, beacon->Blue2);

  SceneObject& hitter = s.createObject("Hitter");
  hitter.node().setPosition({0, 1, 12});
  hitter.addComponent<SphereCollider>()->setRadius(0.1f);
  hitter.addComponent<RigidBody>()->isKinematic = true;
  h.step(2);
  EXPECT_EQ(h.log().count("hit detcted"), 1u);
  SceneObject* bumper = s.find("Bumper");
  ASSERT_NE(bumper, nullptr);
  EXPECT_EQ(bumper->node().parent(), nullptr);
  ASSERT_NE(bumper->getComponent<RigidBody>(), nullptr);
  EXPECT_EQ(bumper->getComponent<RigidBody>()->mass, 8);
}

}  // namespace
