#pragma once
// The engine's frame loop and the services every behaviour reaches through it.
//
// One frame, in order:
//   1. clock and input          the frame's delta, then the input source is polled
//   2. first-frame steps        of components enabled since the last frame
//   3. physics steps            zero or more fixed steps: behaviours' physics
//                               steps, then the physics simulation
//   4. pointer events           UI and 3D pointer dispatch
//   5. per-frame updates
//   6. timed routines
//   7. delayed calls
//   8. tweens
//   9. after-update steps
//  10. drawing
//  11. deferred destruction
//  12. pending scene load       the old scene is destroyed, the new one loads

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/scene_manager.h"
#include "engine/runtime/subsystem.h"
#include "engine/runtime/time.h"
#include "engine/runtime/world_raycast.h"
#include "engine/scene/scene.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  /// The current scene (an empty one until a scene is loaded).
  Scene& scene() { return scenes_.current(); }

  /// Where input comes from (a window or a scripted timeline); may be null.
  void setInputSource(InputSource* source) { inputSource_ = source; }
  InputSource* inputSource() const { return inputSource_; }

  /// Raycasts into the 3D world (set by the physics system); may be null.
  WorldRaycaster* worldRaycaster() const { return worldRaycaster_; }
  void setWorldRaycaster(WorldRaycaster* r) { worldRaycaster_ = r; }

  void addSubsystem(Subsystem& s);
  void removeSubsystem(Subsystem& s);
  template <class T>
  T* findSubsystem() const {
    for (Subsystem* s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  /// Runs one frame of `realDeltaSeconds`.
  void frame(float realDeltaSeconds);

 private:
  friend class SceneManager;
  Time time_;
  Input input_;
  Scheduler scheduler_;
  SceneManager scenes_;
  InputSource* inputSource_ = nullptr;
  WorldRaycaster* worldRaycaster_ = nullptr;
  std::vector<Subsystem*> subsystems_;
  double physicsAccumulator_ = 0;
};

}  // namespace engine
