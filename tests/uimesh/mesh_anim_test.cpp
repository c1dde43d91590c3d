// Mesh animators and their manager: closed set-up on the first frame, the
// per-element random timings (duration drawn before delay), the camera's
// angle event growing and shrinking the left and right groups, the ring
// close-and-reopen of the toggle buttons, and text scales.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/random.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/harness.h"
#include "showroom/event_center.h"
#include "uimesh/mesh_anim.h"
#include "uimesh/uimesh_types.h"
#include "uimesh_test_support.h"

using namespace engine;
using EventCenter::CameraEvent;
using uimeshtest::addConfigured;
using uimeshtest::meshOf;

namespace {

// Shared fixture of the animator tests. A test places elements below an animator's node and then
// steps once, because the first frame is when the animator collects and closes them. Anything that
// must count as initial state has to be set before that step.
class MeshAnims : public ::testing::Test {
 protected:
  // The element timings come from the global generator, so seeding it here makes each test draw
  // the same values on each run, whatever ran before.
  MeshAnims() { Random::global().seed(1234); }

  RectMesh& bar(Node* parent, float length) {
    return addConfigured<RectMesh>(
        h, "Bar",
        [&](RectMesh& r) {
          // With Left alignment vertices 2 and 3 lie at z = length, so a test can read the bar's
          // length straight from the mesh.
          r.lengthAlign = RectMesh::PivotAlign::Left;
          r.m_Width = 1;
          r.m_Length = length;
        },
        parent);
  }
  RingMesh& ring(Node* parent, float begin, float end) {
    return addConfigured<RingMesh>(
        h, "Ring",
        [&](RingMesh& r) {
          r.segment = 4;
          r._ringRadius = 10;
          r.ringWidth = 1;
          r._angleBegin = begin;
          r._angleEnd = end;
        },
        parent);
  }
  TextMesh& text(Node* parent, Vec3 scale) {
    SceneObject& o = h.scene().createObject("Label", parent);
    // A label's size is its node's scale. It is set before the first frame, which stores it as the
    // full value to grow back to.
    o.node().setLocalScale(scale);
    return *o.addComponent<TextMesh>();
  }
  /// An animator of type T on a new object under `parent`.
  template <class T>
  T& animator(const std::string& name, Node* parent = nullptr) {
    return *h.scene().createObject(name, parent).addComponent<T>();
  }

  Harness h;
};

TEST_F(MeshAnims, FirstFrameClosesEveryElementAndRemembersItsFullValue) {
  auto& bars = animator<RectMeshAnim>("Bars");
  RectMesh& b = bar(&bars.node(), 3);
  auto& rings = animator<RingMeshAnim>("Rings");
  RingMesh& r = ring(&rings.node(), 30, 120);
  auto& texts = animator<TextMeshAnim>("Texts");
  TextMesh& t = text(&texts.node(), {2, 2, 2});
  // Collects the elements, stores their full values and closes them.
  h.step();
  EXPECT_FLOAT_EQ(b.length(), 0);
  EXPECT_FLOAT_EQ(meshOf(b).vertices[2].z, 0) << "the shape is rebuilt at zero";
  EXPECT_FLOAT_EQ(r.AngleBegin(), 0);
  EXPECT_FLOAT_EQ(r.AngleEnd(), 0);
  EXPECT_EQ(t.node().localScale(), Vec3::zero());

  // The element type is spelled out because the three pointers have different types; it converts
  // each to the common base.
  for (MeshAnimBase* a : std::initializer_list<MeshAnimBase*>{&bars, &rings, &texts}) a->StartAnimation(true);
  // The slowest possible element needs 0.1 s of delay plus 0.7 s of duration, so 0.85 s settles
  // any draw.
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(b.length(), 3);
  EXPECT_FLOAT_EQ(r.AngleBegin(), 0) << "the scene's begin angle is dropped";
  EXPECT_FLOAT_EQ(r.AngleEnd(), 120);
  EXPECT_EQ(t.node().localScale(), (Vec3{2, 2, 2})) << "back to the scene scale, not to one";

  for (MeshAnimBase* a : std::initializer_list<MeshAnimBase*>{&bars, &rings, &texts}) a->StartAnimation(false);
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(b.length(), 0);
  EXPECT_FLOAT_EQ(r.AngleEnd(), 0);
  EXPECT_EQ(t.node().localScale(), Vec3::zero());
}

TEST_F(MeshAnims, OnlyRingsHonourAnimAtStart) {
  auto& bars = animator<RectMeshAnim>("Bars");
  // Set before the first step. The full 0.85 s then passes, so a bar still at zero was never
  // started, rather than caught halfway.
  bars.animAtStart = true;
  RectMesh& b = bar(&bars.node(), 3);
  auto& texts = animator<TextMeshAnim>("Texts");
  texts.animAtStart = true;
  TextMesh& t = text(&texts.node(), {1, 1, 1});
  auto& rings = animator<RingMeshAnim>("Rings");
  rings.animAtStart = true;
  RingMesh& r = ring(&rings.node(), 0, 90);
  h.step();
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(b.length(), 0);
  EXPECT_EQ(t.node().localScale(), Vec3::zero());
  EXPECT_FLOAT_EQ(r.AngleEnd(), 90);
}

// With the default ranges each element takes 0.3 to 0.7 seconds after a
// delay of 0 to 0.1: nothing is done before 0.3 seconds, all by 0.8.
TEST_F(MeshAnims, DefaultTimingsSettleAGroupWithinPointEightSeconds) {
  // At 100 frames a second, 0.29 s ends one frame before the earliest possible finish (delay 0,
  // duration 0.3), and the next 0.51 s ends at the latest one, 0.1 + 0.7.
  h.setFrameDelta(1.0f / 100);
  auto& rings = animator<RingMeshAnim>("Rings");
  std::vector<RingMesh*> elements;
  // Twelve elements take twelve independent pairs of draws, so the bounds are tried on more than
  // one timing.
  for (int i = 0; i < 12; ++i) elements.push_back(&ring(&rings.node(), 0, 90));
  h.step();
  rings.PlayForwardAnimation();
  h.stepSeconds(0.29f);
  for (RingMesh* r : elements) EXPECT_LT(r->AngleEnd(), 90);
  h.stepSeconds(0.51f);
  for (RingMesh* r : elements) EXPECT_FLOAT_EQ(r->AngleEnd(), 90);
}

// Each element draws its duration first, then its delay: a ring whose two
// draws differ widely shows which was used for what.
TEST_F(MeshAnims, DurationIsDrawnBeforeDelay) {
  // 1/64 is a power of two, so frame times add up without rounding, and a frame of about 0.016 s
  // is well inside the 0.05 s margins used below.
  h.setFrameDelta(1.0f / 64);
  auto& rings = animator<RingMeshAnim>("Rings");
  // Both ranges are 0 to 1, so the two draws are interchangeable in value and only their order
  // decides which is the delay.
  rings.minDuration = 0;
  rings.maxDuration = 1;
  rings.minDelay = 0;
  rings.maxDelay = 1;
  RingMesh& r = ring(&rings.node(), 0, 90);
  h.step();

  const std::uint32_t seed = 99;
  // A second generator with the same seed predicts the two draws the animator is about to make.
  Random replay(seed);
  const float duration = replay.range(0.0f, 1.0f);
  const float delay = replay.range(0.0f, 1.0f);
  // The end time, delay + duration, is the same in either order, so only the start of the movement
  // tells them apart. The gap must exceed the 0.05 s margins on both sides of the delay.
  ASSERT_GT(std::abs(duration - delay), 0.25f) << "pick a seed whose draws tell the order apart";
  // Keeps the later step of duration - 0.1 positive.
  ASSERT_GT(duration, 0.1f);
  // Seeded right before playing and after the first frame, so that no other draw comes between the
  // seed and this ring's pair.
  Random::global().seed(seed);
  rings.PlayForwardAnimation();

  h.stepSeconds(delay - 0.05f);
  EXPECT_FLOAT_EQ(r.AngleEnd(), 0) << "still waiting for the delay";
  h.stepSeconds(0.1f);
  EXPECT_GT(r.AngleEnd(), 0) << "running once the delay is over";
  // The steps so far add up to delay + duration - 0.05; the last one passes the end by 0.05.
  h.stepSeconds(duration - 0.1f);
  EXPECT_LT(r.AngleEnd(), 90) << "not done before delay + duration";
  h.stepSeconds(0.1f);
  EXPECT_FLOAT_EQ(r.AngleEnd(), 90);
}

TEST_F(MeshAnims, ElementsUnderInactiveObjectsAreLeftOut) {
  auto& bars = animator<RectMeshAnim>("Bars");
  RectMesh& shown = bar(&bars.node(), 2);
  SceneObject& hiddenHolder = h.scene().createObject("Hidden", &bars.node());
  RectMesh& hidden = bar(&hiddenHolder.node(), 2);
  // The holder is switched off before the first frame, the moment at which the animator gathers
  // its elements.
  hiddenHolder.setActive(false);
  h.step();
  bars.PlayForwardAnimation();
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(shown.length(), 2);
  EXPECT_FLOAT_EQ(hidden.length(), 2) << "never closed, never played";
  // Activating the holder later does not enrol its bar: a collected bar would shrink to 0 on the
  // backward animation, while this one keeps its 2.
  hiddenHolder.setActive(true);
  bars.PlayBackwardAnimation();
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(hidden.length(), 2);
}

TEST_F(MeshAnims, EmptyAnimatorsAndDestroyedElementsAreHarmless) {
  auto& empty = animator<RingMeshAnim>("Empty");
  auto& bars = animator<RectMeshAnim>("Bars");
  RectMesh& gone = bar(&bars.node(), 2);
  RectMesh& kept = bar(&bars.node(), 4);
  auto& texts = animator<TextMeshAnim>("Texts");
  TextMesh& label = text(&texts.node(), {1, 1, 1});
  // The animators must already hold the elements when these are destroyed; otherwise the test
  // would only cover elements that were never collected.
  h.step();
  h.scene().destroy(gone.object());
  h.scene().destroy(label.object());
  h.step();
  empty.StartAnimation(true);
  empty.StartAnimToAndBack();
  texts.StartAnimation(true);
  // Covers all three calls above: neither an animator without elements nor one whose only label is
  // gone starts a tween.
  EXPECT_EQ(h.tweens().activeCount(), 0u);
  bars.StartAnimation(true);
  // Two bars were collected, but only the surviving one gets a tween.
  EXPECT_EQ(h.tweens().activeCount(), 1u);
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(kept.length(), 4);
}

// One timing set-up, in seconds. Each maximum is also used as the minimum, so the random draws
// have a single possible result.
struct ToAndBackCase {
  const char* name;
  float maxDuration, maxDelay, frameDelta;
};

// The rings close and reopen: the reopening starts on the first frame whose
// game time reaches the call time plus maxDuration + maxDelay, when every
// closing tween has ended.
TEST_F(MeshAnims, StartAnimToAndBackReopensAfterMaxDurationPlusMaxDelay) {
  // In the second case 0.5 + 0.25 at 1/16 is exactly 12 frames with no rounding, so the due time
  // falls on a frame and shows that reaching it is enough. The first case has a sum and a frame
  // length that floats cannot hold exactly.
  const ToAndBackCase cases[] = {
      {"defaults", 0.7f, 0.1f, 1.0f / 60},
      {"onTheFrameGrid", 0.5f, 0.25f, 1.0f / 16},
  };
  for (const ToAndBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own frame length, hence a harness of its own instead of the fixture's.
    Harness run(c.frameDelta);
    auto& rings = *run.scene().createObject("Button ring").addComponent<RingMeshAnim>();
    rings.minDuration = rings.maxDuration = c.maxDuration;  // the slowest draw: closes just in time
    rings.minDelay = rings.maxDelay = c.maxDelay;
    auto& r = addConfigured<RingMesh>(
        run, "Ring", [](RingMesh& m) { m._angleEnd = 270; }, &rings.node());
    // Opens the ring to 270 without a call, so that the close-and-reopen starts from a fully open
    // ring.
    rings.animAtStart = true;
    run.step();
    run.stepSeconds(1);
    ASSERT_FLOAT_EQ(r.AngleEnd(), 270);

    const double called = run.runtime().time().time;
    const double due = called + static_cast<double>(c.maxDuration + c.maxDelay);
    rings.StartAnimToAndBack();
    EXPECT_EQ(run.tweens().activeCount(), 1u) << "the closing tween";
    // Runs up to the last frame before the due time and requires the reopening to be still pending
    // after each step. The step after the loop is the one that must trigger it.
    while (run.runtime().time().time + c.frameDelta < due) {
      run.step();
      ASSERT_TRUE(rings.isInvoking("PlayForwardAnimation")) << "reopened early at " << run.runtime().time().time;
    }
    run.step();
    EXPECT_FALSE(rings.isInvoking("PlayForwardAnimation"));
    EXPECT_GE(run.runtime().time().time, due);
    // Closing ends at the very moment reopening is due, so a small remainder from rounding is
    // allowed.
    EXPECT_NEAR(r.AngleEnd(), 0, 0.05) << "closed when the reopening starts";
    EXPECT_EQ(run.tweens().activeCount(), 1u) << "the reopening tween";
    run.stepSeconds(c.maxDuration + c.maxDelay + 0.05f);
    EXPECT_FLOAT_EQ(r.AngleEnd(), 270);
  }
}

// ---- The manager and the camera's angle event ----

class MeshAnimGroups : public MeshAnims {
 protected:
  /// Left: a bar, a ring and a label under two animators one level down;
  /// right: a ring. The manager is built with both roots unless told.
  void build(bool withLeft = true, bool withRight = true) {
    // Bars and Rings hang below Panel while Texts hangs directly below Left, so the manager has to
    // find animators at different depths of its root.
    SceneObject& left = h.scene().createObject("Left");
    SceneObject& leftPanel = h.scene().createObject("Panel", &left.node());
    auto& bars = animator<RectMeshAnim>("Bars", &leftPanel.node());
    leftBar = &bar(&bars.node(), 5);
    auto& rings = animator<RingMeshAnim>("Rings", &leftPanel.node());
    leftRing = &ring(&rings.node(), 0, 180);
    auto& texts = animator<TextMeshAnim>("Texts", &left.node());
    leftLabel = &text(&texts.node(), {2, 2, 2});

    SceneObject& right = h.scene().createObject("Right");
    auto& rightRings = animator<RingMeshAnim>("Rings", &right.node());
    rightRing = &ring(&rightRings.node(), 0, 90);

    manager = &animator<MeshAnimManager>("Manager");
    // A root that is left out keeps the manager's default, which is how a test gets the unset
    // case.
    if (withLeft) manager->leftRoot = &left;
    if (withRight) manager->rightRoot = &right;
    // The first frame closes everything; tests start from closed sides with no tween active.
    h.step();
  }
  // Compares exactly, as a finished tween lands on the stored values. A side in motion is neither
  // open nor closed, so this is not the opposite of leftClosed.
  bool leftOpen() const {
    return leftBar->length() == 5 && leftRing->AngleEnd() == 180 && leftLabel->node().localScale() == Vec3{2, 2, 2};
  }
  bool leftClosed() const {
    return leftBar->length() == 0 && leftRing->AngleEnd() == 0 && leftLabel->node().localScale() == Vec3::zero();
  }

  // The scene owns these objects. The pointers are null until build() runs and must not be used
  // after destroyAll() until the next build().
  MeshAnimManager* manager = nullptr;
  RectMesh* leftBar = nullptr;
  RingMesh* leftRing = nullptr;
  TextMesh* leftLabel = nullptr;
  RingMesh* rightRing = nullptr;
};

TEST_F(MeshAnimGroups, CameraEnteringAndLeavingARangeGrowsAndShrinksItsSide) {
  build();
  ASSERT_TRUE(leftClosed());

  // Angle type 0 stands for the left side and 1 for the right; true means the camera entered the
  // range.
  CameraEvent::RaiseCameraReachAngle(0, true);
  // Each element has passed its delay of at most 0.1 s by now, so growth must be visible.
  h.stepSeconds(0.3f);
  EXPECT_GT(leftBar->length(), 0);
  EXPECT_FALSE(leftOpen()) << "still growing";
  h.stepSeconds(0.55f);
  EXPECT_TRUE(leftOpen());
  EXPECT_FLOAT_EQ(rightRing->AngleEnd(), 0) << "the other side stays closed";

  // Both events come in the same frame: one side must open while the other closes.
  CameraEvent::RaiseCameraReachAngle(1, true);
  CameraEvent::RaiseCameraReachAngle(0, false);
  h.stepSeconds(0.85f);
  EXPECT_TRUE(leftClosed());
  EXPECT_FLOAT_EQ(rightRing->AngleEnd(), 90);

  CameraEvent::RaiseCameraReachAngle(1, false);
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(rightRing->AngleEnd(), 0);
}

TEST_F(MeshAnimGroups, LeavingBeforeTheGrowthEndsStillClosesTheSide) {
  build();
  CameraEvent::RaiseCameraReachAngle(0, true);
  // Three frames in, the growing tweens are still running or waiting for their delay when the side
  // is told to close.
  h.step(3);
  CameraEvent::RaiseCameraReachAngle(0, false);
  // Twice 0.85 s, long enough for a complete growth followed by a complete closing.
  h.stepSeconds(1.7f);
  EXPECT_TRUE(leftClosed());
}

TEST_F(MeshAnimGroups, UnknownAnglesAndUnsetRootsAreIgnored) {
  struct Case {
    const char* name;
    bool withLeft;
    int angleType;
  };
  // The right root is set in each case, so an angle wrongly passed on to that side would show up
  // as a tween.
  for (const Case c : {Case{"leftUnset", false, 0}, Case{"two", true, 2}, Case{"minusOne", true, -1}}) {
    SCOPED_TRACE(c.name);
    // The event is raised without naming a scene, so the previous round's manager has to be gone
    // before a new one is built.
    h.scene().destroyAll();
    h.step();
    build(c.withLeft, true);
    CameraEvent::RaiseCameraReachAngle(c.angleType, true);
    EXPECT_EQ(h.tweens().activeCount(), 0u);
  }
}

TEST_F(MeshAnimGroups, DestroyedManagerNoLongerAnswers) {
  build();
  // Only the manager component is destroyed. The animators live on and could still play, so zero
  // tweens means that nobody passed the event to them.
  h.scene().destroy(*manager);
  h.step();
  CameraEvent::RaiseCameraReachAngle(0, true);
  CameraEvent::RaiseCameraReachAngle(1, true);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

TEST_F(MeshAnimGroups, ManagerDirectCallsDriveOneSide) {
  build();
  manager->StartRigthAnimation(true);
  // The left side is closed already; closing it once more must leave it at zero.
  manager->StartLeftAnimation(false);
  h.stepSeconds(0.85f);
  EXPECT_FLOAT_EQ(rightRing->AngleEnd(), 90);
  EXPECT_TRUE(leftClosed());
}

TEST(MeshAnimScene, ManagerFromAFileAnswersTheCamera) {
  // The component names in the file can only be resolved after registration, so this comes before
  // loading.
  registerUiMeshTypes();
  // The process id keeps test processes that run at the same time from sharing a file.
  const auto file =
      std::filesystem::temp_directory_path() / ("uimesh_anim_scene_" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded. Equal minimum and maximum timings fix the animation at 0.2 s without
  // delay.
  std::ofstream(file) << R"({"objects": [
    {"name": "Left", "children": [{"name": "Rings",
      "components": [{"component": "RingMeshAnim", "minDuration": 0.2, "maxDuration": 0.2, "minDelay": 0, "maxDelay": 0}],
      "children": [{"name": "Arc", "components": [{"component": "RingMesh", "segment": 2, "ringWidth": 1,
                                                    "_ringRadius": 3, "_angleBegin": 20, "_angleEnd": 90}]}]}]},
    {"name": "Manager", "components": [{"component": "MeshAnimManager", "leftRoot": "Left", "rightRoot": null}]}
  ]})";
  Harness h;
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  h.step();
  auto* arc = h.scene().find("Left/Rings/Arc")->getComponent<RingMesh>();
  EXPECT_FLOAT_EQ(arc->AngleEnd(), 0);
  CameraEvent::RaiseCameraReachAngle(0, true);
  h.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(arc->AngleBegin(), 0);
  EXPECT_FLOAT_EQ(arc->AngleEnd(), 90);
  // Two segments give six vertices; number 5 is the outer point at the end angle. At 90 degrees it
  // lies on the z axis at 3 + 1/2 = 3.5.
  EXPECT_NEAR(meshOf(*arc).vertices[5].z, 3.5f, 1e-5);
}

}  // namespace
