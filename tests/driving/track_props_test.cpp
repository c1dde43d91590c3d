// Track props with the real physics: the waypoint follower, the bumper that
// comes off, and the two ways of facing a target.

#include "driving/track_props.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"

using namespace engine;

namespace {

::testing::AssertionResult near3(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  // Each axis is compared on its own. A coordinate that is not a number fails too, because every
  // comparison with it is false.
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

/// Distance from p to the segment a..b.
float toSegment(Vec3 p, Vec3 a, Vec3 b) {
  // Projects p onto the line and clamps to the ends, so overshooting counts as distance: for p (6,
  // 0, 0) and the segment from the origin to (5, 0, 0), t is 30 / 25 = 1.2, clamped to 1, and the
  // result is 1. The ends must differ, or the division is by zero.
  const Vec3 ab = b - a;
  const float t = mathf::clamp01(dot(p - a, ab) / dot(ab, ab));
  return distance(p, a + ab * t);
}

// --- TATEWF ---

class Waypoints : public ::testing::TestWithParam<float> {
 protected:
  /// A kinematic box at `start` following (5, 0, 0), (5, 0, 5), (0, 0, 5).
  TATEWF* build(Vec3 start, float speed) {
    for (Vec3 p : corners) {
      SceneObject& w = h.scene().createObject("Waypoint");
      w.node().setPosition(p);
      nodes.push_back(&w.node());
    }
    prop = &h.scene().createObject("Prop");
    prop->node().setPosition(start);
    // A turn that fits none of the legs, so a follower that rotated toward its waypoint would be
    // noticed.
    prop->node().setEulerAngles({0, 30, 0});
    prop->addComponent<BoxCollider>();
    prop->addComponent<RigidBody>()->isKinematic = true;
    auto* f = prop->addComponent<TATEWF>();
    for (Node* n : nodes) f->target.emplace_back(n);
    // Nothing has moved yet on return; the caller's first step is the follower's first frame.
    f->speed = speed;
    return f;
  }

  Harness h{GetParam()};
  std::vector<Vec3> corners{{5, 0, 0}, {5, 0, 5}, {0, 0, 5}};
  std::vector<Node*> nodes;
  SceneObject* prop = nullptr;
};

TEST_P(Waypoints, LoopsThroughThreeWaypointsAtItsSpeedNeverOvershooting) {
  TATEWF* f = build({0, 0, 0}, 5);
  const float dt = h.frameDelta();
  std::vector<int> visited{f->current};
  std::vector<double> reachedAt;
  Vec3 last = prop->node().position();
  float travelled = 0;
  // The start is visited once only: after the third waypoint the loop closes back to the first
  // corner, not to the origin.
  const std::vector<std::pair<Vec3, Vec3>> legs{
      {{0, 0, 0}, corners[0]}, {corners[0], corners[1]}, {corners[1], corners[2]}, {corners[2], corners[0]}};
  // The fourth arrival is due at about 4.41 s and the fifth not before 5.41 s, so five seconds
  // give exactly the five entries expected in visited, even with the delays allowed below.
  while (h.runtime().time().time < 5) {
    h.step();
    const Vec3 p = prop->node().position();
    // On the path, and no faster than the speed allows.
    float off = 1e9f;
    // The smallest distance to any leg counts, so the check need not know which leg the prop is
    // on.
    for (const auto& [a, b] : legs) off = std::min(off, toSegment(p, a, b));
    ASSERT_LT(off, 1e-4f) << "at " << h.runtime().time().time;
    // The body moves only in physics steps, so a frame may carry two
    // frames' way; over time it keeps to the speed.
    travelled += distance(p, last);
    ASSERT_LE(travelled, 5 * h.runtime().time().time + 1e-3);
    EXPECT_LT(angle(prop->node().rotation(), euler(0, 30, 0)), 1e-3f) << "it only translates";
    last = p;
    if (f->current != visited.back()) {
      visited.push_back(f->current);
      reachedAt.push_back(h.runtime().time().time);
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
  // Legs of 5, 5, 5 and 7.07 units at 5 per second; each waypoint costs at
  // most a frame for taking the next one and a frame before the body moves.
  const std::vector<double> ideal{1, 2, 3, 3 + std::sqrt(50.0) / 5};
  ASSERT_EQ(reachedAt.size(), ideal.size());
  for (std::size_t i = 0; i < ideal.size(); ++i) {
    EXPECT_GE(reachedAt[i], ideal[i] - 1e-4) << i;
    // The allowance grows by two frames per waypoint, since each delay carries over to the next:
    // two frames for the first arrival and eight for the fourth, which is 0.27 s at 30 frames per
    // second.
    EXPECT_LE(reachedAt[i], ideal[i] + (2 + 2 * static_cast<double>(i)) * dt + 1e-4) << i;
  }
}

TEST_P(Waypoints, StartingOnTheFirstWaypointOnlyTakesTheNext) {
  TATEWF* f = build(corners[0], 5);
  // Arrival is noticed before any way is covered: this frame only moves the index from 0 to 1, and
  // the prop sets off toward (5, 0, 5) in the two frames after it.
  h.step();
  EXPECT_EQ(f->current, 1);
  EXPECT_TRUE(near3(prop->node().position(), corners[0], 1e-6f));
  h.step(2);
  EXPECT_GT(prop->node().position().z, 0);
}

// Physics steps are 0.02 s long, so the three rates cover a frame equal to a step, a shorter one
// that may hold no step, and a longer one that may hold two.
INSTANTIATE_TEST_SUITE_P(FrameRates, Waypoints, ::testing::Values(0.02f, 1.0f / 60, 1.0f / 30),
                         [](const auto& info) { return "Frame" + std::to_string(info.index); });

TEST(WaypointFaults, WithoutWaypointsOrBodyItLogsEachFrameAndStays) {
  Harness h;
  // One object has a waypoint but no body, the other a body but no waypoint, so each runs into
  // just one of the two faults. Both report on every frame, which makes four lines each after four
  // frames.
  SceneObject& bare = h.scene().createObject("NoBody");
  SceneObject& wp = h.scene().createObject("Waypoint");
  wp.node().setPosition({3, 0, 0});
  auto* noBody = bare.addComponent<TATEWF>();
  noBody->target = {&wp.node()};
  noBody->speed = 5;
  SceneObject& empty = h.scene().createObject("Empty");
  empty.addComponent<RigidBody>()->isKinematic = true;
  empty.addComponent<TATEWF>()->speed = 5;
  h.step(4);
  EXPECT_EQ(h.log().count("no rigid body to move"), 4u);
  EXPECT_EQ(h.log().count("no waypoints"), 4u);
  EXPECT_EQ(bare.node().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(empty.node().position(), (Vec3{0, 0, 0}));
}

TEST(WaypointFaults, AnIndexOutsideTheListWrapsIntoIt) {
  Harness h(0.02f);
  SceneObject& wp = h.scene().createObject("Waypoint");
  wp.node().setPosition({0, 0, 4});
  SceneObject& prop = h.scene().createObject("Prop");
  prop.addComponent<RigidBody>()->isKinematic = true;
  auto* f = prop.addComponent<TATEWF>();
  f->target = {&wp.node()};
  f->speed = 2;
  // With a single waypoint the only valid index is 0, and 7 wraps to it. Ten frames are 0.2 s, at
  // most 0.4 units at this speed; asking for 0.2 leaves room for the frames before the body moves.
  f->current = 7;
  h.step(10);
  EXPECT_EQ(f->current, 0);
  EXPECT_GT(prop.node().position().z, 0.2f);
}

TEST(WaypointFaults, AMissingWaypointIsPassedOverAndTheLoopGoesOn) {
  Harness h(0.02f);
  std::vector<SceneObject*> points;
  for (Vec3 p : {Vec3{0, 0, 2}, Vec3{2, 0, 2}, Vec3{2, 0, 0}}) {
    points.push_back(&h.scene().createObject("Waypoint"));
    points.back()->node().setPosition(p);
  }
  SceneObject& prop = h.scene().createObject("Prop");
  prop.addComponent<BoxCollider>();
  prop.addComponent<RigidBody>()->isKinematic = true;
  auto* f = prop.addComponent<TATEWF>();
  for (SceneObject* p : points) f->target.emplace_back(&p->node());
  f->speed = 4;
  // The object goes but its entry stays in the list, so index 1 is still counted and has to be
  // skipped.
  h.scene().destroy(*points[1]);
  // 0.5 s to waypoint 0, then straight on to waypoint 2 (2.83 units, 0.71 s).
  bool reachedLast = false;
  while (h.runtime().time().time < 1.5) {
    h.step();
    const Vec3 p = prop.node().position();
    // The way from (0, 0, 2) to (2, 0, 0) keeps x + z at 2, while any move toward (2, 0, 2) would
    // raise the sum at once.
    ASSERT_LE(p.x + p.z, 2 + 1e-4f) << "never heads for the missing one at (2, 0, 2)";
    reachedLast = reachedLast || distance(p, {2, 0, 0}) < 1e-4f;
  }
  EXPECT_TRUE(reachedLast);
  EXPECT_GE(h.log().count("waypoint 1 is not set"), 1u);
}

TEST(WaypointFaults, ANegativeSpeedLeavesThePropWhereItIs) {
  Harness h(0.02f);
  SceneObject& wp = h.scene().createObject("Waypoint");
  wp.node().setPosition({0, 0, 4});
  SceneObject& prop = h.scene().createObject("Prop");
  prop.node().setPosition({0, 0, 1});
  prop.addComponent<RigidBody>()->isKinematic = true;
  auto* f = prop.addComponent<TATEWF>();
  f->target = {&wp.node()};
  // Taken as it stands, -3 would carry the prop 1.2 units away from the waypoint in these 20
  // frames.
  f->speed = -3;
  h.step(20);
  EXPECT_TRUE(near3(prop.node().position(), {0, 0, 1}, 1e-6f));
  EXPECT_EQ(f->current, 0);
}

// --- unattachBump ---

class Bumper : public ::testing::Test {
 protected:
  // The bumper ends up at (0, 1, 2) in the world, with a solid sphere of 0.5 inside a trigger of
  // 0.8. Neither it nor the car has a rigid body, so the body found on it later must come from the
  // release. The step at the end gives unattachBump its first frame, in which it copies the mesh,
  // while the hitter is still far off.
  Bumper() {
    SceneObject& ground = h.scene().createObject("Ground");
    ground.node().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({40, 1, 40});
    car = &h.scene().createObject("Car");
    car->node().setPosition({0, 1, 0});
    bumper = &h.scene().createObject("Bumper", &car->node());
    bumper->node().setLocalPosition({0, 0, 2});
    shared = Mesh::sphere(0.5f, 16);
    bumper->addComponent<MeshFilter>()->setSharedMesh(shared);
    bumper->addComponent<SphereCollider>()->setRadius(0.5f);
    auto* zone = bumper->addComponent<SphereCollider>();
    zone->setRadius(0.8f);
    zone->setIsTrigger(true);
    unattach = bumper->addComponent<unattachBump>();
    unattach->bump = bumper;
    unattach->mass = 5;
    hitter = &h.scene().createObject("Hitter");
    hitter->node().setPosition({0, 1, 10});
    hitter->addComponent<SphereCollider>()->setRadius(0.1f);
    hitter->addComponent<RigidBody>()->isKinematic = true;
    h.step();
  }
  /// Puts the hitter just inside the trigger, off the solid sphere, in front of the bumper.
  void hitAt(Vec3 bumperCentre) {
    // With its radius of 0.1 the hitter reaches from 0.65 to 0.85 off the centre: inside the
    // trigger's 0.8 and clear of the solid 0.5, so it sets off the trigger without pushing the
    // bumper.
    hitter->node().setPosition(bumperCentre + Vec3{0, 0, 0.75f});
    h.step(3);
  }
  // The hitter has to leave the trigger before it can enter it a second time.
  void moveHitterAway() {
    hitter->node().setPosition({0, 1, 10});
    h.step(3);
  }

  Harness h;
  SceneObject* car = nullptr;
  SceneObject* bumper = nullptr;
  SceneObject* hitter = nullptr;
  unattachBump* unattach = nullptr;
  std::shared_ptr<Mesh> shared;
};

TEST_F(Bumper, TheFirstHitReleasesItTheSecondOnlyLogs) {
  h.step(10);
  EXPECT_EQ(bumper->getComponent<RigidBody>(), nullptr);
  hitAt({0, 1, 2});
  EXPECT_EQ(h.log().count("hit detcted"), 1u);
  EXPECT_EQ(bumper->getComponents<RigidBody>().size(), 1u);
  EXPECT_EQ(bumper->getComponent<RigidBody>()->mass, 5);
  EXPECT_TRUE(bumper->getComponent<RigidBody>()->useGravity);
  EXPECT_EQ(bumper->node().parent(), nullptr);
  EXPECT_EQ(car->node().childCount(), 0);

  moveHitterAway();
  h.stepSeconds(2);  // falls onto the ground
  const Vec3 rest = bumper->node().position();
  // The ground's upper face is at y 0, so a sphere of radius 0.5 rests with its centre at 0.5. An
  // unchanged z shows that it dropped straight down.
  EXPECT_NEAR(rest.y, 0.5f, 0.05f);
  EXPECT_NEAR(rest.z, 2, 0.05f);

  const std::size_t landed = h.log().count("hit detcted");  // the ground reaches the trigger as it lands
  hitAt(rest);
  EXPECT_EQ(h.log().count("hit detcted"), landed + 1);
  EXPECT_EQ(bumper->getComponents<RigidBody>().size(), 1u);
  EXPECT_EQ(bumper->node().parent(), nullptr);
}

TEST_F(Bumper, ItKeepsItsWorldPlaceWhenDetached) {
  car->node().setEulerAngles({0, 90, 0});  // the bumper now sits at (2, 1, 0)
  h.step();
  const Vec3 before = bumper->node().position();
  const Quat turn = bumper->node().rotation();
  // The turned bumper faces +x, so the hitter comes from there. The position check allows 0.01
  // because the released body may already have begun to fall within the same frame.
  hitter->node().setPosition(before + Vec3{0.75f, 0, 0});
  h.step();
  ASSERT_EQ(h.log().count("hit detcted"), 1u);
  EXPECT_TRUE(near3(bumper->node().position(), before, 0.01f));
  EXPECT_LT(angle(bumper->node().rotation(), turn), 0.5f);
}

TEST_F(Bumper, TheReleaseDentsItsOwnMeshCopyWhereItWasHit) {
  ASSERT_NE(unattach->deformedMesh(), nullptr);
  EXPECT_NE(unattach->deformedMesh(), shared) << "a copy of its own, taken on the first frame";
  // Copied by value before the hit, so it can show both that the shared mesh is unchanged and how
  // far the copy was pushed.
  const std::vector<Vec3> original = shared->vertices;
  hitAt({0, 1, 2});
  const Mesh& dented = *unattach->deformedMesh();
  EXPECT_EQ(shared->vertices, original) << "the shared mesh stays as it was";
  // The hitter came from +z: the front of the sphere, around (0, 0, 0.5), is
  // pushed toward the centre by up to force 10 x 0.005; the back half is untouched.
  float deepest = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    // The sphere is centred on its own origin, so a vertex that got shorter moved toward the
    // centre by that much. The most allowed is 10 x 0.005 = 0.05.
    const float pushed = length(original[i]) - length(dented.vertices[i]);
    if (original[i].z < 0) {
      EXPECT_EQ(dented.vertices[i], original[i]);
    }
    EXPECT_GE(pushed, -1e-6f);
    EXPECT_LE(pushed, 10 * unattachBump::kDentPerForce + 1e-5f);
    deepest = std::max(deepest, pushed);
  }
  EXPECT_GT(deepest, 0.02f);
  const std::vector<Vec3> once = dented.vertices;
  moveHitterAway();
  hitAt(bumper->node().position());
  EXPECT_EQ(unattach->deformedMesh()->vertices, once) << "later hits change nothing";
}

TEST_F(Bumper, RepeatedDentsStopAtTheLimit) {
  const std::vector<Vec3> original = shared->vertices;
  // The point is the front of the sphere, turned from the bumper's space into world space. Twenty
  // dents of up to 0.05 would add up to 1.0, far through the sphere, if there were no limit.
  for (int i = 0; i < 20; ++i) unattach->DeformForce(bumper->node().transformPoint({0, 0, 0.5f}), 10);
  float deepest = 0;
  for (std::size_t i = 0; i < original.size(); ++i)
    deepest = std::max(deepest, distance(original[i], unattach->deformedMesh()->vertices[i]));
  EXPECT_NEAR(deepest, unattachBump::kMaxDent, 1e-4f);
}

TEST_F(Bumper, AForceThatIsNoNumberOrEndlessLeavesTheMeshAsItWas) {
  const std::vector<Vec3> original = shared->vertices;
  // All three forces go to the same mesh one after another, so each must leave it exactly as it
  // was. A vertex turned into no number would fail as well, since it equals nothing.
  for (float force : {std::nanf(""), std::numeric_limits<float>::infinity(), -5.0f}) {
    SCOPED_TRACE(force);
    unattach->DeformForce(bumper->node().transformPoint({0, 0, 0.5f}), force);
    EXPECT_EQ(unattach->deformedMesh()->vertices, original);
  }
}

// --- LookAt ---

struct FacingCase {
  const char* name;
  Vec3 target;   // the prop stands at the origin
  Vec3 forward;  // where it faces afterwards
};

// Lets the test library print a case by its name; it is found because it stands in the same
// namespace as FacingCase.
void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }

class Facing : public ::testing::TestWithParam<FacingCase> {};

// LookAt turns to the target, then replaces the yaw by the length of the vector of its Euler
// angles. With pitch and roll 0 that is the yaw itself, provided it is read as 0 to 360: LevelLeft
// is 270 and stays, while -90 would become 90 and face right. With a pitch, the prop ends up
// facing beside its target.
TEST_P(Facing, TurnsThenWritesTheLengthOfItsAnglesIntoTheYaw) {
  const FacingCase& c = GetParam();
  Harness h;
  SceneObject& target = h.scene().createObject("Target");
  target.node().setPosition(c.target);
  SceneObject& prop = h.scene().createObject("Prop");
  prop.addComponent<LookAt>()->target = &target.node();
  h.step();
  EXPECT_TRUE(near3(prop.node().forward(), c.forward));
  h.step();  // the same again on every frame
  EXPECT_TRUE(near3(prop.node().forward(), c.forward));
}

// The sine and cosine of 45 degrees, about 0.707; the 0.5 in the cases below is its square.
const float kHalf = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Targets, Facing,
    ::testing::Values(
        // Level targets: pitch and roll 0, the turn stays.
        FacingCase{"LevelAhead", {3, 0, 4}, {0.6f, 0, 0.8f}},
        FacingCase{"LevelBehind", {-3, 0, -4}, {-0.6f, 0, -0.8f}},
        FacingCase{"LevelLeft", {-2, 0, 0}, {-1, 0, 0}},
        // Up 45 degrees straight ahead: Euler (315, 0, 0) becomes (315, 315, 0).
        FacingCase{"Above", {0, 1, 1}, {-0.5f, kHalf, 0.5f}},
        // Down 45: (45, 0, 0) becomes (45, 45, 0).
        FacingCase{"Below", {0, -1, 1}, {0.5f, -kHalf, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- LookTarget ---

TEST(SmoothFacing, EachPhysicsStepCoversItsShareOfTheRemainingTurn) {
  Harness h(0.02f);
  SceneObject& target = h.scene().createObject("Target");
  target.node().setPosition({10, 0, 0});  // 90 degrees to the right
  SceneObject& prop = h.scene().createObject("Prop");
  auto* look = prop.addComponent<LookTarget>();
  look->Target = &target.node();
  const Quat wanted = lookRotation({1, 0, 0});
  for (int frame = 1; frame <= 30; ++frame) {
    h.step();
    // Frames and physics steps need not match, so the steps are counted from the physics clock.
    // Rounding is needed because a quotient just under a whole number would otherwise lose a step.
    const int steps = static_cast<int>(std::lround(h.runtime().time().fixedTime / 0.02));
    // SmoothTime 3 x 0.02 s: 6 % of what is left per step.
    EXPECT_NEAR(angle(prop.node().rotation(), wanted), 90 * std::pow(0.94f, static_cast<float>(steps)), 0.01f)
        << "after " << steps << " steps";
  }
  EXPECT_NEAR(prop.node().up().y, 1, 1e-4f);
}

TEST(SmoothFacing, ATargetStandingOnThePropLeavesItsTurnAsItIs) {
  Harness h(0.02f);
  SceneObject& prop = h.scene().createObject("Prop");
  prop.node().setPosition({1, 2, 3});
  prop.node().setEulerAngles({20, 50, 0});
  const Quat start = prop.node().rotation();
  SceneObject& target = h.scene().createObject("Target");
  target.node().setPosition({1, 2, 3});
  // Both components get a direction of length zero here, which gives no facing, so the turn of
  // (20, 50, 0) has to survive ten frames of both.
  prop.addComponent<LookAt>()->target = &target.node();
  prop.addComponent<LookTarget>()->Target = &target.node();
  h.step(10);
  EXPECT_LT(angle(prop.node().rotation(), start), 1e-3f);
  // Once it steps off, both turn toward it again.
  target.node().setPosition({1, 2, 8});
  // One frame is enough because LookAt turns all the way at once; LookTarget covers only a share
  // per step.
  h.step();
  EXPECT_TRUE(near3(prop.node().forward(), {0, 0, 1}));
}

TEST(SmoothFacing, WithoutATargetItLogsAndStays) {
  Harness h;
  SceneObject& prop = h.scene().createObject("Prop");
  prop.addComponent<LookTarget>();
  prop.addComponent<LookAt>();
  h.step(5);
  // Five frames but one line each: these two report a missing target once, unlike TATEWF, which
  // repeats its fault every frame.
  EXPECT_EQ(h.log().count("LookTarget on \"Prop\": no target"), 1u);
  EXPECT_EQ(h.log().count("LookAt on \"Prop\": no target"), 1u);
  EXPECT_EQ(prop.node().rotation(), Quat::identity());
}

}  // namespace

namespace {

// A car's bumper: a solid box and a trigger under a car that has its own
// rigid body, over a ground of a triangle mesh, as the shipped cars are.
TEST(BumperOnACar, KnockedOffItFallsOnItsOwnAndLandsOnTheGround) {
  Harness h;
  SceneObject& ground = h.scene().createObject("Ground");
  auto plane = Mesh::plane();
  ground.node().setLocalScale({4, 1, 4});
  ground.addComponent<MeshCollider>()->mesh = plane;
  SceneObject& car = h.scene().createObject("Car");
  car.node().setPosition({0, 1, 0});
  car.addComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4});
  auto* body = car.addComponent<RigidBody>();
  body->mass = 1200;
  SceneObject& bumper = h.scene().createObject("Bumper", &car.node());
  // The car's box ends at z 2 and the solid bumper begins at 2.02, so the two do not touch while
  // attached or at the moment of release.
  bumper.node().setLocalPosition({0, 0, 2.1f});
  bumper.addComponent<BoxCollider>()->setSize({1.5f, 0.22f, 0.16f});
  auto* zone = bumper.addComponent<BoxCollider>();
  zone->setIsTrigger(true);
  zone->setSize({1.7f, 0.3f, 0.3f});
  // Measured from the bumper's centre, the trigger reaches from -0.03 to 0.27 in z and the solid
  // box only to 0.08, so something in front meets the trigger first.
  zone->setCenter({0, 0, 0.12f});
  auto* unattach = bumper.addComponent<unattachBump>();
  unattach->bump = &bumper;
  unattach->mass = 9;
  // At rest the car's centre is 0.3 above the ground and the trigger's lower edge about 0.15, so
  // settling must not set it off; the count of 0 below confirms that.
  h.stepSeconds(1);  // the car settles on the ground
  ASSERT_EQ(h.log().count("hit detcted"), 0);

  SceneObject& post = h.scene().createObject("Post");
  // The post fills 0.20 to 0.30 in front of the bumper's centre, overlapping the trigger but not
  // the solid box. It has no rigid body of its own; the car brings the one in this contact.
  post.node().setPosition(bumper.node().position() + Vec3{0, 0, 0.25f});
  post.addComponent<BoxCollider>()->setSize({0.2f, 3, 0.1f});
  h.step(3);
  ASSERT_GE(h.log().count("hit detcted"), 1);
  EXPECT_EQ(bumper.node().parent(), nullptr);
  // Taken out of the way so that the bumper falls freely and does not come to rest against the
  // post.
  post.node().setPosition({0, 0, 40});
  h.stepSeconds(2);
  // Lying on its front or back the bumper's centre is at 0.08, half its depth; upright it is at
  // 0.11. The tolerance admits both.
  EXPECT_NEAR(bumper.node().position().y, 0.08f, 0.1f) << "it rests on the ground, not below it";
  EXPECT_GT(car.node().position().y, 0.1f) << "the car stays on the ground too";
}

}  // namespace
