#include "driving/chase_camera.h"

#include <cmath>

#include "engine/math/quat.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"

namespace driving {

using engine::Vec3;

void ChaseCamera::OnAfterUpdate() {
  if (!target) {
    // The car is spawned at run time, so it is found once it exists.
    engine::SceneObject* car = scene().findWithTag(targetTag);
    if (!car) return;
    target = &car->node();
    placed_ = false;
  }
  const engine::Node& car = *target;
  // Behind the car along its heading, ignoring its pitch and roll so the view
  // stays level on kerbs and slopes.
  Vec3 back = -car.forward();
  back.y = 0;
  const float flat = engine::length(back);
  back = flat > 1e-4f ? back / flat : Vec3{0, 0, -1};
  const Vec3 wanted = car.position() + back * distance + Vec3{0, height, 0};
  const Vec3 aimAt = car.position() + Vec3{0, lookHeight, 0};

  const float dt = time().deltaTime;
  const Vec3 position =
      placed_ ? engine::lerp(node().position(), wanted, 1 - std::exp(-positionSharpness * dt)) : wanted;
  node().setPosition(position);
  const engine::Quat aim = engine::lookRotation(aimAt - position);
  node().setRotation(placed_ ? engine::slerp(node().rotation(), aim, 1 - std::exp(-aimSharpness * dt)) : aim);
  placed_ = true;
}

}  // namespace driving
