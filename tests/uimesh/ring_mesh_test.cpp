// Ring arcs: the vertex, triangle and texture-coordinate layouts, the
// segment clamp, degenerate and reversed arcs, which vertices an angle change
// hands to the renderer, mesh ownership, and scene-file set-up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/runtime/harness.h"
#include "uimesh/rect_mesh.h"
#include "uimesh/ring_mesh.h"
#include "uimesh/uimesh_types.h"
#include "uimesh_test_support.h"

using namespace engine;
using uimeshtest::addConfigured;
using uimeshtest::meshOf;

namespace {

// The values of one ring, with defaults that give a quarter arc with inner radius 9 and outer
// radius 11. Tests name only the fields that matter to them.
struct Arc {
  int segment = 1;
  float radius = 10, width = 2, begin = 0, end = 90;
  Vec3 offset{0, 0, 0};
};

// The ring belongs to the scene of h, so the reference and its mesh last only as long as that
// harness.
RingMesh& addRing(Harness& h, const Arc& a) {
  return addConfigured<RingMesh>(h, "Ring", [&](RingMesh& r) {
    r.segment = a.segment;
    r._ringRadius = a.radius;
    r.ringWidth = a.width;
    r._angleBegin = a.begin;
    r._angleEnd = a.end;
    r.offset = a.offset;
  });
}

// Compares one point per axis and labels failures with what and i. A tolerance of 0 demands exact
// equality.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what, std::size_t i) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " " << i;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " " << i;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " " << i;
}

// Nothing is configured here, so this pins the component's own defaults: one segment, hence two
// pairs of vertices.
TEST(RingLayout, NewRingIsOneQuad) {
  Harness h;
  auto* ring = h.scene().createObject("Ring").addComponent<RingMesh>();
  EXPECT_EQ(ring->segment, 1);
  const Mesh& m = meshOf(*ring);
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 3, 0, 3, 1}));
  EXPECT_EQ(m.uv.size(), 4u);
}

TEST(RingLayout, QuarterArcInTwoSegments) {
  Harness h;
  const Mesh& m = meshOf(addRing(h, {.segment = 2}));
  // Pairs of inner and outer points at 0, 45 and 90 degrees. At 45 degrees, 9 * 0.7071 = 6.364 and
  // 11 * 0.7071 = 7.778; the tolerance allows for the three decimals written here.
  const Vec3 expected[] = {{9, 0, 0}, {11, 0, 0}, {6.364f, 0, 6.364f}, {7.778f, 0, 7.778f}, {0, 0, 9}, {0, 0, 11}};
  ASSERT_EQ(m.vertices.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) expectNear(m.vertices[i], expected[i], 5e-4f, "vertex", i);
  // Segment k joins pair k to pair k + 1 with the triangles 2k, 2k+2, 2k+3 and 2k, 2k+3, 2k+1.
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3}));
  EXPECT_EQ(m.uv, (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}}));
  EXPECT_TRUE(m.normals.empty());
  EXPECT_TRUE(m.colors.empty());
}

TEST(RingLayout, VIsSummedInSinglePrecision) {
  Harness h;
  const Mesh& m = meshOf(addRing(h, {.segment = 3}));
  // Compared exactly: these are the floats reached by adding 1/3 step by step. Both vertices of a
  // pair share v, while u is 0 on the inner edge and 1 on the outer one.
  const float v[] = {0.0f, 0.33333334f, 0.6666667f, 1.0f};
  ASSERT_EQ(m.uv.size(), 8u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(m.uv[2 * k].y, v[k]) << "k " << k;
    EXPECT_EQ(m.uv[2 * k + 1].y, v[k]) << "k " << k;
    EXPECT_EQ(m.uv[2 * k].x, 0.0f);
    EXPECT_EQ(m.uv[2 * k + 1].x, 1.0f);
  }
}

// The arc's last angle is the sum of the steps, which drifts from
// begin + n * step; the outer point of the end must sit on the summed angle.
TEST(RingLayout, AngleAdvancesByRepeatedAddition) {
  Harness h;
  // Many segments let the rounding of each addition build up. Width 0 puts the inner and outer
  // edges on the same radius, so the last point is simply 100 times cosine and sine.
  const Arc arc{.segment = 64, .radius = 100, .width = 0, .begin = 10, .end = 370};
  const Mesh& m = meshOf(addRing(h, arc));
  // Step and start are converted to radians separately, in single precision. The order of
  // operations matters, since another order may round differently.
  const float step = (arc.end - arc.begin) / 64.0f * 0.017453292f;
  float summed = arc.begin * 0.017453292f;
  for (int k = 0; k < 64; ++k) summed += step;
  const float multiplied = arc.begin * 0.017453292f + 64.0f * step;
  // Guards the test itself: if both ways gave the same float, the checks below would prove
  // nothing.
  ASSERT_NE(summed, multiplied) << "the case must tell the two apart";
  const Vec3 last = m.vertices.back();
  EXPECT_FLOAT_EQ(last.x, 100 * std::cos(summed));
  EXPECT_FLOAT_EQ(last.z, 100 * std::sin(summed));
}

// The segment count as set, and the count the ring is expected to keep after its set-up.
struct ClampCase {
  int segment;
  int stored;
};

TEST(RingLayout, SegmentBelowOneIsRaisedAndStored) {
  for (const ClampCase c : {ClampCase{0, 1}, ClampCase{-5, 1}, ClampCase{4, 4}}) {
    Harness h;
    auto& ring = addRing(h, {.segment = c.segment});
    // The raised value is written back to the field, so readers of segment see the count the mesh
    // was really built with.
    EXPECT_EQ(ring.segment, c.stored) << "segment " << c.segment;
    const Mesh& m = meshOf(ring);
    // n segments need n + 1 pairs of vertices and two triangles each: 4 segments give 10 vertices
    // and 24 indices, while 0 is raised to 1 and gives 4 and 6.
    EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(2 * c.stored + 2)) << "segment " << c.segment;
    EXPECT_EQ(m.triangles.size(), static_cast<std::size_t>(6 * c.stored)) << "segment " << c.segment;
    EXPECT_EQ(m.uv.size(), static_cast<std::size_t>(2 * c.stored + 2)) << "segment " << c.segment;
  }
}

TEST(RingLayout, EqualAnglesRepeatTheFirstPair) {
  Harness h;
  const Mesh& m = meshOf(addRing(h, {.segment = 3, .begin = 30, .end = 30}));
  for (std::size_t k = 1; k < 4; ++k) {
    // The step is zero, and adding zero leaves the angle bit for bit the same, so the pairs can be
    // compared exactly.
    EXPECT_EQ(m.vertices[2 * k], m.vertices[0]) << "pair " << k;
    EXPECT_EQ(m.vertices[2 * k + 1], m.vertices[1]) << "pair " << k;
  }
}

struct RadiusCase {
  const char* name;
  Arc arc;
  Vec3 inner0, outer0;  // the pair at the begin angle
};

// The radii come straight from the formula, a negative inner one included;
// the offset moves every point.
TEST(RingLayout, RadiiAndOffset) {
  // The radii are radius minus and plus half the width. For negativeInner that is 10 - 15 = -5 and
  // 10 + 15 = 25: the inner point is not clamped at the centre but lies on the opposite side.
  const RadiusCase cases[] = {
      {"thin", {.radius = 10, .width = 2, .begin = 0}, {9, 0, 0}, {11, 0, 0}},
      {"at90", {.radius = 4, .width = 1, .begin = 90, .end = 180}, {0, 0, 3.5f}, {0, 0, 4.5f}},
      {"negativeInner", {.radius = 10, .width = 30, .begin = 0}, {-5, 0, 0}, {25, 0, 0}},
      {"offset", {.radius = 10, .width = 2, .begin = 0, .offset = {1, 2, 3}}, {10, 2, 3}, {12, 2, 3}},
  };
  for (const RadiusCase& c : cases) {
    Harness h;
    const Mesh& m = meshOf(addRing(h, c.arc));
    expectNear(m.vertices[0], c.inner0, 1e-5f, c.name, 0);
    expectNear(m.vertices[1], c.outer0, 1e-5f, c.name, 1);
  }
}

TEST(RingLayout, FacesUpForwardAndDownReversed) {
  // From 90 to 0 the step is negative, which reverses the winding of each triangle and turns the
  // faces down. A negative begin or a span above 180 degrees does not.
  const struct {
    float begin, end, normalY;
  } cases[] = {{0, 90, 1}, {90, 0, -1}, {-45, 200, 1}};
  for (const auto& c : cases) {
    Harness h;
    const Mesh& m = meshOf(addRing(h, {.segment = 4, .begin = c.begin, .end = c.end}));
    for (const Vec3& n : uimeshtest::faceNormals(m)) EXPECT_NEAR(n.y, c.normalY, 1e-5) << c.begin << ".." << c.end;
  }
}

TEST(RingShape, EndAngleMovesAllButTheFirstPairBeginMovesTheRest) {
  Harness h;
  // Four segments give five pairs, vertices 0 to 9.
  auto& ring = addRing(h, {.segment = 4});
  Mesh& m = meshOf(ring);
  // Copies, to be compared at the end: angle changes may move vertices but never touch triangles
  // or texture coordinates.
  const std::vector<int> triangles = m.triangles;
  const std::vector<Vec2> uv = m.uv;
  m.clearDirty();

  ring.setAngleEnd(120);
  EXPECT_FLOAT_EQ(ring.AngleEnd(), 120);
  EXPECT_FALSE(m.dirty().all);
  // The first pair sits on the begin angle and stays, so the change covers vertices 2 to 9, eight
  // in all.
  EXPECT_EQ(m.dirty().first, 2);
  EXPECT_EQ(m.dirty().count, 8);
  EXPECT_NEAR(m.vertices[9].x, 11 * std::cos(120 * 0.017453292f), 1e-5);

  m.clearDirty();
  ring.setAngleBegin(10);
  EXPECT_FLOAT_EQ(ring.AngleBegin(), 10);
  EXPECT_EQ(m.dirty().first, 0);
  // The end pair stays put (up to the summing's rounding); all others move.
  EXPECT_GE(m.dirty().count, 8);

  m.clearDirty();
  // Setting the same angle recomputes identical vertices, so nothing is marked for the renderer.
  ring.setAngleEnd(120);
  EXPECT_TRUE(m.dirty().empty());
  EXPECT_EQ(m.triangles, triangles);
  EXPECT_EQ(m.uv, uv);
}

// A segment count edited without a rebuild must not outgrow the triangle
// list: the vertices keep the count the topology was built for.
TEST(RingShape, SegmentEditedWithoutRebuildKeepsTheMeshConsistent) {
  // One count above the built one and two below the minimum of 1; neither kind may reach the
  // vertex computation.
  for (const int edited : {9, 0, -3}) {
    Harness h;
    auto& ring = addRing(h, {.segment = 2});
    // A plain field write, which does not rebuild the mesh; the angle change below is the first
    // code to run after it.
    ring.segment = edited;
    ring.setAngleEnd(45);
    const Mesh& m = meshOf(ring);
    std::string error;
    EXPECT_TRUE(m.validate(error)) << edited << ": " << error;
    EXPECT_EQ(m.vertices.size(), 6u) << edited;
    // Vertex 5 is still the last outer point and sits on the new end angle, so the arc is divided
    // by the two segments it was built with, not by the edited count.
    EXPECT_NEAR(m.vertices[5].x, 11 * std::cos(45 * 0.017453292f), 1e-5) << edited;
  }
}

TEST(RingMesh, DoEndAngleWaitsForItsDelay) {
  Harness h(1.0f / 16);
  auto& ring = addRing(h, {.segment = 2, .end = 90});
  ring.DoEndAngle(180, 0.5f, 0.25f);
  // Three frames, 0.1875 s, are still within the delay of 0.25 s. The next step reaches 0.5625 s,
  // inside the tween, and the last 0.8125 s, past its end at 0.75 s.
  h.stepSeconds(0.1875f);
  EXPECT_FLOAT_EQ(ring.AngleEnd(), 90);
  h.stepSeconds(0.375f);
  EXPECT_GT(ring.AngleEnd(), 90);
  EXPECT_LT(ring.AngleEnd(), 180);
  h.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(ring.AngleEnd(), 180);
  // At 180 degrees the outer end point lies at minus the outer radius, 10 + 2/2 = 11.
  EXPECT_NEAR(meshOf(ring).vertices[5].x, -11, 1e-5);
}

TEST(PrimitiveBase, AddsItsCompanionsOnceAndOwnsAFreshMesh) {
  Harness h;
  SceneObject& bare = h.scene().createObject("Bare");
  // Adding the ring alone must bring exactly one filter and one renderer with it.
  bare.addComponent<RingMesh>();
  EXPECT_EQ(bare.getComponents<MeshFilter>().size(), 1u);
  ASSERT_EQ(bare.getComponents<MeshRenderer>().size(), 1u);
  EXPECT_NE(bare.getComponent<MeshRenderer>()->sharedMaterial(), nullptr) << "drawable without normals";

  // A filter and renderer from the scene are kept; the stored mesh is replaced.
  SceneObject& dressed = h.scene().createObject("Dressed");
  // Inactive while it is put together, so that the filter, renderer and mesh are in place before
  // the rectangle sets itself up on activation.
  dressed.setActive(false);
  auto stored = Mesh::box();
  dressed.addComponent<MeshFilter>()->setSharedMesh(stored);
  auto material = std::make_shared<Material>("Unlit");
  dressed.addComponent<MeshRenderer>()->setSharedMaterial(material);
  auto* a = dressed.addComponent<RectMesh>();
  auto* b = h.scene().createObject("Second").addComponent<RectMesh>();
  dressed.setActive(true);
  EXPECT_EQ(dressed.getComponents<MeshFilter>().size(), 1u);
  EXPECT_EQ(dressed.getComponents<MeshRenderer>().size(), 1u);
  EXPECT_EQ(dressed.getComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_NE(&meshOf(*a), stored.get());
  // A box has four vertices for each of its six faces. Had the rectangle written into the stored
  // mesh, there would be four in total.
  EXPECT_EQ(stored->vertices.size(), 24u) << "the scene's mesh is left alone";
  EXPECT_NE(&meshOf(*a), &meshOf(*b)) << "two primitives never share a mesh";
  EXPECT_EQ(a->cacheTransform.get(), &dressed.node());
}

// A copy carries the scene values but builds its own mesh from them.
TEST(PrimitiveBase, CopyBuildsItsOwnMesh) {
  Harness h;
  auto& ring = addRing(h, {.segment = 3, .end = 60});
  SceneObject* copy = h.scene().instantiate(ring.object());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->getComponent<RingMesh>();
  ASSERT_NE(copied, nullptr);
  // The copy already brings a filter along, so its set-up must not add a second one.
  EXPECT_EQ(copy->getComponents<MeshFilter>().size(), 1u);
  // The copied filter could still refer to the original's mesh; without a fresh one, changing the
  // copy would reshape both rings.
  EXPECT_NE(&meshOf(*copied), &meshOf(ring));
  EXPECT_EQ(meshOf(*copied).vertices.size(), 8u);
  // The cached transform has to be that of the copy's own node, not one carried over from the
  // original.
  EXPECT_EQ(copied->cacheTransform.get(), &copy->node());
  copied->setAngleEnd(90);
  // Vertex 7 is the outer end point of three segments: z is 11 * sin 60, about 9.53, on the
  // original, and 11 on the copy after its change to 90 degrees.
  EXPECT_NEAR(meshOf(ring).vertices[7].z, 11 * std::sin(60 * 0.017453292f), 1e-5) << "the original is untouched";
  EXPECT_NEAR(meshOf(*copied).vertices[7].z, 11, 1e-5);
}

TEST(PrimitiveBase, FilterThatLostItsMeshGetsANewOne) {
  Harness h;
  auto& ring = addRing(h, {.segment = 2});
  ring.object().getComponent<MeshFilter>()->setSharedMesh(nullptr);
  // Normally an angle change rewrites vertices only. With the mesh gone it must build everything,
  // triangles and texture coordinates included, and mark the whole mesh for the renderer.
  ring.setAngleEnd(60);
  auto mesh = ring.object().getComponent<MeshFilter>()->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices.size(), 6u);
  EXPECT_EQ(mesh->triangles.size(), 12u);
  EXPECT_EQ(mesh->uv.size(), 6u);
  EXPECT_TRUE(mesh->dirty().all);
}

TEST(UiMeshScene, FieldsFromTheFileShapeTheMeshesAtCreation) {
  // Must come before loading, which looks the component types up by name.
  registerUiMeshTypes();
  const auto file = std::filesystem::temp_directory_path() / ("uimesh_scene_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"name": "Bar", "components": [{"component": "RectMesh", "m_Width": 2, "m_Length": 3,
                                     "widthAlign": "Left", "lengthAlign": "Right", "offset": [0, 1, 0]}]},
    {"name": "Ring", "components": [{"component": "RingMesh", "segment": 3, "ringWidth": 1, "_ringRadius": 5,
                                      "_angleBegin": 0, "_angleEnd": 180}]}
  ]})";
  Harness h;
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  const Mesh& bar = meshOf(*h.scene().find("Bar")->getComponent<RectMesh>());
  // Width 2 from the Left gives x 0 to 2, length 3 from the Right gives z -3 to 0, and the offset
  // lifts the bar to y 1.
  expectNear(bar.vertices[0], {0, 1, -3}, 0, "bar", 0);
  expectNear(bar.vertices[3], {2, 1, 0}, 0, "bar", 3);
  const Mesh& ring = meshOf(*h.scene().find("Ring")->getComponent<RingMesh>());
  ASSERT_EQ(ring.vertices.size(), 8u);
  // Vertex 7 is the outer point at 180 degrees: 5 + 1/2 = 5.5 on the negative x axis.
  expectNear(ring.vertices[7], {-5.5f, 0, 0}, 1e-5f, "ring", 7);
}

// Alignments stored as numbers: the three known ones align as their names
// do; any other number gives a zero extent on its axis and loads without
// complaint.
TEST(UiMeshScene, AlignmentsStoredAsNumbersLoadAndUnknownOnesGiveZeroExtent) {
  registerUiMeshTypes();
  // widthAlign is pasted into the JSON as it stands, so numbers appear bare and a name needs its
  // own quotes. x0 and x1 are the two edges of a bar of width 2.
  const struct {
    const char* widthAlign;
    float x0, x1;
  } cases[] = {
      {"0", 0, 2}, {"2", -2, 0}, {"\"Center\"", -1, 1}, {"3", 0, 0}, {"-4", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widthAlign);
    const auto file = std::filesystem::temp_directory_path() / ("uimesh_align_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [{"name": "Bar", "components": [{"component": "RectMesh", "m_Width": 2,
        "m_Length": 3, "lengthAlign": 0, "widthAlign": )"
                        << c.widthAlign << "}]}]}";
    Harness h;
    const bool loaded = h.loadFile(file);
    // Removed before the result is checked, because a failing ASSERT leaves the test at once.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
    // Loading can succeed and still log errors, so an unknown number is also checked to leave
    // none.
    EXPECT_EQ(h.log().count(LogLevel::Error), 0);
    const Mesh& bar = meshOf(*h.scene().find("Bar")->getComponent<RectMesh>());
    expectNear(bar.vertices[0], {c.x0, 0, 0}, 0, "bar", 0);
    // lengthAlign 0 acts as Left, so the far edge stays at z 3 while only the width varies between
    // cases.
    expectNear(bar.vertices[3], {c.x1, 0, 3}, 0, "bar", 3);
  }
}

}  // namespace
