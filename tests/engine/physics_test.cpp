/*
 * Drives the physics world through a harness scene and checks what rays, triggers and bodies
 * report. Tests place objects, add colliders or bodies and change something, then step the harness
 * or query at once; both routes must see the current placement and shape. Parameterised suites run
 * the same checks over a table of cases, whose functions set up or change an object. Most rays run
 * along +z, so an expected distance is the z of the object's centre minus the depth of its near
 * half. Later tests cover trigger entries, forces, compound bodies, scene unloading and a scene
 * file.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

/// Counts trigger entries and remembers whom they came from.
class TriggerProbe : public Behaviour {
 public:
  int entries = 0;
  // Borrowed from the scene and null until the first entry; each further entry overwrites it, so
  // check it before causing the next one.
  Collider* last = nullptr;
  void OnTriggerEntry(Collider& other) override {
    ++entries;
    last = &other;
  }
  static void describe(Describer<TriggerProbe>& d) { d.name("TriggerProbe").inherits<Behaviour>(); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  Harness h;
  // Asks the harness on each call instead of keeping a reference, so after a scene load the
  // helpers below build in the scene that is current then.
  Scene& scene() { return h.scene(); }
  PhysicsWorld& world() { return h.physics(); }

  // Makes a static box: there is a collider but no body, so gravity leaves it alone until a test
  // adds one. With the default size the near face lies 0.5 before the centre, so a box at z = 3 is
  // hit at 2.5.
  SceneObject& box(const std::string& name, Vec3 at, Vec3 size = Vec3::one()) {
    SceneObject& o = scene().createObject(name);
    o.node().setPosition(at);
    o.addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  /// A ray from the origin along +z.
  static Ray forward(Vec3 origin = {}) { return Ray::make(origin, Vec3::forward()); }
};

// ======================================================================
// Raycasts
// ======================================================================

struct ShapeCase {
  const char* name;
  // Adds the shape and returns its collider, which lets the test compare the hit with that very
  // component and not just with the object.
  std::function<Collider*(SceneObject&)> add;
  float nearFace;  // distance from the object's centre to the face the ray meets
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRaycastShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsRaycastShapes, HitsTheShapeAtItsSurface) {
  SceneObject& o = scene().createObject("Target");
  o.node().setPosition({0, 0, 10});
  Collider* c = GetParam().add(o);
  auto hit = world().raycast(forward());
  // Stops the test on a miss, since the lines below read through the optional.
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, c);
  EXPECT_EQ(hit->object, &o);
  EXPECT_NEAR(hit->distance, 10 - GetParam().nearFace, 0.02f);
  // The ray starts at z = 0 and has unit direction, so the z of the hit point equals the distance.
  // The 3 deep box at 10 gives 10 - 1.5 = 8.5 for both.
  EXPECT_NEAR(hit->point.z, 10 - GetParam().nearFace, 0.02f);
  EXPECT_NEAR(hit->normal.z, -1, 0.02f);
  // A ray beside the shape misses.
  EXPECT_FALSE(world().raycast(forward({5, 0, 0})).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, PhysicsRaycastShapes,
    ::testing::Values(
        ShapeCase{"Box", [](SceneObject& o) -> Collider* {
                    auto* b = o.addComponent<BoxCollider>();
                    b->setSize({2, 2, 3});
                    return b;
                  }, 1.5f},
        ShapeCase{"BoxWithCenter", [](SceneObject& o) -> Collider* {
                    auto* b = o.addComponent<BoxCollider>();
                    // The collider's centre is offset from the node's: the near face lies at 10 -
                    // 2 - 0.5 = 7.5, hence a nearFace of 2.5.
                    b->setCenter({0, 0, -2});
                    return b;
                  }, 2.5f},
        ShapeCase{"Sphere", [](SceneObject& o) -> Collider* {
                    auto* s = o.addComponent<SphereCollider>();
                    s->setRadius(1.25f);
                    return s;
                  }, 1.25f},
        ShapeCase{"CapsuleAlongZ", [](SceneObject& o) -> Collider* {
                    auto* c = o.addComponent<CapsuleCollider>();
                    c->setRadius(0.5f);
                    // The height includes the round caps, so the capsule reaches 4 / 2 = 2 from
                    // its centre. Were the radius added on top, it would reach 2.5.
                    c->setHeight(4);
                    c->setDirection(CapsuleDirection::Z);
                    return c;
                  }, 2.0f},
        ShapeCase{"Mesh", [](SceneObject& o) -> Collider* {
                    auto* m = o.addComponent<MeshCollider>();
                    m->mesh = Mesh::box({3, 3, 3});
                    return m;
                  }, 1.5f},
        ShapeCase{"ScaledBox", [](SceneObject& o) -> Collider* {
                    // The scale is set before the collider exists, so the shape has to pick it up
                    // when it is created: 1 deep times 4, half of it 2.
                    o.node().setLocalScale({1, 1, 4});
                    return o.addComponent<BoxCollider>();
                  }, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, NearestHitWinsAndRaycastAllSortsByDistance) {
  // Created out of order on purpose of the check: neither creation order nor its reverse gives
  // Near, Middle, Far, so the results must really be sorted.
  box("Far", {0, 0, 9});
  SceneObject& nearest = box("Near", {0, 0, 3});
  box("Middle", {0, 0, 6});
  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &nearest);
  auto all = world().raycastAll(forward());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].object->name, "Near");
  EXPECT_EQ(all[1].object->name, "Middle");
  EXPECT_EQ(all[2].object->name, "Far");
  EXPECT_NEAR(all[2].distance, 8.5f, 0.02f);
}

TEST_F(PhysicsFixture, LayersMasksAndMaxDistance) {
  SceneObject& ignored = box("Ignored", {0, 0, 3});
  ignored.setLayer(kIgnoreRaycastLayer);
  SceneObject& other = box("Layer5", {0, 0, 6});
  other.setLayer(5);

  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &other) << "layer 2 is skipped by default";
  // The mask has one bit for each layer, so this one admits the ignored layer alone. Layer 5's box
  // is then left out, though it too lies on the ray.
  hit = world().raycast(forward(), kInfinity, 1u << kIgnoreRaycastLayer);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ignored) << "but found when asked for";
  EXPECT_FALSE(world().raycast(forward(), kInfinity, 1u << 0)) << "neither is on layer 0";
  EXPECT_FALSE(world().raycast(forward(), 5.0f)) << "layer 5's box starts at 5.5";
  EXPECT_TRUE(world().raycast(forward(), 5.6f));
  EXPECT_EQ(world().raycastAll(forward(), kInfinity, ~0u).size(), 2u);
}

TEST_F(PhysicsFixture, TriggersAreHitOnlyWhenAsked) {
  SceneObject& t = box("Trigger", {0, 0, 3});
  t.getComponent<BoxCollider>()->setIsTrigger(true);
  SceneObject& solid = box("Solid", {0, 0, 6});
  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &solid);
  // The last argument lets triggers count as hits. The trigger at z = 3 is nearer than the solid
  // box, so it now wins, where the default query went through it.
  hit = world().raycast(forward(), kInfinity, kDefaultRaycastMask, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &t);
}

TEST_F(PhysicsFixture, DisabledOrDestroyedColliderIsNotHit) {
  SceneObject& o = box("Box", {0, 0, 3});
  o.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(world().raycast(forward()));
  o.getComponent<BoxCollider>()->setEnabled(true);
  EXPECT_TRUE(world().raycast(forward()));
  scene().destroy(o);
  // Destruction is checked only after a step, while switching the collider off and on above must
  // show in the very next query.
  h.step();
  EXPECT_FALSE(world().raycast(forward()));
}

TEST_F(PhysicsFixture, MovingAStaticNodeMovesItsCollider) {
  SceneObject& o = box("Box", {0, 0, 5});
  ASSERT_TRUE(world().raycast(forward()));
  o.node().setPosition({10, 0, 5});  // no step in between: queries catch up themselves
  EXPECT_FALSE(world().raycast(forward()));
  auto hit = world().raycast(forward({10, 0, 0}));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 0.02f);
  // Moving the parent moves a child's collider too.
  SceneObject& parent = scene().createObject("Parent");
  // The parent still sits unturned and unscaled at the origin, so the box's local and world
  // positions agree at (10, 0, 5) whether or not the world placement is kept. Moving the parent to
  // z = 20 then puts the box at 25 and its face at 24.5.
  o.node().setParent(&parent.node());
  parent.node().setPosition({0, 0, 20});
  h.step();
  hit = world().raycast(forward({10, 0, 0}));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 24.5f, 0.02f);
}

// The world re-checks only colliders it was told changed: every way a static
// collider can change must reach it, including a node moved twice while stale.
struct StaticChangeCase {
  const char* name;
  // Gets the box, its two ancestors and the scene, so a case can change the collider itself, move
  // something above it or bring in a new object.
  std::function<void(SceneObject& box, SceneObject& parent, SceneObject& grandparent, Scene& scene)> change;
  float distance;  // along +z from the origin after the change; < 0: no hit
};

void PrintTo(const StaticChangeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsStaticChanges : public PhysicsFixture, public ::testing::WithParamInterface<StaticChangeCase> {};

TEST_P(PhysicsStaticChanges, TheNextStepAndQuerySeeTheChange) {
  SceneObject& grandparent = scene().createObject("Grandparent");
  SceneObject& parent = scene().createObject("Parent", &grandparent.node());
  SceneObject& o = box("Box", {0, 0, 5});
  o.node().setParent(&parent.node());
  // The step and the ray before the change make the world take in the box at its first place, with
  // its face at 4.5. Otherwise the change could pass unnoticed as part of the first setup, and the
  // case would prove nothing about updates.
  h.step();
  ASSERT_TRUE(world().raycast(forward()));
  GetParam().change(o, parent, grandparent, scene());
  h.step();
  const auto hit = world().raycast(forward());
  if (GetParam().distance < 0) {
    EXPECT_FALSE(hit);
  } else {
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, GetParam().distance, 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsStaticChanges,
    ::testing::Values(
        StaticChangeCase{"Size", [](SceneObject& b, SceneObject&, SceneObject&, Scene&) {
                           // Grows evenly about the centre, so the near face comes forward to 5 -
                           // 1.5 = 3.5.
                           b.getComponent<BoxCollider>()->setSize({1, 1, 3});
                         }, 3.5f},
        StaticChangeCase{"Center", [](SceneObject& b, SceneObject&, SceneObject&, Scene&) {
                           // Shifts the shape but not the node: 5 + 2 - 0.5 = 6.5.
                           b.getComponent<BoxCollider>()->setCenter({0, 0, 2});
                         }, 6.5f},
        StaticChangeCase{"BecomesATrigger", [](SceneObject& b, SceneObject&, SceneObject&, Scene&) {
                           // The default query skips triggers, so the box vanishes for this ray
                           // although it stays in place.
                           b.getComponent<BoxCollider>()->setIsTrigger(true);
                         }, -1},
        StaticChangeCase{"GrandparentMovedTwiceUnread", [](SceneObject&, SceneObject&, SceneObject& g, Scene&) {
                           // The distance tells the two moves apart: the last one puts the box at
                           // 8 and its face at 7.5, while a world that saw only the first would
                           // report 5.5.
                           g.node().setLocalPosition({0, 0, 1});
                           g.node().setLocalPosition({0, 0, 3});  // the box is stale: no second notice
                         }, 7.5f},
        StaticChangeCase{"GrandparentScaled", [](SceneObject&, SceneObject&, SceneObject& g, Scene&) {
                           // The scale reaches both the box's offset and its size: the centre goes
                           // from 5 to 10 and the half depth from 0.5 to 1, so the face is at 9.
                           g.node().setLocalScale({2, 2, 2});
                         }, 9.0f},
        StaticChangeCase{"ReparentedOutOfTheWay", [](SceneObject& b, SceneObject&, SceneObject&, Scene& s) {
                           SceneObject& away = s.createObject("Away");
                           away.node().setPosition({50, 0, 0});
                           // False keeps the local (0, 0, 5), which under the new parent means
                           // (50, 0, 5) in the world. Keeping the world placement would leave the
                           // box in the ray's way.
                           b.node().setParent(&away.node(), false);
                         }, -1},
        StaticChangeCase{"AnotherColliderAddedOnTheSameNode", [](SceneObject& b, SceneObject&, SceneObject&, Scene&) {
                           // The sphere's front at 5 - 2 = 3 lies before the box's at 4.5, so the
                           // expected distance shows that the second collider was taken in as
                           // well.
                           b.addComponent<SphereCollider>()->setRadius(2);
                         }, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, MeshColliderFollowsRuntimeMeshChanges) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // The two triangles share the edge from vertex 0 to vertex 2. It runs through the panel's
  // centre, so the ray meets the seam itself and must not slip through.
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->markChanged();
  SceneObject& o = scene().createObject("Panel");
  o.node().setPosition({0, 0, 4});
  o.addComponent<MeshCollider>()->mesh = mesh;
  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4, 0.01f);
  for (Vec3& v : mesh->vertices) v.z = 2;  // the panel moves 2 forward in its own space
  // The collider still holds the same mesh pointer and the counts are unchanged, so this mark is
  // what announces the edit. No step follows: the query itself has to pick up the new vertices, 4
  // + 2 = 6.
  mesh->markChanged();
  hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6, 0.01f);
}

TEST_F(PhysicsFixture, MeshColliderAddedAtRunTimeUsesTheMeshFilter) {
  SceneObject& panel = scene().createObject("Body_Hood");
  panel.node().setPosition({0, 0, 8});
  panel.addComponent<MeshFilter>()->setSharedMesh(Mesh::box({2, 2, 2}));
  h.step();
  // A mesh to draw is not yet something to hit: a filter alone gives the world no shape.
  EXPECT_FALSE(world().raycast(forward()));
  // No mesh is assigned here, so the collider falls back on the filter's: a box 2 deep at 8, hit
  // at 7. It keeps following the filter, and the 6 deep mesh set below moves the face to 5.
  auto* mc = panel.addComponent<MeshCollider>();
  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mc);
  EXPECT_NEAR(hit->distance, 7, 0.01f);
  // A new mesh on the filter replaces the shape.
  panel.getComponent<MeshFilter>()->setSharedMesh(Mesh::box({6, 6, 6}));
  hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5, 0.01f);
}

// ======================================================================
// Rescaling (exploded views tween the scale of meshes every frame)
// ======================================================================

struct RescaleCase {
  const char* name;
  std::function<Collider*(SceneObject&)> add;
  // Puts a kinematic body on the object as well, so the same scales are tried on a moving kind of
  // body that gravity does not pull away.
  bool onKinematicBody;
  // The distance along +z from the origin to the shape at 10 on z, after
  // each scale of kRescaleSteps in turn.
  std::array<float, 6> distances;
};
// Grows, shrinks, stretches unevenly, mirrors and flattens in turn.
const std::array<Vec3, 6> kRescaleSteps = {
    Vec3{1, 1, 1}, Vec3{2, 2, 2}, Vec3{1, 1, 0.5f}, Vec3{4, 4, 1}, Vec3{1, 1, -2}, Vec3{1, 1, 0}};

void PrintTo(const RescaleCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRescale : public PhysicsFixture, public ::testing::WithParamInterface<RescaleCase> {};

// Each scale replaces the one before instead of multiplying it. For a shape reaching 1 from its
// centre at 10, depth scales 1, 2, 0.5, 1, -2 and 0 give 9, 8, 9.5, 9, 8 and 10: mirroring counts
// by its size, and a flattened shape can still be hit.
TEST_P(PhysicsRescale, ShapeIsHitAtItsScaledSurfaceAfterEachScaleChange) {
  SceneObject& o = scene().createObject("Part");
  o.node().setPosition({0, 0, 10});
  if (GetParam().onKinematicBody) o.addComponent<RigidBody>()->isKinematic = true;
  Collider* c = GetParam().add(o);
  for (std::size_t i = 0; i < kRescaleSteps.size(); ++i) {
    // Adds the step to every failure inside the loop, since the case name alone would not tell
    // which of the six scales went wrong.
    SCOPED_TRACE(::testing::Message() << "scale step " << i);
    o.node().setLocalScale(kRescaleSteps[i]);
    // Both a physics step and a query in between must see the new scale.
    if (i % 2 == 0) h.step();
    auto hit = world().raycast(forward());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c);
    EXPECT_NEAR(hit->distance, GetParam().distances[i], 0.02f);
    // A mirroring scale reverses the winding of triangles and a zero one leaves no depth, yet the
    // normal must still face the ray in both.
    EXPECT_NEAR(hit->normal.z, -1, 0.02f);
    // Scaled bounds reach as far as the scaled shape: nothing beside it is hit.
    const float beside = 2.5f * std::max(std::fabs(kRescaleSteps[i].x), 1.0f);
    // The offset has to clear the widest shape. At scale (4, 4, 1) the sphere reaches 4 and the
    // ray passes at 10; at (1, 1, -2) it reaches 2 sideways, although x is 1, and the ray passes
    // at 2.5.
    EXPECT_FALSE(world().raycast(forward({beside, 0, 0})));
  }
}

// Builds the same 2 wide cube as a plain or a convex mesh, so both kinds can share one row of
// expected distances with the box collider.
Collider* meshBox(SceneObject& o, bool convex) {
  auto* m = o.addComponent<MeshCollider>();
  m->mesh = Mesh::box({2, 2, 2});
  m->convex = convex;
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, PhysicsRescale,
    ::testing::Values(
        RescaleCase{"Mesh", [](SceneObject& o) { return meshBox(o, false); }, false, {9, 8, 9.5f, 9, 8, 10}},
        RescaleCase{"MeshOnABody", [](SceneObject& o) { return meshBox(o, false); }, true, {9, 8, 9.5f, 9, 8, 10}},
        RescaleCase{"ConvexMesh", [](SceneObject& o) { return meshBox(o, true); }, false, {9, 8, 9.5f, 9, 8, 10}},
        RescaleCase{"ConvexMeshOnABody", [](SceneObject& o) { return meshBox(o, true); }, true,
                    {9, 8, 9.5f, 9, 8, 10}},
        RescaleCase{"Box", [](SceneObject& o) -> Collider* {
                      auto* b = o.addComponent<BoxCollider>();
                      b->setSize({2, 2, 2});
                      return b;
                    }, false, {9, 8, 9.5f, 9, 8, 10}},
        RescaleCase{"BoxOnABody", [](SceneObject& o) -> Collider* {
                      auto* b = o.addComponent<BoxCollider>();
                      b->setSize({2, 2, 2});
                      return b;
                    }, true, {9, 8, 9.5f, 9, 8, 10}},
        // A sphere takes its largest axis.
        RescaleCase{"Sphere", [](SceneObject& o) -> Collider* {
                      // Radius 1 times the largest absolute axis: (4, 4, 1) gives 4 and a distance
                      // of 6, though z is unscaled, and (1, 1, 0) still gives 1, so the sphere
                      // does not flatten as the boxes do.
                      o.addComponent<SphereCollider>()->setRadius(1);
                      return o.getComponent<SphereCollider>();
                    }, false, {9, 8, 9, 6, 8, 9}},
        // A capsule's radius takes the largest cross axis; its length shrinks
        // to the caps, never below.
        RescaleCase{"CapsuleAlongZ", [](SceneObject& o) -> Collider* {
                      auto* c = o.addComponent<CapsuleCollider>();
                      c->setRadius(0.5f);
                      // At (4, 4, 1) the radius grows to 2, so the length is held at two caps, 4,
                      // and the front is at 8. At (1, 1, 0) the radius stays 0.5 and the length
                      // stops at 1, so the front is at 9.5 and not 10.
                      c->setHeight(2);
                      c->setDirection(CapsuleDirection::Z);
                      return c;
                    }, false, {9, 8, 9.5f, 8, 8, 9.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, UnevenlyScaledMeshReportsTheScaledSurfacesNormal) {
  // A square slanted at 45 degrees about y, its normal (-1, 0, -1) facing the origin.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, -1}, {1, -1, -1}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->markChanged();
  SceneObject& o = scene().createObject("Slant");
  o.node().setPosition({0, 0, 5});
  o.addComponent<MeshCollider>()->mesh = mesh;
  ASSERT_TRUE(world().raycast(forward()));
  // Stretched twice along x the slope flattens towards the ray: normal (-1, 0, -2).
  o.node().setLocalScale({2, 1, 1});
  // Scaling the normal like a point would give (-2, 0, -1), tilted the wrong way; a normal has to
  // be divided by the scale. The stretched square obeys z = -x / 2 about its centre, which also
  // gives the distances 5, 4.5 and 5.5 below.
  const Vec3 want = normalize(Vec3{-1, 0, -2});
  const struct {
    Vec3 origin;
    float distance;
  } rays[] = {{{0, 0, 0}, 5}, {{1, 0, 0}, 4.5f}, {{-1, 0, 0}, 5.5f}};
  // The middle ray runs into the seam between the triangles, and the outer two land in one
  // triangle each, so every part of the square has to report the same normal.
  for (const auto& r : rays) {
    auto hit = world().raycast(forward(r.origin));
    ASSERT_TRUE(hit) << r.origin.x;
    EXPECT_NEAR(hit->distance, r.distance, 0.01f) << r.origin.x;
    EXPECT_NEAR(hit->normal.x, want.x, 1e-3f) << r.origin.x;
    EXPECT_NEAR(hit->normal.y, want.y, 1e-3f) << r.origin.x;
    EXPECT_NEAR(hit->normal.z, want.z, 1e-3f) << r.origin.x;
  }
  // Turned and stretched along another axis: the normal stays square to the
  // square's edges as placed in the world, and faces the ray.
  o.node().setLocalScale({1, 1, 2});
  // This turn takes the square past edge-on: its front normal, (-2, 0, -1) after the stretch, gets
  // z = 1 - 0.87 = 0.13 and points away from the origin. The ray now meets the back.
  o.node().setRotation(euler(0, 30, 0));
  auto hit = world().raycast(forward());
  ASSERT_TRUE(hit);
  const Vec3 v0 = o.node().transformPoint(mesh->vertices[0]);
  const Vec3 v1 = o.node().transformPoint(mesh->vertices[1]);
  const Vec3 v3 = o.node().transformPoint(mesh->vertices[3]);
  // Being square to two edges that leave the same corner fixes the normal's line without a value
  // worked out by hand.
  EXPECT_NEAR(dot(hit->normal, normalize(v1 - v0)), 0, 1e-3f);
  EXPECT_NEAR(dot(hit->normal, normalize(v3 - v0)), 0, 1e-3f);
  // The two products leave the sign open; this picks the side that faces the ray, here the reverse
  // of the square's own front.
  EXPECT_LT(hit->normal.z, 0);
}

TEST_F(PhysicsFixture, BodiesRestOnTheScaledSurfaceOfAMesh) {
  // A mesh floor, then a box mesh as a pedestal raised by its scale alone.
  SceneObject& floor = scene().createObject("Floor");
  floor.addComponent<MeshCollider>()->mesh = Mesh::plane(20, 4);
  SceneObject& pedestal = scene().createObject("Pedestal");
  pedestal.node().setPosition({4, 0, 0});
  pedestal.addComponent<MeshCollider>()->mesh = Mesh::box({2, 2, 2});
  // The step lets the world take in both meshes unscaled, so the scales below are changes to
  // existing shapes and not part of their creation.
  h.step();
  pedestal.node().setLocalScale({2, 3, 2});  // top at 3
  floor.node().setLocalScale({0.5f, 1, 0.5f});  // still 10 across
  auto drop = [&](const char* name, Vec3 at) {
    SceneObject& ball = scene().createObject(name);
    ball.node().setPosition(at);
    ball.addComponent<SphereCollider>()->setRadius(0.5f);
    ball.addComponent<RigidBody>();
    return &ball.node();
  };
  Node* onFloor = drop("OnFloor", {-3, 4, 0});
  Node* onPedestal = drop("OnPedestal", {4, 6, 0});
  Node* beside = drop("Beside", {-7, 4, 0});  // past the shrunk floor's edge
  // Long enough for all three to settle or be gone. On the floor a ball rests at its radius, 0.5,
  // and on the pedestal at 3 + 0.5.
  h.stepSeconds(3);
  EXPECT_NEAR(onFloor->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(onPedestal->position().y, 3.5f, 0.05f);
  // The unscaled floor reached 10 to each side and would have caught this ball at x = -7; the
  // halved one ends at 5.
  EXPECT_LT(beside->position().y, -5);
}

TEST_F(PhysicsFixture, CollidersSharingAMeshKeepTheirOwnScaleAndFollowItsVertexChanges) {
  auto mesh = Mesh::box({2, 2, 2});
  SceneObject& a = scene().createObject("A");
  a.node().setPosition({0, 0, 10});
  a.addComponent<MeshCollider>()->mesh = mesh;
  SceneObject& b = scene().createObject("B");
  b.node().setPosition({20, 0, 10});
  b.node().setLocalScale({3, 3, 3});
  b.addComponent<MeshCollider>()->mesh = mesh;
  h.step();
  // Returns -1 for a miss, which no real hit can give, so the checks at the end can test for less
  // than 0.
  auto distanceFrom = [&](Vec3 origin) {
    auto hit = world().raycast(forward(origin));
    return hit ? hit->distance : -1.0f;
  };
  EXPECT_NEAR(distanceFrom({}), 9, 0.01f);
  EXPECT_NEAR(distanceFrom({20, 0, 0}), 7, 0.01f);
  // Vertices moved in place (same counts, only marked changed) while B is being rescaled.
  for (Vec3& v : mesh->vertices) v.z -= 1;
  // Covers the whole vertex range, as every z moved. Both colliders use this one mesh, so a single
  // mark must reach A, whose node did not change, and B, whose scale changes in the same step.
  mesh->markVerticesChanged(0, static_cast<int>(mesh->vertices.size()));
  b.node().setLocalScale({2, 2, 2});
  h.step();
  EXPECT_NEAR(distanceFrom({}), 8, 0.01f);             // faces now at -2..0 of A's space
  EXPECT_NEAR(distanceFrom({20, 0, 0}), 6, 0.01f);     // and at -4..0 of B's
  b.node().setLocalScale({1, 1, 1});
  // No step comes before this query: the moved vertices, now at -2..0, must combine with the new
  // scale at once, 10 - 2 = 8.
  EXPECT_NEAR(distanceFrom({20, 0, 0}), 8, 0.01f);
  // A mesh that loses all its triangles leaves nothing to hit.
  mesh->triangles.clear();
  mesh->markChanged();
  // The vertices are still there, so an empty triangle list alone must take the shape away, for
  // both users of the mesh.
  EXPECT_LT(distanceFrom({}), 0);
  EXPECT_LT(distanceFrom({20, 0, 0}), 0);
}

TEST_F(PhysicsFixture, PointerRaycasterSeamReportsTheCollider) {
  SceneObject& o = box("Box", {0, 0, 5});
  WorldRaycaster* caster = h.runtime().worldRaycaster();
  ASSERT_NE(caster, nullptr);
  // Goes through the raycaster that the runtime hands out instead of the physics world, and must
  // name the same object and collider.
  auto hit = caster->raycast(forward(), kInfinity);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &o);
  EXPECT_EQ(hit->collider, o.getComponent<BoxCollider>());
  // Behaviours reach the same world through the facade.
  auto viaFacade = Physics::raycast(*o.getComponent<BoxCollider>(), forward());
  // The facade was handed a component and no world, so it has to find the right world from that
  // component.
  ASSERT_TRUE(viaFacade);
  EXPECT_EQ(viaFacade->object, &o);
}

// ======================================================================
// Triggers
// ======================================================================

TEST_F(PhysicsFixture, TriggerFiresOncePerEntryAndAgainAfterReentering) {
  SceneObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2});
  zone.getComponent<BoxCollider>()->setIsTrigger(true);
  auto* zoneProbe = zone.addComponent<TriggerProbe>();

  SceneObject& mover = scene().createObject("Mover");
  mover.node().setPosition({-6, 0, 0});
  auto* moverCollider = mover.addComponent<SphereCollider>();
  // Kinematic, so the mover goes just where the test puts its node and neither falls nor is
  // pushed.
  mover.addComponent<RigidBody>()->isKinematic = true;
  auto* moverProbe = mover.addComponent<TriggerProbe>();

  h.step(5);
  EXPECT_EQ(zoneProbe->entries, 0);
  mover.node().setPosition({0.5f, 0, 0});
  h.step(10);  // staying inside fires nothing more
  EXPECT_EQ(zoneProbe->entries, 1);
  // An entry is told to both sides, and each gets the other's collider, not its own.
  EXPECT_EQ(zoneProbe->last, moverCollider);
  EXPECT_EQ(moverProbe->entries, 1);
  EXPECT_EQ(moverProbe->last, zone.getComponent<BoxCollider>());
  // Leaving must not count as an entry. The steps spent outside also make the next move a real
  // re-entry, as both inside positions lie in the zone and going straight from one to the other
  // would just be staying.
  mover.node().setPosition({6, 0, 0});
  h.step(5);
  EXPECT_EQ(zoneProbe->entries, 1);
  mover.node().setPosition({0, 0.5f, 0});
  h.step(5);
  EXPECT_EQ(zoneProbe->entries, 2);
}

TEST_F(PhysicsFixture, FallingBodyEntersTriggerOnce) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& zone = box("Zone", {0, 1, 0}, {4, 2, 4});
  zone.getComponent<BoxCollider>()->setIsTrigger(true);
  auto* probe = zone.addComponent<TriggerProbe>();
  SceneObject& ball = scene().createObject("Ball");
  ball.node().setPosition({0, 6, 0});
  ball.addComponent<SphereCollider>()->setRadius(0.5f);
  ball.addComponent<RigidBody>();
  // The ground's top is at 0 and the zone spans 0 to 2, so the ball comes to rest still inside the
  // trigger; settling there must not count again.
  h.stepSeconds(3);
  EXPECT_EQ(probe->entries, 1);
  EXPECT_NEAR(ball.node().position().y, 0.5f, 0.05f) << "rests on the ground, through the trigger";
}

// ======================================================================
// Rigid bodies
// ======================================================================

TEST_F(PhysicsFixture, FrozenAxesStayFrozenUnderForce) {
  SceneObject& o = box("Crate", {0, 10, 0});
  auto* rb = o.addComponent<RigidBody>();
  rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY;
  // With gravity off, the pushes below are all that moves the crate, so any drift along x would
  // come from the constraint failing.
  rb->useGravity = false;
  for (int i = 0; i < 60; ++i) {
    rb->addForce({50, 0, 20});
    // One push and one torque each combine a frozen axis with a free one, so a body that simply
    // does not react cannot pass.
    rb->addTorque({0, 30, 10});
    h.step();
  }
  const Vec3 p = o.node().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_GT(p.z, 1.0f) << "the free axis moves";
  EXPECT_NEAR(rb->angularVelocity().y, 0, 1e-4f);
  EXPECT_GT(std::fabs(rb->angularVelocity().z), 1.0f);
  // Unfreezing frees the axis from the next step.
  rb->constraints = RigidbodyConstraints::None;
  for (int i = 0; i < 30; ++i) {
    rb->addForce({50, 0, 0});
    h.step();
  }
  EXPECT_GT(o.node().position().x, 1.0f);
}

struct ReleaseCase {
  const char* name;
  std::function<void(SceneObject&)> prepare;  // before the first steps
  std::function<void(SceneObject&)> release;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRelease : public PhysicsFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// Holds the part for half a second, releases it and lets it fall for one: 9.81 / 2 = 4.9 m and a
// speed near 9.8 m/s. The wide tolerance leaves room for the error of moving in discrete steps.
TEST_P(PhysicsRelease, ReleasedBodyFallsUnderGravity) {
  SceneObject& o = box("Part", {0, 20, 0});
  GetParam().prepare(o);
  h.stepSeconds(0.5f);
  EXPECT_NEAR(o.node().position().y, 20, 1e-4f) << "held while static or kinematic";
  GetParam().release(o);
  h.stepSeconds(1.0f);
  // Free fall for about a second: 4.9 m.
  EXPECT_NEAR(o.node().position().y, 20 - 4.9f, 0.4f);
  EXPECT_LT(o.getComponent<RigidBody>()->velocity().y, -9.0f);
}

// The part is held in two ways: with a collider and no body at all, or with a body that is
// kinematic. Both must become freely falling bodies after steps have already run.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PhysicsRelease,
    ::testing::Values(ReleaseCase{"RigidBodyAddedAtRunTime", [](SceneObject&) {},
                                  [](SceneObject& o) { o.addComponent<RigidBody>(); }},
                      ReleaseCase{"KinematicTurnedOff",
                                  [](SceneObject& o) { o.addComponent<RigidBody>()->isKinematic = true; },
                                  [](SceneObject& o) { o.getComponent<RigidBody>()->isKinematic = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ChildCollidersCompoundIntoTheParentBody) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& car = scene().createObject("Car");
  car.node().setPosition({0, 3, 0});
  auto* rb = car.addComponent<RigidBody>();
  SceneObject& bumper = scene().createObject("Bumper", &car.node());
  bumper.node().setLocalPosition({0, -1, 0});
  // The car has a body but no collider, and the bumper a collider but no body. The unit box hangs
  // 1 below the car, so its bottom is 1.5 under the car's node, which is where the car comes to
  // rest.
  bumper.addComponent<BoxCollider>();
  h.stepSeconds(3);
  // The child's box carries the parent: it lands with the box's bottom on the ground.
  EXPECT_NEAR(car.node().position().y, 1.5f, 0.05f);
  auto hit = world().raycast(Ray::make({0, 10, 0}, Vec3::down()));
  ASSERT_TRUE(hit);
  // The hit names the child that owns the collider, while the body is the one found further up, on
  // the car.
  EXPECT_EQ(hit->object, &bumper);
  EXPECT_EQ(hit->rigidBody, rb);
}

TEST_F(PhysicsFixture, DetachedPartKeepsItsPlaceAndFallsOnItsOwn) {
  SceneObject& car = scene().createObject("Car");
  car.node().setPosition({0, 5, 0});
  car.node().setEulerAngles({0, 90, 0});
  car.addComponent<RigidBody>()->isKinematic = true;
  car.addComponent<BoxCollider>();
  SceneObject& bumper = scene().createObject("Bumper", &car.node());
  bumper.node().setLocalPosition({0, 0, 2});
  bumper.addComponent<BoxCollider>();
  h.step(3);
  const Vec3 before = bumper.node().position();
  // The car's quarter turn takes the local (0, 0, 2) to 2 along x.
  EXPECT_NEAR(before.x, 2, 1e-4f);

  // The body is added while the part is still a child, and the detaching comes after. Keeping the
  // world placement is what stops the part from jumping to its local (0, 0, 2).
  bumper.addComponent<RigidBody>();
  bumper.node().setParent(nullptr, true);
  EXPECT_NEAR(distance(bumper.node().position(), before), 0, 1e-4f);
  h.stepSeconds(0.5f);
  // Half a second of free fall is about 1.2 m, from 5 to 3.8.
  EXPECT_LT(bumper.node().position().y, 4.0f);
  EXPECT_NEAR(bumper.node().position().x, 2, 0.01f);
  EXPECT_NEAR(car.node().position().y, 5, 1e-4f) << "the kinematic car stays";
}

TEST_F(PhysicsFixture, VelocityForcesAndKinematicMoves) {
  SceneObject& o = box("Puck", {0, 0, 0});
  auto* rb = o.addComponent<RigidBody>();
  rb->useGravity = false;
  rb->mass = 2;
  rb->setVelocity({0, 0, 3});
  h.stepSeconds(1);
  EXPECT_NEAR(o.node().position().z, 3, 0.1f);
  rb->addForce({4, 0, 0}, ForceMode::Impulse);  // 4 N s on 2 kg: +2 m/s
  h.stepSeconds(0.04f);
  EXPECT_NEAR(rb->velocity().x, 2, 1e-3f);
  // Changes the speed regardless of mass: 1 m/s on the 2 kg puck, where an impulse of 1 would give
  // only 0.5.
  rb->addForce({0, 1, 0}, ForceMode::VelocityChange);
  h.stepSeconds(0.04f);
  EXPECT_NEAR(rb->velocity().y, 1, 1e-3f);

  SceneObject& k = box("Lift", {10, 0, 0});
  auto* krb = k.addComponent<RigidBody>();
  krb->isKinematic = true;
  // Sets a target that the steps carry out: the lift has to be at its full height of 3 after the
  // short time below.
  krb->movePosition({10, 3, 0});
  h.stepSeconds(0.04f);
  EXPECT_NEAR(k.node().position().y, 3, 1e-4f);
}

TEST_F(PhysicsFixture, DragSlowsABody) {
  SceneObject& o = box("Puck", {0, 0, 0});
  auto* rb = o.addComponent<RigidBody>();
  rb->useGravity = false;
  rb->drag = 2;
  rb->setVelocity({10, 0, 0});
  h.stepSeconds(1);
  // Steady damping of 2 per second leaves 10 * e^-2, about 1.35, after one second, so the bounds
  // tell drag from no drag and from a full stop.
  EXPECT_LT(rb->velocity().x, 2.0f);
  EXPECT_GT(rb->velocity().x, 0.5f);
}

TEST_F(PhysicsFixture, SceneUnloadDropsEveryBody) {
  box("A", {0, 0, 0});
  box("B", {0, 5, 0}).addComponent<RigidBody>();
  h.stepSeconds(0.1f);
  // Counts static colliders as well as bodies: A has no body of its own.
  EXPECT_EQ(world().objectCount(), 2);
  h.runtime().scenes().registerScene("Empty", [](Scene&) {});
  ASSERT_TRUE(h.runtime().scenes().loadNow("Empty"));
  // Checked without a step in between, so the load itself must have emptied the world.
  EXPECT_EQ(world().objectCount(), 0);
  EXPECT_FALSE(world().raycast(Ray::make({0, 10, 0}, Vec3::down())));
  // The next scene's colliders work as usual.
  box("C", {0, 0, 3});
  EXPECT_TRUE(world().raycast(forward()));
}

TEST_F(PhysicsFixture, SceneFileWritesConstraintsAsNames) {
  // The process id keeps test runs going on at the same time from writing to each other's file.
  const auto file = std::filesystem::temp_directory_path() / ("physics_constraints_scene_" + std::to_string(::getpid()) + ".json");
  {
    // The inner block ends the stream's life, which flushes and closes the file before it is
    // loaded.
    std::ofstream out(file);
    out << R"({"objects": [{"name": "Crate", "position": [0, 4, 0], "components": [
             {"component": "BoxCollider", "size": [1, 2, 1], "isTrigger": false},
             {"component": "RigidBody", "mass": 3, "constraints": ["FreezePositionX", "FreezeRotationY"]}]}]})";
  }
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  SceneObject* crate = scene().find("Crate");
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->getComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  // The list of names in the file becomes one value with both flags set, and no other flag may
  // slip in.
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY);
  EXPECT_FLOAT_EQ(rb->mass, 3);
  EXPECT_EQ(crate->getComponent<BoxCollider>()->size(), (Vec3{1, 2, 1}));
}

TEST_F(PhysicsFixture, BoundsFollowTheNode) {
  SceneObject& o = box("Box", {1, 2, 3}, {2, 2, 2});
  o.node().setLocalScale({2, 1, 1});
  const Bounds b = o.getComponent<BoxCollider>()->bounds();
  EXPECT_EQ(b.center, (Vec3{1, 2, 3}));
  // Extents are half sizes: 2 wide times scale 2 is 4, so 2 on x and 1 on the others.
  EXPECT_EQ(b.extents, (Vec3{2, 1, 1}));
  auto* s = o.addComponent<SphereCollider>();
  // The sphere takes the largest scale, 2, on all three axes, so its default radius of 0.5 becomes
  // 1 each way.
  EXPECT_EQ(s->bounds().extents, (Vec3{1, 1, 1}));
}

}  // namespace
