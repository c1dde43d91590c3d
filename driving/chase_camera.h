#pragma once
// The driving scenes' camera: follows the player's car from behind and above,
// easing its position and its aim so bumps and turns don't jerk the view.

#include <string>

#include "engine/math/vec.h"
#include "engine/scene/scene_object.h"

namespace driving {

class ChaseCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> target;  // the car; when unset, the active object tagged targetTag
  std::string targetTag = "Player";
  float distance = 6.5f;         // metres behind the car
  float height = 2.4f;           // metres above the car's origin
  float lookHeight = 1.0f;       // the point aimed at, above the car's origin
  float positionSharpness = 5;   // 1/s: how fast the camera closes on its place
  float aimSharpness = 8;        // 1/s: how fast it turns onto the car

  void OnAfterUpdate() override;

  static void describe(engine::Describer<ChaseCamera>& d) {
    d.name("ChaseCamera")
        .inherits<engine::Behaviour>()
        .field("target", &ChaseCamera::target)
        .field("targetTag", &ChaseCamera::targetTag)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("positionSharpness", &ChaseCamera::positionSharpness)
        .field("aimSharpness", &ChaseCamera::aimSharpness);
  }

 private:
  bool placed_ = false;  // the first frame with a target jumps into place
};

}  // namespace driving
