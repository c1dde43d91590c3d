/*
 * Casts the forward look's ray and the tap ray, which runs from the main camera through the tapped
 * point. Both record what they hit in hitted, but a missed tap clears it while a missed look
 * leaves it. A selectable tap hit becomes the orbit's target.
 */
#include "showcase/rays.h"

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"
#include "showcase/my_camera.h"

using engine::Node;

namespace {
constexpr float kTapReach = 100;  // taps select nothing farther away
}

Node* Rays::castray(engine::Runtime& runtime, engine::Vec3 position, engine::Vec3 direction) {
  engine::WorldRaycaster* world = runtime.worldRaycaster();
  if (!world) return nullptr;
  const auto found = world->raycast(engine::Ray::make(position, direction), engine::mathf::kInfinity);
  if (!found || !found->object) return nullptr;
  Node* node = &found->object->node();
  hitted = node;
  return node;
}

// An unset layer or tag is ignored while the other is set; with both set, both must match.
bool Rays::selectable(const engine::SceneObject& candidate) const {
  if (layer == 0 && !Tag.empty() && candidate.compareTag(Tag)) return true;
  if (Tag.empty() && layer != 0 && candidate.layer() == layer) return true;
  return candidate.compareTag(Tag) && candidate.layer() == layer;
}

void Rays::Update(MyCamera& Object) {
  // A finger down, or "Fire1" gone down (kept for a physics step when its
  // frame had none).
  const std::optional<engine::Vec2> point = Object.tapPoint();
  if (!point) return;

  engine::Camera* view = engine::Camera::main();
  engine::WorldRaycaster* world = Object.runtime().worldRaycaster();
  if (!view || !world) return;
  ray = view->screenPointToRay(*point);
  hit = world->raycast(ray, kTapReach);

  engine::SceneObject* H = hit ? hit->object : nullptr;
  if (H && selectable(*H)) {
    CamRotation& orbit = Object.Rotation;
    // Tapping the current target changes nothing, so a finger held on it does not restart the
    // glide at every step.
    if (orbit.targetObject.get() != &H->node()) {
      orbit.targetObject = &H->node();
      orbit.Arrange = true;  // glide to the new target
    }
  }
  // Recorded even when the object hit is not selectable.
  hitted = H ? &H->node() : nullptr;
}
