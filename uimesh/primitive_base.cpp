#include "uimesh/primitive_base.h"

#include "engine/render/material.h"
#include "engine/scene/scene_object.h"

using namespace engine;

void PrimitiveBase::OnCreate() {
  // The required companions: a filter to hold the mesh, a renderer to draw it.
  if (!object().getComponent<MeshFilter>()) object().addComponent<MeshFilter>();
  auto* renderer = object().getComponent<MeshRenderer>();
  if (!renderer) renderer = object().addComponent<MeshRenderer>();
  if (renderer->materialCount() == 0) renderer->setSharedMaterial(std::make_shared<Material>("Unlit"));
  Init();
  InitMesh();
}

void PrimitiveBase::Init() {
  cacheTransform = &node();
  meshFilter = object().getComponent<MeshFilter>();
  if (!meshFilter) return;  // a scene error; OnCreate adds the filter
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = object().name;
  meshFilter->setSharedMesh(mesh_);
  topologyDirty_ = true;
}

void PrimitiveBase::UpdateMesh() {
  // Property writes made before creation (scene files, copies) only store
  // their value: OnCreate builds the mesh from it.
  MeshFilter* filter = meshFilter.get();
  if (!filter) return;
  std::shared_ptr<Mesh> current = filter->sharedMesh();
  if (!current) {
    current = std::make_shared<Mesh>();
    filter->setSharedMesh(current);
  }
  if (current != mesh_) {
    mesh_ = std::move(current);
    topologyDirty_ = true;
  }
  Mesh& m = *mesh_;
  const bool sameCount = m.vertices.size() == vertices.size();
  // Same-size assignments reuse the mesh's buffers.
  m.vertices = vertices;
  if (topologyDirty_ || !sameCount) {
    m.triangles = triangles;
    m.uv = uvs;
    m.markChanged();
    topologyDirty_ = false;
  } else {
    m.markVerticesChanged(0, static_cast<int>(vertices.size()));
    m.recalculateBounds();
  }
}
