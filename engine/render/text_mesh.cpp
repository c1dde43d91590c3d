/*
 * Tracks enabled text meshes in one static list, joined on enable and left on disable.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/render_registry.h"

namespace engine {

namespace {
detail::LiveList<TextMesh>& texts() {
  static detail::LiveList<TextMesh> list;
  return list;
}
}  // namespace

const std::vector<TextMesh*>& TextMesh::all() { return texts().items(); }
// Removing an absent mesh does nothing, so this also works after OnDisable.
TextMesh::~TextMesh() { texts().remove(this); }
void TextMesh::OnEnable() { texts().add(this); }
void TextMesh::OnDisable() { texts().remove(this); }

}  // namespace engine
