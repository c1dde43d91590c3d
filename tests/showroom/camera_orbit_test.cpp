// The showroom orbit camera, driven by scripted mouse drags, wheel notches
// and touches: drag targets and their clamps, smoothing by the fixed step,
// zoom targets from the wheel and from a pinch, and the trigger ranges that
// announce themselves on EventCenter::CameraEvent.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/harness.h"
#include "showroom/camera_orbit.h"
#include "showroom/event_center.h"
#include "showroom/showroom_types.h"

using namespace engine;
using EventCenter::CameraEvent;

namespace {

using ReachHandler = CameraEvent::CameraReachAngleHandler;
using Reach = std::pair<int, bool>;

/// Records every CameraEvent raise while it lives.
struct ReachLog {
  std::vector<Reach> raised;
  ReachLog() { CameraEvent::subscribe(ReachHandler::of<&ReachLog::OnReach>(this)); }
  ~ReachLog() { CameraEvent::unsubscribe(ReachHandler::of<&ReachLog::OnReach>(this)); }
  ReachLog(const ReachLog&) = delete;
  ReachLog& operator=(const ReachLog&) = delete;
  void OnReach(int angleType, bool reach) { raised.emplace_back(angleType, reach); }
  std::vector<Reach> take() { return std::exchange(raised, {}); }
};

/// Orbit settings of one test. orbitSensitive 50 makes the smoothing factor
/// 50 × 0.02 = 1 (clamped), so the pivot follows its targets in one frame.
struct Settings {
  CameraParameter parameter{false, 0, 0, false, 0, 0, 50, 0.1f};
  std::vector<float> yMin, yMax;
  float startYaw = 0;        // the pivot's world yaw that the scene sets
  float cameraDistance = 50; // behind the pivot
};

/// A subscriber in the scene's manner: on its first frame, until destroyed.
struct LateSubscriber : Behaviour {
  std::vector<Reach> raised;
  void OnFirstFrame() override { CameraEvent::subscribe(ReachHandler::of<&LateSubscriber::OnReach>(this)); }
  void OnDestroy() override { CameraEvent::unsubscribe(ReachHandler::of<&LateSubscriber::OnReach>(this)); }
  void OnReach(int angleType, bool reach) { raised.emplace_back(angleType, reach); }
  static void describe(Describer<LateSubscriber>& d) { d.name("LateSubscriber").inherits<Behaviour>(); }
};

class OrbitTest : public ::testing::Test {
 protected:
  void build(const Settings& s, float frameDelta = 1.0f / 60.0f) {
    h.setFrameDelta(frameDelta);
    SceneObject& pivot = h.scene().createObject("CameraRoot");
    pivot.node().setEulerAngles({0, s.startYaw, 0});
    SceneObject& cam = h.scene().createObject("Main Camera", &pivot.node());
    cam.node().setLocalPosition({0, 0, -s.cameraDistance});
    orbit = pivot.addComponent<CameraOrbit>();
    orbit->freeOrbitParameter = s.parameter;
    orbit->cameraRootTf = &pivot.node();
    orbit->cameraTf = &cam.node();
    orbit->yMinAngles = s.yMin;
    orbit->yMaxAngles = s.yMax;
    pivotNode = &pivot.node();
    camNode = &cam.node();
  }
  /// Removes the rig of the previous case.
  void reset() {
    if (!pivotNode) return;
    h.scene().destroy(pivotNode->object());
    h.scene().flushDestroyed();
    pivotNode = camNode = nullptr;
    orbit = nullptr;
  }
  float pitch() const { return pivotNode->localEulerAngles().x; }
  float yaw() const { return pivotNode->localEulerAngles().y; }
  float distance() const { return -camNode->localPosition().z; }

  /// Presses at `from`, moves to each point on its own frame, releases, and
  /// runs those frames.
  void dragThrough(Vec2 from, const std::vector<Vec2>& points) {
    int f = h.nextFrame();
    h.input().mouseDown(f, 0, from);
    for (Vec2 p : points) h.input().mouseMove(++f, p);
    h.input().mouseUp(++f, 0, points.empty() ? from : points.back());
    h.step(f - h.nextFrame() + 1);
  }

  Harness h;
  CameraOrbit* orbit = nullptr;
  Node* pivotNode = nullptr;
  Node* camNode = nullptr;
};

// --- rotation ---

TEST_F(OrbitTest, DragsSetPitchAndYawTargetsWithinTheirLimits) {
  struct Case {
    const char* name;
    CameraParameter parameter;
    Vec2 drag;  // pixels, right and up positive
    float pitch, yaw;  // as the pivot reports them, 0..360
  };
  const Case cases[] = {
      {"up lowers pitch, right raises yaw", {false, 0, 0, false, 0, 0, 50, 0.1f}, {200, 100}, 350, 20},
      {"down raises pitch, left lowers yaw", {false, 0, 0, false, 0, 0, 50, 0.1f}, {-200, -100}, 10, 340},
      {"pitch clamped below", {true, -5, 30, false, 0, 0, 50, 0.1f}, {0, 100}, 355, 0},
      {"pitch clamped above", {true, -5, 30, false, 0, 0, 50, 0.1f}, {0, -500}, 30, 0},
      {"yaw clamped above", {false, 0, 0, true, -45, 45, 50, 0.1f}, {900, 0}, 0, 45},
      {"yaw clamped below", {false, 0, 0, true, -45, 45, 50, 0.1f}, {-900, 0}, 0, 315},
      {"limits off leave large targets", {false, -5, 5, false, -5, 5, 50, 0.1f}, {300, -300}, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Settings s;
    s.parameter = c.parameter;
    build(s);
    h.step();
    const Vec2 from{1000, 500};
    // The drag in three steps, so the clamp applies along the way too.
    dragThrough(from, {from + c.drag * (1.0f / 3), from + c.drag * (2.0f / 3), from + c.drag});
    EXPECT_NEAR(pitch(), c.pitch, 1e-3f);
    EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
  }
}

TEST_F(OrbitTest, TheRotationIsAppliedOnTopOfThePivotsStartingRotation) {
  Settings s;
  s.startYaw = 30;
  build(s);
  h.step(3);
  EXPECT_NEAR(yaw(), 30, 1e-3f);  // no drag: the scene's rotation stays
  dragThrough({500, 500}, {{700, 400}});
  EXPECT_NEAR(yaw(), 50, 1e-3f);
  EXPECT_NEAR(pitch(), 10, 1e-3f);
}

TEST_F(OrbitTest, SeparateDragsAddUpWithoutAJumpBetweenPresses) {
  Settings s;
  build(s);
  h.step();
  dragThrough({100, 100}, {{200, 100}});   // +10
  dragThrough({1500, 900}, {{1550, 900}}); // +5: the press far away adds nothing itself
  EXPECT_NEAR(yaw(), 15, 1e-3f);
  EXPECT_NEAR(pitch(), 0, 1e-3f);
}

TEST_F(OrbitTest, SmoothingClosesTheSameShareEachFrameWhateverTheFrameRate) {
  // orbitSensitive 5 with the fixed step 0.02: a tenth of the way each frame.
  for (float frameDelta : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
    SCOPED_TRACE(frameDelta);
    reset();
    Settings s;
    s.parameter = {false, 0, 0, false, 0, 0, 5, 0.1f};
    build(s, frameDelta);
    h.step();
    const int f = h.nextFrame();
    h.input().mouseDown(f, 0, {500, 500});
    h.input().mouseMove(f + 1, {800, 500});  // target yaw 30
    h.step(2);
    EXPECT_NEAR(yaw(), 3, 1e-3f);
    h.step(2);
    EXPECT_NEAR(yaw(), 30 * (1 - 0.9f * 0.9f * 0.9f), 1e-3f);
    h.input().mouseUp(h.nextFrame(), 0, {800, 500});
    h.step(200);
    EXPECT_NEAR(yaw(), 30, 1e-3f);
  }
}

TEST_F(OrbitTest, UnlimitedYawTargetGrowsWithoutWrapping) {
  // Two full turns to the right in a few frames; the smoothed yaw then
  // travels all 720 degrees and passes the range twice. A target wrapped
  // back to 0 would leave the pivot where it was.
  Settings s;
  s.parameter = {false, 0, 0, false, 0, 0, 5, 0.5f};
  s.yMin = {90};
  s.yMax = {270};
  build(s);
  ReachLog log;
  h.step();
  dragThrough({100, 500}, {{460, 500}, {820, 500}, {1180, 500}, {1540, 500}});
  h.step(200);
  EXPECT_EQ(log.take(), (std::vector<Reach>{{0, true}, {0, false}, {0, true}, {0, false}}));
  EXPECT_NEAR(std::fmod(yaw() + 180, 360.0f), 180, 1e-2f);
}

TEST_F(OrbitTest, DraggingDuringAPinchMovesTargetsButNotThePivot) {
  Settings s;
  build(s);
  h.step();
  int f = h.nextFrame();
  h.input().touchBegin(f, 0, {500, 500});      // the primary finger drives the pointer
  h.input().touchBegin(f + 1, 1, {900, 500});
  h.input().touchMove(f + 2, 0, {600, 500});   // yaw target +10
  h.input().touchMove(f + 3, 0, {700, 500});   // +10 more
  h.step(4);
  EXPECT_NEAR(yaw(), 0, 1e-3f);
  f = h.nextFrame();
  h.input().touchEnd(f, 1, {900, 500});
  h.step();  // the lifted finger still counts for this frame
  EXPECT_NEAR(yaw(), 0, 1e-3f);
  h.step();
  EXPECT_NEAR(yaw(), 20, 1e-3f);
}

// --- zoom ---

TEST_F(OrbitTest, BeforeAnyZoomInputTheCameraStaysWhereTheSceneIsPutIt) {
  Settings s;
  s.cameraDistance = 42.37f;
  build(s);
  camNode->setLocalPosition({0.25f, 0.5f, -42.37f});  // even off the axis
  h.step();
  dragThrough({500, 500}, {{600, 550}});
  h.step(30);
  EXPECT_EQ(camNode->localPosition(), (Vec3{0.25f, 0.5f, -42.37f}));
}

TEST_F(OrbitTest, WheelStepsSetADistanceTargetAShareOfTheDistanceAwayWithinLimits) {
  struct Case {
    float notches;  // axis value is a tenth of this
    float target;
  };
  const Case cases[] = {
      {1, 40},     // 50 − 0.1 × 50 × 2
      {-1, 60},
      {3, 30},     // 20 would be too near
      {-6, 100},   // 110 would be too far
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    reset();
    build(Settings{});
    h.step();
    h.input().scroll(h.nextFrame(), c.notches);
    h.step();
    // zoomSensitive 5 with the fixed step 0.02: a tenth of the way per frame.
    EXPECT_NEAR(distance(), 50 + (c.target - 50) * 0.1f, 1e-3f);
    h.step(300);
    // It stops on the first frame that leaves it 0.1 or less short of the
    // target (each frame closes a tenth): more than 0.09 short, never beyond.
    EXPECT_LE(std::abs(distance() - c.target), 0.1f);
    EXPECT_GT(std::abs(distance() - c.target), 0.09f);
    EXPECT_GE((distance() - c.target) * (50 - c.target), 0.0f);
    EXPECT_FLOAT_EQ(camNode->localPosition().x, 0);
    EXPECT_FLOAT_EQ(camNode->localPosition().y, 0);
  }
}

TEST_F(OrbitTest, AWheelStepStartsFromThePresentDistance) {
  build(Settings{});
  h.step();
  h.input().scroll(h.nextFrame(), 1);  // target 40, first frame to 49
  h.step();
  h.input().scroll(h.nextFrame(), 1);  // from 49: 49 − 9.8 = 39.2
  h.step(400);
  EXPECT_LT(distance(), 39.2f + 0.1f + 1e-4f);
  EXPECT_GT(distance(), 39.2f - 1e-4f);
  // Something else moved the camera meanwhile: the next step starts there.
  camNode->setLocalPosition({0, 0, -70});
  h.input().scroll(h.nextFrame(), 1);  // 70 − 14 = 56
  h.step();
  EXPECT_NEAR(distance(), 70 - 1.4f, 1e-3f);
}

TEST_F(OrbitTest, ATargetWithinATenthLeavesTheCameraAlone) {
  build(Settings{});
  orbit->minDistance = 49.95f;
  h.step();
  h.input().scroll(h.nextFrame(), 1);  // 40, clamped to 49.95
  h.step(20);
  EXPECT_EQ(camNode->localPosition(), (Vec3{0, 0, -50}));
}

TEST_F(OrbitTest, APinchSetsTheTargetFromTheSpreadAtItsStart) {
  struct Case {
    int finger;          // the finger that moves, away from the other
    float spreadChange;  // pixels
    float target;
  };
  const Case cases[] = {
      {1, 5, 40},    // 50 − 5 × 2: spreading brings the camera nearer
      {0, 5, 40},    // either finger counts
      {1, -10, 70},
      {1, 50, 30},   // clamped
      {0, -60, 100}, // clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.finger) + ": " + std::to_string(c.spreadChange));
    reset();
    build(Settings{});
    h.step();
    const int f = h.nextFrame();
    const Vec2 left{400, 500}, right{500, 500};
    const Vec2 moved = c.finger == 0 ? left - Vec2{c.spreadChange, 0} : right + Vec2{c.spreadChange, 0};
    h.input().touchBegin(f, 0, left);
    h.input().touchBegin(f + 2, 1, right);  // spread 100 when it touches
    h.input().touchMove(f + 4, c.finger, moved);
    h.step(5);
    EXPECT_NEAR(distance(), 50 + (c.target - 50) * 0.1f, 1e-3f);
    // The fingers rest: the target stays and the camera glides to it.
    h.step(300);
    EXPECT_LE(std::abs(distance() - c.target), 0.1f);
    EXPECT_GT(std::abs(distance() - c.target), 0.09f);
    EXPECT_GE((distance() - c.target) * (50 - c.target), 0.0f);
    h.input().touchEnd(h.nextFrame(), 0, c.finger == 0 ? moved : left);
    h.input().touchEnd(h.nextFrame(), 1, c.finger == 1 ? moved : right);
    h.step(2);
  }
}

TEST_F(OrbitTest, FingersThatKeepMovingApartKeepTheCameraTravelling) {
  // Both fingers slide sideways together at a spread 5 pixels over the
  // starting one: every moving frame re-derives the target 10 nearer than
  // the present distance, so the camera goes all the way to the limit.
  build(Settings{});
  h.step();
  int f = h.nextFrame();
  h.input().touchBegin(f, 0, {400, 500});
  h.input().touchBegin(f, 1, {500, 500});
  for (int i = 1; i <= 300; ++i) {
    h.input().touchMove(f + i, 0, {400.0f + i, 500});
    h.input().touchMove(f + i, 1, {505.0f + i, 500});
  }
  h.step(301);
  EXPECT_LE(distance(), 30.1f);
  EXPECT_GE(distance(), 30.0f);
}

// --- trigger ranges ---

TEST_F(OrbitTest, DraggingInAndOutOfRangesRaisesEachTransitionOnce) {
  // Range 0 is (30, 90), range 1 is (60, 120): they overlap over (60, 90).
  Settings s;
  s.parameter = {false, 0, 0, false, 0, 0, 50, 1};  // one degree per pixel
  s.yMin = {30, 60};
  s.yMax = {90, 120};
  build(s);
  ReachLog log;
  h.step();
  h.input().mouseDown(h.nextFrame(), 0, {100, 500});
  h.step();
  struct Stop {
    float yaw;
    std::vector<Reach> raised;
  };
  const Stop stops[] = {
      {45, {{0, true}}},
      {75, {{1, true}}},
      {80, {}},  // still inside both
      {100, {{0, false}}},
      {130, {{1, false}}},
      {75, {{0, true}, {1, true}}},  // into the overlap at once: lower index first
      {10, {{0, false}, {1, false}}},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.yaw);
    h.input().mouseMove(h.nextFrame(), {100 + stop.yaw, 500});
    h.step();
    EXPECT_EQ(log.take(), stop.raised);
    h.step(10);  // holding still raises nothing more
    EXPECT_TRUE(log.take().empty());
  }
}

TEST_F(OrbitTest, StartingInsideARangeRaisesOnTheFirstUpdateAfterEveryFirstFrame) {
  // The subscriber comes later in the scene and subscribes on its first frame.
  Settings s;
  s.startYaw = 45;
  s.yMin = {30, 200};
  s.yMax = {90, 250};
  build(s);
  auto* late = h.scene().createObject("MeshAnimManager").addComponent<LateSubscriber>();
  h.step(5);
  EXPECT_EQ(late->raised, (std::vector<Reach>{{0, true}}));
  h.scene().destroy(late->object());
  h.step();
}

TEST_F(OrbitTest, FireEventCountsBoundsAsOutsideAndPassesTheIndex) {
  struct Case {
    const char* name;
    std::vector<float> yMin, yMax;
    std::vector<float> yaws;
    std::vector<Reach> raised;
  };
  const Case cases[] = {
      {"lower bound is outside", {30}, {90}, {30, 30.001f, 30}, {{0, true}, {0, false}}},
      {"upper bound is outside", {30}, {90}, {90, 89.999f, 90}, {{0, true}, {0, false}}},
      {"inverted range never fires", {350}, {10}, {355, 5, 0, 180}, {}},
      {"index of each range", {0, 100, 200}, {50, 150, 250}, {120, 220, 20},
       {{1, true}, {1, false}, {2, true}, {0, true}, {2, false}}},
      {"no upper bound for a range: it never holds", {0, 100}, {50}, {120, 20}, {{0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Settings s;
    s.yMin = c.yMin;
    s.yMax = c.yMax;
    s.startYaw = 270;  // outside every range above
    build(s);
    ReachLog log;
    h.step();
    for (float y : c.yaws) orbit->FireEvent(y);
    EXPECT_EQ(log.take(), c.raised);
  }
}

// --- scene files ---

TEST(OrbitSceneFile, TheSceneSetsParametersNodesLimitsAndRanges) {
  registerShowroomServicesTypes();
  Harness h;
  const auto file =
      std::filesystem::temp_directory_path() / ("carshow_orbit_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [{
    "name": "CameraRoot",
    "children": [{"name": "Main Camera", "position": [0, 0, -60]}],
    "components": [{"component": "CameraOrbit",
      "freeOrbitParameter": {"limitXAngle": true, "minXAngle": -10, "maxXAngle": 40, "limitYAngle": false,
                             "minYAngle": 0, "maxYAngle": 0, "orbitSensitive": 50, "mouseMoveRotio": 0.2},
      "cameraRootTf": "CameraRoot", "cameraTf": "CameraRoot/Main Camera",
      "minDistance": 20, "maxDistance": 80, "mouseScroollRatio": 2, "zoomSensitive": 5,
      "yMinAngles": [10], "yMaxAngles": [60], "isAlreadyFire": [true]}]}]})";
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  ReachLog log;
  Node& pivot = h.scene().find("CameraRoot")->node();
  Node& cam = h.scene().find("CameraRoot/Main Camera")->node();
  h.step();
  EXPECT_TRUE(log.take().empty());  // the scene's flags give way to fresh ones, all outside
  const int f = h.nextFrame();
  h.input().drag(f, f + 3, {500, 500}, {600, 0});  // yaw +20, pitch +100 clamped to 40
  h.input().scroll(f + 4, -10);                     // 60 + 60 × 2, clamped to 80
  h.step(400);
  EXPECT_NEAR(pivot.localEulerAngles().y, 20, 1e-3f);
  EXPECT_NEAR(pivot.localEulerAngles().x, 40, 1e-3f);
  EXPECT_NEAR(-cam.localPosition().z, 80, 0.1f + 1e-4f);
  EXPECT_EQ(log.take(), (std::vector<Reach>{{0, true}}));
}

TEST(OrbitSceneFile, AFlagThatIsNotTrueOrFalseRefusesTheFile) {
  registerShowroomServicesTypes();
  Harness h;
  const auto file =
      std::filesystem::temp_directory_path() / ("carshow_orbit_bad_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [{"name": "CameraRoot",
    "components": [{"component": "CameraOrbit", "isAlreadyFire": [false, 1]}]}]})";
  EXPECT_FALSE(h.loadFile(file));
  std::filesystem::remove(file);
  EXPECT_TRUE(h.log().contains("expected true or false at [1]"));
}

}  // namespace
