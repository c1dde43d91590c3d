#pragma once
// Component lookups for the UI walks, which visit every UI object each frame:
// a type-table check is much cheaper than a failing dynamic_cast.

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine::detail {

/// The first live component of `o` whose described type is T or derives
/// from it (types must describe their base), or null.
template <class T>
T* uiComponent(const SceneObject& o) {
  const TypeInfo& wanted = typeOf<T>();
  for (const auto& c : o.components())
    if (!c->destroying() && c->type().isA(wanted)) return static_cast<T*>(c.get());
  return nullptr;
}

}  // namespace engine::detail
