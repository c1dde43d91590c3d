// The whole paint road through real pointer events: a tap on the car opens
// the wheel at the pointer, a tap on a swatch reports its colour, closes the
// wheel and starts a wave under the swatch, and the wave settles the colour.

#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace painttest;

namespace {

class PaintFlow : public Showroom {
 protected:
  PaintFlow() { buildShowroom(); }
};

TEST_F(PaintFlow, BodyTapThenSwatchTapRepaintsTheCarFromUnderTheSwatch) {
  const Vec2 bodyTap{850, 480};
  tap(bodyTap);
  ASSERT_TRUE(wheelShown());
  EXPECT_TRUE(near3(wheelRoot->node().localPosition(), {bodyTap.x, bodyTap.y, 0}));
  EXPECT_FALSE(uiRaycaster->enabled());
  EXPECT_EQ(started("colorWheel"), 1);
  h->stepSeconds(0.5f);  // fully open

  SceneObject& three = *swatches[3];
  const Vec2 swatchTap = swatchPixel(three);
  const double picked = now();
  tap(swatchTap);
  const Color chosen = wheelColors()[3];
  ASSERT_EQ(events.colorPicks.size(), 1u);
  EXPECT_EQ(events.colorPicks[0].color, chosen);
  EXPECT_EQ(started("carColorChange"), 1);

  // The wave runs from where the camera's ray through the swatch meets the car.
  for (SceneObject* p : panels) {
    SCOPED_TRACE(p->name);
    EXPECT_TRUE(near3(startPosOf(*p), panelFrontPoint(swatchTap)));
    EXPECT_EQ(paintOf(*p).getColor("_TargetColor"), chosen);
  }
  runUntil(picked, 0.75);
  const float midway = paintOf(*panels[0]).getFloat("_WaveOffset");
  EXPECT_GT(midway, -5.5f);
  EXPECT_LT(midway, 50);
  EXPECT_FALSE(wheelShown());  // closed meanwhile
  EXPECT_EQ(paintOf(*panels[1]).getFloat("_WaveOffset"), midway);  // one wave over every panel

  runUntil(picked, 1.6);
  for (SceneObject* p : panels) {
    SCOPED_TRACE(p->name);
    EXPECT_EQ(paintOf(*p).getColor("_MainColor"), chosen);
    EXPECT_EQ(paintOf(*p).getColor("_TargetColor"), chosen);
    EXPECT_EQ(paintOf(*p).getFloat("_WaveOffset"), -5.5f);
  }
  EXPECT_FALSE(paint->isRoutineRunning("TweenOffset"));
  EXPECT_EQ(events.bodyClicks, (std::vector<bool>{true}));

  // A second round paints over the first.
  runUntil(picked, 4.5);  // the UI lock is over
  tap({1150, 560});
  h->stepSeconds(0.5f);
  tap(swatchPixel(*swatches[6]));
  h->stepSeconds(1.6f);
  for (SceneObject* p : panels) EXPECT_EQ(paintOf(*p).getColor("_MainColor"), wheelColors()[6]) << p->name;
  EXPECT_EQ(started("colorWheel"), 2);
  EXPECT_EQ(started("carColorChange"), 2);
}

TEST_F(PaintFlow, TouchTapsWorkTheSameWay) {
  const Vec2 bodyTap{1000, 560};
  h->input().touchBegin(h->nextFrame(), 0, bodyTap);
  h->input().touchEnd(h->nextFrame() + 1, 0, bodyTap);
  h->step(3);
  ASSERT_TRUE(wheelShown());
  EXPECT_TRUE(near3(wheelRoot->node().localPosition(), {bodyTap.x, bodyTap.y, 0}));
  h->stepSeconds(0.5f);

  const Vec2 swatchTap = swatchPixel(*swatches[1]);
  h->input().touchBegin(h->nextFrame(), 0, swatchTap);
  h->input().touchEnd(h->nextFrame() + 1, 0, swatchTap);
  h->step(3);
  ASSERT_EQ(events.colorPicks.size(), 1u);
  EXPECT_EQ(events.colorPicks[0].color, wheelColors()[1]);
  h->stepSeconds(1.6f);
  for (SceneObject* p : panels) EXPECT_EQ(paintOf(*p).getColor("_MainColor"), wheelColors()[1]) << p->name;
}

}  // namespace
