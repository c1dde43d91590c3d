// The showcase camera's rays: taps that pick a new orbit target by tag and
// layer (real clicks and touches, real physics raycasts), the forward look's
// schedule, and the fade of an obstacle's "_Transparency" while it blocks
// the view.

#include "showcase/my_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "showcase_test_support.h"

using namespace showcasetest;

namespace {

const Vec2 kScreenCentre{960, 540};

/// A camera orbiting "Home" at the origin at pitch 10, yaw 0, so the screen
/// centre looks at (0, 0.75, 0) from 8 units away; a box can stand there.
struct TapRig : Rig {
  SceneObject* home = nullptr;
  TapRig() {
    home = &empty("Home");
    MyCamera& c = orbitingCamera(*home, 10, 0);
    c.Rotation.idleRotation = false;
  }
  void tap(Vec2 at = kScreenCentre) {
    h.input().click(h.nextFrame(), at);
    h.step(2);
  }
};

}  // namespace

// --- tap selection ---

TEST(ShowcaseTap, SelectsByTagAndLayerInTheirOrder) {
  struct Case {
    const char* name;
    const char* tag;
    int objectLayer;
    int raysLayer;
    const char* raysTag;
    bool selected;
  };
  const Case cases[] = {
      {"tag and layer match", "Player", 8, 8, "Player", true},
      {"the right tag on another layer", "Player", 0, 8, "Player", false},
      {"layer 0 takes any layer", "Player", 0, 0, "Player", true},
      {"layer 0 still wants the tag", "Untagged", 3, 0, "Player", false},
      {"an empty tag takes any tag", "Untagged", 8, 8, "", true},
      {"an empty tag still wants the layer", "Player", 3, 8, "", false},
      {"another tag on the right layer", "Prop", 8, 8, "Player", false},
      {"both open: nothing carries an empty tag", "Untagged", 0, 0, "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TapRig r;
    SceneObject& box = r.box("Box", {0, 0.75f, 0}, {2, 2, 2}, k.tag, k.objectLayer);
    r.cam->RaysCaster.layer = k.raysLayer;
    r.cam->RaysCaster.Tag = k.raysTag;
    r.h.step(3);
    ASSERT_FALSE(r.cam->Rotation.Arrange);
    r.tap();
    EXPECT_EQ(r.cam->RaysCaster.hitted.get(), &box.node()) << "what a tap hits is noted either way";
    EXPECT_EQ(r.cam->Rotation.targetObject.get(), k.selected ? &box.node() : &r.home->node());
    EXPECT_EQ(r.cam->Rotation.Arrange, k.selected) << "a new target is glided to";
  }
}

TEST(ShowcaseTap, TheNewTargetIsGlidedToAndTappingItAgainChangesNothing) {
  TapRig r;
  SceneObject& box = r.box("Box", {0, 0.75f, 0}, {2, 2, 2}, "Player", 8);
  r.h.step(3);
  r.tap();
  ASSERT_EQ(r.cam->Rotation.targetObject.get(), &box.node());
  r.h.step(200);
  EXPECT_FALSE(r.cam->Rotation.Arrange);
  const Vec3 place = orbitPlace(box.node().position(), 10, 0, 8);
  EXPECT_NEAR(distance(r.camPosition(), place), 0, 1e-3f);
  // The box still fills the screen centre: a second tap finds the target.
  r.tap();
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &box.node());
  EXPECT_FALSE(r.cam->Rotation.Arrange);
}

TEST(ShowcaseTap, AMissUnsetsHittedAndReachesOnlyAHundredUnits) {
  TapRig r;
  SceneObject& near = r.box("Near", {0, 0.75f, 0}, {2, 2, 2}, "Player", 8);
  r.h.step(3);
  r.tap();
  ASSERT_EQ(r.cam->RaysCaster.hitted.get(), &near.node());
  // Over the box's top edge the ray goes on to a selectable wall 120 units away.
  r.box("Far Wall", {0, 0, 120}, {400, 400, 1}, "Player", 8);
  r.h.step();
  r.tap({960, 1000});
  EXPECT_EQ(r.cam->RaysCaster.hitted.get(), nullptr);
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &near.node());
}

TEST(ShowcaseTap, AFingerSelectsAtEveryStepWhileItStaysDown) {
  TapRig r;
  SceneObject& box = r.box("Box", {0, 0.75f, 0}, {2, 2, 2}, "Player", 8);
  r.h.step(3);
  r.h.input().touchBegin(r.h.nextFrame(), 0, kScreenCentre);
  r.h.step();
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &box.node());
  r.cam->Rotation.targetObject = &r.home->node();
  r.h.step();
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &box.node()) << "the held finger selects again";
  r.h.input().touchEnd(r.h.nextFrame(), 0, kScreenCentre);
  r.h.step(2);
  r.cam->Rotation.targetObject = &r.home->node();
  r.h.step(2);
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &r.home->node()) << "lifted, it stops";
}

TEST(ShowcaseTap, ASelectionRunsWhereItsFrameOptionSays) {
  for (FrameOptions moment : {FrameOptions::EveryFrame, FrameOptions::EndOfEveryFrame,
                              FrameOptions::EveryPhysicsFrame}) {
    SCOPED_TRACE(static_cast<int>(moment));
    TapRig r;
    r.h.setFrameDelta(0.01f);  // every other frame has no physics step
    SceneObject& box = r.box("Box", {0, 0.75f, 0}, {2, 2, 2}, "Player", 8);
    r.cam->RaysCaster.Frame = moment;
    r.h.step(4);
    // Physics steps come on even frames here; click on an odd one.
    if (r.h.nextFrame() % 2 == 0) r.h.step();
    r.h.input().click(r.h.nextFrame(), kScreenCentre);
    r.h.step();
    const bool inItsFrame = moment != FrameOptions::EveryPhysicsFrame;
    EXPECT_EQ(r.cam->Rotation.targetObject.get(), inItsFrame ? &box.node() : &r.home->node());
    r.h.step();
    EXPECT_EQ(r.cam->Rotation.targetObject.get(), &box.node()) << "a click in a frame without a step is kept for the next";
  }
}

TEST(ShowcaseTap, NoTapIsLostWhateverTheFrameRate) {
  // Frames of 1/144 s: two or three frames in a row without a physics step;
  // 0.04 s: two steps a frame.
  struct Case {
    const char* name;
    float frame;
    bool finger;
  };
  const Case cases[] = {
      {"click, 144 frames a second", 1.0f / 144, false},
      {"finger tap, 144 frames a second", 1.0f / 144, true},
      {"click, 25 frames a second", 0.04f, false},
      {"finger tap, 25 frames a second", 0.04f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (int offset = 0; offset < 3; ++offset) {  // the tap lands on each frame of the physics cycle
      SCOPED_TRACE(offset);
      TapRig r;
      r.h.setFrameDelta(k.frame);
      SceneObject& box = r.box("Box", {0, 0.75f, 0}, {2, 2, 2}, "Player", 8);
      r.h.step(10 + offset);
      const int f = r.h.nextFrame();
      if (k.finger) {
        r.h.input().touchBegin(f, 0, kScreenCentre);
        r.h.input().touchEnd(f + 1, 0, kScreenCentre);
      } else {
        r.h.input().click(f, kScreenCentre);
      }
      r.h.step(6);
      EXPECT_EQ(r.cam->Rotation.targetObject.get(), &box.node());
      // Taken back by hand: the tap, long over, selects nothing again.
      r.cam->Rotation.targetObject = &r.home->node();
      r.h.step(6);
      EXPECT_EQ(r.cam->Rotation.targetObject.get(), &r.home->node());
    }
  }
}

// --- the forward look ---

namespace {

/// A still camera (its orbit disabled) at (0, 1, -10) looking along +z at a
/// wall; a nearer box can be switched on in front of it.
struct LookRig : Rig {
  SceneObject* wall = nullptr;
  SceneObject* blocker = nullptr;
  explicit LookRig(float refreshrate) {
    MyCamera& c = camera({0, 1, -10}, {0, 0, 0});
    c.Rotation.Enable = false;
    c.Rotation.targetObject = &empty("Home").node();
    c.RaysCaster.refreshrate = refreshrate;
    wall = &box("Wall", {0, 1, 10}, {20, 20, 1});
    blocker = &box("Blocker", {0, 1, 0}, {2, 2, 1});
    blocker->setActive(false);
  }
  /// Steps frames until the look sees `target` (or `limit` seconds pass);
  /// returns the game time it was first seen, or -1.
  double stepUntilSeen(SceneObject& target, double limit) {
    while (now() < limit) {
      h.step();
      if (cam->lookHit() == &target.node()) return now();
    }
    return -1;
  }
};

}  // namespace

TEST(ShowcaseLook, LooksFirstAfterOneSecondThenEveryRefreshrate) {
  // refreshrate of 0 or less: a look at every physics step after the first second.
  struct Case {
    float refreshrate;
    double blockerSeen;  // the blocker appears at 1.3 s
  };
  const Case cases[] = {{1, 2.0}, {0.5, 1.5}, {0.25, 1.5}, {0.1, 1.3}, {0, 1.3}, {-1, 1.3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.refreshrate);
    LookRig r(k.refreshrate);
    const double first = r.stepUntilSeen(*r.wall, 3);
    EXPECT_NEAR(first, 1.0, 0.041) << "the first look waits a second";
    r.h.stepSeconds(static_cast<float>(1.3 - r.now()));
    r.blocker->setActive(true);
    EXPECT_NEAR(r.stepUntilSeen(*r.blocker, 3), k.blockerSeen, 0.041);
    EXPECT_EQ(r.cam->RaysCaster.hitted.get(), &r.blocker->node());
  }
}

TEST(ShowcaseLook, AMissKeepsHittedButUnsetsTheLookHit) {
  LookRig r(0);
  r.stepUntilSeen(*r.wall, 2);
  r.wall->setActive(false);
  r.h.step(3);
  EXPECT_EQ(r.cam->lookHit(), nullptr);
  EXPECT_EQ(r.cam->RaysCaster.hitted.get(), &r.wall->node());
}

// --- the obstacle fade ---

TEST(ShowcaseObstacle, FadesOutWhileItBlocksAndBackWhenItStops) {
  // Each after-update step: v ← v + (g − v) × clamp01(2 × 0.02), g = 0 while
  // the obstacle is what the look hits and 1 otherwise.
  for (bool setInMaterial : {true, false}) {
    SCOPED_TRACE(setInMaterial ? "set to 1 in the material" : "unset: reads as shown");
    LookRig r(0);
    SceneObject& obstacle = r.fadingBox("Pillar", {0, 1, 0}, {2, 2, 1}, setInMaterial);
    ASSERT_GE(r.stepUntilSeen(obstacle, 2), 0);
    float v = 0.96f;  // the first fade step ran in the frame of the first look
    EXPECT_NEAR(Rig::transparency(obstacle), v, 1e-5f);
    for (int i = 0; i < 30; ++i) {
      r.h.step();
      v += (0 - v) * 0.04f;
    }
    EXPECT_NEAR(Rig::transparency(obstacle), v, 1e-4f);
    EXPECT_NEAR(v, std::pow(0.96f, 31), 1e-5f);

    // It moves out of the view: the look finds the wall and it fades back.
    obstacle.node().setPosition({5, 1, 0});
    std::vector<bool> blocking;
    for (int i = 0; i < 40; ++i) {
      r.h.step();
      const bool blocks = r.cam->lookHit() == &obstacle.node();
      blocking.push_back(blocks);
      v += ((blocks ? 0 : 1) - v) * 0.04f;
    }
    EXPECT_FALSE(blocking[1]) << "the look sees past it a step after the move";
    EXPECT_NEAR(Rig::transparency(obstacle), v, 1e-4f);
    EXPECT_EQ(r.cam->fadingObstacle(), &obstacle.node()) << "the obstacle is never cleared";
  }
}

TEST(ShowcaseObstacle, ASecondObstacleTakesOverAndTheFirstKeepsItsValue) {
  LookRig r(0);
  SceneObject& first = r.fadingBox("First Pillar", {0, 1, 2}, {2, 2, 1});
  ASSERT_GE(r.stepUntilSeen(first, 2), 0);
  r.h.step(20);
  SceneObject& second = r.fadingBox("Second Pillar", {0, 1, -2}, {2, 2, 1});
  ASSERT_GE(r.stepUntilSeen(second, 3), 0);
  const float kept = Rig::transparency(first);
  EXPECT_NEAR(Rig::transparency(second), 0.96f, 1e-5f);
  r.h.step(25);
  EXPECT_EQ(Rig::transparency(first), kept);
  EXPECT_NEAR(Rig::transparency(second), std::pow(0.96f, 26), 1e-5f);
  EXPECT_EQ(r.cam->fadingObstacle(), &second.node());
}

TEST(ShowcaseObstacle, OnlyObjectsTaggedObstacleFadeAndEachFadesItsOwnMaterial) {
  LookRig r(0);
  auto shared = std::make_shared<Material>("Fade");
  shared->setFloat("_Transparency", 1);
  r.blocker->setActive(true);
  r.blocker->addComponent<MeshRenderer>()->setSharedMaterial(shared);  // tagged "Untagged"
  ASSERT_GE(r.stepUntilSeen(*r.blocker, 2), 0);
  r.h.step(10);
  EXPECT_EQ(r.cam->fadingObstacle(), nullptr);
  EXPECT_EQ(Rig::transparency(*r.blocker), 1);

  r.blocker->tag = "obstacle";
  r.h.step(10);
  EXPECT_LT(Rig::transparency(*r.blocker), 1);
  EXPECT_EQ(shared->getFloat("_Transparency"), 1) << "the shared material stays as it was";
}
