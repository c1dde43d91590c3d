#pragma once
// The physics world: a Bullet dynamics world mirroring the scene's colliders
// and rigid bodies.
//
// Each physics step, in order:
//   1. structure   colliders and bodies enabled, disabled, re-parented or
//                  re-shaped since the last step are (re)built; colliders
//                  are re-checked only when they or their node changed
//   2. from nodes  moved static colliders, kinematic bodies and triggers take
//                  their node's placement; a dynamic body whose node was moved
//                  by code is placed there; pending moves, velocities and
//                  forces are applied
//   3. simulate    one Bullet step of the fixed step length
//   4. to nodes    each awake dynamic body writes its node's world placement
//   5. triggers    new trigger overlaps call OnTriggerEntry once per entry
// Queries (raycasts) run steps 1 and 2 first, so they see the scene as it is;
// the pointer raycast skips them when a step of the same frame ran them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_types.h"
#include "engine/runtime/subsystem.h"
#include "engine/runtime/world_raycast.h"
#include "engine/scene/handle.h"

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class RigidBody;
class Runtime;
class Scene;
struct ColliderSlot;
struct BodyEntry;

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Joins a runtime: steps with it and answers its pointer raycasts.
  void attach(Runtime& runtime);
  void detach();

  // --- settings ---
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // --- queries ---
  /// The nearest collider along the ray within maxDistance on the layers of
  /// the mask (layer 2 is left out by default); triggers only when asked.
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                    std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = false);
  /// Every collider along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     std::uint32_t layerMask = kDefaultRaycastMask, bool hitTriggers = false);

  /// The dynamics world, for engine packages that add Bullet actions
  /// (the vehicle); null after detach.
  btDiscreteDynamicsWorld* bulletWorld() const { return world_.get(); }
  /// Brings Bullet up to date with the scene now (steps 1 and 2 without
  /// forces); the vehicle calls it before building on a fresh body.
  void sync();
  /// Adds a Bullet action that works on `body`'s Bullet body; the world
  /// removes it (and calls `onDropped`) if the body goes away first.
  void addAction(btActionInterface& action, RigidBody& body, std::function<void()> onDropped);
  void removeAction(btActionInterface& action);
  /// The collider a Bullet object (or one child of a body's compound) stands
  /// for; null for objects the world does not own.
  Collider* colliderOf(const btCollisionObject* object, int childIndex = -1) const;
  /// True when the Bullet object belongs to this rigid body (its body, or a
  /// trigger or query-only mesh below it).
  bool belongsTo(const btCollisionObject* object, const RigidBody& body) const;

  /// How many Bullet collision objects the world holds (for tests and tools).
  int objectCount() const;

  // --- Subsystem ---
  void physicsStep(float dt) override;
  void sceneUnloading(Scene&) override;

 private:
  friend class Collider;
  friend class RigidBody;
  class PointerRaycaster : public WorldRaycaster {
   public:
    explicit PointerRaycaster(PhysicsWorld& w) : world_(w) {}
    std::optional<WorldHit> raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) override;

   private:
    PhysicsWorld& world_;
  };
  struct ActionLink {
    btActionInterface* action;
    BodyEntry* body;
    std::function<void()> onDropped;
  };
  struct TriggerPair {
    Ref<Collider> trigger;
    Ref<Collider> other;
  };

  // registration, called by the components
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  /// Stops watching the slot's collider and node; the slot is dropped next.
  void forgetSlot(ColliderSlot& s);

  // the steps
  void syncStructure();
  void syncFromNodes(float dt, bool applyForces);
  void writeToNodes();
  void dispatchTriggers();

  // building
  RigidBody* ownerOf(const Collider& c) const;
  void rebuildShape(ColliderSlot& s);
  /// Applies the node's new scale to the built shape (same shape key).
  void rescaleShape(ColliderSlot& s);
  void placeSolo(ColliderSlot& s);
  void attachSlot(ColliderSlot& s, RigidBody* owner);
  void detachSlot(ColliderSlot& s);
  void addSoloObject(ColliderSlot& s);
  void removeSoloObject(ColliderSlot& s);
  BodyEntry& entryFor(RigidBody& b);
  void rebuildBody(BodyEntry& e);
  void removeBodyObject(BodyEntry& e);
  void dropEntry(BodyEntry& e);
  void dropAll();
  void collectHits(const Ray& ray, float maxDistance, std::uint32_t mask, bool hitTriggers,
                   std::vector<RaycastHit>& out, bool nearestOnly, bool syncFirst);
  /// The runtime's frame count; -1 when detached.
  int currentFrame() const;

  std::unique_ptr<struct BulletParts> parts_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  Runtime* runtime_ = nullptr;
  PointerRaycaster pointer_{*this};
  Vec3 gravity_{0, -9.81f, 0};

  std::vector<std::unique_ptr<ColliderSlot>> slots_;
  std::vector<ColliderSlot*> changed_;  // slots whose collider or node changed since the last step
  std::vector<ColliderSlot*> polled_;   // mesh colliders, checked at every step
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<RaycastHit> nearestScratch_;  // raycast()'s result buffer, kept warm
  std::vector<ActionLink> actions_;
  std::vector<TriggerPair> overlaps_;     // trigger overlaps seen at the last step
  std::vector<TriggerPair> overlapsNow_;  // reused scratch
  bool ownersDirty_ = false;              // a rigid body came or went: recheck every collider
  float lastDt_ = 0.02f;
  int syncedFrame_ = -1;  // the frame whose scene Bullet last took in
};

}  // namespace engine
