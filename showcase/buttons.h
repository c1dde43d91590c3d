#pragma once
// A material button: clicking the UI button on the same object gives every
// listed car part the same paint material.

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

class Buttons : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> Mat;           // the paint to apply
  std::vector<engine::Ref<engine::Node>> PaintObject;  // the parts that receive it; each with a mesh renderer

  /// Gives each part `Mat`, the same material object for all of them.
  void Onclick();

  void OnFirstFrame() override;

  static void describe(engine::Describer<Buttons>& d) {
    d.name("Buttons")
        .inherits<engine::Behaviour>()
        .field("Mat", &Buttons::Mat)
        .field("PaintObject", &Buttons::PaintObject)
        .operation("Onclick", &Buttons::Onclick);
  }
};
