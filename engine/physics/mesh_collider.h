#pragma once
// Mesh colliders: a collider shaped like a triangle mesh, for level geometry
// and for pointer hits on meshes made at run time.

#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/scene/asset_cache.h"

namespace engine {

class MeshFilter;

/// A triangle mesh: `mesh` when set, else the mesh of the object's MeshFilter
/// (read again whenever the mesh or its version changes, so meshes built at
/// run time work). A concave mesh below a moving body only answers raycasts
/// and triggers; mark it `convex` to collide as part of the body.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> mesh;  ///< overrides the MeshFilter's mesh when set
  bool convex = false;         ///< collide as the mesh's convex hull

  /// The mesh in use (the override or the MeshFilter's), possibly null.
  const Mesh* currentMesh() const;
  /// The same mesh, shared (the physics world keeps built shapes per mesh).
  std::shared_ptr<const Mesh> sharedCurrentMesh() const;

  Bounds bounds() const override;
  Kind kind() const override { return Kind::Mesh; }
  ShapeKey shapeKey() const override;
  bool compoundable() const override { return convex; }

  static void describe(Describer<MeshCollider>& d) {
    d.name("MeshCollider").inherits<Collider>().field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
  }

 private:
  /// The object's first live MeshFilter, or null.
  const MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;  // last one found
};

}  // namespace engine
