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
  bool isTrigger = false;  ///< reports entries instead of colliding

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
        .field("isTrigger", &Collider::isTrigger)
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

 private:
  friend class PhysicsWorld;
  bool enabledValue() const { return enabled(); }
  PhysicsWorld* world_ = nullptr;  // set while registered
  ColliderSlot* slot_ = nullptr;   // the world's record of this collider
};

/// An oriented box around `center` (local space) of `size`.
class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Box; }
  ShapeKey shapeKey() const final { return {{size.x, size.y, size.z, center.x, center.y, center.z}}; }

  static void describe(Describer<BoxCollider>& d) {
    d.name("BoxCollider").inherits<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
  }
};

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Sphere; }
  ShapeKey shapeKey() const final { return {{radius, center.x, center.y, center.z}}; }

  static void describe(Describer<SphereCollider>& d) {
    d.name("SphereCollider")
        .inherits<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
  }
};

/// A capsule whose total `height` (caps included) runs along `direction`.
class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Capsule; }
  ShapeKey shapeKey() const final {
    return {{radius, height, static_cast<float>(direction), center.x, center.y, center.z}};
  }
  /// Radius and half the length of the straight part, in world units.
  void worldDimensions(float& radius, float& halfSegment) const;

  static void describe(Describer<CapsuleCollider>& d) {
    d.name("CapsuleCollider")
        .inherits<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace engine
