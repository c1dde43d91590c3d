#pragma once
// SceneLink: the way from one scene to another. Its key (Escape unless the
// scene says otherwise; "None" for a button only) or a button bound to Load
// asks for `sceneName`, which replaces the current scene at the frame's end.

#include <string>

#include "engine/input/key.h"
#include "engine/scene/component.h"

namespace engine {

class SceneLink : public Behaviour {
 public:
  std::string sceneName;   // the scene to load
  Key key = Key::Escape;   // the key that loads it

  void OnUpdate() override;
  /// An unknown scene name is logged and the scene stays.
  void Load();

  static void describe(Describer<SceneLink>& d) {
    d.name("SceneLink")
        .inherits<Behaviour>()
        .field("sceneName", &SceneLink::sceneName)
        .field("key", &SceneLink::key)
        .operation("Load", &SceneLink::Load);
  }
};

}  // namespace engine
