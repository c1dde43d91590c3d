// The depth-of-field focus: AutoDOF closing on what lies ahead each physics
// step (and switching the effect with itself), lerpDOF sweeping between two
// distances once or back and forth.

#include "showcase/depth_of_field_focus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "showcase_test_support.h"

using namespace showcasetest;

namespace {

/// A camera object at the origin looking along +z with the effect at focus 2.
struct FocusRig : Rig {
  SceneObject* camera = nullptr;
  DepthOfField* dof = nullptr;
  FocusRig() {
    camera = &h.scene().createObject("Camera");
    camera->setActive(false);  // fields are set before the behaviours' creation
    dof = camera->addComponent<DepthOfField>();
    dof->focalDistance = 2;
  }
  template <class T>
  T& start() {
    T* t = camera->addComponent<T>();
    return *t;
  }
  void activate() { camera->setActive(true); }
  float focus() const { return dof->focalDistance; }
};

}  // namespace

// --- AutoDOF ---

TEST(ShowcaseAutoDOF, TheFocusClosesStepTimesDelayOfTheWayToWhatLiesAhead) {
  // Per physics step: f ← f + (d − f) × 0.02 × delay; the wall's face is 10 ahead.
  for (float delay : {1.0f, 10.0f, 0.1f}) {
    SCOPED_TRACE(delay);
    FocusRig r;
    r.box("Wall", {0, 0, 10.5f}, {20, 20, 1});
    r.start<AutoDOF>().delay = delay;
    r.activate();
    int stepped = 0;
    for (int n : {1, 10, 50}) {
      r.h.step(n - stepped);
      stepped = n;
      EXPECT_NEAR(r.focus(), 10 - 8 * std::pow(1 - 0.02f * delay, n), 1e-3f) << n << " steps";
    }
  }
}

TEST(ShowcaseAutoDOF, AimedAtNothingTheFocusStays) {
  FocusRig r;
  SceneObject& wall = r.box("Wall", {0, 0, 10.5f}, {20, 20, 1});
  r.start<AutoDOF>();
  r.activate();
  r.h.step(20);
  const float reached = r.focus();
  EXPECT_GT(reached, 2.5f);
  wall.setActive(false);
  r.h.step(50);
  EXPECT_EQ(r.focus(), reached);
}

TEST(ShowcaseAutoDOF, TheEffectRunsExactlyWhileAutoDOFIsEnabled) {
  FocusRig r;
  AutoDOF& a = r.start<AutoDOF>();
  r.dof->setEnabled(false);
  r.activate();
  EXPECT_TRUE(r.dof->enabled()) << "on when AutoDOF is enabled, whatever it was";
  for (bool effectBefore : {true, false}) {
    SCOPED_TRACE(effectBefore);
    r.dof->setEnabled(effectBefore);
    a.setEnabled(false);
    EXPECT_FALSE(r.dof->enabled());
    r.dof->setEnabled(!effectBefore);
    a.setEnabled(true);
    EXPECT_TRUE(r.dof->enabled());
  }
}

// --- lerpDOF ---

TEST(ShowcaseLerpDOF, SweepsToLerpToThenBackForAsLongAsItIsEnabled) {
  // Per frame f ← f + (to − f) × (1/60 × 0.25); from 2, within 0.25 of 8
  // after n frames with 6 × (1 − 1/240)^n < 0.25.
  FocusRig r;
  r.h.setFrameDelta(1.0f / 60);
  lerpDOF& l = r.start<lerpDOF>();
  r.activate();
  EXPECT_EQ(l.startFL, 2) << "0 takes the effect's focus on creation";
  const double k = 1 - 1.0 / 240;
  const int arrival = static_cast<int>(std::ceil(std::log(0.25 / 6) / std::log(k)));
  r.h.step(arrival - 1);
  EXPECT_NEAR(r.focus(), 8 - 6 * std::pow(k, arrival - 1), 1e-2f);
  EXPECT_EQ(l.lerpTo, 8);
  r.h.step();
  EXPECT_EQ(l.lerpTo, 2);
  EXPECT_EQ(l.startFL, 8);
  const float turned = r.focus();
  r.h.step(10);
  EXPECT_LT(r.focus(), turned) << "heading back";
  r.h.step(arrival + 10);
  EXPECT_EQ(l.lerpTo, 8) << "and out again";
  EXPECT_TRUE(l.enabled());
}

TEST(ShowcaseLerpDOF, WithoutPingPongItStopsWhereItArrived) {
  FocusRig r;
  r.h.setFrameDelta(1.0f / 60);
  lerpDOF& l = r.start<lerpDOF>();
  l.PingPong = false;
  l.lerpTo = 4;
  l.damping = 3;  // a twentieth of the way a frame
  r.activate();
  r.h.step(200);
  EXPECT_FALSE(l.enabled());
  const float arrived = r.focus();
  EXPECT_GT(arrived, 3.75f);
  EXPECT_LT(arrived, 4);
  r.h.step(50);
  EXPECT_EQ(r.focus(), arrived);
}

TEST(ShowcaseLerpDOF, AStartFLSetInTheSceneIsTheFarEnd) {
  FocusRig r;
  r.h.setFrameDelta(1.0f / 60);
  lerpDOF& l = r.start<lerpDOF>();
  l.startFL = 5;
  l.damping = 3;
  r.activate();
  r.h.step(200);
  EXPECT_EQ(l.lerpTo, 5) << "after the first arrival it heads for startFL";
  EXPECT_EQ(l.startFL, 8);
}
