#pragma once
// The placement of a scene object in the tree: parent, ordered children and a
// local position, rotation and scale. World values are computed on demand and
// cached; a change marks the node and its subtree stale.

#include <string_view>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/handle.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

/// Told when a watched node's world placement changes: systems that mirror a
/// few of many nodes (physics) re-check those, instead of every node each step.
/// A node counts no change while it is stale, so a watcher reads the node
/// (any world query) once it has dealt with a notice.
class NodeWatcher {
 public:
  virtual void nodeMoved() = 0;

 protected:
  NodeWatcher() = default;
  NodeWatcher(const NodeWatcher&) = delete;
  NodeWatcher& operator=(const NodeWatcher&) = delete;
  ~NodeWatcher() = default;

 private:
  friend class Node;
  NodeWatcher* nextWatcher_ = nullptr;  // the node's watchers form a list
};

class Node : public Object {
 public:
  explicit Node(SceneObject& owner) : object_(&owner) {}
  ~Node() = default;

  SceneObject& object() const { return *object_; }

  // --- hierarchy ---
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* child(int index) const { return children_[static_cast<std::size_t>(index)]; }
  Node* root();
  /// Re-parents this node (null for a root). With `keepWorld` the world
  /// placement stays as it was; otherwise the local values stay.
  void setParent(Node* parent, bool keepWorld = true);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Node& ancestor) const;
  /// Finds a descendant by a path of child names ("Wheels/FL").
  Node* find(std::string_view path) const;

  // --- local placement ---
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return engine::eulerAngles(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(euler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  void setLocalPositionAndRotation(Vec3 p, Quat q);

  // --- world placement ---
  Vec3 position() const {
    refresh();
    return worldPosition_;
  }
  void setPosition(Vec3 p);
  Quat rotation() const {
    if (rotationStale_) recomputeRotation();
    return worldRotation_;
  }
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return engine::eulerAngles(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(euler(degrees)); }
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 lossyScale() const { return localToWorld().lossyScale(); }
  const Mat4& localToWorld() const {
    refresh();
    return localToWorld_;
  }
  Mat4 worldToLocal() const { return inverse(localToWorld()); }

  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  void setForward(Vec3 direction) { setRotation(lookRotation(direction)); }

  // --- transforms between local and world space ---
  Vec3 transformPoint(Vec3 p) const { return localToWorld().multiplyPoint3x4(p); }
  Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().multiplyPoint3x4(p); }
  /// Rotation only.
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return inverse(rotation()) * d; }
  /// Rotation and scale.
  Vec3 transformVector(Vec3 v) const { return localToWorld().multiplyVector(v); }
  Vec3 inverseTransformVector(Vec3 v) const { return worldToLocal().multiplyVector(v); }

  // --- motion ---
  void translate(Vec3 delta, Space space = Space::Self);
  /// Rotates by Euler angles (roll, then pitch, then yaw) in local or world space.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  /// Turns so forward points at `target` with up as close to `worldUp` as can be.
  void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

  /// Counts changes of the world placement; systems that mirror nodes
  /// (physics, drawing) compare it to notice a move.
  std::uint32_t changeCount() const { return changeCount_; }

  /// Adds a watcher told of every counted change (at most once per watcher);
  /// it must be removed before it or the node goes away.
  void addWatcher(NodeWatcher& w);
  void removeWatcher(NodeWatcher& w);

 private:
  friend class SceneObject;
  friend class Scene;
  /// Marks this node and its subtree stale; `force` walks even a stale node.
  void markStale(bool force = false);
  void refresh() const {
    if (stale_) recompute();
  }
  void recompute() const;
  void recomputeRotation() const;
  void setLocalChanged() {
    localStale_ = true;
    markStale();
  }
  void detachFromParent();

  // Laid out in cache lines (a node starts its object's 64-byte pool block).
  // Line 0, read by every world query and by marking: flags, world position,
  // parent, children. Invariant: a flag set on a node is set on all its
  // descendants, so marking can stop at a node that has both.
  mutable bool stale_ = true;          // world matrix and position out of date
  mutable bool rotationStale_ = true;  // world rotation out of date
  mutable bool localStale_ = true;     // local matrix out of date
  bool watched_ = false;               // has watchers (kept by the scene object: no room here)
  std::uint32_t changeCount_ = 0;
  mutable Vec3 worldPosition_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  // Lines 1 and 2, the recompute: world = parent world * local.
  mutable Mat4 localToWorld_ = Mat4::identity();
  mutable Mat4 local_ = Mat4::identity();
  // Line 3, cold.
  mutable Quat worldRotation_;
  Quat localRotation_;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  SceneObject* object_;
};

}  // namespace engine
