#pragma once
// Colliders: the shapes a scene object collides and is hit by raycasts with.
//
// A collider on an object with no rigid body above it is static. Colliders
// below a rigid body (on its object or on descendants without a body of their
// own) form that body's compound shape. Trigger colliders never push anything;
// they report entries through OnTriggerEntry. Shapes follow the node's world
// scale; a scale change resizes the built shape (cheap enough to tween every
// frame), only a change of the shape's settings or mesh rebuilds it. The
// physics world picks up every change on its next step or query.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/math/bounds.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderSlot;

/// What a collider's Bullet shape is built from; the world rebuilds the shape
/// when this changes.
struct ShapeKey {
  std::array<float, 8> values{};
  const void* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  bool operator==(const ShapeKey&) const = default;
};

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh, Wheel };

  ~Collider() override;

  // --- settings ---
  /// Reports entries instead of colliding.
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger) { change(isTrigger_, trigger); }

  void setEnabled(bool enabled) { setEnabledFlag(enabled); }

  /// The world-space box around the collider.
  virtual Bounds bounds() const = 0;
  /// The enabled rigid body this collider moves with (its own object's or
  /// the nearest one above it), or null for a static collider.
  RigidBody* attachedRigidBody() const;

  void OnEnable() final;
  void OnDisable() final;

  static void describe(Describer<Collider>& d) {
    d.name("Collider")
        .inherits<Component>()
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("enabled", &Collider::enabledValue, &Collider::setEnabled);
  }

  // --- read by the physics world ---
  virtual Kind kind() const = 0;
  virtual ShapeKey shapeKey() const = 0;
  /// True when the shape can join a rigid body's compound (convex shapes).
  virtual bool compoundable() const { return true; }

 protected:
  Collider() = default;
  /// The world-space box of a local box around the node.
  Bounds localBoxToWorld(Vec3 center, Vec3 halfSize) const;
  /// Sets a shape setting; the world re-checks this collider at its next step
  /// (settings go through setters so that unchanged colliders cost nothing).
  template <class T>
  void change(T& setting, const T& value) {
    if (setting == value) return;
    setting = value;
    settingsChanged();
  }
  void settingsChanged();

 private:
  friend class PhysicsWorld;
  bool enabledValue() const { return enabled(); }
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;  // set while registered
  ColliderSlot* slot_ = nullptr;   // the world's record of this collider
};

/// An oriented box around `center` (local space) of `size`.
class BoxCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) { change(center_, c); }
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) { change(size_, s); }

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Box; }
  ShapeKey shapeKey() const final { return {{size_.x, size_.y, size_.z, center_.x, center_.y, center_.z}}; }

  static void describe(Describer<BoxCollider>& d) {
    d.name("BoxCollider")
        .inherits<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
  }

 private:
  Vec3 center_;
  Vec3 size_{1, 1, 1};
};

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) { change(center_, c); }
  float radius() const { return radius_; }
  void setRadius(float r) { change(radius_, r); }

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Sphere; }
  ShapeKey shapeKey() const final { return {{radius_, center_.x, center_.y, center_.z}}; }

  static void describe(Describer<SphereCollider>& d) {
    d.name("SphereCollider")
        .inherits<Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::setCenter)
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
  }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
};

/// A capsule whose total `height` (caps included) runs along `direction`.
class CapsuleCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) { change(center_, c); }
  float radius() const { return radius_; }
  void setRadius(float r) { change(radius_, r); }
  float height() const { return height_; }
  void setHeight(float h) { change(height_, h); }
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection d) { change(direction_, d); }

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Capsule; }
  ShapeKey shapeKey() const final {
    return {{radius_, height_, static_cast<float>(direction_), center_.x, center_.y, center_.z}};
  }
  /// Radius and half the length of the straight part, in world units.
  void worldDimensions(float& radius, float& halfSegment) const;

  static void describe(Describer<CapsuleCollider>& d) {
    d.name("CapsuleCollider")
        .inherits<Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
  }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
  float height_ = 2;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
