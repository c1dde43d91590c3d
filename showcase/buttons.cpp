#include "showcase/buttons.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

void Buttons::OnFirstFrame() {
  auto* button = object().getComponent<engine::Button>();
  if (!button) return;
  // Weak: the button may outlive this behaviour.
  button->onClick.addListener([self = engine::Ref<Buttons>(this)] {
    if (Buttons* b = self.get()) b->Onclick();
  });
}

void Buttons::Onclick() {
  if (!Mat) return;  // no paint set: the parts keep theirs rather than lose theirs
  for (const auto& part : PaintObject) {
    engine::Node* n = part.get();
    if (!n) continue;
    if (auto* renderer = n->object().getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(Mat);
  }
}
