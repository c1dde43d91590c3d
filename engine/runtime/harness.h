#pragma once
// Headless runs: build a scene in code or load one from a file, step frames at
// a chosen delta with scripted input, and read the log. Used by every test
// and by `carshow --headless --no-graphics`.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace engine {

class Harness {
 public:
  /// `frameDelta` is the real seconds of each stepped frame.
  explicit Harness(float frameDelta = 1.0f / 60.0f);
  ~Harness();

  Runtime& runtime() { return *runtime_; }
  Scene& scene() { return runtime_->scene(); }
  ScriptedInput& input() { return input_; }
  TweenSystem& tweens() { return tweens_; }
  /// Pointer events for UI and 3D objects, dispatched before the updates.
  EventSystem& events() { return events_; }
  LogCapture& log() { return log_; }
  /// The physics world, stepped with the runtime and answering its raycasts.
  PhysicsWorld& physics() { return physics_; }
  float frameDelta() const { return frameDelta_; }
  void setFrameDelta(float d) { frameDelta_ = d; }

  /// Loads a scene of the content folder by name (registering it on the fly).
  bool loadScene(const std::string& name);
  bool loadFile(const std::filesystem::path& file);

  /// Runs `frames` frames of the frame delta.
  void step(int frames = 1);
  /// Runs frames until at least `seconds` of game time have passed.
  void stepSeconds(float seconds);
  /// The number of the frame that runs next.
  int nextFrame() const { return runtime_->time().frameCount + 1; }

 private:
  LogCapture log_;
  TweenSystem tweens_;  // before the runtime: outlives its scene unload
  EventSystem events_;  // likewise
  std::unique_ptr<Runtime> runtime_;
  ScriptedInput input_;
  float frameDelta_;
  PhysicsWorld physics_;  // outlives runtime_, which the destructor resets first
};

/// Makes the engine's own component types known to scene files.
void registerEngineTypes();

}  // namespace engine
