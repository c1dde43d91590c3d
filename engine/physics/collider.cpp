/*
 * Registers colliders with the physics world, reports setting edits to it and computes world-space
 * bounds from the node's transform. Enabling adds the collider to the runtime's PhysicsWorld, if
 * there is one; disabling or destruction removes it through world_. In between, edits reach the
 * world through slot_, which queues the collider for a re-check.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

// Covers destruction while still registered, since the world's slot holds a raw pointer to this
// collider.
Collider::~Collider() {
  if (world_) world_->removeCollider(*this);
}

void Collider::OnEnable() {
  if (auto* w = runtime().findSubsystem<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->removeCollider(*this);
}

// Without a slot there is no record to update. settingsEdited distinguishes a shape edit from a
// mere node move.
void Collider::settingsChanged() {
  if (!slot_) return;
  slot_->settingsEdited = true;
  slot_->markChanged();
}

// Searches from the collider's own node upwards, so the nearest body wins; disabled bodies are
// skipped and the search continues above them.
RigidBody* Collider::attachedRigidBody() const {
  // A type-table check, not a dynamic_cast: the world asks this whenever a
  // collider moves.
  const TypeInfo& body = typeOf<RigidBody>();
  for (const Node* n = &node(); n; n = n->parent())
    for (const auto& c : n->object().components())
      if (c->type().isA(body) && c->isActiveAndEnabled()) return static_cast<RigidBody*>(c.get());
  return nullptr;
}

Bounds Collider::localBoxToWorld(Vec3 center, Vec3 halfSize) const {
  return transformBounds(node().localToWorld(), Bounds{center, Vec3{std::fabs(halfSize.x), std::fabs(halfSize.y),
                                                                     std::fabs(halfSize.z)}});
}

// --- box ---

Bounds BoxCollider::bounds() const { return localBoxToWorld(center_, size_ * 0.5f); }

// --- sphere ---

Bounds SphereCollider::bounds() const {
  const float r = std::fabs(radius_) * maxAbs(node().lossyScale());
  return Bounds{node().transformPoint(center_), Vec3{r, r, r}};
}

// --- capsule ---

void CapsuleCollider::worldDimensions(float& r, float& halfSegment) const {
  // With radius 0.5, height 2, direction Y and scale (1, 2, 3), across is 3, r is 1.5 and
  // halfSegment is 4 * 0.5 - 1.5 = 0.5. A capsule shorter than its caps clamps to 0, a sphere.
  const Vec3 s = node().lossyScale();
  const int a = static_cast<int>(direction_);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != a) across = std::max(across, std::fabs(s[i]));
  r = std::fabs(radius_) * across;
  halfSegment = std::max(0.0f, std::fabs(height_ * s[a]) * 0.5f - r);
}

Bounds CapsuleCollider::bounds() const {
  float r = 0, half = 0;
  worldDimensions(r, half);
  Vec3 axis;
  axis[static_cast<int>(direction_)] = 1;
  const Vec3 c = node().transformPoint(center_);
  const Vec3 d = node().rotation() * axis * half;
  // Rotation can make components of d negative, so the corners are sorted per axis.
  Bounds b = Bounds::fromMinMax(min(c - d, c + d), max(c - d, c + d));
  b.expand(2 * r);
  return b;
}

}  // namespace engine
