#include "engine/runtime/runtime.h"

#include <algorithm>

namespace engine {

Runtime::Runtime() : scenes_(*this) {}

Runtime::~Runtime() {
  scenes_.unloadCurrent();
  scheduler_.clear();
}

void Runtime::addSubsystem(Subsystem& s) {
  if (std::find(subsystems_.begin(), subsystems_.end(), &s) == subsystems_.end()) subsystems_.push_back(&s);
}

void Runtime::removeSubsystem(Subsystem& s) { std::erase(subsystems_, &s); }

void Runtime::frame(float realDelta) {
  Time& t = time_;
  // 1. clock and input
  realDelta = std::max(0.0f, realDelta);
  t.unscaledDeltaTime = realDelta;
  t.unscaledTime += realDelta;
  const float frameDelta = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = frameDelta;
  t.time += frameDelta;
  t.smoothDeltaTime = t.frameCount == 0 ? frameDelta : t.smoothDeltaTime + (frameDelta - t.smoothDeltaTime) * 0.2f;
  ++t.frameCount;
  input_.beginFrame(t.frameCount, inputSource_);
  scheduler_.setClock(t.frameCount, t.time);

  Scene& s = scene();
  // 2. first-frame steps
  s.runFirstFrames();

  // 3. physics steps; the clock reads the step's own time inside them
  physicsAccumulator_ += frameDelta;
  const double frameTime = t.time;
  const double step = t.fixedDeltaTime;
  // The small slack keeps 0.02 s frames from losing a step to rounding.
  while (step > 0 && physicsAccumulator_ + 1e-7 >= step) {
    physicsAccumulator_ -= step;
    t.fixedTime += step;
    t.time = t.fixedTime;
    t.deltaTime = t.fixedDeltaTime;
    t.inPhysicsStep = true;
    s.frameLists().forEach(FrameLists::Physics, [](Component& c) { c.OnPhysicsStep(); });
    for (Subsystem* sub : subsystems_) sub->physicsStep(t.fixedDeltaTime);
    t.inPhysicsStep = false;
  }
  t.time = frameTime;
  t.deltaTime = frameDelta;

  // 4. pointer events
  for (Subsystem* sub : subsystems_) sub->beforeUpdate();
  // 5. per-frame updates
  s.frameLists().forEach(FrameLists::Update, [](Component& c) { c.OnUpdate(); });
  // 6. timed routines, 7. delayed calls
  scheduler_.stepRoutines(t.frameCount, t.time);
  scheduler_.stepDelayedCalls(t.time);
  // 8. tweens
  for (Subsystem* sub : subsystems_) sub->stepTweens(frameDelta);
  // 9. after-update steps
  s.frameLists().forEach(FrameLists::AfterUpdate, [](Component& c) { c.OnAfterUpdate(); });
  // 10. drawing
  for (Subsystem* sub : subsystems_) sub->draw();
  // 11. deferred destruction
  s.flushDestroyed();
  // 12. pending scene load
  scenes_.loadPending();
}

}  // namespace engine
