// Body paint: which nodes become panels, the tap test through real pointer
// presses, the cubic wave, where a wave starts, two waves in a row, and the
// private paint copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint_test_support.h"
#include "showroom/event_trigger_listener.h"

using namespace painttest;

namespace {

constexpr float kRestOffset = -5.5f;

/// The offset of one wave at time t, for t within the wave.
float waveAt(float t) { return CarBodyColor::easeInCubic(t, 1.5f, kRestOffset, 50); }

/// A pointer event as the wheel hands it over: the tap on a swatch at `p`.
PointerEvent tapAt(Vec2 p) {
  PointerEvent e;
  e.position = p;
  e.pressPosition = p;
  return e;
}

// --- the ease ---

TEST(EaseInCubic, CubicFromStartToEnd) {
  const struct {
    float time, duration, start, end, expected;
  } cases[] = {
      {0, 1.5f, -5.5f, 50, -5.5f},
      {0.75f, 1.5f, -5.5f, 50, 1.4375f},  // an eighth of the way
      {1.5f, 1.5f, -5.5f, 50, 50},
      {1, 2, 10, 2, 9},      // falling values
      {3, 2, 0, 1, 3.375f},  // past the end it keeps growing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(CarBodyColor::easeInCubic(c.time, c.duration, c.start, c.end), c.expected, 1e-5f);
  }
}

// --- panel discovery ---

class PanelDiscovery : public Showroom {};

TEST_F(PanelDiscovery, ActiveNodesNamedBodyBelowTheRootBecomeTappablePanels) {
  buildCarRoot("Body_Car");  // the root never counts, whatever its name
  const struct {
    const char* name;
    bool active;
    bool panel;
  } cases[] = {
      {"Body", true, true},  {"Body_Hood", true, true},   {"BodyKit", true, true}, {"body_Roof", true, false},
      {"Wheel", true, false}, {"Body_Hidden", false, false}, {"_Body", true, false},
  };
  std::vector<SceneObject*> made;
  for (const auto& c : cases) {
    SceneObject& o = addPanel(c.name, {0, 0, 0}, {1, 1, 1});
    o.setActive(c.active);
    made.push_back(&o);
  }
  // Nested: found below a non-panel; hidden below an inactive parent.
  SceneObject& frame = scene().createObject("Frame", &car->node());
  SceneObject& door = addPanel("Body_Door", {0, 0, 0}, {1, 1, 1}, &frame);
  SceneObject& shelf = scene().createObject("Shelf", &car->node());
  SceneObject& spare = addPanel("Body_Spare", {0, 0, 0}, {1, 1, 1}, &shelf);
  shelf.setActive(false);
  h->step(2);

  auto prepared = [](const SceneObject& o) {
    const bool item = o.getComponent<ColorItem>() != nullptr;
    const bool collider = o.getComponent<MeshCollider>() != nullptr;
    const bool relay = o.getComponent<EventTriggerListener>() != nullptr;
    EXPECT_EQ(item, collider) << o.name;
    EXPECT_EQ(item, relay) << o.name;
    return item;
  };
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(prepared(*made[i]), cases[i].panel) << cases[i].name;
  EXPECT_TRUE(prepared(door));
  EXPECT_FALSE(prepared(spare));
  EXPECT_FALSE(prepared(*car));
  EXPECT_FALSE(prepared(frame));
}

TEST_F(PanelDiscovery, EachPanelPaintsItsOwnCopyOfTheMaterial) {
  buildCamera();
  buildCar();
  SceneObject& other = scene().createObject("Showroom Floor");
  other.addComponent<MeshRenderer>()->setSharedMaterial(sharedPaint);  // shares the car's paint
  h->step(2);

  paint->ClickColorWheelEvent(Color::blue(), tapAt({960, 540}));
  h->stepSeconds(2);
  for (SceneObject* p : panels) {
    EXPECT_TRUE(p->getComponent<MeshRenderer>()->hasPrivateMaterial()) << p->name;
    EXPECT_EQ(paintOf(*p).getColor("_MainColor"), Color::blue()) << p->name;
  }
  EXPECT_NE(&paintOf(*panels[0]), &paintOf(*panels[1]));
  EXPECT_FALSE(sharedPaint->hasProperty("_MainColor"));
  EXPECT_FALSE(sharedPaint->hasProperty("_WaveOffset"));
  EXPECT_EQ(other.getComponent<MeshRenderer>()->materialForSubMesh(0), sharedPaint.get());
}

// --- the tap test, through real presses on a panel ---

class BodyTap : public Showroom {
 protected:
  BodyTap() {
    buildCamera();
    buildCar();
    h->step(2);
  }
};

TEST_F(BodyTap, OnlyAPressAndReleaseUnderFivePixelsApartOnBothAxesAsksForTheWheel) {
  const Vec2 press{900, 500};
  const struct {
    float dx, dy;
    bool tap;
  } cases[] = {
      {0, 0, true},     {4, 4.9f, true},  {-4, -4.9f, true}, {4.9f, -4.9f, true}, {5, 0, false}, {-5, 0, false},
      {0, 5, false},    {0, -5, false},   {5, 5, false},     {60, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
    events.bodyClicks.clear();
    pressAndRelease(press, {press.x + c.dx, press.y + c.dy});
    EXPECT_EQ(events.bodyClicks, c.tap ? std::vector<bool>{true} : std::vector<bool>{});
    h->step(30);  // past the multi-click window
  }
}

TEST_F(BodyTap, EveryPanelReportsTapsAndMissesReportNothing) {
  tap({700, 540});   // Body_Left
  tap({1200, 540});  // Body_Right
  EXPECT_EQ(events.bodyClicks, (std::vector<bool>{true, true}));
  tap({20, 20});  // beside the car
  EXPECT_EQ(events.bodyClicks.size(), 2u);
}

// --- the wave ---

class Wave : public Showroom {
 protected:
  Wave() {
    buildCamera();
    buildCar();
    buildServices();
    h->step(2);
  }
  void expectOnEveryPanel(const char* property, Color c) {
    for (SceneObject* p : panels) EXPECT_EQ(paintOf(*p).getColor(property), c) << property << " on " << p->name;
  }
  void expectOffsetOnEveryPanel(float offset, float tolerance = 1e-4f) {
    for (SceneObject* p : panels) EXPECT_NEAR(paintOf(*p).getFloat("_WaveOffset"), offset, tolerance) << p->name;
  }
};

TEST_F(Wave, StartsUnderTheTapRisesCubicallyAndSettlesAfterOneAndAHalfSeconds) {
  const Vec2 pixel{800, 600};
  const double start = now();
  paint->ClickColorWheelEvent(Color::cyan(), tapAt(pixel));
  // Everything of the first step happens at once.
  for (SceneObject* p : panels) EXPECT_TRUE(near3(startPosOf(*p), panelFrontPoint(pixel))) << p->name;
  EXPECT_EQ(paintOf(*panels[0]).getVector("_StartPos").w, 0);
  expectOnEveryPanel("_TargetColor", Color::cyan());
  expectOffsetOnEveryPanel(kRestOffset);
  EXPECT_TRUE(paint->isRoutineRunning("TweenOffset"));
  EXPECT_EQ(started("carColorChange"), 1);

  // Each frame writes the ease of the wave's own elapsed time.
  h->setFrameDelta(0.25f);
  for (int frame = 1; frame <= 5; ++frame) {
    h->step();
    SCOPED_TRACE(frame);
    expectOffsetOnEveryPanel(waveAt(0.25f * static_cast<float>(frame)), 1e-3f);
    expectOnEveryPanel("_MainColor", Color::white());  // not yet settled (unset reads white)
  }
  h->step();  // t reaches 1.5: the wave ends on this frame
  EXPECT_NEAR(now() - start, 1.5, 1e-6);
  expectOffsetOnEveryPanel(kRestOffset);
  expectOnEveryPanel("_MainColor", Color::cyan());
  expectOnEveryPanel("_TargetColor", Color::cyan());
  EXPECT_FALSE(paint->isRoutineRunning("TweenOffset"));
}

TEST_F(Wave, ALastFrameOvershootingTheEndStillSettlesAtRest) {
  h->setFrameDelta(0.32f);
  paint->ClickColorWheelEvent(Color::red(), tapAt({960, 540}));
  h->step(4);  // t = 1.28
  EXPECT_TRUE(paint->isRoutineRunning("TweenOffset"));
  h->step();  // t = 1.6: above 50 for a moment, then back to rest
  expectOffsetOnEveryPanel(kRestOffset);
  expectOnEveryPanel("_MainColor", Color::red());
  EXPECT_FALSE(paint->isRoutineRunning("TweenOffset"));
}

TEST_F(Wave, AColourChosenOverNothingStartsFromThePreviousStartPoint) {
  const Vec2 onCar{1100, 450};
  paint->ClickColorWheelEvent(Color::green(), tapAt(onCar));
  h->stepSeconds(2);
  paint->ClickColorWheelEvent(Color::magenta(), tapAt({10, 1070}));  // the ray misses the car
  for (SceneObject* p : panels) EXPECT_TRUE(near3(startPosOf(*p), panelFrontPoint(onCar))) << p->name;
  expectOnEveryPanel("_TargetColor", Color::magenta());
  h->stepSeconds(2);
  expectOnEveryPanel("_MainColor", Color::magenta());
}

TEST_F(Wave, StartsWhereThePointerIsNowNotWhereThePressBegan) {
  // A swatch tap whose press began elsewhere on the car: the ray goes
  // through the current position, where the colour was chosen.
  const Vec2 pressedAt{700, 500}, chosenAt{1250, 650};
  PointerEvent e = tapAt(chosenAt);
  e.pressPosition = pressedAt;
  paint->ClickColorWheelEvent(Color::blue(), e);
  for (SceneObject* p : panels) {
    EXPECT_TRUE(near3(startPosOf(*p), panelFrontPoint(chosenAt))) << p->name;
    EXPECT_FALSE(near3(startPosOf(*p), panelFrontPoint(pressedAt))) << p->name;
  }
}

TEST_F(Wave, TwoColoursHalfASecondApartSettleOnTheSecondWhenTheFirstEnds) {
  h->setFrameDelta(1.0f / 64);  // exact in binary: the waves end on known frames
  const double start = now();
  paint->ClickColorWheelEvent(Color::red(), tapAt({700, 500}));
  runUntil(start, 0.5);
  const Vec2 second{1250, 650};
  paint->ClickColorWheelEvent(Color::blue(), tapAt(second));
  expectOnEveryPanel("_TargetColor", Color::blue());
  for (SceneObject* p : panels) EXPECT_TRUE(near3(startPosOf(*p), panelFrontPoint(second)));

  runUntil(start, 1.45);
  EXPECT_TRUE(paint->isRoutineRunning("TweenOffset"));
  expectOnEveryPanel("_MainColor", Color::white());
  // Both waves write each frame; the newer one, started later, writes last.
  expectOffsetOnEveryPanel(waveAt(static_cast<float>(now() - start - 0.5)), 1e-3f);

  runUntil(start, 1.5);  // the first wave ends and takes the second with it
  EXPECT_FALSE(paint->isRoutineRunning("TweenOffset"));
  expectOnEveryPanel("_MainColor", Color::blue());
  expectOnEveryPanel("_TargetColor", Color::blue());
  expectOffsetOnEveryPanel(kRestOffset);

  h->stepSeconds(1.5f);  // nothing is left to write anything later
  expectOffsetOnEveryPanel(kRestOffset);
  expectOnEveryPanel("_MainColor", Color::blue());
  EXPECT_EQ(started("carColorChange"), 2);
}

TEST_F(Wave, ACarWithoutPanelsStillPlaysTheSoundAndEndsTheWave) {
  h.reset();
  h = std::make_unique<Harness>();
  buildCamera();
  buildServices();
  buildCarRoot("Car");
  SceneObject& wheel = scene().createObject("body", &car->node());
  wheel.addComponent<MeshFilter>()->setSharedMesh(Mesh::box({8, 4, 2}));
  h->step(2);

  const double start = now();
  paint->ClickColorWheelEvent(Color::yellow(), tapAt({960, 540}));
  EXPECT_EQ(started("carColorChange"), 1);
  runUntil(start, 1.45);
  EXPECT_TRUE(paint->isRoutineRunning("TweenOffset"));
  runUntil(start, 1.55);
  EXPECT_FALSE(paint->isRoutineRunning("TweenOffset"));
  EXPECT_EQ(wheel.getComponent<MeshCollider>(), nullptr);
}

TEST_F(Wave, WithoutGlobalOrSoundsTheWaveStillRunsFromThePreviousPoint) {
  paint->ClickColorWheelEvent(Color::green(), tapAt({960, 540}));
  h->stepSeconds(2);
  const Vec3 before = startPosOf(*panels[0]);
  scene().destroy(*scene().find("Global"));
  scene().destroy(*scene().find("Sounds"));
  h->step();
  paint->ClickColorWheelEvent(Color::red(), tapAt({700, 700}));
  EXPECT_TRUE(near3(startPosOf(*panels[0]), before));
  h->stepSeconds(2);
  expectOnEveryPanel("_MainColor", Color::red());
}

TEST_F(Wave, ColoursRaisedOnTheEventReachTheBodyPaintUntilItIsDestroyed) {
  ConfigEvent::RaiseClickColorWheel(Color::gray(), tapAt({960, 540}));
  EXPECT_TRUE(paint->isRoutineRunning("TweenOffset"));
  h->stepSeconds(2);
  expectOnEveryPanel("_MainColor", Color::gray());

  scene().destroy(*car);
  h->step();
  ConfigEvent::RaiseClickColorWheel(Color::red(), tapAt({960, 540}));  // no handler of the car is left
  ASSERT_EQ(events.colorPicks.size(), 2u);
  EXPECT_EQ(started("carColorChange"), 1);
}

}  // namespace
