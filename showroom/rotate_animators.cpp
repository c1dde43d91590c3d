#include "showroom/rotate_animators.h"

#include "engine/core/random.h"
#include "engine/tween/tween.h"

using engine::Node;
using engine::Ref;

// --- RotateChildren ---

void RotateChildren::OnFirstFrame() {
  Node& self = node();
  count = self.childCount();
  children.clear();
  for (int i = 0; i < count; ++i) children.emplace_back(self.child(i));
  // All children first, then the speeds, so the draws go in child order.
  speeds.clear();
  for (int i = 0; i < count; ++i) speeds.push_back(engine::Random::global().range(minSpeed, maxSpeed));
}

void RotateChildren::OnUpdate() {
  for (int i = 0; i < count; ++i)
    if (Node* child = children[static_cast<std::size_t>(i)].get())
      child->rotate({0, speeds[static_cast<std::size_t>(i)], 0}, engine::Space::Self);
}

// --- RotateYoyo ---

void RotateYoyo::OnFirstFrame() {
  cacheTransform = &node();
  Rotate();
}

void RotateYoyo::Rotate() {
  if (!cacheTransform) cacheTransform = &node();
  Ref<RotateYoyo> self = this;  // the behaviour may go before its node does
  engine::TweenSystem::of(runtime())
      .tweenLocalRotation(*cacheTransform, targetAngle, duration)
      .setEase(engine::Ease::InOutSine)
      .setLoops(2, engine::LoopType::Yoyo)
      .onComplete([self] {
        if (RotateYoyo* r = self.get()) r->Rotate();
      });
}
