// The showcase orbit, driven as a user drives it: the glide into place, drags
// and their pitch clamp, the wheel, the Alt+Control zoom and the idle spin.
// Frames of 0.02 s: one physics step per frame and a smoothed frame time of
// 0.02, so the glide closes 4 × 0.02 = 8 % of the way per step.

#include "showcase/cam_rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui.h"
#include "showcase_test_support.h"

using namespace showcasetest;

namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// --- the glide ---

TEST(ShowcaseGlide, ArrivesOnTheStepThatBringsEveryAxisWithinOptimizer) {
  Rig r;
  SceneObject& car = r.empty("Car");
  const Vec3 place = orbitPlace({}, 15, 145, 8);
  MyCamera& c = r.camera(place + Vec3{3, 0, 0}, {15, 145, 0});
  c.Rotation.targetObject = &car.node();
  // The start angles come from the camera's placement.
  r.h.step();
  EXPECT_NEAR(c.Rotation.RoationMinMax.x, 145, 1e-3f);
  EXPECT_NEAR(c.Rotation.RoationMinMax.y, 15, 1e-3f);

  // 3 × 0.92^n < 0.5 first holds at n = 22.
  const int arrival = static_cast<int>(std::ceil(std::log(0.5 / 3) / std::log(0.92)));
  ASSERT_EQ(arrival, 22);
  // A drag while gliding is ignored.
  r.h.input().drag(r.h.nextFrame(), r.h.nextFrame() + 5, {900, 500}, {1300, 300});
  r.h.step(arrival - 2);
  EXPECT_TRUE(c.Rotation.Arrange);
  expectNear(r.camPosition(), place + Vec3{static_cast<float>(3 * std::pow(0.92f, arrival - 1)), 0, 0}, 1e-3f);
  r.h.step();
  EXPECT_FALSE(c.Rotation.Arrange);
  EXPECT_NEAR(c.Rotation.RoationMinMax.x, 145, 1e-3f);
  EXPECT_NEAR(c.Rotation.RoationMinMax.y, 15, 1e-3f);
  // Orbiting: the camera sits on its orbit place.
  c.Rotation.idleRotation = false;
  r.h.step();
  expectNear(r.camPosition(), place, 1e-3f);
}

TEST(ShowcaseGlide, TurnsTowardTheOrbitAnglesWhileItGlides) {
  Rig r;
  SceneObject& car = r.empty("Car");
  MyCamera& c = r.camera({0, 2, -8}, {0, 0, 0});
  c.Rotation.targetObject = &car.node();
  c.Rotation.useCurrentLoc = false;
  c.Rotation.RoationMinMax = {90, 10};
  c.Rotation.idleRotation = false;
  r.h.step();
  // The first step: a normalised linear blend by the smoothed frame time, 0.02.
  const Quat to = euler(10, 90, 0);
  const float t = 0.02f;
  const Quat blend = normalize(Quat{to.x * t, to.y * t, to.z * t, (1 - t) + to.w * t});
  EXPECT_LT(angle(r.camRotation(), blend), 0.01f);
  r.h.step(600);
  EXPECT_FALSE(c.Rotation.Arrange);
  EXPECT_LT(angle(r.camRotation(), euler(10, 90, 0)), 0.01f);
  expectNear(r.camPosition(), orbitPlace({}, 10, 90, 8), 1e-2f);
}

TEST(ShowcaseGlide, WithoutATargetOrAPlayerItOrbitsACamTargetEightUnitsAhead) {
  Rig r;
  r.camera({1, 2, 3}, {0, 90, 0});  // looking along +x
  r.h.step();
  SceneObject* made = r.h.scene().find("Cam Target");
  ASSERT_NE(made, nullptr);
  expectNear(made->node().position(), {9, 2, 3}, 1e-4f);
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &made->node());
}

TEST(ShowcaseGlide, WithoutATargetItOrbitsTheObjectTaggedPlayer) {
  Rig r;
  SceneObject& player = r.empty("Car", {4, 0, 4});
  player.tag = "Player";
  r.camera({0, 2, -8}, {10, 0, 0});
  r.h.step();
  EXPECT_EQ(r.cam->Rotation.targetObject.get(), &player.node());
  EXPECT_EQ(r.h.scene().find("Cam Target"), nullptr);
}

TEST(ShowcaseGlide, DisabledItStaysStillAndGlidesBackWhenEnabled) {
  Rig r;
  SceneObject& car = r.empty("Car");
  MyCamera& c = r.orbitingCamera(car, 10, 30);
  c.Rotation.idleRotation = false;
  r.h.step(2);
  ASSERT_FALSE(c.Rotation.Arrange);
  c.Rotation.SetEnable(false);
  car.node().setPosition({2, 0, 0});  // the target moves away
  const Vec3 before = r.camPosition();
  r.h.step(10);
  expectNear(r.camPosition(), before, 0);
  EXPECT_TRUE(c.Rotation.Arrange);
  c.Rotation.ToggleEnable();
  r.h.step(300);
  EXPECT_FALSE(c.Rotation.Arrange);
  expectNear(r.camPosition(), orbitPlace({2, 0, 0}, 10, 30, 8), 1e-3f);
}

// --- drags and the pitch clamp ---

TEST(ShowcaseDrag, ClampAngleFoldsOneTurnThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {400, -3, 25, 25},   {400, -90, 90, 40},  {-400, -90, 90, -40}, {-370, -90, 90, -10},
      {720, -90, 90, 90},  {10, -3, 25, 10},    {-5, -3, 25, -3},     {360, 0, 400, 360},
      {-360, -400, 0, -360},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.angle << " in " << k.min << ".." << k.max);
    EXPECT_FLOAT_EQ(CamRotation::ClampAngle(k.angle, k.min, k.max), k.expected);
  }
}

TEST(ShowcaseDrag, DragsTurnTheOrbitAndThePitchStaysWithinItsLimits) {
  // A pixel moves an axis by 0.1; × 200 × 0.02 makes 0.4 degrees a pixel.
  struct Case {
    const char* name;
    Vec2 move;        // pixels in one frame
    float yaw, pitch; // the orbit angles afterwards
  };
  const Case cases[] = {
      {"right turns the yaw up", {50, 0}, 30 + 20, 10},
      {"up lowers the pitch", {0, 10}, 30, 10 - 4},
      {"down is held at the top limit", {0, -200}, 30, 25},
      {"up is held at the bottom limit", {0, 100}, 30, -3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig r;
    SceneObject& car = r.empty("Car");
    MyCamera& c = r.orbitingCamera(car, 10, 30);
    r.h.step(2);
    const int f = r.h.nextFrame();
    r.h.input().mouseDown(f, 0, {900, 500});
    r.h.input().mouseMove(f + 1, Vec2{900, 500} + k.move);
    r.h.step(2);
    EXPECT_NEAR(c.Rotation.RoationMinMax.x, k.yaw, 1e-3f);
    EXPECT_NEAR(c.Rotation.RoationMinMax.y, k.pitch, 1e-3f);
    // Held still, the camera settles on those angles (a tenth of the way a step).
    r.h.step(200);
    EXPECT_LT(angle(r.camRotation(), euler(k.pitch, k.yaw, 0)), 0.01f);
    expectNear(r.camPosition(), orbitPlace({}, k.pitch, k.yaw, 8), 1e-3f);
  }
}

TEST(ShowcaseDrag, OverUIADragTiltsButDoesNotTurn) {
  Rig r;
  SceneObject& canvasObject = r.h.scene().createObject("Canvas");
  canvasObject.addComponent<Canvas>();
  canvasObject.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
  canvasObject.addComponent<PointerRaycaster>();
  SceneObject& panel = r.h.scene().createObject("Panel", &canvasObject.node());
  auto* rect = panel.addComponent<UIRect>();
  rect->setAnchors({0, 0}, {0, 0});
  rect->setPivot({0, 0});
  rect->setSizeDelta({600, 1080});  // the left side of the screen
  panel.addComponent<UIImage>();

  SceneObject& car = r.empty("Car");
  MyCamera& c = r.orbitingCamera(car, 10, 30);
  r.h.step(2);
  for (float startX : {300.0f, 1200.0f}) {
    SCOPED_TRACE(startX);
    const Vec2 start = c.Rotation.RoationMinMax;
    const int f = r.h.nextFrame();
    r.h.input().mouseMove(f, {startX, 500});
    r.h.input().mouseDown(f + 1, 0, {startX, 500});
    r.h.input().mouseMove(f + 2, {startX + 50, 510});
    r.h.input().mouseUp(f + 3, 0, {startX + 50, 510});
    r.h.step(4);
    const bool overUI = startX < 600;
    EXPECT_NEAR(c.Rotation.RoationMinMax.x, start.x + (overUI ? 0 : 20), 1e-3f);
    EXPECT_NEAR(c.Rotation.RoationMinMax.y, start.y - 4, 1e-3f);
  }
}

// --- zoom ---

TEST(ShowcaseZoom, AWheelStepAsksForAShareOfTheDistance) {
  // desired ← desired + notches × 0.1 × (−0.02) × 40 × |desired|, then 7..12.
  struct Case {
    float notches;
    bool getInput;
    float desired;
  };
  const Case cases[] = {
      {1, true, 10 - 0.1f * 0.02f * 40 * 10},    // 9.2
      {-1, true, 10 + 0.1f * 0.02f * 40 * 10},   // 10.8
      {5, true, 7},                               // 6 is held at the nearest
      {-3, true, 12},                             // 12.4 at the farthest
      {1, false, 10},                             // input off
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.notches << " notches, input " << k.getInput);
    Rig r;
    SceneObject& car = r.empty("Car");
    MyCamera& c = r.orbitingCamera(car, 10, 30, 10);
    c.Rotation.idleRotation = false;
    c.Rotation.GetInput = k.getInput;
    r.h.step(2);
    r.h.input().scroll(r.h.nextFrame(), k.notches);
    r.h.step();
    EXPECT_NEAR(c.Rotation.distanceAskedFor(), k.desired, 1e-4f);
    // The distance closes zoomDampening × 0.02 = a tenth of the way a step.
    EXPECT_NEAR(c.Rotation.distanceNow(), 10 + (k.desired - 10) * 0.1f, 1e-4f);
    r.h.step(300);
    EXPECT_NEAR(distance(r.camPosition() + Vec3{0, -0.75f, 0}, car.node().position()), k.desired, 1e-3f);
  }
}

TEST(ShowcaseZoom, EachWheelNotchAndDragPixelCountsOnceWhateverTheFrameRate) {
  // Frames without a physics step keep their input for the next step, and
  // a frame with two steps gives its input to the first only.
  for (float frame : {0.02f, 0.01f, 1.0f / 60, 1.0f / 144, 0.04f}) {
    for (int offset = 0; offset < 3; ++offset) {  // the input lands on each frame of the physics cycle
      SCOPED_TRACE(testing::Message() << frame << " s frames, offset " << offset);
      Rig r;
      r.h.setFrameDelta(frame);
      SceneObject& car = r.empty("Car");
      MyCamera& c = r.orbitingCamera(car, 10, 30, 10);
      c.Rotation.idleRotation = false;
      r.h.step(5 + offset);
      ASSERT_FALSE(c.Rotation.Arrange);
      r.h.input().scroll(r.h.nextFrame(), 1);
      r.h.step(4);
      EXPECT_NEAR(c.Rotation.distanceAskedFor(), 10 - 0.1f * 0.02f * 40 * 10, 1e-4f);
      // A drag of 50 pixels right in five moves of 10: 0.4 degrees a pixel.
      const int g = r.h.nextFrame();
      r.h.input().mouseDown(g, 0, {900, 500});
      for (int i = 1; i <= 5; ++i) r.h.input().mouseMove(g + i, {900.0f + 10 * i, 500});
      r.h.input().mouseUp(g + 10, 0, {950, 500});  // a physics step comes while it is still held
      r.h.step(14);
      EXPECT_NEAR(c.Rotation.RoationMinMax.x, 30 + 20, 1e-3f);
    }
  }
}

TEST(ShowcaseZoom, AltControlAndTheMiddleButtonZoomWithVerticalMoves) {
  // desired ← desired + "Mouse Y" × (−0.02) × 40 × 0.125 × |desired|.
  struct Case {
    const char* name;
    bool alt, control;
    float dy;  // pixels up, in one frame
    float desired;
  };
  const Case cases[] = {
      {"up comes nearer", true, true, 10, 10 - 1 * 0.02f * 40 * 0.125f * 10},   // 9
      {"down goes farther", true, true, -10, 10 + 1 * 0.02f * 40 * 0.125f * 10},  // 11
      {"without Alt nothing", false, true, 10, 10},
      {"without Control nothing", true, false, 10, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig r;
    SceneObject& car = r.empty("Car");
    MyCamera& c = r.orbitingCamera(car, 10, 30, 10);
    r.h.step(2);
    const int f = r.h.nextFrame();
    if (k.alt) r.h.input().keyDown(f, Key::LeftAlt);
    if (k.control) r.h.input().keyDown(f, Key::LeftControl);
    r.h.input().mouseDown(f, 2, {900, 500});
    r.h.input().mouseMove(f + 1, {900, 500 + k.dy});
    r.h.step(2);
    EXPECT_NEAR(c.Rotation.distanceAskedFor(), k.desired, 1e-4f);
    // The orbit angles are left alone.
    EXPECT_NEAR(c.Rotation.RoationMinMax.y, 10, 1e-4f);
  }
}

// --- idle spin ---

TEST(ShowcaseIdle, TheSpinWaitsForIdleWaitThenRampsUpToItsFullSpeed) {
  Rig r;
  SceneObject& car = r.empty("Car");
  MyCamera& c = r.orbitingCamera(car, 10, 0);
  r.h.step();  // arrives: the idle steps begin with the next one
  ASSERT_FALSE(c.Rotation.Arrange);
  float yaw = 0, ramp = 0;
  auto idleStep = [&](int n) {  // the expected ramp: clamp01(s + (s + 0.02) × 0.005)
    for (int i = 0; i < n; ++i) {
      ramp = std::min(1.0f, ramp + (ramp + 0.02f) * 0.005f);
      yaw += ramp * 200 * 0.001f;
    }
  };
  // idleTimer reaches 1.02 > idleWait on the 51st idle step.
  r.h.step(50);
  EXPECT_EQ(c.Rotation.RoationMinMax.x, 0);
  r.h.step();
  idleStep(1);
  EXPECT_NEAR(c.Rotation.RoationMinMax.x, 0.0001f * 200 * 0.001f, 1e-7f);
  // After about 790 ramp steps the yaw grows by 0.2 degrees a step.
  r.h.step(699);
  idleStep(699);
  EXPECT_NEAR(c.Rotation.RoationMinMax.x, yaw, 1e-3f);
  float before = c.Rotation.RoationMinMax.x;
  r.h.step();
  EXPECT_LT(c.Rotation.RoationMinMax.x - before, 0.199f);
  r.h.step(100);
  before = c.Rotation.RoationMinMax.x;
  r.h.step();
  EXPECT_NEAR(c.Rotation.RoationMinMax.x - before, 0.2f, 1e-3f);
  // The camera follows the spin round the car.
  EXPECT_NEAR(distance(r.camPosition() + Vec3{0, -0.75f, 0}, {}), 8, 1e-3f);
}

TEST(ShowcaseIdle, ADragStartsTheWaitAgainAndIdleRotationOffOnlyHoldsTheYaw) {
  Rig r;
  SceneObject& car = r.empty("Car");
  MyCamera& c = r.orbitingCamera(car, 10, 0);
  r.h.step(300);
  ASSERT_GT(c.Rotation.RoationMinMax.x, 0);
  // A press without movement is still a drag: the timer and ramp restart.
  const int f = r.h.nextFrame();
  r.h.input().click(f, {900, 500});
  r.h.step(2);
  const float held = c.Rotation.RoationMinMax.x;
  r.h.step(49);  // the release step and 49 more: 50 idle steps
  EXPECT_EQ(c.Rotation.RoationMinMax.x, held);
  r.h.step();
  EXPECT_NEAR(c.Rotation.RoationMinMax.x, held + 0.0001f * 0.2f, 1e-5f);

  c.Rotation.idleRotation = false;
  const float stopped = c.Rotation.RoationMinMax.x;
  r.h.step(100);
  EXPECT_EQ(c.Rotation.RoationMinMax.x, stopped);
}
