#pragma once
// Headless runs: build a scene in code or load one from a file, step frames at
// a chosen delta with scripted input, and read the log. Used by every test
// and by `carshow --headless --no-graphics`.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/engine_systems.h"
#include "engine/runtime/runtime.h"

namespace engine {

class Harness {
 public:
  /// `frameDelta` is the real seconds of each stepped frame.
  explicit Harness(float frameDelta = 1.0f / 60.0f);
  ~Harness();

  Runtime& runtime() { return *runtime_; }
  Scene& scene() { return runtime_->scene(); }
  ScriptedInput& input() { return input_; }
  TweenSystem& tweens() { return systems_.tweens; }
  /// Pointer events for UI and 3D objects, dispatched before the updates.
  EventSystem& events() { return systems_.events; }
  LogCapture& log() { return log_; }
  /// The physics world, stepped with the runtime and answering its raycasts.
  PhysicsWorld& physics() { return systems_.physics; }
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
  EngineSystems systems_;  // before the runtime: its last scene unload still uses them
  std::unique_ptr<Runtime> runtime_;
  ScriptedInput input_;
  float frameDelta_;
};

/// Makes the engine's own component types known to scene files.
void registerEngineTypes();

}  // namespace engine
