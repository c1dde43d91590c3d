#pragma once
// The handling tuning panel of a driving scene: spawns the car chosen in the
// garage at its own place, then retunes it from the panel's controls while it
// stands frozen in place (suspension, camber, a steering preview, the maximum
// steering angle and the three driving aids), until Save releases it.

#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel_collider.h"

namespace driving {

class RuntimeWH : public engine::Behaviour {
 public:
  // Two sets naming the same four wheels: the plain one for the suspension,
  // the Wheel* one for camber and the steering preview.
  engine::Ref<engine::WheelCollider> FL;
  engine::Ref<engine::WheelCollider> WheelFL;
  engine::Ref<engine::WheelCollider> FR;
  engine::Ref<engine::WheelCollider> WheelFR;
  engine::Ref<engine::WheelCollider> RL;
  engine::Ref<engine::WheelCollider> WheelRL;
  engine::Ref<engine::WheelCollider> RR;
  engine::Ref<engine::WheelCollider> WheelRR;
  engine::Ref<engine::Slider> front_wheel;       // front suspension distance, 0.3..0.98
  engine::Ref<engine::Slider> back_wheel;        // rear suspension distance, 0.3..0.98
  engine::Ref<engine::Slider> ster_angle;        // maximum steering angle, 20..55 degrees
  engine::Ref<engine::Slider> traction_control;  // tag "traction_control" when unset, 0..1
  engine::Ref<engine::Slider> ster_lmit;         // tag "ster_lmit" when unset, 0..1
  engine::Ref<engine::Slider> ster_asist;        // tag "ster_asist" when unset, 0..1
  float Camper = 0;         // last front camber, degrees
  float steer_runtime = 0;  // last steering preview angle, degrees
  float CamperBK = 0;       // last rear camber, degrees
  engine::Ref<engine::RigidBody> car;         // the player car's body (tag "Player" when unset)
  engine::Ref<engine::CarController> car1;    // the player car's controller (tag "Player" when unset)
  bool trc = false;   // last traction control switch state
  bool sta1 = false;  // last steering assist switch state
  bool stl1 = false;  // last steering limit switch state
  int ObjToSpawn = 0;                       // the stored car index
  engine::Ref<engine::Node> SpawnPoint;     // the panel's own node
  std::vector<engine::Template> ObjSelected;  // the cars, in garage order

  void OnFirstFrame() override;

  void Settings();
  void OnValueChanged(float value);
  void CMP_front(float val);
  void CMP_rear(float val1);
  void Steer_anglerot(float val);
  void suspF(float value);
  void suspR(float value);
  void Tc(bool isOn);
  void Sta(bool isOn);
  void Stl(bool isOn);
  void TCS(float value);
  void STA(float value);
  void STL(float value);
  void Save();
  void rest();

  static void describe(engine::Describer<RuntimeWH>& d);

 private:
  bool findWheels();
  /// The controller, or null after logging that `operation` has none.
  engine::CarController* controller(const char* operation) const;
  /// Turns a wheel node and keeps the wheel's own camber in step, so the
  /// controller poses it the same way once the car drives.
  static void setWheelRotation(engine::WheelCollider& wheel, engine::Quat rotation, float camber);
  void camber(engine::Ref<engine::WheelCollider>& left, engine::Ref<engine::WheelCollider>& right, float degrees);
  void suspension(engine::Ref<engine::WheelCollider>& left, engine::Ref<engine::WheelCollider>& right,
                  const engine::Ref<engine::Slider>& slider, const char* operation);
};

}  // namespace driving
