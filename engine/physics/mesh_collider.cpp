#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_internal.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {

const MeshFilter* MeshCollider::filter() const {
  // The world reads the mesh at every step: the filter is looked up once,
  // and again only after it went away.
  const MeshFilter* f = filter_.get();
  if (f && !f->destroying()) return f;
  const TypeInfo& wanted = typeOf<MeshFilter>();
  for (const auto& c : object().components())
    if (!c->destroying() && c->type().isA(wanted)) {
      filter_.reset(static_cast<MeshFilter*>(c.get()));
      return static_cast<MeshFilter*>(c.get());
    }
  filter_.reset();
  return nullptr;
}

const Mesh* MeshCollider::currentMesh() const {
  if (mesh) return mesh.get();
  // The filter keeps the mesh alive, so the raw pointer outlives this call.
  if (const MeshFilter* f = filter()) return f->sharedMesh().get();
  return nullptr;
}

std::shared_ptr<const Mesh> MeshCollider::sharedCurrentMesh() const {
  if (mesh) return mesh;
  if (const MeshFilter* f = filter()) return f->sharedMesh();
  return nullptr;
}

namespace {
Bounds vertexBounds(const Mesh& m) {
  if (m.vertices.empty()) return {};
  Bounds b{m.vertices.front(), {}};
  for (const Vec3& v : m.vertices) b.encapsulate(v);
  return b;
}

std::shared_ptr<MeshShapeData> buildTree(const Mesh& m) {
  const auto vertexCount = static_cast<int>(m.vertices.size());
  auto at = [&](int i) { return toBt(m.vertices[static_cast<std::size_t>(i)]); };
  auto tris = std::make_unique<btTriangleMesh>(true, false);
  const std::size_t n = m.triangles.size() / 3 * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    const int a = m.triangles[i], b = m.triangles[i + 1], d = m.triangles[i + 2];
    if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
    tris->addTriangle(at(a), at(b), at(d), false);
  }
  if (tris->getNumTriangles() == 0) return nullptr;
  auto data = std::make_shared<MeshShapeData>();
  data->tree = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
  data->triangles = std::move(tris);
  return data;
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

std::shared_ptr<MeshShapeData> MeshShapeCache::treeFor(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return nullptr;
  std::erase_if(entries_, [](const Entry& e) { return e.mesh.expired() || e.data.expired(); });
  for (const Entry& e : entries_) {
    // The same mesh object (a freed mesh's address may come back) in the same state.
    if (e.mesh.lock() == mesh && e.version == mesh->version() && e.vertexCount == mesh->vertices.size() &&
        e.indexCount == mesh->triangles.size())
      return e.data.lock();
  }
  auto data = buildTree(*mesh);
  if (data) entries_.push_back({mesh, mesh->version(), mesh->vertices.size(), mesh->triangles.size(), data});
  return data;
}

btVector3 safeScaling(Vec3 scale) {
  constexpr float kSmallest = 1e-6f;
  auto axis = [](float v) { return std::fabs(v) >= kSmallest ? v : std::copysign(kSmallest, v); };
  return {axis(scale.x), axis(scale.y), axis(scale.z)};
}

void buildMeshShape(const MeshCollider& c, Vec3 scale, ColliderSlot& slot, MeshShapeCache& cache) {
  const std::shared_ptr<const Mesh> m = c.sharedCurrentMesh();
  if (!m || m->vertices.empty()) return;
  // Both shapes are built unscaled and take the scale as Bullet's local
  // scaling, so a scale change later costs no rebuild (rescaleMeshShape).
  if (c.convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& v : m->vertices) hull->addPoint(toBt(v), false);
    hull->setMargin(0.005f);
    hull->setLocalScaling(safeScaling(scale));  // also recomputes the local box
    slot.shape = std::move(hull);
    return;
  }
  slot.meshData = cache.treeFor(m);
  if (!slot.meshData) return;
  slot.shape = std::make_unique<btScaledBvhTriangleMeshShape>(slot.meshData->tree.get(), safeScaling(scale));
}

void rescaleMeshShape(ColliderSlot& slot, Vec3 scale) {
  if (slot.shape) slot.shape->setLocalScaling(safeScaling(scale));
}

}  // namespace engine
