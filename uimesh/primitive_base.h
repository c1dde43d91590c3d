#pragma once
// Flat meshes generated at run time in the local XZ plane of their object:
// the base that owns the mesh and pushes the generated arrays into it.

#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

/// Base of RectMesh and RingMesh. Needs a MeshFilter and a MeshRenderer on
/// its object and adds them when missing (with an "Unlit" material, since the
/// generated meshes carry no normals).
class PrimitiveBase : public engine::Behaviour {
 public:
  // ---- Set in the scene ----
  engine::Vec3 offset{0, 0, 0};  // local offset added to every vertex

  /// The behaviour's own node; unset until Init has run.
  engine::Ref<engine::Node> cacheTransform;

  void OnCreate() override;

  static void describe(engine::Describer<PrimitiveBase>& d) {
    d.name("PrimitiveBase")
        .inherits<engine::Behaviour>()
        .field("offset", &PrimitiveBase::offset)
        .field("cacheTransform", &PrimitiveBase::cacheTransform);
  }

 protected:
  /// Caches the node and the mesh filter and gives the filter a fresh mesh.
  void Init();
  /// Builds triangles and texture coordinates, then the shape.
  virtual void InitMesh() {}
  /// Rebuilds the vertex positions and pushes them to the mesh.
  virtual void UpdateShape() {}
  /// Pushes vertices, triangles and texture coordinates to the mesh. Unless
  /// InitMesh rebuilt the topology (or the mesh was replaced or resized)
  /// since the last push, only the vertices that changed are marked for
  /// upload.
  void UpdateMesh();
  /// InitMesh calls this after rebuilding `triangles` and `uvs`.
  void topologyChanged() { topologyDirty_ = true; }

  engine::Ref<engine::MeshFilter> meshFilter;
  std::vector<engine::Vec3> vertices;
  std::vector<int> triangles;
  std::vector<engine::Vec2> uvs;

 private:
  std::shared_ptr<engine::Mesh> mesh_;  // the mesh last pushed to; ours alone
  bool topologyDirty_ = true;
};
