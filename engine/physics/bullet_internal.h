#pragma once
// Engine-internal: the physics world's records of colliders and bodies, and
// conversions between engine and Bullet values. Included by engine/physics
// and engine/vehicle sources only, never by public headers.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/node.h"

namespace engine {

// Both spaces use the same component formulas (cross product, Hamilton
// quaternions), so values map across unchanged.
inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

/// Tags in btCollisionObject::getUserIndex telling what the user pointer is.
enum BulletObjectTag : int { kTagNone = 0, kTagSolo = 1, kTagBody = 2 };

/// Broadphase groups beyond Bullet's own.
inline constexpr int kQueryOnlyGroup = 1 << 6;  // answers raycasts, never pairs

struct BodyEntry;

/// The world's record of one registered collider. It watches the collider's
/// node, and hears of setting changes from the collider, so that the world
/// re-checks only the colliders that changed.
struct ColliderSlot final : NodeWatcher {
  /// Puts the slot on the world's list of colliders to re-check (once).
  void markChanged() {
    if (queued) return;
    queued = true;
    changed->push_back(this);
  }
  void nodeMoved() override { markChanged(); }

  std::vector<ColliderSlot*>* changed = nullptr;  // the world's list; its capacity covers every slot
  bool queued = false;          // on that list
  bool settingsEdited = false;  // a shape setting changed since the last check (else only the node may have)
  Collider* collider = nullptr;
  Node* node = nullptr;         // the collider's node (a component never changes objects)
  Collider::Kind kind = Collider::Kind::Box;
  RigidBody* owner = nullptr;   // the rigid body it moves with, if any
  BodyEntry* body = nullptr;    // that body's record
  bool inCompound = false;      // part of the body's compound (else it stands alone)
  bool trigger = false;         // isTrigger when attached
  bool compoundable = true;
  ShapeKey key;                 // what the shape was built from
  Vec3 builtScale{1, 1, 1};
  std::shared_ptr<struct MeshShapeData> meshData;  // a concave mesh's unscaled tree (outlives the shape)
  std::unique_ptr<btCollisionShape> shape;        // null: nothing to collide with yet
  std::unique_ptr<btRigidBody> solo;              // standing alone: its own object
  Vec3 relPosition;             // compound member: placement relative to the owner's node
  Quat relRotation;
  std::uint32_t nodeCount = ~0u;  // node change count when last placed
  std::uint64_t reparents = 0;    // Node::reparentCount() when the owner was last looked up
  bool attached = false;          // owner and role decided, shape built
};

/// The world's record of one rigid body.
struct BodyEntry {
  RigidBody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> children;  // compound members
  std::vector<ColliderSlot*> indexed;   // the members with a shape, in compound child order
  std::vector<ColliderSlot*> solos;     // triggers and query-only meshes moving with it
  bool dirty = true;                    // rebuild shape and mass before the next use
  bool inWorld = false;
  bool movedByCall = false;             // movePosition/moveRotation this step
  std::uint32_t nodeCount = ~0u;        // node change count after the world last placed it
  // settings the body was built with; a change rebuilds it
  float builtMass = 0;
  bool builtKinematic = false;
  bool builtGravity = true;
  RigidbodyConstraints builtConstraints = RigidbodyConstraints::None;
  Vec3 com;                             // local centre of mass in use
};

/// A mesh's triangles and their bounding volume tree, unscaled. Building the
/// tree is the costly part, so colliders of the same mesh share one and apply
/// their own scale through a btScaledBvhTriangleMeshShape.
struct MeshShapeData {
  std::unique_ptr<btTriangleMesh> triangles;  // the tree reads these (outlive it)
  std::unique_ptr<btBvhTriangleMeshShape> tree;
};

class Mesh;
class MeshCollider;

/// The unscaled trees of the meshes in use, one per mesh and mesh version.
/// Holds them weakly: a tree lives as long as a collider uses it.
class MeshShapeCache {
 public:
  /// The tree of the mesh as it is now, built if no collider has it yet;
  /// null when the mesh has no valid triangle.
  std::shared_ptr<MeshShapeData> treeFor(const std::shared_ptr<const Mesh>& mesh);

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    std::uint32_t version = 0;
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    std::weak_ptr<MeshShapeData> data;
  };
  std::vector<Entry> entries_;
};

/// Builds a mesh collider's shape (a triangle mesh or its convex hull) at the
/// given world scale into the slot; leaves no shape for a missing or empty mesh.
void buildMeshShape(const MeshCollider& collider, Vec3 scale, ColliderSlot& slot, MeshShapeCache& cache);
/// Applies a new world scale to a mesh collider's built shape without
/// rebuilding it.
void rescaleMeshShape(ColliderSlot& slot, Vec3 scale);
/// The scale handed to Bullet: no axis exactly zero (scaled shapes divide by it).
btVector3 safeScaling(Vec3 scale);
/// Bullet's rayTest with boxes (alone or in compounds) tested exactly:
/// Bullet's own convex cast loses the hit on large boxes such as floors.
/// Compound children report their index as LocalShapeInfo::m_triangleIndex.
/// A ray starting inside a box does not hit it.
void exactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);
/// The local point a collider's shape is centred on.
Vec3 colliderCenter(const Collider& c);

}  // namespace engine
