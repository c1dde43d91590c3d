/*
 * Registers the tweens first, then lets events and physics attach themselves to the runtime.
 */
#include "engine/runtime/engine_systems.h"

#include "engine/runtime/runtime.h"

namespace engine {

void EngineSystems::install(Runtime& runtime) {
  runtime.addSubsystem(tweens);
  events.install(runtime);
  physics.attach(runtime);
}

}  // namespace engine
