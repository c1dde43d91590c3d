#include "engine/physics/mesh_collider.h"

#include "engine/physics/bullet_internal.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {

const Mesh* MeshCollider::currentMesh() const {
  if (mesh) return mesh.get();
  // The filter keeps the mesh alive, so the raw pointer outlives this call.
  if (const auto* filter = object().getComponent<MeshFilter>()) return filter->sharedMesh().get();
  return nullptr;
}

namespace {
Bounds vertexBounds(const Mesh& m) {
  if (m.vertices.empty()) return {};
  Bounds b{m.vertices.front(), {}};
  for (const Vec3& v : m.vertices) b.encapsulate(v);
  return b;
}
}  // namespace

Bounds MeshCollider::bounds() const {
  const Mesh* m = currentMesh();
  if (!m) return Bounds{node().position(), {}};
  return transformBounds(node().localToWorld(), vertexBounds(*m));
}

ShapeKey MeshCollider::shapeKey() const {
  const Mesh* m = currentMesh();
  ShapeKey k;
  k.values[0] = convex ? 1.0f : 0.0f;
  if (m) {
    // Counts too, in case a builder forgot to mark its change.
    k.values[1] = static_cast<float>(m->vertices.size());
    k.values[2] = static_cast<float>(m->triangles.size());
    k.mesh = m;
    k.meshVersion = m->version();
  }
  return k;
}

void buildMeshShape(const MeshCollider& c, Vec3 scale, ColliderSlot& slot) {
  const Mesh* m = c.currentMesh();
  if (!m || m->vertices.empty()) return;
  const auto vertexCount = static_cast<int>(m->vertices.size());
  auto at = [&](int i) { return toBt(engine::scale(m->vertices[static_cast<std::size_t>(i)], scale)); };
  if (c.convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < vertexCount; ++i) hull->addPoint(at(i), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.005f);
    slot.shape = std::move(hull);
    return;
  }
  auto tris = std::make_unique<btTriangleMesh>(true, false);
  const std::size_t n = m->triangles.size() / 3 * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    const int a = m->triangles[i], b = m->triangles[i + 1], d = m->triangles[i + 2];
    if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
    tris->addTriangle(at(a), at(b), at(d), false);
  }
  if (tris->getNumTriangles() == 0) return;
  slot.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
  slot.triangles = std::move(tris);
}

}  // namespace engine
