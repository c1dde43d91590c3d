#include "showcase/my_camera.h"

#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace {
constexpr float kFirstLookDelay = 1;  // seconds before the first forward look
int transparencyId() {
  static const int id = engine::Shader::propertyToID("_Transparency");
  return id;
}
}  // namespace

void MyCamera::OnFirstFrame() {
  // A repeat of 0 or less would look without pause; it looks once per
  // physics step instead.
  lookEveryStep = RaysCaster.refreshrate <= 0;
  if (lookEveryStep)
    firstLookAt = time().time + kFirstLookDelay;
  else
    invokeRepeating("check", kFirstLookDelay, RaysCaster.refreshrate);
  Rotation.Start(*this);
}

void MyCamera::OnUpdate() {
  steps.endFrameSteps(input(), time());
  stepAt(FrameOptions::EveryFrame);
}

void MyCamera::OnAfterUpdate() {
  fadeObstacle();
  stepAt(FrameOptions::EndOfEveryFrame);
}

void MyCamera::OnPhysicsStep() {
  steps.beginPhysicsStep(time());
  if (lookEveryStep && time().time >= firstLookAt) check();
  stepAt(FrameOptions::EveryPhysicsFrame);
  steps.endPhysicsStep();
}

// Input kept while disabled would otherwise land, stale, on the first step after.
void MyCamera::OnDisable() { steps.clear(); }

void MyCamera::stepAt(FrameOptions moment) {
  if (Rotation.Frame == moment) Rotation.Move(*this);
  if (RaysCaster.Frame == moment) RaysCaster.Update(*this);
}

void MyCamera::check() {
  hit = RaysCaster.castray(runtime(), node().position(), node().forward());
  if (engine::Node* h = hit.get(); h && h->object().compareTag("obstacle")) obstacle = h;
}

void MyCamera::fadeObstacle() {
  engine::Node* o = obstacle.get();
  if (!o) return;
  auto* renderer = o->object().getComponent<engine::MeshRenderer>();
  if (!renderer) return;
  engine::Material& m = *renderer->material();
  // Unset reads as the shader's own default, fully shown, so the first fade
  // step does not start from hidden.
  const int id = transparencyId();
  const float v = m.hasProperty(id) ? m.getFloat(id) : 1.0f;
  const float goal = o == hit.get() ? 0.0f : 1.0f;  // 0 while it blocks the view
  const float t = engine::mathf::clamp01(2 * time().deltaTime);
  m.setFloat(id, v + (goal - v) * t);
}
