#pragma once
// The engine pieces one run of the program needs: the frame loop with its
// tweens, pointer events and physics, and the scene it opens.

#include <memory>
#include <optional>
#include <string>

#include "engine/input/scripted_input.h"
#include "engine/runtime/engine_systems.h"
#include "engine/runtime/runtime.h"

namespace app {

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Runtime& runtime() { return *runtime_; }

  /// Reads the scene registry of `contentDir` (empty: the built-in content)
  /// and loads `scene` (empty: the registry's first). False when either
  /// fails; the reason is in the log.
  bool open(const std::string& contentDir, const std::string& scene);
  /// The name of the scene open() loaded.
  const std::string& sceneName() const { return sceneName_; }

  /// Plays `timeline` as the run's input (kept by the session).
  void play(engine::ScriptedInput timeline);
  /// Reads a timeline file and plays it; false with the reason logged.
  bool playFile(const std::string& file);

  /// Logs the scene tree: what a run without drawing shows of the scene.
  void logSceneTree() const;

 private:
  engine::EngineSystems systems_;  // before the runtime: its last scene unload still uses them
  std::unique_ptr<engine::Runtime> runtime_;
  std::optional<engine::ScriptedInput> timeline_;
  std::string sceneName_;
};

}  // namespace app
