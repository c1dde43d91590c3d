#include "uimesh/primitive_base.h"

#include <algorithm>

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
  if (topologyDirty_ || m.vertices.size() != vertices.size()) {
    m.vertices = vertices;
    m.triangles = triangles;
    m.uv = uvs;
    m.markChanged();
    topologyDirty_ = false;
    return;
  }
  // Only the run of vertices that moved goes to the renderer; an unchanged
  // shape uploads nothing. Exact comparison: Vec3's == is approximate and
  // would hide the small steps of a slow tween.
  const auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  const std::size_t n = vertices.size();
  std::size_t first = 0;
  while (first < n && same(m.vertices[first], vertices[first])) ++first;
  if (first == n) return;
  std::size_t last = n - 1;
  while (same(m.vertices[last], vertices[last])) --last;
  std::copy(vertices.begin() + static_cast<std::ptrdiff_t>(first),
            vertices.begin() + static_cast<std::ptrdiff_t>(last) + 1,
            m.vertices.begin() + static_cast<std::ptrdiff_t>(first));
  m.markVerticesChanged(static_cast<int>(first), static_cast<int>(last - first + 1));
  // The shape may have grown past the old box.
  m.recalculateBounds();
}
