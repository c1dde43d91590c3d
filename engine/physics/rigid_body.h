#pragma once
// A rigid body: makes its object, with the colliders on it and below it, a
// simulated body. Settings are read by the physics world at every step, so a
// change takes effect on the next one. Added at run time, the body starts
// simulating from the next physics step; the node follows it after each step.

#include <optional>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyEntry;

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  // --- settings ---
  float mass = 1;              ///< kilograms
  float drag = 0;              ///< linear damping per second (v /= 1 + drag * dt)
  float angularDrag = 0.05f;   ///< angular damping per second
  bool useGravity = true;
  bool isKinematic = false;    ///< moved only by its node and movePosition/moveRotation
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // --- motion ---
  /// World-space velocity of the centre of mass, metres per second.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  /// World-space angular velocity, radians per second.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  /// Velocity of a world point fixed to the body.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  /// Moves the body to a world position / rotation at the next physics step
  /// (a kinematic body sweeps there, pushing what it meets).
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);
  /// The body's world placement as the simulation has it.
  Vec3 position() const;
  Quat rotation() const;

  // --- forces, applied at the next physics step ---
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
  /// World-space torque (newton metres for ForceMode::Force).
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // --- centre of mass ---
  /// Local-space centre of mass; by default the middle of the colliders.
  Vec3 centerOfMass() const;
  void setCenterOfMass(Vec3 local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  bool isSleeping() const;
  void wakeUp();

  /// The Bullet body, once the world has built it (from the first physics
  /// step or query after the body was enabled); null otherwise.
  btRigidBody* bulletBody() const;
  PhysicsWorld* world() const { return world_; }

  void OnEnable() final;
  void OnDisable() final;

  static void describe(Describer<RigidBody>& d) {
    d.name("RigidBody")
        .inherits<Component>()
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("constraints", &RigidBody::constraints)
        .property("centerOfMass", &RigidBody::centerOfMass, &RigidBody::setCenterOfMass);
  }

 private:
  friend class PhysicsWorld;
  struct PendingForce {
    Vec3 force;
    Vec3 torque;
    Vec3 impulse;
    Vec3 angularImpulse;
    bool any = false;
  };

  PhysicsWorld* world_ = nullptr;
  BodyEntry* entry_ = nullptr;  // the world's record, once built
  // Values kept until the world builds the body, or applied at its next step.
  Vec3 velocity_;
  Vec3 angularVelocity_;
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
  PendingForce pending_;
  std::optional<Vec3> centerOfMass_;  // unset: computed from the colliders
  Vec3 autoCenterOfMass_;             // the computed one, kept by the world
};

}  // namespace engine
