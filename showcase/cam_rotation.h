#pragma once
// The showcase camera's orbit: glides the camera into place around a target,
// turns it with drags, zooms with the wheel (or Alt+Control+middle-button
// moves) and spins slowly round the target when left alone.
//
// The per-step figures (0.02 s of idle time a step, zoomDampening × 0.02)
// assume one step per physics step; FrameOptions says where MyCamera steps it.

#include <array>
#include <string_view>
#include <utility>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

class MyCamera;

/// Where a record's per-step work runs.
enum class FrameOptions {
  EveryFrame = 0,         // each frame
  EndOfEveryFrame = 1,    // after all per-frame updates
  EveryPhysicsFrame = 2,  // each physics step
};

template <>
struct engine::EnumNames<FrameOptions> {
  static constexpr std::array<std::pair<std::string_view, FrameOptions>, 3> values{{
      {"EveryFrame", FrameOptions::EveryFrame},
      {"EndOfEveryFrame", FrameOptions::EndOfEveryFrame},
      {"EveryPhysicsFrame", FrameOptions::EveryPhysicsFrame},
  }};
};

/// The orbit controller owned by MyCamera; the camera is `Object`'s node.
struct CamRotation {
  // -----------------Main-----------------
  bool Enable = true;        // the controller moves the camera
  bool GetInput = true;      // drags and the wheel are read
  float Optimizer = 0.5f;    // 0..1: per-axis distance at which a glide counts as arrived
  bool Arrange = true;       // gliding into the orbit place; input is ignored meanwhile
  bool idleRotation = true;  // spin around the target when idle
  bool useCurrentLoc = true; // take the start angles from the camera's placement
  FrameOptions Frame = FrameOptions::EveryPhysicsFrame;

  // ----------------Target----------------
  engine::Ref<engine::Node> targetObject;     // unset: the "Player" object, else a "Cam Target" made in front
  engine::Vec3 targetOffset{0, -0.75f, 0};    // subtracted from the orbit position

  // -------------Configuration------------
  float averageDistance = 8;             // starting distance
  engine::Vec2 DistanceMinMax{7, 12};    // nearest and farthest distance
  engine::Vec2 YLimit{-3, 25};           // lowest and highest pitch, degrees
  engine::Vec2 sensivety{200, 200};      // drag sensitivity: yaw (x), pitch (y)
  int zoomSpeed = 40;
  float zoomDampening = 5;               // smoothing of zoom and drag rotation
  float idleWait = 1;                    // 0..10: idle seconds before the spin starts
  float idleSpeed = 200;                 // spin speed
  engine::Vec2 RoationMinMax{47, 10.4f}; // current orbit angles, degrees: yaw (x), pitch (y)

 private:
  float currentDistance = 0;  // smoothed distance
  float desiredDistance = 0;  // distance asked for
  engine::Quat currentRotation;  // camera rotation at the start of the step
  engine::Quat desiredRotation;  // rotation of the orbit angles
  engine::Quat rotation;         // rotation applied this step
  engine::Vec3 position;         // orbit position of the camera
  float idleTimer = 0;           // time without a drag, in steps × 0.02
  float idleSmooth = 0;          // spin ramp, 0..1

 public:
  /// First-frame set-up: finds or makes the target, takes the start angles.
  void Start(MyCamera& Object);
  /// One step: orbits when enabled, otherwise arms the glide for later.
  void Move(MyCamera& Object);
  /// The orbit step.
  void rotatearound(MyCamera& Object);
  /// Folds one turn below −360 or above 360 back, then clamps to min..max.
  static float ClampAngle(float angle, float min, float max);

  void ToggleInput() { GetInput = !GetInput; }
  void ToggleEnable() { Enable = !Enable; }
  void SetInput(bool value) { GetInput = value; }
  void SetEnable(bool value) { Enable = value; }

  float distanceAskedFor() const { return desiredDistance; }
  float distanceNow() const { return currentDistance; }

  static void describe(engine::Describer<CamRotation>& d) {
    d.name("CamRotation")
        .field("Enable", &CamRotation::Enable)
        .field("GetInput", &CamRotation::GetInput)
        .field("Optimizer", &CamRotation::Optimizer)
        .field("Arrange", &CamRotation::Arrange)
        .field("idleRotation", &CamRotation::idleRotation)
        .field("useCurrentLoc", &CamRotation::useCurrentLoc)
        .field("Frame", &CamRotation::Frame)
        .field("targetObject", &CamRotation::targetObject)
        .field("targetOffset", &CamRotation::targetOffset)
        .field("averageDistance", &CamRotation::averageDistance)
        .field("DistanceMinMax", &CamRotation::DistanceMinMax)
        .field("YLimit", &CamRotation::YLimit)
        .field("sensivety", &CamRotation::sensivety)
        .field("zoomSpeed", &CamRotation::zoomSpeed)
        .field("zoomDampening", &CamRotation::zoomDampening)
        .field("idleWait", &CamRotation::idleWait)
        .field("idleSpeed", &CamRotation::idleSpeed)
        .field("RoationMinMax", &CamRotation::RoationMinMax);
  }

 private:
  void apply(engine::Node& camera, float t);
};
