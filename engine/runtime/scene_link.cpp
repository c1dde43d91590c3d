/*
 * Asks the scene manager by name for another scene, on a key press or directly.
 */
#include "engine/runtime/scene_link.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace engine {

void SceneLink::OnUpdate() {
  if (key != Key::None && input().getKeyDown(key)) Load();
}

void SceneLink::Load() { runtime().scenes().loadScene(sceneName); }

}  // namespace engine
