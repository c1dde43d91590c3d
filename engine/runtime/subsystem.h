#pragma once

namespace engine {

class Scene;

/// An engine service stepped by the frame loop at its fixed places (physics,
/// pointer events, tweens, drawing). Each hook is optional.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Inside each fixed step, after the behaviours' physics steps.
  virtual void physicsStep(float /*fixedDeltaTime*/) {}
  /// After the physics steps, before the per-frame updates (pointer events).
  virtual void beforeUpdate() {}
  /// After delayed calls, before the after-update steps.
  virtual void stepTweens(float /*deltaTime*/) {}
  /// After the after-update steps.
  virtual void draw() {}
  /// A scene is about to be destroyed, or was just loaded.
  virtual void sceneUnloading(Scene&) {}
  virtual void sceneLoaded(Scene&) {}
};

}  // namespace engine
