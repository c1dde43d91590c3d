/*
 * Polls the key each frame and loads on its press, so holding it asks once.
 */
#include "showcase/load_scene_on_key.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

void LoadSceneOnKey::LoadScene() { runtime().scenes().loadScene(sceneName); }

void LoadSceneOnKey::OnUpdate() {
  if (input().getKeyDown(key)) LoadScene();
}
