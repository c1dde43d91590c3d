/*
 * Orbits a camera node around a target, with yaw and pitch held in RoationMinMax and a distance
 * eased toward the one asked for. Start has to run first, since it picks the target and seeds
 * angles and distance; after that each Move runs one step. A step turns the camera, then eases the
 * distance, and last places the camera from the rotation just applied, so that order matters.
 * Arrange selects the glide, which eases the position too and switches itself off on arrival.
 */
#include "showcase/cam_rotation.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_system.h"
#include "showcase/my_camera.h"

using engine::Node;
using engine::Quat;
using engine::Vec3;

namespace {

// Pitch p about x and yaw y about the vertical axis, no roll.
Quat orbitRotation(float pitch, float yaw) { return engine::euler(pitch, yaw, 0); }

// Without an event system no UI can catch the pointer, so the answer is false and a drag turns the
// camera.
bool pointerOverUI(engine::Runtime& runtime) {
  const engine::EventSystem* events = engine::EventSystem::of(runtime);
  return events && events->isPointerOverUI();
}

}  // namespace

void CamRotation::Start(MyCamera& Object) {
  Node& camera = Object.node();
  if (!targetObject) {
    if (engine::SceneObject* player = Object.scene().findWithTag("Player")) {
      targetObject = &player->node();
    } else {
      engine::SceneObject& made = Object.scene().createObject("Cam Target");
      // At averageDistance ahead, the first orbit position is the camera's own place less
      // targetOffset: with the default offset, 0.75 higher.
      made.node().setPosition(camera.position() + camera.forward() * averageDistance);
      targetObject = &made.node();
    }
  }
  currentDistance = desiredDistance = averageDistance;
  rotation = currentRotation = desiredRotation = camera.rotation();
  if (useCurrentLoc) {
    // Unsigned angles: a camera placed at yaw 0..180 and a pitch above the
    // horizon keeps its placement once the glide ends.
    RoationMinMax.x = engine::angle(Vec3::right(), camera.right());
    RoationMinMax.y = engine::angle(Vec3::up(), camera.up());
  }
  position = targetObject->position() - (rotation * Vec3::forward() * currentDistance + targetOffset);
}

void CamRotation::Move(MyCamera& Object) {
  if (Enable)
    rotatearound(Object);
  else if (!Arrange)
    Arrange = true;  // glide back into place once enabled again
}

void CamRotation::apply(Node& camera, float t) {
  currentRotation = camera.rotation();
  // Closes the fraction t of the remaining turn, measured from the node's actual rotation, so a
  // turn made elsewhere is eased out instead of skipped over.
  rotation = engine::lerp(currentRotation, desiredRotation, t);
  camera.setRotation(rotation);
}

void CamRotation::rotatearound(MyCamera& Object) {
  Node& camera = Object.node();
  const engine::Input& in = Object.input();
  const float smoothDelta = Object.time().smoothDeltaTime;
  engine::Vec2& A = RoationMinMax;

  if (Arrange) {
    desiredRotation = orbitRotation(A.y, A.x);
    apply(camera, smoothDelta);
  } else if (GetInput && in.getMouseButton(2) && in.getKey(engine::Key::LeftAlt) &&
             in.getKey(engine::Key::LeftControl)) {
    // Scaling by the distance keeps the zoom proportional: at distance 8 and zoomSpeed 40, one
    // axis unit takes off 0.02 × 40 × 0.125 × 8 = 0.8. This branch leaves rotation alone, so the
    // placement below reuses the last one.
    desiredDistance += Object.axis("Mouse Y") * -0.02f * static_cast<float>(zoomSpeed) * 0.125f *
                       std::abs(desiredDistance);
  } else if (GetInput && in.getMouseButton(0)) {
    // At sensitivity 200 one axis unit is 200 × 0.02 = 4 degrees.
    if (!pointerOverUI(Object.runtime())) A.x += Object.axis("Mouse X") * sensivety.x * 0.02f;
    A.y -= Object.axis("Mouse Y") * sensivety.y * 0.02f;  // tilts over UI too
    A.y = ClampAngle(A.y, YLimit.x, YLimit.y);
    desiredRotation = orbitRotation(A.y, A.x);
    apply(camera, zoomDampening * 0.02f);
    // A drag restarts both the wait and the ramp, so the spin never resumes at full speed.
    idleTimer = 0;
    idleSmooth = 0;
  } else {
    idleTimer += 0.02f;
    if (idleTimer > idleWait) {
      // Starts slowly: from 0 the ramp needs about 790 steps to reach 1.
      idleSmooth = engine::mathf::clamp01(idleSmooth + (idleSmooth + 0.02f) * 0.005f);
      // At full ramp and idleSpeed 200 this adds 0.2 degrees a step.
      if (idleRotation) A.x += idleSmooth * idleSpeed * 0.001f;  // never wrapped
    }
    // The start angles may lie outside YLimit and a glide does not clamp them; here a pitch of 40
    // becomes 25 with the default limits.
    A.y = ClampAngle(A.y, YLimit.x, YLimit.y);
    desiredRotation = orbitRotation(A.y, A.x);
    apply(camera, smoothDelta);
  }

  // Read outside the branches above, so the wheel also zooms during a glide.
  if (GetInput)
    desiredDistance += Object.axis("Mouse ScrollWheel") * -0.02f * static_cast<float>(zoomSpeed) *
                       std::abs(desiredDistance);
  desiredDistance = engine::mathf::clamp(desiredDistance, DistanceMinMax.x, DistanceMinMax.y);
  // With zoomDampening 5 each step closes a tenth of the gap: from 8 toward 12 it goes to 8.4,
  // then 8.76.
  currentDistance = engine::mathf::lerp(currentDistance, desiredDistance, zoomDampening * 0.02f);

  // A target destroyed since leaves the camera turning where it is.
  if (!targetObject) return;
  position = targetObject->position() - (rotation * Vec3::forward() * currentDistance + targetOffset);

  if (Arrange) {
    const Vec3 now = engine::lerp(camera.position(), position, 4 * smoothDelta);
    camera.setPosition(now);
    const Vec3 gap = now - position;
    // Optimizer must be above 0, as the test is strict. Once it passes, the next step sets the
    // exact position without easing.
    if (std::abs(gap.x) < Optimizer && std::abs(gap.y) < Optimizer && std::abs(gap.z) < Optimizer) Arrange = false;
  } else {
    camera.setPosition(position);
  }
}

float CamRotation::ClampAngle(float angle, float min, float max) {
  // Only one turn is folded: with limits -3..25, 370 becomes 10, but 800 becomes 440 and is
  // clamped to 25.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return engine::mathf::clamp(angle, min, max);
}
