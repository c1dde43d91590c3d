#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

struct BulletParts {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btEmptyShape empty;  // the shape of a body without colliders
  MeshShapeCache meshShapes;
};

namespace {

// Broadphase groups: statics never pair with statics, kinematics never with
// statics or kinematics, triggers with whatever could enter them.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// Rays longer than this lose precision in single floats; "unlimited" means this.
constexpr float kLongestRay = 5000.0f;

float minAbs(Vec3 v) { return std::min({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool nearlySame(Vec3 a, Vec3 b) { return lengthSquared(a - b) < 1e-10f; }
bool nearlySame(Quat a, Quat b) { return std::fabs(dot(a, b)) > 1.0f - 1e-7f; }

ColliderSlot* soloSlot(const btCollisionObject* o) {
  return o && o->getUserIndex() == kTagSolo ? static_cast<ColliderSlot*>(o->getUserPointer()) : nullptr;
}
BodyEntry* bodyEntry(const btCollisionObject* o) {
  return o && o->getUserIndex() == kTagBody ? static_cast<BodyEntry*>(o->getUserPointer()) : nullptr;
}

btVector3 freezeFactors(RigidbodyConstraints c, bool rotation) {
  using RC = RigidbodyConstraints;
  const RC x = rotation ? RC::FreezeRotationX : RC::FreezePositionX;
  const RC y = rotation ? RC::FreezeRotationY : RC::FreezePositionY;
  const RC z = rotation ? RC::FreezeRotationZ : RC::FreezePositionZ;
  return {hasAll(c, x) ? 0.0f : 1.0f, hasAll(c, y) ? 0.0f : 1.0f, hasAll(c, z) ? 0.0f : 1.0f};
}

/// Collects filtered ray hits: per collider layers, triggers, and the child
/// of a compound that was hit.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    Collider* collider;
    RigidBody* owner;
    float fraction;
    btVector3 normal;
  };
  const PhysicsWorld& world;
  std::uint32_t mask;
  bool hitTriggers;
  bool nearestOnly;
  // The nearest-only query keeps its one hit inline: the pointer raycast runs
  // every frame and must not touch the heap.
  std::optional<Hit> nearest;
  std::vector<Hit> hits;

  RayCollector(const PhysicsWorld& w, std::uint32_t m, bool triggers, bool nearest)
      : world(w), mask(m), hitTriggers(triggers), nearestOnly(nearest) {
    // The default sub-simplex cast misses large boxes (level floors).
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool accepts(const Collider* c) const {
    if (!c) return false;
    if (c->isTrigger() && !hitTriggers) return false;
    const int layer = c->object().layer();
    return (mask >> layer) & 1u;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ColliderSlot* s = soloSlot(o)) return accepts(s->collider);
    return bodyEntry(o) != nullptr;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    Collider* c = nullptr;
    RigidBody* owner = nullptr;
    if (ColliderSlot* s = soloSlot(o)) {
      c = s->collider;
      owner = s->owner;
    } else if (BodyEntry* e = bodyEntry(o)) {
      // Compound children report their index as the "triangle" of the hit.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      if (child < 0 || child >= static_cast<int>(e->indexed.size())) return m_closestHitFraction;
      c = e->indexed[static_cast<std::size_t>(child)]->collider;
      owner = e->rb;
    }
    if (!accepts(c)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (nearestOnly) {
      nearest = Hit{c, owner, r.m_hitFraction, n};
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = o;
      return r.m_hitFraction;
    }
    // One hit per collider, its nearest (meshes report every triangle crossed).
    for (Hit& h : hits)
      if (h.collider == c) {
        if (r.m_hitFraction < h.fraction) h = {c, owner, r.m_hitFraction, n};
        return m_closestHitFraction;
      }
    hits.push_back({c, owner, r.m_hitFraction, n});
    m_collisionObject = o;
    return m_closestHitFraction;
  }
};

}  // namespace

namespace {

// The per-step check of every collider: by kind, without a virtual call.
ShapeKey keyOf(const Collider& c, Collider::Kind kind) {
  switch (kind) {
    case Collider::Kind::Box: return static_cast<const BoxCollider&>(c).BoxCollider::shapeKey();
    case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).SphereCollider::shapeKey();
    case Collider::Kind::Capsule: return static_cast<const CapsuleCollider&>(c).CapsuleCollider::shapeKey();
    default: return c.shapeKey();
  }
}
bool compoundableOf(const Collider& c, Collider::Kind kind) {
  return kind == Collider::Kind::Mesh ? static_cast<const MeshCollider&>(c).convex : true;
}

}  // namespace

Vec3 colliderCenter(const Collider& c) {
  switch (c.kind()) {
    case Collider::Kind::Box: return static_cast<const BoxCollider&>(c).center();
    case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).center();
    case Collider::Kind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
    default: return {};
  }
}

// ======================================================================
// Life
// ======================================================================

PhysicsWorld::PhysicsWorld() : parts_(std::make_unique<BulletParts>()) {
  world_ = std::make_unique<btDiscreteDynamicsWorld>(&parts_->dispatcher, &parts_->broadphase, &parts_->solver,
                                                     &parts_->config);
  world_->setGravity(toBt(gravity_));
  // Statics are re-boxed only when they move (placeSolo), not every step.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // The runtime may be gone already (the harness destroys it first), so it is
  // not touched here; owners that outlive the world call detach().
  dropAll();
  world_.reset();
}

void PhysicsWorld::attach(Runtime& runtime) {
  if (runtime_ == &runtime) return;
  detach();
  runtime_ = &runtime;
  runtime.addSubsystem(*this);
  runtime.setWorldRaycaster(&pointer_);
}

void PhysicsWorld::detach() {
  if (!runtime_) return;
  dropAll();
  runtime_->removeSubsystem(*this);
  if (runtime_->worldRaycaster() == &pointer_) runtime_->setWorldRaycaster(nullptr);
  runtime_ = nullptr;
}

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(toBt(g));
  for (auto& e : bodies_)
    if (e->body && e->builtGravity && !e->builtKinematic) {
      e->body->setGravity(toBt(g));
      e->body->activate(true);
    }
}

int PhysicsWorld::objectCount() const { return world_->getNumCollisionObjects(); }

// ======================================================================
// Registration
// ======================================================================

void PhysicsWorld::addCollider(Collider& c) {
  // Wheels are simulated by the vehicle, not as Bullet shapes.
  if (c.world_ || c.kind() == Collider::Kind::Wheel) return;
  auto slot = std::make_unique<ColliderSlot>();
  ColliderSlot& s = *slot;
  s.collider = &c;
  s.node = &c.node();
  s.kind = c.kind();
  s.changed = &changed_;
  c.world_ = this;
  c.slot_ = &s;
  slots_.push_back(std::move(slot));
  // Every slot fits on the list at once, so marking never allocates.
  changed_.reserve(slots_.size());
  // A mesh collider's shape follows its mesh filter and mesh, which tell
  // nobody when they change: those few are re-checked at every step.
  if (s.kind == Collider::Kind::Mesh) polled_.push_back(&s);
  c.node().addWatcher(s);
  s.markChanged();  // attached at the next step
}

void PhysicsWorld::forgetSlot(ColliderSlot& s) {
  s.node->removeWatcher(s);
  if (s.queued) std::erase(changed_, &s);
  if (s.kind == Collider::Kind::Mesh) std::erase(polled_, &s);
  s.collider->world_ = nullptr;
  s.collider->slot_ = nullptr;
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.world_ != this) return;
  ColliderSlot* s = c.slot_;
  detachSlot(*s);
  forgetSlot(*s);
  std::erase_if(slots_, [s](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::addBody(RigidBody& b) {
  if (b.world_) return;
  b.world_ = this;
  entryFor(b);
  ownersDirty_ = true;
}

void PhysicsWorld::removeBody(RigidBody& b) {
  if (b.world_ != this) return;
  if (b.entry_) dropEntry(*b.entry_);
  b.world_ = nullptr;
  b.entry_ = nullptr;
  ownersDirty_ = true;
}

BodyEntry& PhysicsWorld::entryFor(RigidBody& b) {
  if (!b.entry_) {
    auto e = std::make_unique<BodyEntry>();
    e->rb = &b;
    b.entry_ = e.get();
    bodies_.push_back(std::move(e));
  }
  return *b.entry_;
}

void PhysicsWorld::dropEntry(BodyEntry& e) {
  std::vector<std::function<void()>> dropped;
  std::erase_if(actions_, [&](ActionLink& a) {
    if (a.body != &e) return false;
    world_->removeAction(a.action);
    if (a.onDropped) dropped.push_back(std::move(a.onDropped));
    return true;
  });
  for (ColliderSlot* s : e.children) {
    s->inCompound = false;
    s->body = nullptr;
    s->owner = nullptr;
    s->attached = false;
  }
  for (ColliderSlot* s : e.solos) {
    removeSoloObject(*s);
    s->body = nullptr;
    s->owner = nullptr;
    s->attached = false;
  }
  removeBodyObject(e);
  if (e.rb) e.rb->entry_ = nullptr;
  BodyEntry* gone = &e;
  std::erase_if(bodies_, [gone](const auto& p) { return p.get() == gone; });
  for (auto& f : dropped) f();
}

void PhysicsWorld::dropAll() {
  for (ActionLink& a : actions_) world_->removeAction(a.action);
  std::vector<std::function<void()>> dropped;
  for (ActionLink& a : actions_)
    if (a.onDropped) dropped.push_back(std::move(a.onDropped));
  actions_.clear();
  for (auto& s : slots_) {
    removeSoloObject(*s);
    forgetSlot(*s);
  }
  for (auto& e : bodies_) {
    removeBodyObject(*e);
    e->rb->world_ = nullptr;
    e->rb->entry_ = nullptr;
  }
  slots_.clear();
  changed_.clear();
  polled_.clear();
  bodies_.clear();
  overlaps_.clear();
  for (auto& f : dropped) f();
}

void PhysicsWorld::sceneUnloading(Scene&) { dropAll(); }

void PhysicsWorld::addAction(btActionInterface& action, RigidBody& body, std::function<void()> onDropped) {
  if (body.world_ != this) return;
  sync();
  world_->addAction(&action);
  actions_.push_back({&action, &entryFor(body), std::move(onDropped)});
}

void PhysicsWorld::removeAction(btActionInterface& action) {
  world_->removeAction(&action);
  std::erase_if(actions_, [&](const ActionLink& a) { return a.action == &action; });
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (ColliderSlot* s = soloSlot(o)) return s->collider;
  if (BodyEntry* e = bodyEntry(o)) {
    if (e->indexed.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(e->indexed.size())) childIndex = 0;
    return e->indexed[static_cast<std::size_t>(childIndex)]->collider;
  }
  return nullptr;
}

bool PhysicsWorld::belongsTo(const btCollisionObject* o, const RigidBody& body) const {
  if (ColliderSlot* s = soloSlot(o)) return s->owner == &body;
  if (BodyEntry* e = bodyEntry(o)) return e->rb == &body;
  return false;
}

// ======================================================================
// Building
// ======================================================================

RigidBody* PhysicsWorld::ownerOf(const Collider& c) const {
  RigidBody* rb = c.attachedRigidBody();
  return rb && rb->world_ == this ? rb : nullptr;
}

namespace {

Vec3 boxHalfExtents(const BoxCollider& b, Vec3 scale) {
  const Vec3 half = engine::scale(b.size(), scale) * 0.5f;
  return {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f), std::max(std::fabs(half.z), 1e-3f)};
}
// Bullet keeps the margin inside the box; thin boxes need a thin one.
float boxMargin(Vec3 half) { return std::min(0.04f, minAbs(half) * 0.5f); }

float sphereRadius(const SphereCollider& sp, Vec3 scale) { return std::max(1e-3f, std::fabs(sp.radius()) * maxAbs(scale)); }

/// Builds the shape of a box, sphere or capsule collider at the given scale
/// on the heap, or with `at` set, in the storage of a destroyed shape of the
/// same type.
btCollisionShape* constructPrimitive(const Collider& c, Vec3 scale, void* at) {
  switch (c.kind()) {
    case Collider::Kind::Box: {
      const Vec3 half = boxHalfExtents(static_cast<const BoxCollider&>(c), scale);
      btBoxShape* box = at ? ::new (at) btBoxShape(toBt(half)) : new btBoxShape(toBt(half));
      box->setMargin(boxMargin(half));
      return box;
    }
    case Collider::Kind::Sphere: {
      const float r = sphereRadius(static_cast<const SphereCollider&>(c), scale);
      return at ? ::new (at) btSphereShape(r) : new btSphereShape(r);
    }
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      float r = 0, half = 0;
      cap.worldDimensions(r, half);
      r = std::max(r, 1e-3f);
      switch (cap.direction()) {
        case CapsuleDirection::X: return at ? ::new (at) btCapsuleShapeX(r, 2 * half) : new btCapsuleShapeX(r, 2 * half);
        case CapsuleDirection::Y: return at ? ::new (at) btCapsuleShape(r, 2 * half) : new btCapsuleShape(r, 2 * half);
        case CapsuleDirection::Z: return at ? ::new (at) btCapsuleShapeZ(r, 2 * half) : new btCapsuleShapeZ(r, 2 * half);
      }
      return nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

void PhysicsWorld::rebuildShape(ColliderSlot& s) {
  const Collider& c = *s.collider;
  const Vec3 scale = c.node().lossyScale();
  s.shape.reset();
  s.meshData.reset();
  s.key = c.shapeKey();
  s.builtScale = scale;
  if (c.kind() == Collider::Kind::Mesh)
    buildMeshShape(static_cast<const MeshCollider&>(c), scale, s, parts_->meshShapes);
  else
    s.shape.reset(constructPrimitive(c, scale, nullptr));
}

void PhysicsWorld::rescaleShape(ColliderSlot& s) {
  const Collider& c = *s.collider;
  const Vec3 scale = c.node().lossyScale();
  s.builtScale = scale;
  if (!s.shape) return;
  if (c.kind() == Collider::Kind::Mesh) {
    rescaleMeshShape(s, scale);
    return;
  }
  // A primitive is remade in its own storage: the same type (the shape key,
  // which holds the capsule's direction, is unchanged), so everything that
  // points at the shape stays valid and nothing is allocated.
  btCollisionShape* old = s.shape.release();
  old->~btCollisionShape();
  s.shape.reset(constructPrimitive(c, scale, old));
}

void PhysicsWorld::attachSlot(ColliderSlot& s, RigidBody* owner) {
  Collider& c = *s.collider;
  s.owner = owner;
  s.trigger = c.isTrigger();
  s.compoundable = c.compoundable();
  s.attached = true;
  rebuildShape(s);
  if (owner) {
    BodyEntry& e = entryFor(*owner);
    s.body = &e;
    if (!s.trigger && s.compoundable) {
      s.inCompound = true;
      e.children.push_back(&s);
      e.dirty = true;
      s.nodeCount = c.node().changeCount();
      return;
    }
    e.solos.push_back(&s);
  }
  s.inCompound = false;
  addSoloObject(s);
}

void PhysicsWorld::detachSlot(ColliderSlot& s) {
  if (!s.attached) return;
  if (s.inCompound && s.body) {
    BodyEntry& e = *s.body;
    // Out of the compound at once: the shape goes with the slot.
    if (e.compound && s.shape) e.compound->removeChildShape(s.shape.get());
    std::erase(e.children, &s);
    std::erase(e.indexed, &s);
    e.dirty = true;
  } else {
    removeSoloObject(s);
    if (s.body) std::erase(s.body->solos, &s);
  }
  s.inCompound = false;
  s.body = nullptr;
  s.owner = nullptr;
  s.attached = false;
}

void PhysicsWorld::addSoloObject(ColliderSlot& s) {
  if (!s.shape) return;
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
  s.solo = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *s.solo;
  b.setUserIndex(kTagSolo);
  b.setUserPointer(&s);
  int group = kStaticGroup;
  int mask = kAll ^ kStaticGroup;
  if (s.trigger) {
    // Triggers follow their node and only watch; one on a static object
    // waits for moving bodies, one on a body also meets statics.
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setActivationState(DISABLE_DEACTIVATION);
    group = kTriggerGroup;
    mask = kDynamicGroup | kKinematicGroup | (s.owner ? kStaticGroup : 0);
  } else if (s.owner) {
    // A concave mesh on a moving body: raycasts only.
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setActivationState(DISABLE_DEACTIVATION);
    group = kQueryOnlyGroup;
    mask = 0;
  }
  placeSolo(s);
  world_->addRigidBody(&b, group, mask);
}

void PhysicsWorld::removeSoloObject(ColliderSlot& s) {
  if (!s.solo) return;
  world_->removeRigidBody(s.solo.get());
  s.solo.reset();
}

void PhysicsWorld::placeSolo(ColliderSlot& s) {
  const Node& n = *s.node;
  s.nodeCount = n.changeCount();
  if (!s.solo) return;
  const btTransform t = toBt(n.transformPoint(colliderCenter(*s.collider)), n.rotation());
  s.solo->setWorldTransform(t);
  s.solo->setInterpolationWorldTransform(t);
  if (s.solo->getBroadphaseHandle()) world_->updateSingleAabb(s.solo.get());
}

void PhysicsWorld::removeBodyObject(BodyEntry& e) {
  if (e.body && e.inWorld) world_->removeRigidBody(e.body.get());
  e.inWorld = false;
}

void PhysicsWorld::rebuildBody(BodyEntry& e) {
  RigidBody& rb = *e.rb;
  const Node& on = rb.node();
  if (!e.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &parts_->empty);
    e.body = std::make_unique<btRigidBody>(info);
    e.body->setUserIndex(kTagBody);
    e.body->setUserPointer(&e);
  }
  btRigidBody& b = *e.body;
  removeBodyObject(e);

  // Members: shapes at the current scale, placed relative to the owner.
  const Vec3 op = on.position();
  const Quat orot = on.rotation();
  const Quat inv = inverse(orot);
  Vec3 sum;
  int shaped = 0;
  for (ColliderSlot* s : e.children) {
    const Collider& c = *s->collider;
    const Node& n = c.node();
    if (c.shapeKey() != s->key)
      rebuildShape(*s);
    else if (!nearlySame(n.lossyScale(), s->builtScale))
      rescaleShape(*s);
    s->relPosition = inv * (n.transformPoint(colliderCenter(c)) - op);
    s->relRotation = normalize(inv * n.rotation());
    s->nodeCount = n.changeCount();
    if (s->shape) {
      sum += s->relPosition;
      ++shaped;
    }
  }
  rb.autoCenterOfMass_ = shaped ? sum / static_cast<float>(shaped) : Vec3{};
  const Vec3 com = rb.centerOfMass();

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.children.size()));
  e.indexed.clear();
  for (ColliderSlot* s : e.children)
    if (s->shape) {
      compound->addChildShape(toBt(s->relPosition - com, s->relRotation), s->shape.get());
      e.indexed.push_back(s);
    }
  b.setCollisionShape(shaped ? static_cast<btCollisionShape*>(compound.get()) : &parts_->empty);
  e.compound = std::move(compound);

  // Mass, kind and constraints.
  const bool kinematic = rb.isKinematic;
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags);
    const float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (shaped) {
      e.compound->calculateLocalInertia(mass, inertia);
    } else {
      const float i = 0.4f * mass * 0.25f;  // a ball of half a metre
      inertia = {i, i, i};
    }
    b.setMassProps(mass, inertia);
    b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  b.setDamping(0, 0);  // drag is applied by the world, per second
  b.setLinearFactor(freezeFactors(rb.constraints, false));
  b.setAngularFactor(freezeFactors(rb.constraints, true));
  b.setFlags(rb.useGravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);

  const btTransform t = toBt(op + orot * com, orot);
  b.setWorldTransform(t);
  b.setInterpolationWorldTransform(t);
  b.updateInertiaTensor();
  if (kinematic)
    world_->addRigidBody(&b, kKinematicGroup, kAll & ~(kStaticGroup | kKinematicGroup));
  else
    world_->addRigidBody(&b, kDynamicGroup, kAll);
  b.setGravity(rb.useGravity && !kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
  e.inWorld = true;

  e.com = com;
  e.nodeCount = on.changeCount();
  e.builtMass = rb.mass;
  e.builtKinematic = kinematic;
  e.builtGravity = rb.useGravity;
  e.builtConstraints = rb.constraints;
  e.dirty = false;
}

// ======================================================================
// Steps
// ======================================================================

void PhysicsWorld::syncStructure() {
  // Settings that need a rebuild.
  for (auto& e : bodies_) {
    const RigidBody& rb = *e->rb;
    if (rb.mass != e->builtMass || rb.isKinematic != e->builtKinematic || rb.useGravity != e->builtGravity ||
        rb.constraints != e->builtConstraints || !nearlySame(rb.centerOfMass(), e->com))
      e->dirty = true;
  }
  const bool recheckAll = ownersDirty_;
  ownersDirty_ = false;
  // Returns once the slot's structure is up to date.
  auto syncSlot = [&](ColliderSlot& s) {
    Collider& c = *s.collider;
    const Node& n = *s.node;
    const bool moved = n.changeCount() != s.nodeCount;
    const bool compoundable = compoundableOf(c, s.kind);
    // Only a re-parenting (or a body coming or going) can change the owner.
    const bool reparented = Node::reparentCount() != s.reparents;
    if (!s.attached || recheckAll || (moved && reparented) || c.isTrigger() != s.trigger ||
        compoundable != s.compoundable) {
      s.reparents = Node::reparentCount();
      RigidBody* owner = ownerOf(c);
      if (!s.attached || owner != s.owner || c.isTrigger() != s.trigger || compoundable != s.compoundable) {
        detachSlot(s);
        attachSlot(s, owner);
        return;
      }
    }
    const bool rescaled = moved && !nearlySame(n.lossyScale(), s.builtScale);
    if (keyOf(c, s.kind) != s.key) {
      if (s.inCompound) {
        s.body->dirty = true;  // the body rebuilds its members' shapes
      } else {
        removeSoloObject(s);
        rebuildShape(s);
        addSoloObject(s);
      }
      return;
    }
    if (rescaled) {
      if (s.inCompound) {
        s.body->dirty = true;  // the body rescales its members and recomputes its mass
      } else if (s.solo && s.shape) {
        // The object keeps its (rescaled) shape; its box is redone when it
        // is placed below, as the node moved.
        rescaleShape(s);
      } else {
        rebuildShape(s);  // a collider without a shape yet
        addSoloObject(s);
      }
      return;
    }
    if (moved && s.inCompound) {
      // Moved with its body, or on its own relative to it?
      const Node& on = s.owner->node();
      const Quat inv = inverse(on.rotation());
      const Vec3 rel = inv * (n.transformPoint(colliderCenter(c)) - on.position());
      const Quat relRot = normalize(inv * n.rotation());
      if (!nearlySame(rel, s.relPosition) || !nearlySame(relRot, s.relRotation)) s.body->dirty = true;
      s.nodeCount = n.changeCount();
    }
  };
  auto check = [&](ColliderSlot& s) {
    // Marked only as its node moved, and placed where it is now since (a
    // body's member written back with it): nothing to do. A mesh collider's
    // mesh may have changed all the same.
    if (!recheckAll && s.attached && !s.settingsEdited && s.kind != Collider::Kind::Mesh &&
        s.node->changeCount() == s.nodeCount)
      return;
    s.settingsEdited = false;
    syncSlot(s);
    // A moved collider standing alone takes its node's placement.
    if (s.solo && s.node->changeCount() != s.nodeCount) placeSolo(s);
    // Read back, so that the node's next change is counted and heard of.
    (void)s.node->position();
  };
  // Only the colliders that changed, moved or are re-shaped by their mesh;
  // every one when a body came or went, as any may have a new owner.
  // Attaching creates body records but never slots, nor marks any.
  if (recheckAll) {
    for (auto& s : slots_) check(*s);
  } else {
    for (ColliderSlot* s : changed_) check(*s);
    for (ColliderSlot* s : polled_)
      if (!s->queued) check(*s);
  }
  for (ColliderSlot* s : changed_) s->queued = false;
  changed_.clear();
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i]->dirty) rebuildBody(*bodies_[i]);
}

void PhysicsWorld::syncFromNodes(float dt, bool applyForces) {
  for (auto& ep : bodies_) {
    BodyEntry& e = *ep;
    if (!e.body || !e.inWorld) continue;
    RigidBody& rb = *e.rb;
    btRigidBody& b = *e.body;
    const Node& n = rb.node();
    const bool kinematic = e.builtKinematic;
    auto place = [&](Vec3 p, Quat q) {
      const btTransform t = toBt(p + q * e.com, q);
      b.setWorldTransform(t);
      // A kinematic body keeps its last placement so Bullet derives its sweep
      // velocity; a dynamic one is teleported.
      if (!kinematic) b.setInterpolationWorldTransform(t);
      b.activate(true);
      world_->updateSingleAabb(&b);
    };
    if (n.changeCount() != e.nodeCount) {
      place(n.position(), n.rotation());
      e.nodeCount = n.changeCount();
      for (ColliderSlot* s : e.solos) placeSolo(*s);
    }
    if (rb.movePosition_ || rb.moveRotation_) {
      const Vec3 p = rb.movePosition_ ? *rb.movePosition_ : rb.position();
      const Quat q = rb.moveRotation_ ? *rb.moveRotation_ : rb.rotation();
      rb.movePosition_.reset();
      rb.moveRotation_.reset();
      place(p, q);
      e.movedByCall = true;
    }
    if (rb.velocitySet_) {
      b.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : toBt(rb.velocity_) * b.getLinearFactor());
      rb.velocitySet_ = false;
      b.activate(true);
    }
    if (rb.angularVelocitySet_) {
      b.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : toBt(rb.angularVelocity_) * b.getAngularFactor());
      rb.angularVelocitySet_ = false;
      b.activate(true);
    }
    if (!applyForces) continue;
    if (!kinematic) {
      if (rb.drag > 0) b.setLinearVelocity(b.getLinearVelocity() / (1 + rb.drag * dt));
      if (rb.angularDrag > 0) b.setAngularVelocity(b.getAngularVelocity() / (1 + rb.angularDrag * dt));
      const auto& f = rb.pending_;
      if (f.any) {
        b.applyCentralForce(toBt(f.force));
        b.applyTorque(toBt(f.torque));
        b.applyCentralImpulse(toBt(f.impulse));
        b.applyTorqueImpulse(toBt(f.angularImpulse));
        b.activate(true);
      }
    }
    rb.pending_ = {};
  }
}

void PhysicsWorld::writeToNodes() {
  for (auto& ep : bodies_) {
    BodyEntry& e = *ep;
    if (!e.body || !e.inWorld) continue;
    const btRigidBody& b = *e.body;
    if (!((!e.builtKinematic && b.isActive()) || e.movedByCall)) continue;
    const btTransform& t = b.getWorldTransform();
    const Quat q = fromBt(t.getRotation());  // the node normalises it
    Node& n = e.rb->node();
    n.setPositionAndRotation(fromBt(t.getOrigin()) - q * e.com, q);
    // Read back at once: a node left stale counts no further change, so a
    // move by code before anything else read it would go unnoticed.
    (void)n.position();
    e.nodeCount = n.changeCount();
    e.movedByCall = false;
    // The members moved with the body, not against it: nothing to re-check.
    for (ColliderSlot* s : e.children) {
      (void)s->node->position();
      s->nodeCount = s->node->changeCount();
    }
    for (ColliderSlot* s : e.solos) placeSolo(*s);
  }
}

void PhysicsWorld::dispatchTriggers() {
  overlapsNow_.clear();
  btDispatcher& d = *world_->getDispatcher();
  const int manifolds = d.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    ColliderSlot* sa = soloSlot(a);
    ColliderSlot* sb = soloSlot(b);
    ColliderSlot* trig = nullptr;
    const btCollisionObject* other = nullptr;
    bool otherIsB = true;
    if (sa && sa->trigger) {
      trig = sa;
      other = b;
    } else if (sb && sb->trigger) {
      trig = sb;
      other = a;
      otherIsB = false;
    } else {
      continue;
    }
    int child = -1;
    bool touching = false;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() <= 0) {
        touching = true;
        child = otherIsB ? pt.m_index1 : pt.m_index0;
        break;
      }
    }
    if (!touching) continue;
    Collider* oc = colliderOf(other, child);
    if (!oc) continue;
    // A body's own triggers don't fire on the body itself.
    if (trig->owner && belongsTo(other, *trig->owner)) continue;
    if (&oc->object() == &trig->collider->object()) continue;
    overlapsNow_.push_back({trig->collider, oc});
  }

  std::vector<TriggerPair>& entered = enteredScratch_;
  entered.clear();
  for (const TriggerPair& p : overlapsNow_) {
    const bool seen = std::any_of(overlaps_.begin(), overlaps_.end(), [&](const TriggerPair& q) {
      return q.trigger.get() == p.trigger.get() && q.other.get() == p.other.get();
    });
    const bool twice = std::any_of(entered.begin(), entered.end(), [&](const TriggerPair& q) {
      return q.trigger.get() == p.trigger.get() && q.other.get() == p.other.get();
    });
    if (!seen && !twice) entered.push_back(p);
  }
  std::swap(overlaps_, overlapsNow_);

  // Calls may disable or destroy anything, so every step re-reads its references.
  for (const TriggerPair& p : entered) {
    auto notify = [this](SceneObject& o, Ref<Collider> with) {
      std::vector<Ref<Component>>& comps = notifyScratch_;
      comps.clear();
      for (const auto& c : o.components()) comps.emplace_back(c.get());
      for (auto& c : comps)
        if (Component* live = c.get(); live && live->isActiveAndEnabled() && with) live->OnTriggerEntry(*with);
    };
    if (!p.trigger || !p.other) continue;
    SceneObject* trigObj = &p.trigger->object();
    SceneObject* otherObj = &p.other->object();
    RigidBody* otherBody = p.other->attachedRigidBody();
    Ref<SceneObject> bodyObj = otherBody && &otherBody->object() != otherObj && &otherBody->object() != trigObj
                                   ? &otherBody->object()
                                   : nullptr;
    Ref<SceneObject> otherRef = otherObj;
    notify(*trigObj, p.other);
    if (otherRef && p.trigger) notify(*otherRef, p.trigger);
    if (bodyObj && p.trigger) notify(*bodyObj, p.trigger);
  }
}

void PhysicsWorld::sync() {
  syncStructure();
  syncFromNodes(lastDt_, false);
  syncedFrame_ = currentFrame();
}

int PhysicsWorld::currentFrame() const { return runtime_ ? runtime_->time().frameCount : -1; }

void PhysicsWorld::physicsStep(float dt) {
  lastDt_ = dt;
  syncStructure();
  syncFromNodes(dt, true);
  syncedFrame_ = currentFrame();
  world_->stepSimulation(dt, 0);
  writeToNodes();
  dispatchTriggers();
}

// ======================================================================
// Queries
// ======================================================================

void PhysicsWorld::collectHits(const Ray& ray, float maxDistance, std::uint32_t mask, bool hitTriggers,
                               std::vector<RaycastHit>& out, bool nearestOnly, bool syncFirst) {
  out.clear();
  const Vec3 dir = normalize(ray.direction);
  if (lengthSquared(dir) == 0 || !(maxDistance > 0)) return;
  if (syncFirst) sync();
  const float length = std::min(maxDistance, kLongestRay);
  const btVector3 from = toBt(ray.origin);
  const btVector3 to = toBt(ray.origin + dir * length);
  RayCollector cb(*this, mask, hitTriggers, nearestOnly);
  exactRayTest(*world_, from, to, cb);
  auto toHit = [&](const RayCollector::Hit& h) {
    RaycastHit r;
    r.collider = h.collider;
    r.object = &h.collider->object();
    r.node = &r.object->node();
    r.rigidBody = h.owner;
    r.distance = h.fraction * length;
    r.point = ray.origin + dir * r.distance;
    r.normal = normalize(fromBt(h.normal));
    return r;
  };
  if (cb.nearest) out.push_back(toHit(*cb.nearest));
  for (const auto& h : cb.hits) out.push_back(toHit(h));
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
  // Reused between calls so a steady stream of queries allocates nothing.
  collectHits(ray, maxDistance, layerMask, hitTriggers, nearestScratch_, true, true);
  if (nearestScratch_.empty()) return std::nullopt;
  return nearestScratch_.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                 bool hitTriggers) {
  std::vector<RaycastHit> hits;
  collectHits(ray, maxDistance, layerMask, hitTriggers, hits, false, true);
  return hits;
}

std::optional<WorldHit> PhysicsWorld::PointerRaycaster::raycast(const Ray& ray, float maxDistance,
                                                                std::uint32_t layerMask) {
  // Pointer events come straight after the frame's physics steps: when one
  // ran (or an earlier pointer ray synced), Bullet already holds this frame's
  // scene and the world is synchronised once per frame, not once per ray.
  const int frame = world_.currentFrame();
  const bool syncFirst = frame < 0 || world_.syncedFrame_ != frame;
  std::vector<RaycastHit>& hits = world_.nearestScratch_;
  world_.collectHits(ray, maxDistance, layerMask, false, hits, true, syncFirst);
  if (hits.empty()) return std::nullopt;
  const RaycastHit& hit = hits.front();
  return WorldHit{hit.object, hit.collider, hit.point, hit.normal, hit.distance};
}

}  // namespace engine
