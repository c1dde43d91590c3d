#pragma once
// The showcase camera: steps its orbit and its tap selection where their
// FrameOptions say, looks straight ahead at a fixed rate, and fades out an
// object tagged "obstacle" (its "_Transparency") while it blocks the view.

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "showcase/cam_rotation.h"
#include "showcase/rays.h"
#include "showcase/step_input.h"

class MyCamera : public engine::Behaviour {
 public:
  CamRotation Rotation;  // the orbit controller
  Rays RaysCaster;       // the tap selector and view ray

 private:
  engine::Ref<engine::Node> hit;       // what the latest forward look hit (unset on a miss)
  engine::Ref<engine::Node> obstacle;  // the latest "obstacle" the forward look hit; never cleared
  bool lookEveryStep = false;          // refreshrate <= 0: look once per physics step
  double firstLookAt = 0;              // game time of the first forward look
  StepInput steps;                     // taps, wheel and drags as each step reads them

 public:
  /// The forward look.
  void check();

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnAfterUpdate() override;
  void OnPhysicsStep() override;
  void OnDisable() override;

  /// The pointer input as the records read it where they step.
  float axis(std::string_view name) const { return steps.axis(input(), time(), name); }
  std::optional<engine::Vec2> tapPoint() const { return steps.tapPoint(input(), time()); }

  engine::Node* lookHit() const { return hit.get(); }
  engine::Node* fadingObstacle() const { return obstacle.get(); }

  static void describe(engine::Describer<MyCamera>& d) {
    d.name("MyCamera")
        .inherits<engine::Behaviour>()
        .field("Rotation", &MyCamera::Rotation)
        .field("RaysCaster", &MyCamera::RaysCaster)
        .operation("check", &MyCamera::check);
  }

 private:
  void stepAt(FrameOptions moment);
  void fadeObstacle();
};
