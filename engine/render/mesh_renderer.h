#pragma once
// Drawing a mesh: MeshFilter says which mesh, MeshRenderer with which
// materials (one per sub-mesh).

#include <memory>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"

namespace engine {

/// Holds the mesh an object draws (and collides with, for mesh colliders).
class MeshFilter : public Component {
 public:
  /// The mesh as shared with other filters; setting it drops any private copy.
  std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> mesh);
  /// A mesh this filter alone uses: on first call the shared mesh is copied,
  /// so edits (deforming, recolouring) do not reach other filters. Null when
  /// there is no mesh.
  std::shared_ptr<Mesh> mesh();
  bool hasPrivateMesh() const { return owned_; }

  static void describe(Describer<MeshFilter>& d) {
    d.name("MeshFilter").inherits<Component>().property("mesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh);
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

/// Draws the mesh of the MeshFilter on its object with its materials:
/// material i for sub-mesh i (the last one repeats when there are fewer).
class MeshRenderer : public Behaviour {
 public:
  // ---- Shared materials (as assigned; may be used by other renderers too) ----
  /// The first material; null when there is none.
  std::shared_ptr<Material> sharedMaterial() const;
  /// Replaces the first material (adds it when the list is empty), dropping
  /// any private copy in that slot.
  void setSharedMaterial(std::shared_ptr<Material> m);
  std::vector<std::shared_ptr<Material>> sharedMaterials() const;
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);

  // ---- Private copies ----
  /// The first material as this renderer's own: on first call the shared
  /// material is cloned and the clone replaces it here only, so changes do
  /// not reach other renderers. Later calls return the same copy. Creates a
  /// default Standard material when there is none.
  std::shared_ptr<Material> material();
  /// Replaces the first material with `m`, used as this renderer's own.
  void setMaterial(std::shared_ptr<Material> m);
  /// Every slot as a private copy (cloning those not yet private).
  std::vector<std::shared_ptr<Material>> materials();
  bool hasPrivateMaterial(int slot = 0) const;
  int materialCount() const { return static_cast<int>(slots_.size()); }
  /// The material drawn with sub-mesh i (shared or private), or null.
  Material* materialForSubMesh(int i) const;

  // ---- Drawing ----
  int sortingOrder = 0;  // ties within a render queue draw in increasing order
  /// The mesh's bounds in world space (zero box at the node when there is no mesh).
  Bounds bounds() const;
  /// The mesh from the MeshFilter of the same object, or null.
  Mesh* mesh() const;

  /// Every active and enabled renderer, in the order they were enabled.
  static const std::vector<MeshRenderer*>& all();

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<MeshRenderer>& d) {
    d.name("MeshRenderer")
        .inherits<Behaviour>()
        .property("materials", &MeshRenderer::sharedMaterials, &MeshRenderer::setSharedMaterials)
        .property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::setSharedMaterial)
        .field("sortingOrder", &MeshRenderer::sortingOrder);
  }

 private:
  struct Slot {
    std::shared_ptr<Material> material;
    bool owned = false;  // a clone made for this renderer alone
  };
  std::vector<Slot> slots_;
};

}  // namespace engine
