// Rectangles: the vertex layout for every pivot alignment, the fixed
// triangles and texture coordinates, which vertices a length change moves
// (and hands to the renderer), and the tweened length.

#include <gtest/gtest.h>

#include <array>

#include "engine/runtime/harness.h"
#include "uimesh/rect_mesh.h"
#include "uimesh_test_support.h"

using namespace engine;
using uimeshtest::addConfigured;
using uimeshtest::meshOf;
using Align = RectMesh::PivotAlign;

namespace {

// The expected vertices run across the width first: 0 and 1 at the lower z end, 2 and 3 at the
// higher one. Width spans x and length spans z.
struct LayoutCase {
  const char* name;
  Align widthAlign, lengthAlign;
  float width, length;
  Vec3 offset;
  std::array<Vec3, 4> expected;
};

// MixedWithOffset worked through: width 3 from the Left gives x 0 to 3, length 5 from the Right
// gives z -5 to 0, and the offset {1, 2, 3} moves them to x 1 to 4 and z -2 to 3 at y 2. The casts
// make values outside the enum, for which both edges of that axis fall on the pivot.
const LayoutCase kLayouts[] = {
    {"CenteredOnThePivot", Align::Center, Align::Center, 2, 4, {0, 0, 0},
     {{{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}}}},
    {"LeftGrowsTowardsPlus", Align::Left, Align::Left, 2, 4, {0, 0, 0},
     {{{0, 0, 0}, {2, 0, 0}, {0, 0, 4}, {2, 0, 4}}}},
    {"RightGrowsTowardsMinus", Align::Right, Align::Right, 2, 4, {0, 0, 0},
     {{{-2, 0, -4}, {0, 0, -4}, {-2, 0, 0}, {0, 0, 0}}}},
    {"MixedWithOffset", Align::Left, Align::Right, 3, 5, {1, 2, 3},
     {{{1, 2, -2}, {4, 2, -2}, {1, 2, 3}, {4, 2, 3}}}},
    {"UnknownWidthAlignIsZeroWide", static_cast<Align>(7), Align::Left, 3, 5, {0, 0, 0},
     {{{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}}}},
    {"UnknownLengthAlignIsZeroLong", Align::Center, static_cast<Align>(-1), 4, 5, {0, 1, 0},
     {{{-2, 1, 0}, {2, 1, 0}, {-2, 1, 0}, {2, 1, 0}}}},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, VerticesFollowTheAlignmentsAndTopologyIsFixed) {
  const LayoutCase& c = GetParam();
  Harness h;
  auto& rect = addConfigured<RectMesh>(h, "Bar", [&](RectMesh& r) {
    r.widthAlign = c.widthAlign;
    r.lengthAlign = c.lengthAlign;
    r.m_Width = c.width;
    r.m_Length = c.length;
    r.offset = c.offset;
  });
  const Mesh& m = meshOf(rect);
  ASSERT_EQ(m.vertices.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(m.vertices[i].x, c.expected[i].x) << "vertex " << i;
    EXPECT_FLOAT_EQ(m.vertices[i].y, c.expected[i].y) << "vertex " << i;
    EXPECT_FLOAT_EQ(m.vertices[i].z, c.expected[i].z) << "vertex " << i;
  }
  // Both triangles share the diagonal 0-3. Their index order decides which way the bar faces, so a
  // reordering that keeps the same corners can still turn it over.
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 3, 0, 3, 1}));
  EXPECT_EQ(m.uv, (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_TRUE(m.normals.empty());
  EXPECT_TRUE(m.colors.empty());
}

// The case name becomes part of the test name, for which gtest accepts only letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Alignments, RectLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectMesh, FacesLocalUp) {
  Harness h;
  auto& rect = addConfigured<RectMesh>(h, "Bar", [](RectMesh& r) {
    r.m_Width = 1;
    r.m_Length = 3;
  });
  // The mesh stores no normals, so the direction is worked out from the triangles.
  for (const Vec3& n : uimeshtest::faceNormals(meshOf(rect))) {
    EXPECT_NEAR(n.y, 1, 1e-6);
  }
}

// The moved vertices form one contiguous run, given as first index and count: the far pair 2 and 3
// for Left, the near pair 0 and 1 for Right, all four for Center.
struct GrowCase {
  const char* name;
  Align lengthAlign;
  int firstMoved, movedCount;
};

void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

class RectGrowth : public ::testing::TestWithParam<GrowCase> {};

// A length change moves only the vertices on the growing side, and only
// those are handed to the renderer; the topology is not re-sent.
TEST_P(RectGrowth, MovesOnlyTheVerticesOfTheGrowingSide) {
  const GrowCase& c = GetParam();
  Harness h;
  auto& rect = addConfigured<RectMesh>(h, "Bar", [&](RectMesh& r) {
    r.lengthAlign = c.lengthAlign;
    r.m_Width = 1;
    // Starting from zero length puts all four vertices at z 0, so each vertex that moves changes
    // its z visibly.
    r.m_Length = 0;
  });
  Mesh& m = meshOf(rect);
  EXPECT_EQ(m.vertices.size(), 4u) << "a zero-length bar keeps its four vertices";
  EXPECT_EQ(m.triangles.size(), 6u);
  // A copy, since setLength rewrites the vertices in place.
  const std::vector<Vec3> before = m.vertices;
  // Building the mesh marked it as changed; clearing that leaves only the effect of setLength to
  // be seen.
  m.clearDirty();

  rect.setLength(2);
  EXPECT_FLOAT_EQ(rect.length(), 2);
  EXPECT_FLOAT_EQ(rect.m_Length, 2);
  EXPECT_FALSE(m.dirty().all);
  EXPECT_EQ(m.dirty().first, c.firstMoved);
  EXPECT_EQ(m.dirty().count, c.movedCount);
  for (int i = 0; i < 4; ++i) {
    const bool moved = i >= c.firstMoved && i < c.firstMoved + c.movedCount;
    // Checks both directions: vertices inside the run must have moved and those outside must not.
    EXPECT_EQ(m.vertices[static_cast<std::size_t>(i)].z != before[static_cast<std::size_t>(i)].z, moved)
        << "vertex " << i;
  }
  EXPECT_FLOAT_EQ(m.bounds().size().z, 2) << "the bounds follow the grown shape";

  m.clearDirty();
  rect.setLength(2);
  EXPECT_TRUE(m.dirty().empty()) << "an unchanged shape uploads nothing";
}

INSTANTIATE_TEST_SUITE_P(LengthAlignments, RectGrowth,
                         ::testing::Values(GrowCase{"Left", Align::Left, 2, 2},
                                           GrowCase{"Right", Align::Right, 0, 2},
                                           GrowCase{"Center", Align::Center, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectMesh, DoLengthWaitsForItsDelayThenEasesThroughTheProperty) {
  // With 1/16 s frames all the times below are whole frames: 7 during the delay, 9 more to reach
  // 1.0 s, then 8 to the end at 1.5 s.
  Harness h(1.0f / 16);
  auto& rect = addConfigured<RectMesh>(h, "Bar", [](RectMesh& r) {
    r.lengthAlign = Align::Left;
    r.m_Width = 1;
    r.m_Length = 1;
  });
  // The arguments are target length, duration and delay.
  rect.DoLength(5, 1.0f, 0.5f);
  h.stepSeconds(0.4375f);
  EXPECT_FLOAT_EQ(rect.length(), 1) << "untouched during the delay";

  h.stepSeconds(0.5625f);  // halfway through the tween
  // Half of the 1 s duration has passed. OutQuad gives 1 - 0.5 * 0.5 = 0.75 there, so the length
  // is about 1 + 4 * 0.75 = 4, against 3 for a linear tween.
  const float mid = rect.length();
  EXPECT_GT(mid, 3) << "OutQuad is past the linear midpoint halfway";
  EXPECT_LT(mid, 5);
  EXPECT_FLOAT_EQ(meshOf(rect).vertices[2].z, mid) << "every step rebuilds the shape";

  h.stepSeconds(0.5f);
  EXPECT_FLOAT_EQ(rect.length(), 5);
  EXPECT_FLOAT_EQ(meshOf(rect).vertices[3].z, 5);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

TEST(RectMesh, LengthWrittenBeforeCreationShapesTheFirstMesh) {
  Harness h;
  auto& rect = addConfigured<RectMesh>(h, "Bar", [](RectMesh& r) {
    r.lengthAlign = Align::Left;
    // The setter has to work without a mesh, because configuration runs before the component is
    // set up.
    r.setLength(3);  // no mesh filter yet: only the value is kept
  });
  EXPECT_FLOAT_EQ(meshOf(rect).vertices[2].z, 3);
}

TEST(RectMesh, DestroyedBarEndsItsTween) {
  Harness h;
  auto& rect = addConfigured<RectMesh>(h, "Bar", [](RectMesh& r) { r.m_Length = 1; });
  // The tween would last a full second, so it is the destruction of the bar, not its natural end,
  // that must bring the count to zero.
  rect.DoLength(4, 1.0f, 0);
  // Lets the tween run for a moment, so that it is active when its target disappears.
  h.step(2);
  h.scene().destroy(rect.object());
  h.step(2);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

}  // namespace
