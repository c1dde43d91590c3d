#pragma once
// The engine services every runtime of the program needs besides the frame
// loop itself: tweens, pointer events and the physics world. The program owns
// one set; headless test rigs can own one the same way.

#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace engine {

class Runtime;

/// Owns the tween system, the event system and the physics world. Declare it
/// before the Runtime it serves so it outlives the runtime: unloading the last
/// scene still talks to all three.
struct EngineSystems {
  TweenSystem tweens;
  EventSystem events;
  PhysicsWorld physics;

  /// Adds all three to `runtime`'s frame loop (physics also answers its
  /// pointer raycasts). Idempotent.
  void install(Runtime& runtime);
};

}  // namespace engine
