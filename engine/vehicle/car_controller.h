#pragma once
// The car controller: drives a rigid body on four wheel colliders with
// Bullet's raycast vehicle.
//
// Each physics step it reads the driver's input (keyboard or setInput), turns
// it into motor torque, brake torque and a steering angle shaped by the
// driving aids, and applies air drag, downforce and anti-roll forces; Bullet
// then simulates the wheels inside the world's step. Each frame the wheel
// nodes are placed on the simulated wheels. The settings below are read at
// every step, so a tuning panel can change them while the car drives.

#include <array>
#include <memory>

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/vehicle/wheel_collider.h"

class btRaycastVehicle;

namespace engine {

class RigidBody;
class PhysicsWorld;
class VehicleRaycaster;

enum class DriveType { FrontWheelDrive, RearWheelDrive, AllWheelDrive };

template <>
struct EnumNames<DriveType> {
  static constexpr std::array<std::pair<std::string_view, DriveType>, 3> values{{
      {"FrontWheelDrive", DriveType::FrontWheelDrive},
      {"RearWheelDrive", DriveType::RearWheelDrive},
      {"AllWheelDrive", DriveType::AllWheelDrive},
  }};
};

class CarController : public Behaviour {
 public:
  /// Wheel order of wheelSlip() and the wheel fields.
  enum Wheel { FL = 0, FR = 1, RL = 2, RR = 3 };

  CarController();
  ~CarController() override;

  // --- wheels (looked up by the object names "FL", "FR", "RL", "RR" when unset) ---
  Ref<WheelCollider> wheelFL;
  Ref<WheelCollider> wheelFR;
  Ref<WheelCollider> wheelRL;
  Ref<WheelCollider> wheelRR;

  // --- engine and brakes ---
  DriveType driveType = DriveType::RearWheelDrive;
  float maxMotorTorque = 2500;  ///< newton metres shared by the driven wheels
  float maxBrakeTorque = 12000; ///< newton metres shared by all four wheels
  float topSpeed = 200;         ///< km/h; the motor fades out over the last tenth

  // --- steering and driving aids ---
  float maxSteeringAngle = 30;        ///< degrees at full lock
  float steerSpeed = 120;             ///< degrees per second the wheels turn
  bool tractionControl = false;       ///< cut motor torque while driven wheels spin
  float tractionControlRatio = 0.5f;  ///< 0..1: how hard it cuts
  bool steeringAssist = false;        ///< damp yaw beyond what the steering asks for
  float steeringAssistRatio = 0.5f;   ///< 0..1
  bool steeringLimit = false;         ///< less steering angle as speed grows
  float steeringLimitRatio = 0.5f;    ///< 0..1: how much is taken away at high speed

  // --- body ---
  float antiRoll = 6000;         ///< newtons per full suspension travel of difference across an axle
  float rollInfluence = 0.1f;    ///< 0..1: how much tyre side forces roll the body
  float downforce = 1;           ///< newtons per (m/s)^2
  float airDrag = 0.3f;          ///< newtons per (m/s)^2

  // --- input ---
  bool useKeyboard = true;  ///< W/S/A/D and the arrows; off leaves only setInput
  bool updateWheelNodes = true;  ///< place the wheel nodes on the simulated wheels each frame

  /// Driver input from code: throttle -1..1 (negative reverses; against the
  /// motion it brakes), steer -1 (left) .. 1 (right), brake 0..1. Held until
  /// changed. Keyboard keys, while held, take precedence.
  void setInput(float throttle, float steer, float brake);

  // --- state ---
  /// Signed speed along the car's forward axis.
  float speedKmh() const { return speedKmh_; }
  /// The front wheels' steering angle in degrees, positive to the right.
  float currentSteerAngle() const { return steer_; }
  /// Slip of wheel i (Wheel order), 0 gripping .. 1 sliding.
  float wheelSlip(int i) const;
  float engineRpm() const { return engineRpm_; }
  /// -1 reverse, 0 neutral, 1.. forward gears.
  int gear() const { return gear_; }
  /// The wheel collider at i (Wheel order), possibly null.
  WheelCollider* wheel(int i) const;
  /// True once the Bullet vehicle exists.
  bool isBuilt() const { return vehicle_ != nullptr; }

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnUpdate() override;
  void OnDisable() override;

  static void describe(Describer<CarController>& d) {
    d.name("CarController")
        .inherits<Behaviour>()
        .field("wheelFL", &CarController::wheelFL)
        .field("wheelFR", &CarController::wheelFR)
        .field("wheelRL", &CarController::wheelRL)
        .field("wheelRR", &CarController::wheelRR)
        .field("driveType", &CarController::driveType)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxBrakeTorque", &CarController::maxBrakeTorque)
        .field("topSpeed", &CarController::topSpeed)
        .field("maxSteeringAngle", &CarController::maxSteeringAngle)
        .field("steerSpeed", &CarController::steerSpeed)
        .field("tractionControl", &CarController::tractionControl)
        .field("tractionControlRatio", &CarController::tractionControlRatio)
        .field("steeringAssist", &CarController::steeringAssist)
        .field("steeringAssistRatio", &CarController::steeringAssistRatio)
        .field("steeringLimit", &CarController::steeringLimit)
        .field("steeringLimitRatio", &CarController::steeringLimitRatio)
        .field("antiRoll", &CarController::antiRoll)
        .field("rollInfluence", &CarController::rollInfluence)
        .field("downforce", &CarController::downforce)
        .field("airDrag", &CarController::airDrag)
        .field("useKeyboard", &CarController::useKeyboard)
        .field("updateWheelNodes", &CarController::updateWheelNodes);
  }

 private:
  void findParts();
  bool build();
  void dropVehicle();
  using Wheels = std::array<WheelCollider*, 4>;
  void readResults(float dt, const Wheels& wheels);
  void placeWheelNodes();
  bool driven(int i) const;

  Ref<RigidBody> body_;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<VehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;

  // code input
  float throttleIn_ = 0;
  float steerIn_ = 0;
  float brakeIn_ = 0;

  // state
  float speedKmh_ = 0;
  float steer_ = 0;              // degrees
  float tcFactor_ = 1;           // traction control's share of the motor torque
  std::array<float, 4> spin_{};  // extra wheel spin while sliding, radians per second
  std::array<float, 4> spinAngle_{};  // its accumulated angle, radians
  std::array<float, 4> engineForce_{};  // newtons given to Bullet, within the tyre's grip
  std::array<float, 4> forwardSlip_{};  // share of the drive or brake force beyond the grip
  std::array<float, 4> excessForce_{};  // drive force beyond the grip, newtons
  float engineRpm_ = 800;
  int gear_ = 1;
};

}  // namespace engine
