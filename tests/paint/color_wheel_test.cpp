// The colour wheel: hidden set-up, opening at the pointer on screens of any
// width, the pop-up cascade and the close, body taps and swatch taps through
// real pointer events, the UI lock, and swatches whose names give no colour.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "paint_test_support.h"
#include "showroom/event_trigger_listener.h"

using namespace painttest;

namespace {

class Wheel : public Showroom {
 protected:
  Wheel() { buildShowroom(); }

  Vec2 bodyPoint() const { return {900, 500}; }  // on the car, clear of the swatch ring
  float scaleOf(std::size_t swatch) const { return swatches[swatch]->node().localScale().x; }
  Vec3 rootPosition() const { return wheelRoot->node().localPosition(); }
  SceneObject& swatchNamed(const std::string& name) const {
    for (SceneObject* s : swatches)
      if (s->name == name) return *s;
    throw std::runtime_error("no swatch " + name);
  }
};

TEST_F(Wheel, StartsHiddenWithEverySwatchShrunkAndTappable) {
  EXPECT_FALSE(wheelShown());
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    SCOPED_TRACE(swatches[i]->name);
    EXPECT_EQ(swatches[i]->node().localScale(), Vec3::zero());
    EXPECT_NE(swatches[i]->getComponent<MeshCollider>(), nullptr);
    EXPECT_NE(swatches[i]->getComponent<EventTriggerListener>(), nullptr);
  }
  EXPECT_TRUE(uiRaycaster->enabled());
  EXPECT_EQ(started("colorWheel"), 0);
}

TEST_F(Wheel, BodyTapOpensAtThePointerAndASecondClosesWithoutAColour) {
  const double first = now();
  tap(bodyPoint());
  EXPECT_EQ(events.bodyClicks, (std::vector<bool>{true}));
  EXPECT_TRUE(wheelShown());
  EXPECT_TRUE(near3(rootPosition(), {bodyPoint().x, bodyPoint().y, 0}));
  EXPECT_FALSE(uiRaycaster->enabled());  // the UI controls are locked
  EXPECT_EQ(started("colorWheel"), 1);

  runUntil(first, 3);
  tap({1000, 450});  // the wheel's ring is elsewhere: this is the car again
  EXPECT_EQ(events.bodyClicks.size(), 2u);
  EXPECT_TRUE(events.colorPicks.empty());
  EXPECT_TRUE(wheelShown());  // until the last swatch has shrunk
  EXPECT_TRUE(near3(rootPosition(), {bodyPoint().x, bodyPoint().y, 0}));  // closing does not move it
  h->stepSeconds(0.5f);
  EXPECT_FALSE(wheelShown());
  EXPECT_EQ(started("colorWheel"), 1);  // closing is silent

  // Each tap locks for 4 s from that tap.
  runUntil(first, 6.9);
  EXPECT_FALSE(uiRaycaster->enabled());
  runUntil(first, 7.2);
  EXPECT_TRUE(uiRaycaster->enabled());
}

TEST_F(Wheel, SwatchesPopUpOneAfterAnotherAndShrinkTheSameWay) {
  h->setFrameDelta(1.0f / 100);
  ConfigEvent::RaiseClickBody(true);
  const double open = now();
  runUntil(open, 0.15);  // swatch i grows from i x 0.04 s for 0.08 s
  EXPECT_EQ(scaleOf(0), 1);
  EXPECT_GT(scaleOf(1), 0);
  EXPECT_EQ(scaleOf(7), 0);
  runUntil(open, 0.30);
  EXPECT_EQ(scaleOf(3), 1);
  EXPECT_LT(scaleOf(7), 1);
  runUntil(open, 0.40);  // 0.04 x 7 + 0.08 = 0.36 s in all
  for (std::size_t i = 0; i < swatches.size(); ++i) EXPECT_EQ(scaleOf(i), 1) << i;

  ConfigEvent::RaiseClickBody(true);
  const double close = now();
  runUntil(close, 0.15);
  EXPECT_EQ(scaleOf(0), 0);
  EXPECT_EQ(scaleOf(7), 1);
  EXPECT_TRUE(wheelShown());
  runUntil(close, 0.34);
  EXPECT_TRUE(wheelShown());
  runUntil(close, 0.40);
  EXPECT_FALSE(wheelShown());
  for (std::size_t i = 0; i < swatches.size(); ++i) EXPECT_EQ(scaleOf(i), 0) << i;
}

TEST_F(Wheel, OpensAtThePointerInCanvasUnitsOfTheScreenWidth) {
  const struct {
    int width, height;
    Vec2 pointer;
    Vec3 expected;
  } cases[] = {
      {1920, 1080, {700, 400}, {700, 400, 0}},
      {1080, 1920, {540, 300}, {960, 533.3333f, 0}},  // both axes use the width
      {2400, 1080, {1200, 540}, {960, 432, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Screen::setSize(c.width, c.height);
    h->input().mouseMove(h->nextFrame(), c.pointer);
    h->step();
    ConfigEvent::RaiseClickBody(true);
    EXPECT_TRUE(near3(rootPosition(), c.expected, 1e-2f));
    ConfigEvent::RaiseClickBody(true);  // close again for the next case
    h->stepSeconds(0.5f);
  }
}

TEST_F(Wheel, ASwatchTapReportsItsNamedColourAndClosesWithoutLocking) {
  // The animation order differs from the name order: names alone pick colours.
  h.reset();
  h = std::make_unique<Harness>();
  swatches.clear();
  buildCamera();
  buildCar();
  buildServices();
  buildWheel({"5", "0", "3", "1"});
  h->step(2);

  const double opened = now();
  tap(bodyPoint());
  h->stepSeconds(0.5f);
  SceneObject& five = swatchNamed("5");
  const Vec2 at = swatchPixel(five);
  tap(at);
  ASSERT_EQ(events.colorPicks.size(), 1u);
  EXPECT_EQ(events.colorPicks[0].color, wheelColors()[5]);
  EXPECT_EQ(events.colorPicks[0].position, at);  // the swatch tap's own pointer event
  EXPECT_EQ(events.colorPicks[0].pressPosition, at);
  EXPECT_EQ(events.bodyClicks.size(), 1u);  // the swatch hid the car behind it

  h->stepSeconds(0.5f);
  EXPECT_FALSE(wheelShown());
  runUntil(opened, 4.1);  // only the body tap locked
  EXPECT_TRUE(uiRaycaster->enabled());

  // The next body tap opens it again, at the new place.
  tap({1100, 600});
  EXPECT_TRUE(wheelShown());
  EXPECT_TRUE(near3(rootPosition(), {1100, 600, 0}));
}

TEST_F(Wheel, ReopenedWhileClosingItStaysShown) {
  tap(bodyPoint());
  h->stepSeconds(0.5f);
  tap(bodyPoint());  // closing
  h->stepSeconds(0.1f);
  tap(bodyPoint());  // open again before the close animation has ended
  h->stepSeconds(1);
  EXPECT_TRUE(wheelShown());
  for (std::size_t i = 0; i < swatches.size(); ++i) EXPECT_EQ(scaleOf(i), 1) << i;
  tap(bodyPoint());  // and the next tap closes it
  h->stepSeconds(1);
  EXPECT_FALSE(wheelShown());
  EXPECT_EQ(events.bodyClicks.size(), 4u);
}

TEST_F(Wheel, SwatchesNamingNoColourAreLoggedAndIgnored) {
  const char* names[] = {"8", "-1", "x", "", "3a", "99999999999999999999"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    h->log().clear();
    tap(bodyPoint());
    h->stepSeconds(0.5f);
    ASSERT_TRUE(wheelShown());
    SceneObject& bad = *swatches[2];
    bad.name = name;
    tap(swatchPixel(bad));
    EXPECT_TRUE(events.colorPicks.empty());
    EXPECT_EQ(h->log().count(LogLevel::Warning), 1);
    EXPECT_TRUE(h->log().contains("swatch \"" + std::string(name) + "\""));
    h->stepSeconds(0.5f);
    EXPECT_TRUE(wheelShown());  // the tap changed nothing
    tap(bodyPoint());  // close for the next case
    h->stepSeconds(0.5f);
    ASSERT_FALSE(wheelShown());
  }
}

TEST_F(Wheel, AFalseBodyEventOnlyLocks) {
  ConfigEvent::RaiseClickBody(false);
  h->stepSeconds(0.5f);
  EXPECT_FALSE(wheelShown());
  EXPECT_FALSE(uiRaycaster->enabled());
  EXPECT_EQ(started("colorWheel"), 0);
  ConfigEvent::RaiseClickBody(true);  // and the wheel is still closed, so this opens it
  EXPECT_TRUE(wheelShown());
}

TEST_F(Wheel, BodyTapsStopReachingADestroyedWheel) {
  scene().destroy(wheel->object());
  h->step();
  ConfigEvent::RaiseClickBody(true);
  EXPECT_EQ(events.bodyClicks.size(), 1u);
  EXPECT_FALSE(wheelShown());
  EXPECT_TRUE(uiRaycaster->enabled());
}

TEST_F(Wheel, WithoutAnAnimatorItShowsAndHidesAtOnce) {
  wheel->anim = nullptr;
  for (SceneObject* s : swatches) s->node().setLocalScale(Vec3::one());  // nothing grows them
  tap(bodyPoint());
  EXPECT_TRUE(wheelShown());
  tap({1000, 450});  // a body tap closes it
  EXPECT_FALSE(wheelShown());
  tap(bodyPoint());
  ASSERT_TRUE(wheelShown());
  tap(swatchPixel(*swatches[3]));  // and so does a swatch tap
  EXPECT_EQ(events.colorPicks.size(), 1u);
  EXPECT_FALSE(wheelShown());
}

// --- the animator alone ---

class Anim : public Showroom {
 protected:
  Anim() {
    animator = scene().createObject("Anim").addComponent<ColorWheelAnim>();
    for (const char* name : {"n0", "n1", "n2"}) nodes.emplace_back(&scene().createObject(name).node());
    h->step();
  }
  ColorWheelAnim* animator = nullptr;
  std::vector<Ref<Node>> nodes;
};

TEST_F(Anim, PlayBackwardCallsBackOnceWhenTheLastNodeHasShrunk) {
  int calls = 0;
  animator->PlayBackward(nodes, [&] { ++calls; });
  h->stepSeconds(0.15f);  // the last starts at 0.08 s and ends at 0.16 s
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(nodes[0]->localScale(), Vec3::zero());
  h->stepSeconds(0.1f);
  EXPECT_EQ(calls, 1);
  for (const auto& n : nodes) EXPECT_EQ(n->localScale(), Vec3::zero());
  h->stepSeconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Anim, PlayBackwardCallsBackOnTheLastNodeStillThere) {
  scene().destroy(nodes[2]->object());  // a swatch removed from the scene
  h->step();
  ASSERT_FALSE(nodes[2]);
  int calls = 0;
  animator->PlayBackward(nodes, [&] { ++calls; });
  h->stepSeconds(0.5f);
  EXPECT_EQ(calls, 1);
}

TEST_F(Anim, PlayBackwardWithNoNodesNeverCallsBack) {
  int calls = 0;
  animator->PlayBackward({}, [&] { ++calls; });
  h->stepSeconds(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(Anim, SetBeginStateShrinksAndPlayForwardGrowsWithOutQuad) {
  animator->SetBeginState(nodes);
  for (const auto& n : nodes) EXPECT_EQ(n->localScale(), Vec3::zero());
  h->setFrameDelta(0.02f);
  animator->PlayForward(nodes);
  h->step(2);  // node 0 is half way through its 0.08 s
  const float s = nodes[0]->localScale().x;
  EXPECT_NEAR(s, 0.75f, 0.1f);  // OutQuad at one half: 1 - 0.5^2
  EXPECT_EQ(nodes[2]->localScale(), Vec3::zero());
  h->stepSeconds(0.2f);
  for (const auto& n : nodes) EXPECT_EQ(n->localScale(), Vec3::one());
}

}  // namespace
