// The movers: MoveObject snapping and gliding onto its target with the offset
// along its own axes and its arrival, Spinning and LookAtt.

#include "hud/movers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"

using namespace engine;
using namespace actiontest;
using Lines = std::vector<std::string>;

namespace {

/// A mover on "Mover" at the origin, turned a quarter about y (its right is
/// -z, its forward +x), moving "Box" from (10, 0, 0), unturned.
class Mover : public ActionFixture {
 protected:
  // Leaves toObj and smoothLook unset, so a test that changes nothing snaps the box onto the
  // mover's own node. The quarter turn keeps the mover's axes apart from the world's, so an offset
  // applied along the wrong axes lands somewhere else.
  Mover() {
    SceneObject& m = journaled("Mover");
    m.node().setEulerAngles({0, 90, 0});
    box = &h.scene().createObject("Box");
    box->node().setPosition({10, 0, 0});
    mover = m.addComponent<MoveObject>();
    mover->moveObj = box;
  }
  Node& boxNode() { return box->node(); }

  SceneObject* box = nullptr;
  MoveObject* mover = nullptr;
};

struct SnapCase {
  const char* name;
  bool translate;
  bool rotate;
  Vec3 offset;
  Vec3 position;  // expected after one frame
  Vec3 euler;     // expected world Euler angles
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the struct's raw bytes.
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class Snap : public Mover, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snap, PutsTheObjectOnTheTargetPlusTheOffsetAlongTheMoversAxes) {
  const SnapCase& c = GetParam();
  SceneObject& target = h.scene().createObject("Target");
  target.node().setPosition({1, 2, 3});
  // The roll gives the target axes that differ from both the mover's and the world's, so an offset
  // taken along the target's own axes would miss the expected position.
  target.node().setEulerAngles({0, 0, 30});
  mover->toObj = &target;
  mover->translate = c.translate;
  mover->rotate = c.rotate;
  mover->positionOffSet = c.offset;
  h.step();
  EXPECT_TRUE(near3(boxNode().position(), c.position));
  EXPECT_LT(angle(boxNode().rotation(), euler(c.euler)), 1e-3f);
  // The target goes from (1, 2, 3) to (-4, 0, 0), a shift of (-5, -2, -3). With the offset
  // unchanged, the box has to shift by just as much.
  target.node().setPosition({-4, 0, 0});  // a moved target is followed on the next frame
  h.step();
  if (c.translate) {
    EXPECT_TRUE(near3(boxNode().position(), c.position + Vec3{-5, -2, -3}));
  }
}

// RotationOnly carries an offset on purpose: with translate off it must have no effect, so the box
// stays at (10, 0, 0). The names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, Snap,
    ::testing::Values(
        // Offset (1, 2, 3): 1 along right (0, 0, -1), 2 along up, 3 along forward (1, 0, 0).
        SnapCase{"PositionAndRotation", true, true, {1, 2, 3}, {4, 4, 2}, {0, 0, 30}},
        SnapCase{"NoOffset", true, true, {0, 0, 0}, {1, 2, 3}, {0, 0, 30}},
        SnapCase{"PositionOnly", true, false, {0, 0, 2}, {3, 2, 3}, {0, 0, 0}},
        SnapCase{"RotationOnly", false, true, {1, 2, 3}, {10, 0, 0}, {0, 0, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null toObj is filled in with the mover's own object during the step, and the field keeps that
// value afterwards. The box then takes the mover's quarter turn and sits one unit up from the
// origin.
TEST_F(Mover, WithoutATargetTheMoverFollowsItsOwnNode) {
  mover->toObj = nullptr;
  mover->positionOffSet = {0, 1, 0};
  h.step();
  EXPECT_EQ(mover->toObj.get(), &mover->object());
  EXPECT_TRUE(near3(boxNode().position(), {0, 1, 0}));
  EXPECT_LT(angle(boxNode().rotation(), euler(0, 90, 0)), 1e-3f);
}

TEST_F(Mover, StoppedMoverLeavesTheObjectAlone) {
  mover->isMoving = false;
  h.step(3);
  EXPECT_TRUE(near3(boxNode().position(), {10, 0, 0}));
}

TEST_F(Mover, WithoutAnObjectToMoveItSwitchesItselfOff) {
  mover->moveObj = nullptr;
  // Set beforehand so that the check below proves the flag is cleared, not merely left at its
  // default.
  mover->hasFinished = true;
  h.step();
  EXPECT_FALSE(mover->object().activeSelf());
  EXPECT_FALSE(mover->isMoving);
  EXPECT_FALSE(mover->hasFinished);
}

// --- gliding ---

TEST_F(Mover, GlidesHalfTheWayInAboutAThirdOfASecond) {
  mover->smoothLook = true;
  mover->rotate = false;
  // Each 1/60 s frame closes 2/60 of what remains.
  const float perFrame = 1 - 2.0f / 60;
  h.step(21);  // 0.35 s
  // Each frame scales the remaining distance by 29/30, so 21 frames leave 10 x 0.4907 = 4.91,
  // which is also within 0.15 of the halfway point.
  EXPECT_NEAR(boxNode().position().x, 10 * std::pow(perFrame, 21.0f), 1e-3f);
  EXPECT_NEAR(boxNode().position().x, 5, 0.15f);
  EXPECT_EQ(boxNode().position().y, 0);
  EXPECT_EQ(boxNode().position().z, 0);
}

// One frame's turn from unturned to the mover's 90 degrees. What remains is 90 x (1 - blend): 75
// degrees for a blend of 10/60, 18 for 0.8 and 72 for 0.2. A factor of -1 turns all the way at
// once, and 0 does not turn at all.
struct TurnCase {
  const char* name;
  float rotateFactor;
  bool clamp;
  float remainingAfterOneFrame;  // of a 90 degree turn
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turn : public Mover, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, TurnsAlongTheShortestArcByTheBlendFraction) {
  const TurnCase& c = GetParam();
  mover->smoothLook = true;
  mover->translateFactor = 0;  // the position stays
  mover->rotateFactor = c.rotateFactor;
  mover->clampRotateFactor = c.clamp;
  h.step();
  EXPECT_NEAR(angle(boxNode().rotation(), euler(0, 90, 0)), c.remainingAfterOneFrame, 0.01f);
  // Rotation times the inverse of the goal is the turn still separating the two. If it leaves the
  // up vector where it was, its axis is y, so the blend took no detour through another axis.
  EXPECT_LT(angle(boxNode().rotation() * inverse(euler(0, 90, 0)) * Vec3::up(), Vec3::up()), 1e-3f)
      << "the turn stays about y";
  EXPECT_TRUE(near3(boxNode().position(), {10, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Turn,
    ::testing::Values(TurnCase{"TenPerSecond", 10, false, 90 * (1 - 10.0f / 60)},
                      // 10/60 x 50 is held at 0.8.
                      TurnCase{"ClampedHigh", 10, true, 90 * 0.2f},
                      // 0.1/60 x 50 is lifted to 0.2.
                      TurnCase{"ClampedLow", 0.1f, true, 90 * 0.8f},
                      TurnCase{"Snap", -1, false, 0},
                      TurnCase{"LeftAlone", 0, false, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mover, SnappingPositionInSmoothMode) {
  mover->smoothLook = true;
  mover->translateFactor = -1;
  h.step();
  EXPECT_TRUE(near3(boxNode().position(), {0, 0, 0}));
}

// --- arrival ---

TEST_F(Mover, ArrivalFiresOnceWhenCloseAndAlignedAndAgainAfterReEnabling) {
  // Receives the trigger, so each arrival shows up in the journal as one "Log Trigger" line.
  SceneObject& log = journaled("Log");
  mover->smoothLook = true;
  mover->runActionOnComplete = true;
  mover->actions.sendTrigger = true;
  mover->actions.triggerTargets = {&log};
  boxNode().setEulerAngles({0, 0, 0});  // 90 degrees off the mover's forward
  // The distance shrinks by 2/60 per frame from 10 to 0.025: frame 177; the
  // angle by 10/60 per frame from 90 to 0.05 degrees much sooner.
  const int expected = static_cast<int>(std::ceil(std::log(0.025 / 10) / std::log(1 - 2.0 / 60)));
  int arrived = 0;
  // The cap ends the loop if arrival never comes; arrived then stays 0 and the frame check fails.
  // Up to arrival, the gap must still be above its limit on every frame.
  for (int frame = 1; frame <= 400 && !arrived; ++frame) {
    h.step();
    if (!journal().empty()) arrived = frame;
    else EXPECT_GT(mover->gap, 0.025f) << "frame " << frame;
  }
  // One frame of slack covers rounding, as the exact crossing lies at about 176.7 frames.
  EXPECT_NEAR(arrived, expected, 1);
  EXPECT_LE(mover->gap, 0.025f);
  EXPECT_LE(mover->angle, 0.05f);
  EXPECT_TRUE(mover->hasFinished);
  EXPECT_EQ(take(), Lines{"Log Trigger"});

  // Gliding goes on after arrival: a further 100 frames shrink a gap of 0.025 to about 0.0008,
  // hence the limit of 1e-3 below.
  h.step(100);  // still arrived: nothing more
  EXPECT_EQ(take(), Lines{});
  EXPECT_LT(mover->gap, 1e-3f);  // measured on every frame

  mover->object().setActive(false);
  mover->object().setActive(true);
  // Drops whatever switching the journaled mover off and on has recorded, so the next check sees
  // only what the following frame adds.
  take();
  EXPECT_FALSE(mover->hasFinished);
  h.step();
  EXPECT_EQ(take(), Lines{"Log Trigger"});
  mover->setEnabled(false);  // the behaviour alone
  mover->setEnabled(true);
  h.step();
  EXPECT_EQ(take(), Lines{"Log Trigger"});
}

// Neither runActionOnComplete nor disableOnComplete is set. After 400 frames the box is
// practically on its target, yet gap keeps its initial 0 and hasFinished stays false.
TEST_F(Mover, WithoutCompletionWorkNothingIsMeasured) {
  mover->smoothLook = true;
  h.step(400);
  EXPECT_EQ(mover->gap, 0);
  EXPECT_FALSE(mover->hasFinished);
}

// Factors of -1 put the box in place and aligned within the first frame, and arrival is detected
// in that same frame. With no actions set, the mover going off is the only journal entry.
TEST_F(Mover, ArrivalAloneSwitchesTheMoverOff) {
  mover->smoothLook = true;
  mover->translateFactor = -1;
  mover->rotateFactor = -1;
  mover->disableOnComplete = true;
  h.step();
  EXPECT_TRUE(mover->hasFinished);
  EXPECT_FALSE(mover->object().activeSelf());
  EXPECT_EQ(take(), Lines{"Mover off"});
}

TEST_F(Mover, IgnoredGapAndAngleArriveOnTheFirstFrameAndTheTargetGoesLast) {
  SceneObject& log = journaled("Log");
  SceneObject& other = journaled("Other");
  SceneObject& target = journaled("Target");
  target.node().setPosition({0, 0, 50});
  mover->toObj = &target;
  mover->smoothLook = true;
  mover->runActionOnComplete = true;
  mover->translateGap = -1;
  mover->rotateAngle = -1;
  // The target is listed first but must go off last, after the other object and after the trigger
  // is sent.
  mover->actions.disableObjs = {&target, &other};
  mover->actions.sendTrigger = true;
  mover->actions.triggerTargets = {&log};
  h.step();
  EXPECT_EQ(take(), (Lines{"Other off", "Log Trigger", "Target off"}));
  EXPECT_TRUE(mover->disableOnComplete);
  EXPECT_TRUE(mover->object().activeSelf());  // the target went, not the mover
  // The start is about 51 units away and one step leaves about 49.3, so arrival came from the -1
  // limits and not from closeness.
  EXPECT_GT(distance(boxNode().position(), {0, 0, 50}), 10.0f) << "only one glide step";
}

TEST_F(Mover, SnapGapLandsExactlyOnArrival) {
  mover->smoothLook = true;
  mover->disableOnComplete = true;
  mover->translateGap = 0.5f;
  mover->rotateAngle = -1;
  mover->snapGap = true;
  boxNode().setPosition({0.6f, 0, 0});
  h.step();  // 0.6 x (1 - 2/60) = 0.58: not yet
  EXPECT_TRUE(mover->object().activeSelf());
  // The fifth frame in all leaves 0.6 x (29/30)^5 = 0.506, still too far; the sixth leaves 0.490
  // and arrives. snapGap then removes the rest, including the rotation that the ignored angle
  // limit would have left unfinished.
  h.step(5);
  EXPECT_FALSE(mover->object().activeSelf());
  EXPECT_EQ(boxNode().position(), (Vec3{0, 0, 0}));
  EXPECT_LT(angle(boxNode().rotation(), euler(0, 90, 0)), 1e-3f);
}

// --- Spinning ---

struct SpinCase {
  const char* name;
  float frameDelta;
  float factor;
  Vec3 speed;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class Spin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(Spin, TurnsByDegreesPerSecondAboutItsOwnAxes) {
  const SpinCase& c = GetParam();
  // Each case needs its own frame length, so the harness is built here and not in a fixture.
  Harness h(c.frameDelta);
  SceneObject& o = h.scene().createObject("Spinner");
  o.node().setEulerAngles({90, 0, 0});  // tilted: its own axes are not the world's
  const Quat start = o.node().rotation();
  auto* s = o.addComponent<Spinning>();
  s->factor = c.factor;
  s->angularSpeed = c.speed;
  h.stepSeconds(1);
  // Uses the time that really elapsed, since whole frames need not add up to exactly one second.
  // YawAt10HzDoubled, for instance, expects 45 x 2 = 90 degrees per elapsed second.
  const float seconds = static_cast<float>(h.runtime().time().time);
  const Quat turned = inverse(start) * o.node().rotation();  // in its own frame
  EXPECT_LT(angle(turned, euler(c.speed * (c.factor * seconds))), 0.05f);

  s->isActive = false;
  const Quat held = o.node().rotation();
  h.step(10);
  // Exact equality holds because an inactive spinner must not touch the rotation at all.
  EXPECT_EQ(o.node().rotation(), held);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, Spin,
    ::testing::Values(SpinCase{"YawAt60Hz", 1.0f / 60, 1, {0, 45, 0}},
                      SpinCase{"YawAt10HzDoubled", 0.1f, 2, {0, 45, 0}},
                      SpinCase{"RollHalved", 1.0f / 30, 0.5f, {0, 0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- LookAtt ---

/// Moves its node one unit along +y in each update.
class Climber : public Behaviour {
 public:
  void OnUpdate() override { node().translate({0, 1, 0}, Space::World); }
  static void describe(Describer<Climber>& d) { d.name("Climber").inherits<Behaviour>(); }
};

TEST(LookAttFacing, FacesWhereTheTargetIsAfterThisFramesUpdates) {
  Harness h;
  SceneObject& target = h.scene().createObject("Target");
  target.node().setPosition({3, -1, 4});
  SceneObject& looker = h.scene().createObject("Looker");
  auto* look = looker.addComponent<LookAtt>();
  look->target = &target;
  // Added after LookAtt on purpose: facing must use the climbed position even though the climber
  // was created last. A look taken before the climb would point down towards y = -1.
  target.addComponent<Climber>();
  h.step();  // the target climbs to (3, 0, 4) before the looker turns
  const Node& n = looker.node();
  EXPECT_TRUE(near3(n.forward(), {0.6f, 0, 0.8f}));
  EXPECT_NEAR(n.right().y, 0, 1e-5f) << "the world up stays up";
  h.step();  // (3, 1, 4)
  EXPECT_TRUE(near3(n.forward(), normalize(Vec3{3, 1, 4})));
  EXPECT_NEAR(n.right().y, 0, 1e-5f);
  // A level right vector alone would also fit a looker hanging upside down; this rules that out.
  EXPECT_GT(n.up().y, 0);
}

TEST(LookAttFacing, WithoutATargetItLogsOnceAndStays) {
  Harness h;
  SceneObject& looker = h.scene().createObject("Looker");
  looker.node().setEulerAngles({0, 30, 0});
  looker.addComponent<LookAtt>();
  // Five frames without a target must give a single log line, not one per frame.
  h.step(5);
  EXPECT_EQ(h.log().count("no target"), 1u);
  EXPECT_LT(angle(looker.node().rotation(), euler(0, 30, 0)), 1e-4f);
}

}  // namespace
