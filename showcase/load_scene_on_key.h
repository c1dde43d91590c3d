#pragma once
// Leaves the scene for another by name: on a key press (Escape by default)
// or through `LoadScene`, bound to a button.

#include <string>

#include "engine/input/key.h"
#include "engine/scene/component.h"

class LoadSceneOnKey : public engine::Behaviour {
 public:
  std::string sceneName = "showroom";    // the scene to load
  engine::Key key = engine::Key::Escape;  // the key that loads it

  /// Asks for `sceneName` at the end of the frame; an unknown name is logged
  /// and the scene stays.
  void LoadScene();

  void OnUpdate() override;

  static void describe(engine::Describer<LoadSceneOnKey>& d) {
    d.name("LoadSceneOnKey")
        .inherits<engine::Behaviour>()
        .field("sceneName", &LoadSceneOnKey::sceneName)
        .field("key", &LoadSceneOnKey::key)
        .operation("LoadScene", &LoadSceneOnKey::LoadScene);
  }
};
