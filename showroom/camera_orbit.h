#pragma once
// The showroom camera rig: a pivot at the car turned by drags, and the
// camera on the pivot's negative z axis moved by the wheel or a pinch. Each
// frame the pivot's yaw is tested against the trigger ranges, and entering
// or leaving one is announced on EventCenter::CameraEvent.
//
// The orbit reads the pointer anywhere on the screen, over UI too: the UI
// input lock does not stop it.

#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

/// Limits and sensitivities of the orbit; a value record.
struct CameraParameter {
  bool limitXAngle = false;    // clamp the pitch target to minXAngle..maxXAngle
  float minXAngle = 0;         // degrees
  float maxXAngle = 0;         // degrees
  bool limitYAngle = false;    // clamp the yaw target to minYAngle..maxYAngle
  float minYAngle = 0;         // degrees
  float maxYAngle = 0;         // degrees
  float orbitSensitive = 0;    // smoothing rate of the rotation, per second of the fixed step
  float mouseMoveRotio = 0;    // drag sensitivity, degrees per pixel

  CameraParameter() = default;
  CameraParameter(bool limitXAngle, float minXAngle, float maxXAngle, bool limitYAngle, float minYAngle,
                  float maxYAngle, float orbitSensitive, float mouseMoveRotio);

  static void describe(engine::Describer<CameraParameter>& d) {
    d.name("CameraParameter")
        .field("limitXAngle", &CameraParameter::limitXAngle)
        .field("minXAngle", &CameraParameter::minXAngle)
        .field("maxXAngle", &CameraParameter::maxXAngle)
        .field("limitYAngle", &CameraParameter::limitYAngle)
        .field("minYAngle", &CameraParameter::minYAngle)
        .field("maxYAngle", &CameraParameter::maxYAngle)
        .field("orbitSensitive", &CameraParameter::orbitSensitive)
        .field("mouseMoveRotio", &CameraParameter::mouseMoveRotio);
  }
};

class CameraOrbit : public engine::Behaviour {
 private:
  engine::Vec3 lastMousePos;      // pointer (pixels) at the previous orbit step; z unused
  engine::Vec3 targetEulerAngle;  // target pitch, yaw, roll (roll stays 0), degrees
  engine::Vec3 eulerAngle;        // smoothed angles actually applied

 public:
  CameraParameter freeOrbitParameter;  // limits and sensitivities from the scene

 private:
  CameraParameter cureentCameraParameter;  // in use: a copy of freeOrbitParameter from the first frame

 public:
  engine::Ref<engine::Node> cameraRootTf;  // the pivot that rotates
  engine::Ref<engine::Node> cameraTf;      // the camera node, child of the pivot

 private:
  float cameraDistance = 0;        // current distance behind the pivot
  float targetCameraDistance = 0;  // distance the camera moves toward
  float lastTouchDistance = 0;     // finger spread (pixels) when the second finger touched

 public:
  float minDistance = 30;
  float maxDistance = 100;
  float mouseScroollRatio = 2;  // zoom sensitivity of wheel and pinch
  float zoomSensitive = 5;      // smoothing rate of the zoom

 private:
  engine::Quat originalRotate;  // the pivot's world rotation on the first frame

 public:
  std::vector<float> yMinAngles;   // lower bounds of the trigger ranges, degrees
  std::vector<float> yMaxAngles;   // upper bounds, same length as yMinAngles
  std::vector<bool> isAlreadyFire;  // per range: the yaw is inside it; made on the first frame

  void OnFirstFrame() override;
  void OnUpdate() override;

  /// The rotation step: drag to targets, then smooth the pivot toward them.
  void Oribit();
  /// The distance step: pinch or wheel to a target, then smooth the camera.
  void Zoom();
  /// The trigger test for one yaw (degrees): raises reach on entering a
  /// range (bounds excluded) and leave on leaving it, ranges in index order.
  void FireEvent(float yAngle);

  static void describe(engine::Describer<CameraOrbit>& d) {
    d.name("CameraOrbit")
        .inherits<engine::Behaviour>()
        .field("freeOrbitParameter", &CameraOrbit::freeOrbitParameter)
        .field("cameraRootTf", &CameraOrbit::cameraRootTf)
        .field("cameraTf", &CameraOrbit::cameraTf)
        .field("minDistance", &CameraOrbit::minDistance)
        .field("maxDistance", &CameraOrbit::maxDistance)
        .field("mouseScroollRatio", &CameraOrbit::mouseScroollRatio)
        .field("zoomSensitive", &CameraOrbit::zoomSensitive)
        .field("yMinAngles", &CameraOrbit::yMinAngles)
        .field("yMaxAngles", &CameraOrbit::yMaxAngles)
        .field("isAlreadyFire", &CameraOrbit::isAlreadyFire)
        .operation("Oribit", &CameraOrbit::Oribit)
        .operation("Zoom", &CameraOrbit::Zoom)
        .operation("FireEvent", &CameraOrbit::FireEvent);
  }
};
