/*
 * Records what callers ask of a body and leaves applying it to the physics world. Setters touch
 * only the component: velocities raise a flag, moves fill an optional and forces add up in
 * pending_, all of which the world, as a friend, can read at its step. Reads go to the Bullet body
 * once it is built, and to the component or its node before that. Bullet's transform has its
 * origin at the centre of mass, so position() converts it back to the node's origin.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {
btRigidBody* built(const BodyEntry* e) { return e ? e->body.get() : nullptr; }
}  // namespace

RigidBody::~RigidBody() {
  if (world_) world_->removeBody(*this);
}

void RigidBody::OnEnable() {
  // Without a PhysicsWorld subsystem the body is not registered, and a null world_ makes OnDisable
  // and the destructor skip removal.
  if (auto* w = runtime().findSubsystem<PhysicsWorld>()) w->addBody(*this);
}

void RigidBody::OnDisable() {
  if (world_) world_->removeBody(*this);
}

btRigidBody* RigidBody::bulletBody() const { return built(entry_); }

// --- motion ---

Vec3 RigidBody::velocity() const {
  // A set value wins over Bullet's, so a read straight after setVelocity() returns what was
  // written although Bullet has not received it yet.
  if (velocitySet_) return velocity_;
  if (btRigidBody* b = bulletBody()) return fromBt(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  velocity_ = v;
  velocitySet_ = true;
}

Vec3 RigidBody::angularVelocity() const {
  if (angularVelocitySet_) return angularVelocity_;
  if (btRigidBody* b = bulletBody()) return fromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
  // Adds the spin's share, w x r, to the centre's velocity: turning at 2 rad/s about +y, a point 3
  // m along +x gets an extra (0, 0, -6).
  return velocity() + cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void RigidBody::movePosition(Vec3 p) { movePosition_ = p; }
void RigidBody::moveRotation(Quat q) { moveRotation_ = normalize(q); }

Vec3 RigidBody::position() const {
  if (btRigidBody* b = bulletBody()) {
    const btTransform& t = b->getWorldTransform();
    // com is rotated into world space and subtracted: an unrotated body with com (0, 1, 0) and
    // Bullet origin (0, 5, 0) has its node at (0, 4, 0).
    return fromBt(t.getOrigin()) - fromBt(t.getRotation()) * entry_->com;
  }
  return node().position();
}

Quat RigidBody::rotation() const {
  if (btRigidBody* b = bulletBody()) return fromBt(b->getWorldTransform().getRotation());
  return node().rotation();
}

// --- forces ---

void RigidBody::addForce(Vec3 f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pending_.force += f; break;
    // Multiplying by mass here lets all modes share two sums, one of forces and one of impulses: 3
    // m/s² on 2 kg adds 6 N.
    case ForceMode::Acceleration: pending_.force += f * mass; break;
    case ForceMode::Impulse: pending_.impulse += f; break;
    case ForceMode::VelocityChange: pending_.impulse += f * mass; break;
  }
  pending_.any = true;
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 worldPosition, ForceMode mode) {
  addForce(f, mode);
  addTorque(cross(worldPosition - worldCenterOfMass(), f), mode);
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  // Acceleration and VelocityChange ignore mass; for torque that means the
  // inertia, taken here along the torque's axis.
  float inertia = 1;
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    if (btRigidBody* b = bulletBody()) {
      const btVector3 inv = b->getInvInertiaDiagLocal();
      // Bullet keeps the inverse inertia diagonal in the body's own frame, so the world-space
      // torque is turned into that frame first.
      const Vec3 axis = normalize(inverse(rotation()) * t);
      const float invI = std::fabs(axis.x) * inv.x() + std::fabs(axis.y) * inv.y() + std::fabs(axis.z) * inv.z();
      // An inverse inertia of 0 marks an axis that cannot turn, so the torque becomes 0 instead of
      // dividing by zero. With the axis along local y and inv.y() at 0.5, inertia is 2.
      inertia = invI > 0 ? 1 / invI : 0;
    } else {
      inertia = mass;
    }
  }
  switch (mode) {
    case ForceMode::Force: pending_.torque += t; break;
    case ForceMode::Acceleration: pending_.torque += t * inertia; break;
    case ForceMode::Impulse: pending_.angularImpulse += t; break;
    case ForceMode::VelocityChange: pending_.angularImpulse += t * inertia; break;
  }
  pending_.any = true;
}

// --- centre of mass ---

Vec3 RigidBody::centerOfMass() const { return centerOfMass_ ? *centerOfMass_ : autoCenterOfMass_; }
void RigidBody::setCenterOfMass(Vec3 local) { centerOfMass_ = local; }
void RigidBody::resetCenterOfMass() { centerOfMass_.reset(); }

Vec3 RigidBody::worldCenterOfMass() const {
  if (btRigidBody* b = bulletBody()) return fromBt(b->getWorldTransform().getOrigin());
  return node().position() + node().rotation() * centerOfMass();
}

bool RigidBody::isSleeping() const {
  btRigidBody* b = bulletBody();
  return b && !b->isActive();
}

void RigidBody::wakeUp() {
  // The forcing flag matters for kinematic bodies, which Bullet's activate() otherwise skips.
  if (btRigidBody* b = bulletBody()) b->activate(true);
}

}  // namespace engine
