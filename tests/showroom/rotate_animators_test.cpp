// The decorative animators: children spinning by degrees per frame at their
// own random speeds, and the endless out-and-back swing.

#include "showroom/rotate_animators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/runtime/harness.h"

using namespace engine;

namespace {

// --- RotateChildren ---

class Spinner : public ::testing::Test {
 protected:
  /// A parent with `childCount` children, the first tilted 90 degrees about
  /// X so that its own Y axis differs from the parent's. Unset bounds keep
  /// their defaults.
  void build(int childCount, std::optional<float> minSpeed = {}, std::optional<float> maxSpeed = {}) {
    SceneObject& parent = h.scene().createObject("Spinner");
    for (int i = 0; i < childCount; ++i) {
      SceneObject& c = h.scene().createObject("Child" + std::to_string(i), &parent.node());
      if (i == 0) c.node().setLocalEulerAngles({90, 0, 0});
      children.push_back(&c.node());
    }
    spinner = parent.addComponent<RotateChildren>();
    if (minSpeed) spinner->minSpeed = *minSpeed;
    if (maxSpeed) spinner->maxSpeed = *maxSpeed;
    h.step();  // first frame: children and speeds taken, and the first turn
  }
  std::vector<Quat> rotations() const {
    std::vector<Quat> out;
    for (Node* c : children) out.push_back(c->localRotation());
    return out;
  }
  /// Degrees each child turned over `frames` frames.
  std::vector<float> turnOver(int frames) {
    const std::vector<Quat> before = rotations();
    h.step(frames);
    std::vector<float> out;
    for (std::size_t i = 0; i < children.size(); ++i) out.push_back(angle(before[i], children[i]->localRotation()));
    return out;
  }

  Harness h;
  RotateChildren* spinner = nullptr;
  std::vector<Node*> children;
};

TEST_F(Spinner, EqualBoundsSpinEveryChildAtThatSpeedPerFrameWhateverTheFrameLength) {
  build(3, 0.25f, 0.25f);
  for (float frameDelta : {1.0f / 60, 0.1f, 0.01f}) {
    SCOPED_TRACE("frame " + std::to_string(frameDelta));
    h.setFrameDelta(frameDelta);
    for (float turned : turnOver(20)) EXPECT_NEAR(turned, 20 * 0.25f, 0.01f);
  }
}

TEST_F(Spinner, EachChildKeepsItsOwnSpeedWithinTheBounds) {
  Random::global().seed(7);
  build(6);  // the default bounds: 0.1 to 0.3 degrees per frame
  const std::vector<float> first = turnOver(1);
  for (float perFrame : first) {
    EXPECT_GE(perFrame, 0.1f - 1e-3f);
    EXPECT_LE(perFrame, 0.3f + 1e-3f);
  }
  EXPECT_NE(first[1], first[2]);  // drawn one by one, not shared
  Random predict(7);               // in child order, from the default bounds
  for (float perFrame : first) EXPECT_NEAR(perFrame, predict.range(0.1f, 0.3f), 1e-3f);
  const std::vector<float> later = turnOver(10);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(later[i], 10 * first[i], 0.01f);
}

TEST_F(Spinner, ChildrenTurnAboutTheirOwnYAxis) {
  build(1, 0.3f, 0.3f);
  const Vec3 up = children[0]->up();
  const Vec3 forward = children[0]->forward();
  h.step(100);  // 30 degrees
  EXPECT_NEAR(distance(children[0]->up(), up), 0, 1e-3f);
  EXPECT_NEAR(dot(children[0]->forward(), forward), std::cos(30 * mathf::kDeg2Rad), 1e-3f);
}

TEST_F(Spinner, ChildrenComingLaterOrNoneAtAllAreLeftAlone) {
  build(0, 0.1f, 0.3f);
  h.step(10);  // nothing to turn
  SceneObject& late = h.scene().createObject("Late", &spinner->node());
  const Quat parentBefore = spinner->node().localRotation();
  h.step(10);
  EXPECT_EQ(late.node().localRotation(), Quat::identity());
  EXPECT_EQ(spinner->node().localRotation(), parentBefore);
}

// --- RotateYoyo ---

struct Swing {
  const char* name;
  float startYaw;
  float targetYaw;
  std::optional<float> duration;  // unset: the default of 4 seconds
  std::vector<std::pair<float, float>> yawAt;  // (seconds, yaw in degrees)
};

void PrintTo(const Swing& s, std::ostream* os) { *os << s.name; }

class Yoyo : public ::testing::TestWithParam<Swing> {};

TEST_P(Yoyo, SwingsOutAndBackAndRepeats) {
  const Swing& s = GetParam();
  Harness h(0.05f);
  SceneObject& o = h.scene().createObject("Yoyo");
  o.node().setLocalEulerAngles({0, s.startYaw, 0});
  auto* yoyo = o.addComponent<RotateYoyo>();
  yoyo->targetAngle = {0, s.targetYaw, 0};
  if (s.duration) yoyo->duration = *s.duration;
  h.step();  // the first frame starts the swing (and steps it once)
  int frame = 1;
  for (const auto& [seconds, yaw] : s.yawAt) {
    SCOPED_TRACE("at " + std::to_string(seconds) + " s");
    const int target = static_cast<int>(std::lround(seconds / h.frameDelta()));
    h.step(target - frame);
    frame = target;
    EXPECT_NEAR(mathf::deltaAngle(o.node().localEulerAngles().y, yaw), 0, 0.05f);
  }
}

const float kQuarter = 30 * 0.5f * (1 - std::cos(mathf::kPi * 0.25f));  // InOutSine a quarter of the way

INSTANTIATE_TEST_SUITE_P(
    Swings, Yoyo,
    ::testing::Values(
        Swing{"ThirtyDegreesInFourSeconds",
              0,
              30,
              std::nullopt,
              {{1, kQuarter}, {2, 15}, {4, 30}, {6, 15}, {8, 0}, {9, kQuarter}, {12, 30}, {16, 0}, {20, 30}}},
        // The short way round, from a turned start and back to it.
        Swing{"AcrossZeroFromATurnedStart", 350, 30, 2, {{1, 10}, {2, 30}, {3, 10}, {4, 350}, {6, 30}, {8, 350}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YoyoLifetime, ADestroyedSwingerStopsAfterItsCurrentSwing) {
  Harness h(0.05f);
  SceneObject& o = h.scene().createObject("Yoyo");
  auto* yoyo = o.addComponent<RotateYoyo>();
  yoyo->targetAngle = {0, 30, 0};
  yoyo->duration = 1;
  h.step();
  h.scene().destroy(*yoyo);
  h.stepSeconds(2.5f);  // its last swing ends; nothing re-arms it
  EXPECT_EQ(h.tweens().activeCount(), 0u);
  EXPECT_NEAR(mathf::deltaAngle(o.node().localEulerAngles().y, 0), 0, 0.05f);
}

}  // namespace
