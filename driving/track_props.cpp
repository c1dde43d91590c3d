#include "driving/track_props.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/time.h"

using engine::Log;
using engine::Node;
using engine::Vec3;

namespace {

// Squared distance below which a target counts as standing on the prop.
constexpr float kSameSpot = 1e-12f;

/// Logs a missing target once, until it is set again; true when it is missing.
bool missing(const Node* target, bool& reported, const engine::SceneObject& owner, const char* type) {
  if (target) {
    reported = false;
    return false;
  }
  if (!reported) Log::errorf("{} on \"{}\": no target to face", type, owner.name);
  reported = true;
  return true;
}

}  // namespace

// --- LookAt ---

void LookAt::OnUpdate() {
  const Node* t = target.get();
  if (missing(t, reported, object(), "LookAt")) return;
  Node& self = node();
  // A target on the prop gives no direction: no turn, and no write-back,
  // which would otherwise feed the yaw its own length frame after frame.
  if (engine::lengthSquared(t->position() - self.position()) < kSameSpot) return;
  self.lookAt(t->position(), Vec3::up());
  const Vec3 e = self.eulerAngles();
  self.setEulerAngles({e.x, engine::length(e), e.z});
}

// --- LookTarget ---

void LookTarget::OnPhysicsStep() {
  const Node* t = Target.get();
  if (missing(t, reported, object(), "LookTarget")) return;
  Node& self = node();
  const Vec3 toTarget = t->position() - self.position();
  if (engine::lengthSquared(toTarget) < kSameSpot) return;  // no direction: keep the turn it has
  const engine::Quat wanted = engine::lookRotation(toTarget, Vec3::up());
  self.setRotation(
      engine::slerp(self.rotation(), wanted, engine::mathf::clamp01(SmoothTime * time().fixedDeltaTime)));
}

// --- TATEWF ---

void TATEWF::OnUpdate() {
  auto* body = object().getComponent<engine::RigidBody>();
  if (target.empty() || !body) {
    Log::errorf("TATEWF on \"{}\": {}", object().name, target.empty() ? "no waypoints" : "no rigid body to move");
    return;
  }
  const int count = static_cast<int>(target.size());
  if (current < 0 || current >= count) current = ((current % count) + count) % count;
  const Node* waypoint = target[static_cast<std::size_t>(current)].get();
  if (!waypoint) {
    // Unset or destroyed: passed over, so the loop goes on through the rest.
    Log::errorf("TATEWF on \"{}\": waypoint {} is not set", object().name, current);
    current = (current + 1) % count;
    return;
  }
  const double step = time().fixedTime;
  const Vec3 from = requestedAtStep == step ? requested : node().position();
  const Vec3 to = waypoint->position();
  if (engine::lengthSquared(to - from) >= 9.99999944e-11f) {
    // A negative speed would move it away for ever; toward never is backward.
    requested = engine::moveTowards(from, to, std::max(speed, 0.0f) * time().deltaTime);
    requestedAtStep = step;
    body->movePosition(requested);
  } else {
    current = (current + 1) % count;
  }
}

// --- unattachBump ---

void unattachBump::OnFirstFrame() {
  if (auto* filter = object().getComponent<engine::MeshFilter>()) {
    deformed = filter->mesh();
    if (deformed) originalVertices = deformed->vertices;
  }
}

void unattachBump::OnTriggerEntry(engine::Collider& other) {
  Log::info("hit detcted");
  if (released) return;
  released = true;
  engine::SceneObject& self = object();
  if (!self.getComponent<engine::RigidBody>()) {
    auto* body = self.addComponent<engine::RigidBody>();
    body->mass = mass;
    body->useGravity = true;
  }
  if (engine::SceneObject* part = bump.get()) {
    part->node().setParent(nullptr, true);
  } else {
    Log::errorf("unattachBump on \"{}\": no bump to detach", self.name);
  }
  if (deformed) {
    // Dented where the mesh comes closest to whatever hit it.
    const Vec3 near = deformed->bounds().closestPoint(node().inverseTransformPoint(other.bounds().center));
    DeformForce(node().transformPoint(near), force);
  }
}

void unattachBump::DeformForce(Vec3 point, float force) {
  engine::Mesh* m = deformed.get();
  // NaN or infinite strengths from the scene would spoil every vertex they reach.
  if (!m || m->vertices.size() != originalVertices.size() || !(force > 0) || !std::isfinite(force)) return;
  const Vec3 local = node().inverseTransformPoint(point);
  const Vec3 centre = m->bounds().center;
  const float depth = force * kDentPerForce;
  for (std::size_t i = 0; i < m->vertices.size(); ++i) {
    const Vec3 original = originalVertices[i];
    const float d = engine::distance(original, local);
    if (d >= kDentRadius) continue;
    const float falloff = 1 - d / kDentRadius;
    Vec3 moved = m->vertices[i] + engine::normalize(centre - original) * (depth * falloff * falloff);
    const Vec3 total = moved - original;
    if (engine::length(total) > kMaxDent) moved = original + engine::normalize(total) * kMaxDent;
    m->vertices[i] = moved;
  }
  m->markVerticesChanged(0, static_cast<int>(m->vertices.size()));
}
