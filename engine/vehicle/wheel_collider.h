#pragma once
// A wheel of a car: suspension, tyre grip and the simulated wheel pose. The
// car controller above it (engine/vehicle/car_controller.h) simulates the
// wheel with Bullet's raycast vehicle; this component holds the wheel's
// settings, the torques and steering the controller applies, and the results.
// Wheels are not hit by raycasts and add no shape to the body.

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"

namespace engine {

class CarController;

class WheelCollider : public Collider {
 public:
  // --- settings, read by the controller at every physics step ---
  Vec3 center;                    ///< local offset of the wheel centre from the node
  float mass = 20;                ///< kilograms (spin inertia)
  float radius = 0.35f;           ///< metres
  float suspensionDistance = 0.3f;///< metres of travel; the mount sits half of it above the node
  float suspensionSpring = 35000; ///< newtons per metre
  float suspensionDamper = 4500;  ///< newton seconds per metre
  float forwardFriction = 1;      ///< grip stiffness along the wheel (1 = a road tyre)
  float sidewaysFriction = 1;     ///< grip stiffness across the wheel
  float camber = 0;               ///< degrees about the wheel's forward axis, shown in the pose

  // --- driven by the controller ---
  float motorTorque = 0;  ///< newton metres at the wheel (negative drives backward)
  float brakeTorque = 0;  ///< newton metres
  float steerAngle = 0;   ///< degrees about the car's up axis, positive to the right

  // --- simulation results ---
  bool isGrounded() const { return grounded_; }
  /// Revolutions per minute, positive rolling forward (spin included).
  float rpm() const { return rpm_; }
  /// 0 while the tyre grips, up to 1 while it slides (Bullet's skid measure).
  float slip() const { return slip_; }
  /// The simulated wheel centre and rotation (steer, camber and roll).
  void getWorldPose(Vec3& position, Quat& rotation) const;
  /// How far the suspension is pushed in, 0 (hanging) to 1 (fully in).
  float compression() const { return compression_; }

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Wheel; }
  ShapeKey shapeKey() const override { return {}; }
  bool compoundable() const override { return false; }

  static void describe(Describer<WheelCollider>& d) {
    d.name("WheelCollider")
        .inherits<Collider>()
        .field("center", &WheelCollider::center)
        .field("mass", &WheelCollider::mass)
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("suspensionDamper", &WheelCollider::suspensionDamper)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("camber", &WheelCollider::camber)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
  }

 private:
  friend class CarController;
  bool grounded_ = false;
  float rpm_ = 0;
  float slip_ = 0;
  float compression_ = 0;
  bool posed_ = false;  // a simulated pose exists
  Vec3 posePosition_;
  Quat poseRotation_;
  bool mounted_ = false;  // the mount point was taken from the node
  Vec3 mount_;            // car-local suspension top, fixed when the car is built
};

}  // namespace engine
