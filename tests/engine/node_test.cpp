/*
 * Checks how scene nodes combine and convert their placement, and how pooled blocks are handed out
 * and reused. Node tests share a fixture that gives each one its own Harness; they build small
 * trees in its scene and compare world values with hand-computed ones. Angles are in degrees, +z
 * is forward and +x is right. The pool is tested alone first, then through the scene, where a
 * destroyed object's block must serve the next object without reviving old references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/harness.h"
#include "engine/scene/block_pool.h"

using namespace engine;

namespace {

class Nodes : public ::testing::Test {
 protected:
  Harness h;
  Node& make(const char* name, Node* parent = nullptr) { return h.scene().createObject(name, parent).node(); }
};

TEST_F(Nodes, WorldFollowsParentChain) {
  Node& a = make("A");
  Node& b = make("B", &a);
  a.setLocalPosition({1, 0, 0});
  a.setLocalEulerAngles({0, 90, 0});
  a.setLocalScale({2, 2, 2});
  b.setLocalPosition({0, 0, 1});
  // Yaw 90 turns forward to right; scale 2 doubles the offset.
  EXPECT_EQ(b.position(), (Vec3{3, 0, 0}));
  EXPECT_EQ(b.forward(), Vec3::right());
  EXPECT_EQ(b.lossyScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(b.inverseTransformPoint(b.position()), Vec3::zero());
  // A direction keeps its length under the scale of 2, a vector takes the scale, and neither takes
  // A's position of (1, 0, 0).
  EXPECT_EQ(a.transformDirection(Vec3::forward()), Vec3::right());
  EXPECT_EQ(a.transformVector(Vec3::forward()), (Vec3{2, 0, 0}));
  // A change at the root reaches a cached child.
  a.setLocalPosition({0, 5, 0});
  EXPECT_EQ(b.position(), (Vec3{2, 5, 0}));
}

TEST_F(Nodes, ReparentKeepsOrKeepsNotTheWorldPlacement) {
  Node& p = make("P");
  p.setLocalPosition({10, 0, 0});
  p.setLocalEulerAngles({0, 180, 0});
  Node& c = make("C");
  c.setLocalPosition({1, 2, 3});
  c.setParent(&p, true);
  EXPECT_EQ(c.position(), (Vec3{1, 2, 3}));
  // Seen from P the world offset is (-9, 2, 3), and undoing the half turn flips x and z. This
  // mapping (x to 10 - x, z to -z) is its own inverse, so the same numbers return below as a world
  // position.
  EXPECT_EQ(c.localPosition(), (Vec3{9, 2, -3}));
  c.setParent(nullptr, true);
  EXPECT_EQ(c.position(), (Vec3{1, 2, 3}));
  c.setParent(&p, false);
  EXPECT_EQ(c.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(c.position(), (Vec3{9, 2, -3}));
  // A node cannot become its own ancestor.
  p.setParent(&c);
  EXPECT_EQ(p.parent(), nullptr);
}

TEST_F(Nodes, RotateSpacesLookAtAndSetters) {
  Node& p = make("P");
  p.setLocalEulerAngles({0, 90, 0});
  Node& n = make("N", &p);
  n.rotate({90, 0, 0}, Space::Self);  // pitch down in its own frame
  EXPECT_EQ(n.forward(), Vec3::down());
  n.setLocalRotation(Quat::identity());
  n.rotate(Vec3::up(), 90, Space::World);
  // With the local rotation cleared N faces right, its parent's forward; 90 degrees more about
  // world up turn right to back.
  EXPECT_EQ(n.forward(), Vec3::back());
  n.setPosition({0, 0, 0});
  n.lookAt({0, 0, 5});
  EXPECT_EQ(n.forward(), Vec3::forward());
  n.setRotation(euler(0, 45, 0));
  EXPECT_EQ(n.eulerAngles(), (Vec3{0, 45, 0}));
  // The parent's yaw is taken out: 45 - 90 = -45, reported as 315.
  EXPECT_EQ(n.localEulerAngles(), (Vec3{0, 315, 0}));
  n.rotateAround(Vec3::zero(), Vec3::up(), 90);
  EXPECT_EQ(n.eulerAngles(), (Vec3{0, 135, 0}));
}

TEST_F(Nodes, SiblingOrderAndFindByPath) {
  Node& r = make("R");
  Node& a = make("A", &r);
  Node& b = make("B", &r);
  make("Deep", &b);
  EXPECT_EQ(r.find("B/Deep")->object().name, "Deep");
  EXPECT_EQ(r.find("B/Nope"), nullptr);
  b.setSiblingIndex(0);
  EXPECT_EQ(r.child(0), &b);
  EXPECT_EQ(a.siblingIndex(), 1);
}

TEST_F(Nodes, ChangeCountNoticesMovesOfAncestors) {
  Node& a = make("A");
  Node& b = make("B", &a);
  (void)b.position();
  // Position is read first so that a world update still pending from the setup cannot account for
  // the later increase.
  const auto before = b.changeCount();
  a.setLocalPosition({1, 0, 0});
  EXPECT_GT(b.changeCount(), before);
}

// The node builds its matrix on the rotation being of unit length: a rotation
// handed in at any length, by any way in, must not scale what it places.
TEST_F(Nodes, ARotationOfAnyLengthTurnsWithoutScaling) {
  const Quat yaw = euler(0, 90, 0);
  const Quat longYaw{yaw.x * 3, yaw.y * 3, yaw.z * 3, yaw.w * 3};  // three times too long
  Node& parent = make("Parent");
  parent.setLocalEulerAngles({0, 30, 0});
  const SceneObject& original = make("Original").object();
  const struct {
    const char* way;
    std::function<Node&()> place;
  } ways[] = {
      {"setLocalRotation", [&]() -> Node& { Node& n = make("N"); n.setLocalRotation(longYaw); return n; }},
      {"setRotation", [&]() -> Node& { Node& n = make("N"); n.setRotation(longYaw); return n; }},
      {"setPositionAndRotation", [&]() -> Node& { Node& n = make("N"); n.setPositionAndRotation({}, longYaw); return n; }},
      {"instantiate at the root", [&]() -> Node& { return h.scene().instantiate(original, {}, longYaw)->node(); }},
      {"instantiate under a parent",
       [&]() -> Node& { return h.scene().instantiate(original, {}, longYaw, &parent)->node(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    Node& n = w.place();
    EXPECT_EQ(n.lossyScale(), (Vec3{1, 1, 1}));
    // Under the parent this also shows that instantiate takes a world rotation: the parent's yaw
    // of 30 adds nothing, and forward still lands on right.
    EXPECT_EQ(n.transformPoint({0, 0, 1}), n.position() + Vec3::right());
  }
}

}  // namespace

// ---- pooled storage ----

TEST(BlockPoolTest, HandsOutAlignedBlocksInOrderAndReusesTheNewestFreed) {
  BlockPool pool(100, 4);  // rounds up to whole cache lines
  EXPECT_EQ(pool.blockSize(), 128u);
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(static_cast<unsigned char*>(pool.allocate()));
  for (unsigned char* b : blocks) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % BlockPool::kAlignment, 0u);
  // Within a chunk, one after another; the fifth starts a second chunk.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(blocks[static_cast<std::size_t>(i)], blocks[0] + i * 128);
  EXPECT_EQ(blocks[5], blocks[4] + 128);
  for (unsigned char* b : blocks) std::fill(b, b + 128, 0xAB);  // the whole block is ours to write
  EXPECT_EQ(pool.liveCount(), 6u);
  // Freed blocks come back last in, first out: 3, then 1. Only when both are used up does the pool
  // go on to the untouched third block of the second chunk. The null call must leave the count
  // alone, so 6 live blocks become 4.
  pool.deallocate(blocks[1]);
  pool.deallocate(blocks[3]);
  pool.deallocate(nullptr);
  EXPECT_EQ(pool.liveCount(), 4u);
  EXPECT_EQ(pool.allocate(), blocks[3]);
  EXPECT_EQ(pool.allocate(), blocks[1]);
  EXPECT_EQ(pool.allocate(), blocks[5] + 128);
}

TEST_F(Nodes, AReusedObjectBlockLeavesOldReferencesUnset) {
  Node& root = make("Root");
  Node& leafNode = make("Leaf", &make("Mid", &root));
  // A placement other than the default, so that state left behind in the reused block would show
  // in the zero check at the end.
  leafNode.setLocalPosition({1, 2, 3});
  Ref<Node> leaf = &leafNode;
  // Kept only to compare addresses; after the step it must not be dereferenced as the old leaf.
  SceneObject* leafObject = &leafNode.object();
  h.scene().destroy(*leafObject);
  h.step();
  EXPECT_FALSE(leaf);
  // The freed block goes to the next object, fresh; the old reference stays unset.
  SceneObject& next = h.scene().createObject("Next");
  EXPECT_EQ(&next, leafObject);
  EXPECT_FALSE(leaf);
  EXPECT_EQ(next.node().position(), Vec3::zero());
  EXPECT_EQ(next.node().parent(), nullptr);
}
