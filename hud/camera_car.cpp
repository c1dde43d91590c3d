#include "hud/camera_car.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/runtime/time.h"
#include "hud/automotive_gui.h"

namespace hud {

using engine::Key;
using engine::Vec3;

void CameraCar::OnCreate() {
  if (!carCollider) carCollider.reset(object().getComponent<engine::Collider>());
  if (!rigidBody) rigidBody.reset(object().getComponent<engine::RigidBody>());
}

bool CameraCar::groundBelow() const {
  const engine::Collider* own = carCollider.get();
  if (!own) return false;
  const Vec3 down = -node().up();
  Vec3 from = node().position();
  float left = own->bounds().extents.y + 0.1f;
  // The ray starts inside the car, so its own colliders are stepped through:
  // each pass resumes just beyond the hit, and only another object counts.
  for (int pass = 0; pass < 8 && left > 0; ++pass) {
    const auto hit = engine::Physics::raycast(*this, engine::Ray{from, down}, left);
    if (!hit) return false;
    if (hit->object != &object()) return true;
    const float advance = hit->distance + 1e-3f;
    from = from + down * advance;
    left -= advance;
  }
  return false;
}

void CameraCar::readDriveKeys() {
  const engine::Input& in = input();
  // Engaging is tested first so the press that engages is not also a release.
  if (!reverse) {
    if (in.getKeyDown(Key::S) && speed < kAtRest && haveFuel) reverse = true;
  } else if (in.getKeyUp(Key::S)) {
    reverse = false;
  }

  const bool shift = in.getKey(Key::LeftShift);
  turnInput = (shift ? 3.0f : 1.0f) * ((in.getKey(Key::D) ? 1.0f : 0.0f) - (in.getKey(Key::A) ? 1.0f : 0.0f));

  const bool w = in.getKey(Key::W);
  const bool s = in.getKey(Key::S);
  if (reverse) {
    engineInput = (w ? 3.0f : 0.0f) + (s ? -std::fabs(reverseFactor) : 0.0f);
  } else if (speed < kAtRest) {
    engineInput = w ? 3.0f : 0.0f;  // below rest S only settles the car, never backs it up
  } else {
    engineInput = (w ? 1.0f : 0.0f) + (s ? -3.0f : 0.0f);
  }
  if (!haveFuel) engineInput = std::clamp(engineInput, -3.0f, 0.0f);
}

void CameraCar::OnUpdate() {
  const engine::Input& in = input();
  isGrounded = groundBelow();

  if (in.getKey(Key::Space) || in.getMouseButtonDown(1)) {
    node().setLocalEulerAngles({0, node().localEulerAngles().y, 0});
  }

  const AutomotiveGUI* hud = AutomotiveGUI::current.get();
  haveFuel = hud == nullptr || hud->fuelTarget != 0;

  if (isGrounded) {
    readDriveKeys();
  } else {
    engineInput = 0;
    turnInput = 0;
  }

  const float t = std::clamp(acceleration * (in.getKey(Key::LeftShift) ? 3.0f : 1.0f), 0.0f, 1.0f);
  speed += (engineInput - speed) * t;
}

void CameraCar::OnPhysicsStep() {
  const float dt = time().fixedDeltaTime;
  // The cap is a magnitude: a negative maxSpeed from the scene must not empty the range.
  const float cap = std::fabs(maxSpeed);
  const float travel = std::clamp(speed * maxSpeed * dt, -cap, cap);
  node().translate(Vec3::forward() * travel, engine::Space::Self);
  if (speed > kAtRest || speed < -kAtRest) node().rotate(Vec3::up(), turnInput * turningSpeed * dt, engine::Space::Self);
}

}  // namespace hud
