#include "showcase/depth_of_field_focus.h"

#include <utility>

#include "engine/math/mathf.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

using engine::DepthOfField;

// ---- AutoDOF ----

void AutoDOF::OnCreate() {
  dof = object().getComponent<DepthOfField>();
  cameraTransform = &node();
}

DepthOfField* AutoDOF::effect() {
  // An effect added after this behaviour is picked up when first needed.
  if (!dof) dof = object().getComponent<DepthOfField>();
  return dof.get();
}

void AutoDOF::OnEnable() {
  if (DepthOfField* e = effect()) e->setEnabled(true);
}

void AutoDOF::OnDisable() {
  if (DepthOfField* e = effect()) e->setEnabled(false);
}

void AutoDOF::OnPhysicsStep() {
  DepthOfField* e = effect();
  engine::Node* cam = cameraTransform.get();
  engine::WorldRaycaster* world = runtime().worldRaycaster();
  if (!e || !cam || !world) return;
  const auto ahead = world->raycast(engine::Ray::make(cam->position(), cam->forward()), engine::mathf::kInfinity);
  if (!ahead) return;  // nothing ahead: the focus stays
  e->focalDistance = engine::mathf::lerp(e->focalDistance, ahead->distance, time().deltaTime * delay);
}

// ---- lerpDOF ----

void lerpDOF::OnCreate() {
  dof = object().getComponent<DepthOfField>();
  if (startFL == 0 && dof) startFL = dof->focalDistance;
}

void lerpDOF::lerp() {
  if (DepthOfField* e = dof.get())
    e->focalDistance = engine::mathf::lerp(e->focalDistance, lerpTo, time().smoothDeltaTime * damping);
}

void lerpDOF::OnUpdate() {
  lerp();
  DepthOfField* e = dof.get();
  if (!e) return;
  const float focus = e->focalDistance;
  if (lerpTo - Optimizer < focus && focus < lerpTo + Optimizer) {
    if (PingPong)
      std::swap(startFL, lerpTo);  // the next frames head back to the other end
    else
      setEnabled(false);  // the sweep ends; the effect keeps its focus
  }
}
