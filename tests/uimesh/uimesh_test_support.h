#pragma once
// Building procedural UI meshes the way a scene file does: fields set while
// the object is still inactive, so creation builds the mesh from them.

#include <string>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_object.h"

namespace uimeshtest {

/// Adds a T to a new object (under `parent` when given), lets `configure`
/// set its fields, then activates the object.
template <class T, class F>
T& addConfigured(engine::Harness& h, const std::string& name, F&& configure, engine::Node* parent = nullptr) {
  engine::SceneObject& o = h.scene().createObject(name, parent);
  o.setActive(false);
  T* t = o.addComponent<T>();
  configure(*t);
  o.setActive(true);
  return *t;
}

/// The mesh on the filter of the component's object.
inline engine::Mesh& meshOf(const engine::Component& c) {
  return *c.object().getComponent<engine::MeshFilter>()->sharedMesh();
}

/// The normals the engine's winding convention gives the mesh's faces.
inline std::vector<engine::Vec3> faceNormals(const engine::Mesh& m) {
  engine::Mesh copy;
  copy.vertices = m.vertices;
  copy.triangles = m.triangles;
  copy.recalculateNormals();
  return copy.normals;
}

}  // namespace uimeshtest
