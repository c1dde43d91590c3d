/*
 * Adds the UI mesh and mesh animation types to the engine's global type registry.
 */
#include "engine/scene/component.h"
#include "uimesh/mesh_anim.h"
#include "uimesh/rect_mesh.h"
#include "uimesh/ring_mesh.h"
#include "uimesh/uimesh_types.h"

void registerUiMeshTypes() {
  auto& types = engine::TypeRegistry::global();
  // Goes in ahead of RingMesh, whose describe() names PrimitiveBase as its parent.
  types.add<PrimitiveBase>();
  types.add<RectMesh>();
  types.add<RingMesh>();
  types.add<MeshAnimBase>();
  types.add<RectMeshAnim>();
  types.add<RingMeshAnim>();
  types.add<TextMeshAnim>();
  types.add<MeshAnimManager>();
}
