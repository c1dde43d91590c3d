#pragma once
// Getting from the garage to a track: the track scene's car spawner, and a
// do-nothing binding target for touch controls.

#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_file.h"

/// Places a copy of the car confirmed in the garage at its own position and
/// rotation, at the top of the scene.
class CarSpawner : public engine::Behaviour {
 public:
  int ObjToSpawn = 0;                             // the stored car index, read on the first frame
  engine::Ref<engine::Node> SpawnPoint;           // its own node, taken on the first frame
  std::vector<engine::Template> ObjSelected;      // the car templates, in the garage's car order
  std::shared_ptr<engine::Material> Dmat;         // set in the scene; not used by the spawn

  void OnFirstFrame() override;

  /// Loads the scene named `lev`, replacing this one.
  void Back(std::string lev);

  static void describe(engine::Describer<CarSpawner>& d) {
    d.name("CarSpawner")
        .inherits<engine::Behaviour>()
        .field("ObjToSpawn", &CarSpawner::ObjToSpawn)
        .field("SpawnPoint", &CarSpawner::SpawnPoint)
        .field("ObjSelected", &CarSpawner::ObjSelected)
        .field("Dmat", &CarSpawner::Dmat)
        .operation("Back", &CarSpawner::Back);
  }
};

/// A target for the touch controls' bindings; it has no effect.
class Mobileinput : public engine::Behaviour {
 public:
  void Fowrowed() {}

  static void describe(engine::Describer<Mobileinput>& d) {
    d.name("Mobileinput").inherits<engine::Behaviour>().operation("Fowrowed", &Mobileinput::Fowrowed);
  }
};
