#pragma once
// CameraCar: the driving scenes' simple demo vehicle. No wheel physics: it
// moves and turns its own node, takes keys only while a short ray below it
// finds the ground, can be set upright with a key, and stops pulling forward
// when the live dashboard reports an empty tank.

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace hud {

class CameraCar : public engine::Behaviour {
 public:
  engine::Ref<engine::Collider> carCollider;  // its bounds set the ground ray's length; own when unset
  engine::Ref<engine::RigidBody> rigidBody;   // own when unset; looked up only, the motion bypasses it
  float acceleration = 0.005f;  // smoothing weight of `speed` per frame
  float maxSpeed = 10;          // world units per second at a speed of 1; caps one step's travel
  float turningSpeed = 10;      // degrees per second of yaw per unit of turnInput
  float reverseFactor = 0.5f;   // magnitude of the reverse drive input
  bool isGrounded = false;      // the ground ray hit something this frame
  bool haveFuel = true;         // the live dashboard has fuel
  bool reverse = false;         // reverse gear engaged
  float engineInput = 0;        // drive target of `speed`
  float turnInput = 0;          // steering input, -3..3
  float speed = 0;              // smoothed drive value; negative when reversing

  void OnCreate() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;

  static void describe(engine::Describer<CameraCar>& d) {
    d.name("CameraCar")
        .inherits<engine::Behaviour>()
        .field("carCollider", &CameraCar::carCollider)
        .field("rigidBody", &CameraCar::rigidBody)
        .field("acceleration", &CameraCar::acceleration)
        .field("maxSpeed", &CameraCar::maxSpeed)
        .field("turningSpeed", &CameraCar::turningSpeed)
        .field("reverseFactor", &CameraCar::reverseFactor)
        .field("isGrounded", &CameraCar::isGrounded)
        .field("haveFuel", &CameraCar::haveFuel)
        .field("reverse", &CameraCar::reverse)
        .field("engineInput", &CameraCar::engineInput)
        .field("turnInput", &CameraCar::turnInput)
        .field("speed", &CameraCar::speed);
  }

  /// Below this magnitude `speed` counts as standing still.
  static constexpr float kAtRest = 0.005f;

 private:
  bool groundBelow() const;
  void readDriveKeys();
};

}  // namespace hud
