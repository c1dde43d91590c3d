/*
 * Keeps a tree of transforms whose world values are cached and rebuilt on demand. Setters write
 * only local values, converting world input through the parent first; markStale then flags the
 * cached world values down the subtree, and recompute and recomputeRotation rebuild them from the
 * parent's. Code that writes the local fields directly, as setParent does, must set localStale_
 * and mark the node itself.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/scene_object.h"

namespace engine {

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

void Node::markStale(bool force) {
  // Rebuilding a node brings its parent up to date first, so below a node with both flags set
  // everything is stale already and the walk can stop. Several moves without a read between them
  // therefore count and notify once. The force flag skips this test for this node only, not for
  // its children.
  if (stale_ && rotationStale_ && !force) return;
  stale_ = true;
  rotationStale_ = true;
  ++changeCount_;
  // The flags are set before the watchers run, so one that reads the node gets new values. A
  // watcher must not remove itself from within nodeMoved: that clears its link and ends this walk
  // early.
  if (watched_)
    for (NodeWatcher* w = object_->nodeWatchers_; w; w = w->nextWatcher_) w->nodeMoved();
  for (Node* c : children_) c->markStale();
}

void Node::addWatcher(NodeWatcher& w) {
  NodeWatcher*& first = object_->nodeWatchers_;
  // The list is linked through the watchers themselves, so adding one twice would tie it into a
  // loop. For the same reason a watcher can be in only one node's list at a time.
  for (NodeWatcher* o = first; o; o = o->nextWatcher_)
    if (o == &w) return;
  w.nextWatcher_ = first;
  first = &w;
  watched_ = true;
}

void Node::removeWatcher(NodeWatcher& w) {
  NodeWatcher*& first = object_->nodeWatchers_;
  for (NodeWatcher** at = &first; *at; at = &(*at)->nextWatcher_)
    if (*at == &w) {
      *at = w.nextWatcher_;
      w.nextWatcher_ = nullptr;
      break;
    }
  watched_ = first != nullptr;
}

namespace {
// The product written straight into place: with a temporary the compiler
// builds it on the stack and copies it over.
void multiplyInto(const Mat4& __restrict a, const Mat4& __restrict b, Mat4& __restrict out) {
  // Matrices are stored column by column: out.m[12], the x translation, is row 0 of a times column
  // 3 of b (b.m[12] to b.m[15]). The output must not overlap either input.
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      out.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                           a.m[12 + row] * b.m[c * 4 + 3];
}
}  // namespace

static_assert(sizeof(Node) == 4 * 64, "the node is laid out in four cache lines");

void Node::recompute() const {
  if (localStale_) {
    local_ = Mat4::trsOfUnit(localPosition_, localRotation_, localScale_);  // the setters keep it of unit length
    localStale_ = false;
  }
  if (parent_) {
    // The parent must be current before the product is taken; otherwise an old parent matrix would
    // be baked in and this node marked fresh.
    parent_->refresh();
    multiplyInto(parent_->localToWorld_, local_, localToWorld_);
  } else {
    localToWorld_ = local_;
  }
  worldPosition_ = localToWorld_.getPosition();
  stale_ = false;
}

void Node::recomputeRotation() const {
  if (parent_) {
    // Rotation is combined from quaternions instead of being read out of the matrix, so scale
    // never enters it. The parent goes on the left: 90 degrees about y above a local 30 about y
    // gives 120.
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    worldRotation_ = localRotation_;
  }
  rotationStale_ = false;
}

void Node::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  setLocalChanged();
}

void Node::setLocalRotation(Quat q) {
  localRotation_ = normalize(q);
  setLocalChanged();
}

void Node::setLocalScale(Vec3 s) {
  localScale_ = s;
  setLocalChanged();
}

void Node::setLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = normalize(q);
  setLocalChanged();
}

void Node::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Node::setRotation(Quat q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted rotation.
  setLocalRotation(parent_ ? inverse(parent_->rotation()) * q : q);
}

void Node::setPositionAndRotation(Vec3 p, Quat q) {
  if (parent_) {
    setLocalPositionAndRotation(parent_->inverseTransformPoint(p), inverse(parent_->rotation()) * q);
  } else {
    setLocalPositionAndRotation(p, q);
  }
}

void Node::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

bool Node::isChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

void Node::setParent(Node* parent, bool keepWorld) {
  if (parent == parent_) return;
  // A node can't become its own descendant; the tree would turn into a loop.
  if (parent && parent->isChildOf(*this)) return;
  // World values must be read before reparent, which changes the parent they are computed from.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  ++reparentCount_;
  object_->reparent(parent ? &parent->object() : nullptr);
  if (keepWorld) {
    if (parent_) {
      localPosition_ = parent_->inverseTransformPoint(worldPos);
      localRotation_ = normalize(inverse(parent_->rotation()) * worldRot);
      const Vec3 ps = parent_->lossyScale();
      // A world scale of 2 under a parent scale of 4 becomes a local 0.5. On an axis where the
      // parent's scale is 0 no local value can restore the world scale, so that is stored as it
      // is.
      auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
      localScale_ = Vec3{safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = normalize(worldRot);
      localScale_ = worldScale;
    }
  }
  localStale_ = true;
  markStale(true);
}

int Node::siblingIndex() const {
  if (!parent_) return object_->rootIndex();
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Node::setSiblingIndex(int index) {
  if (!parent_) {
    object_->setRootIndex(index);
    return;
  }
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts places with this node already taken out: in A, B, C, moving A to 1 gives B,
  // A, C, and an index of 5 is cut to 2, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Follows the first child of each name and never goes back: if the first "Arm" has no "Hand", a
// second "Arm" isn't tried. An empty path returns the node itself.
Node* Node::find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const Node* c : n->children_)
      if (c->object().name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    n = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n);
}

void Node::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Node::rotate(Vec3 eulerDegrees, Space space) {
  const Quat q = euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Node::rotate(Vec3 axis, float degrees, Space space) {
  const Quat q = angleAxis(degrees, axis);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Node::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = angleAxis(degrees, axis);
  // Turns the offset from the point and adds it back: a node at (3,0,0) turned 180 degrees about y
  // around (2,0,0) lands at (1,0,0). Its own rotation turns by the same amount.
  setPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Node::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (lengthSquared(dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

}  // namespace engine
