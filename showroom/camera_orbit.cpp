#include "showroom/camera_orbit.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/runtime/time.h"
#include "showroom/event_center.h"

using engine::Vec3;

CameraParameter::CameraParameter(bool limitXAngle, float minXAngle, float maxXAngle, bool limitYAngle, float minYAngle,
                                 float maxYAngle, float orbitSensitive, float mouseMoveRotio)
    : limitXAngle(limitXAngle),
      minXAngle(minXAngle),
      maxXAngle(maxXAngle),
      limitYAngle(limitYAngle),
      minYAngle(minYAngle),
      maxYAngle(maxYAngle),
      orbitSensitive(orbitSensitive),
      mouseMoveRotio(mouseMoveRotio) {}

void CameraOrbit::OnFirstFrame() {
  if (engine::Node* pivot = cameraRootTf.get()) originalRotate = pivot->rotation();
  // Both from where the scene put the camera, so nothing moves before the
  // first zoom input.
  if (engine::Node* cam = cameraTf.get()) cameraDistance = -cam->localPosition().z;
  targetCameraDistance = cameraDistance;
  cureentCameraParameter = freeOrbitParameter;
  isAlreadyFire.assign(yMinAngles.size(), false);
}

void CameraOrbit::OnUpdate() {
  Oribit();
  Zoom();
}

void CameraOrbit::Oribit() {
  const engine::Input& in = input();
  const CameraParameter& p = cureentCameraParameter;
  const engine::Vec2 pointer = in.mousePosition();

  if (in.getMouseButtonDown(0)) lastMousePos = Vec3{pointer.x, pointer.y, 0};
  if (in.getMouseButton(0)) {
    targetEulerAngle.x -= (pointer.y - lastMousePos.y) * p.mouseMoveRotio;  // dragging up lowers the pitch
    targetEulerAngle.y += (pointer.x - lastMousePos.x) * p.mouseMoveRotio;  // dragging right raises the yaw
    if (p.limitXAngle) targetEulerAngle.x = engine::mathf::clamp(targetEulerAngle.x, p.minXAngle, p.maxXAngle);
    // Unlimited yaw grows without wrapping: two turns right give 720.
    if (p.limitYAngle) targetEulerAngle.y = engine::mathf::clamp(targetEulerAngle.y, p.minYAngle, p.maxYAngle);
    lastMousePos = Vec3{pointer.x, pointer.y, 0};
  }

  engine::Node* pivot = cameraRootTf.get();
  if (!pivot) return;
  if (in.touchCount() < 2) {  // a pinch freezes the rotation
    // The fixed step, not the frame's delta: each frame closes the same share.
    eulerAngle = engine::lerp(eulerAngle, targetEulerAngle, time().fixedDeltaTime * p.orbitSensitive);
    pivot->setRotation(originalRotate * engine::euler(eulerAngle));
  }
  FireEvent(pivot->localEulerAngles().y);
}

void CameraOrbit::Zoom() {
  const engine::Input& in = input();
  engine::Node* cam = cameraTf.get();
  if (!cam) return;

  if (in.touchCount() >= 2) {
    const engine::Touch& t0 = in.getTouch(0);
    const engine::Touch& t1 = in.getTouch(1);
    if (t1.phase == engine::TouchPhase::Began) lastTouchDistance = engine::distance(t0.position, t1.position);
    if (t1.phase == engine::TouchPhase::Moved || t0.phase == engine::TouchPhase::Moved) {
      // Measured against the spread at the start of the pinch, from where the
      // camera is now: the camera keeps travelling while the fingers move.
      cameraDistance = -cam->localPosition().z;
      const float spread = engine::distance(t0.position, t1.position);
      targetCameraDistance = engine::mathf::clamp(cameraDistance - (spread - lastTouchDistance) * mouseScroollRatio,
                                                  minDistance, maxDistance);
      const engine::Vec2 pointer = in.mousePosition();
      lastMousePos = Vec3{pointer.x, pointer.y, 0};  // no orbit jump when a finger lifts
    }
  } else if (const float a = in.getAxis("Mouse ScrollWheel"); a != 0) {
    // A wheel step changes the distance by a share of itself.
    cameraDistance = -cam->localPosition().z;
    targetCameraDistance =
        engine::mathf::clamp(cameraDistance - a * cameraDistance * mouseScroollRatio, minDistance, maxDistance);
  }

  if (std::abs(targetCameraDistance - cameraDistance) > 0.1f) {
    cameraDistance = engine::mathf::lerp(cameraDistance, targetCameraDistance, time().fixedDeltaTime * zoomSensitive);
    cam->setLocalPosition(Vec3{0, 0, -cameraDistance});
  }
}

void CameraOrbit::FireEvent(float yAngle) {
  // Called before the first frame (or after the scene edited the ranges) the
  // flags may be short: a missing flag reads outside.
  if (isAlreadyFire.size() < yMinAngles.size()) isAlreadyFire.resize(yMinAngles.size(), false);
  for (std::size_t i = 0; i < yMinAngles.size(); ++i) {
    // A range without an upper bound never holds the yaw.
    const bool inside = i < yMaxAngles.size() && yMinAngles[i] < yAngle && yAngle < yMaxAngles[i];
    if (inside && !isAlreadyFire[i]) {
      EventCenter::CameraEvent::RaiseCameraReachAngle(static_cast<int>(i), true);
      isAlreadyFire[i] = true;
    } else if (!inside && isAlreadyFire[i]) {
      EventCenter::CameraEvent::RaiseCameraReachAngle(static_cast<int>(i), false);
      isAlreadyFire[i] = false;
    }
  }
}
