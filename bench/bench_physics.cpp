// Cost of one physics step of a driving scene: the car (four raycast wheels,
// a compound body) driving over a ground box among 200 static colliders,
// through our physics world and car controller, and the same world built on
// bare Bullet with the same wheel-ray routine (the wrapper's overhead is the
// ratio of the two); and of a step of an exploded view, 20 mesh colliders
// re-scaled at every step.
// Reports microseconds per step and heap allocations per step (the C++ heap
// and Bullet's own allocator together).

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/vehicle/car_controller.h"

namespace {

using namespace engine;

// Bullet allocates through its own functions, past operator new: count those too.
std::atomic<std::uint64_t> g_bulletAllocations{0};
void* countedBulletAlloc(std::size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void bulletFree(void* p) { std::free(p); }
const bool g_bulletCounted = [] {
  btAlignedAllocSetCustom(countedBulletAlloc, bulletFree);
  return true;
}();

std::uint64_t allocations() { return bench::allocationCount() + g_bulletAllocations.load(std::memory_order_relaxed); }

void buildScene(Harness& h, CarController*& ctl) {
  Scene& s = h.scene();
  SceneObject& ground = s.createObject("Ground");
  ground.node().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>()->setSize({4000, 1, 4000});
  // 200 props on a ring round the car's circle: boxes, spheres and capsules.
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = s.createObject("Prop");
    const float a = static_cast<float>(i) * 0.0314159f;
    const float r = 60.0f + static_cast<float>(i % 5) * 8.0f;
    o.node().setPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
    switch (i % 3) {
      case 0: o.addComponent<BoxCollider>(); break;
      case 1: o.addComponent<SphereCollider>(); break;
      default: o.addComponent<CapsuleCollider>(); break;
    }
  }
  SceneObject& car = s.createObject("Car");
  car.node().setPosition({0, 0.05f, 0});
  auto* rb = car.addComponent<RigidBody>();
  rb->mass = 1400;
  rb->setCenterOfMass({0, 0.3f, 0});
  auto* shell = car.addComponent<BoxCollider>();
  shell->setCenter({0, 0.75f, 0});
  shell->setSize({1.8f, 0.8f, 4.2f});
  const Vec3 at[4] = {{-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& w = s.createObject(names[i], &car.node());
    w.node().setLocalPosition(at[i]);
    w.addComponent<WheelCollider>();
  }
  ctl = car.addComponent<CarController>();
  ctl->useKeyboard = false;
}

// The timed steps of both cars are calls of their own, so that an instruction
// profile (valgrind --tool=callgrind) gives each one's cost per step.
[[gnu::noinline]] void cruiseStep(Harness& h, CarController& ctl, float dt) {
  // Cruise at about 40 km/h on full lock: a circle well inside the ring.
  ctl.setInput(ctl.speedKmh() < 40 ? 0.5f : 0.0f, 1, 0);
  ctl.OnPhysicsStep();
  h.physics().physicsStep(dt);
}

void BM_PhysicsStepCarAnd200Statics(benchmark::State& state) {
  Harness h(0.02f);  // one physics step per frame
  CarController* ctl = nullptr;
  buildScene(h, ctl);
  h.stepSeconds(1);
  ctl->setInput(0.4f, 0.5f, 0);  // circles of about 20 m, inside the ring
  h.stepSeconds(1);
  const float dt = h.runtime().time().fixedDeltaTime;
  const std::uint64_t allocsBefore = allocations();
  for (auto _ : state) cruiseStep(h, *ctl, dt);
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(allocations() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["speed km/h"] = ctl->speedKmh();
}
BENCHMARK(BM_PhysicsStepCarAnd200Statics)->Unit(benchmark::kMicrosecond);

/// The same car among the same statics with Bullet alone: the shapes,
/// groups, margins, body settings and wheel tuning our world and controller
/// build, the wheel rays cast by exactRayTest as the controller's are, and a
/// controller reduced to what reaches Bullet (motor, rolling resistance,
/// steering, anti-roll, air drag and downforce).
class BareBulletCar {
 public:
  BareBulletCar() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity({0, -9.81f, 0});
    world_.setForceUpdateAllAabbs(false);
    addStatic(std::make_unique<btBoxShape>(btVector3(2000, 0.5f, 2000)), {0, -0.5f, 0});
    for (int i = 0; i < 200; ++i) {
      const float a = static_cast<float>(i) * 0.0314159f;
      const float r = 60.0f + static_cast<float>(i % 5) * 8.0f;
      std::unique_ptr<btCollisionShape> shape;
      switch (i % 3) {
        case 0: shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)); break;
        case 1: shape = std::make_unique<btSphereShape>(0.5f); break;
        default: shape = std::make_unique<btCapsuleShape>(0.5f, 1.0f); break;
      }
      addStatic(std::move(shape), {r * std::cos(a), 0.5f, r * std::sin(a)});
    }
    // The shell about a centre of mass 0.3 m up.
    shell_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2.1f));
    shell_->setMargin(0.04f);
    compound_ = std::make_unique<btCompoundShape>(true, 1);
    compound_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)), shell_.get());
    btVector3 inertia;
    compound_->calculateLocalInertia(kMass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, compound_.get(), inertia);
    car_ = std::make_unique<btRigidBody>(info);
    car_->setDamping(0, 0);
    car_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)));
    car_->setInterpolationWorldTransform(car_->getWorldTransform());
    car_->forceActivationState(ACTIVE_TAG);
    world_.addRigidBody(car_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);

    raycaster_ = std::make_unique<Raycaster>(world_, *car_);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, car_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    const btVector3 at[4] = {{-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
    for (int i = 0; i < 4; ++i)
      vehicle_->addWheel(at[i] + btVector3(0, 0.15f - 0.3f, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                         kRadius, tuning, i < 2);
    world_.addAction(vehicle_.get());
  }
  ~BareBulletCar() {
    world_.removeAction(vehicle_.get());
    world_.removeRigidBody(car_.get());
    for (auto& b : statics_) world_.removeRigidBody(b.get());
  }

  float speedKmh() const { return vehicle_->getCurrentSpeedKmHour(); }

  void step(float dt, float throttle, float steer) {
    constexpr float kPi = 3.14159265f;
    const float speed = speedKmh() / 3.6f;
    const float fade = std::clamp((200 / 3.6f - std::fabs(speed)) / (0.1f * 200 / 3.6f), 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle_->getWheelInfo(i);
      w.m_suspensionRestLength1 = kTravel;
      w.m_maxSuspensionTravelCm = kTravel * 100;
      w.m_suspensionStiffness = 35000 / kMass;
      w.m_wheelsDampingCompression = 4500 / kMass;
      w.m_wheelsDampingRelaxation = 4500 / kMass;
      w.m_frictionSlip = 1.2f;
      w.m_maxSuspensionForce = 1e6f;
      w.m_rollInfluence = 0.1f;
      vehicle_->setSteeringValue(i < 2 ? steer * 30 * kPi / 180 : 0.0f, i);
      const float grip = w.m_raycastInfo.m_isInContact ? 1.2f * w.m_wheelsSuspensionForce : 0.0f;
      float force = i >= 2 ? throttle * 2500 * fade / 2 / kRadius : 0.0f;
      float brake = force == 0 ? 40 / kRadius : 0.0f;
      force = std::clamp(force, -grip, grip);
      vehicle_->applyEngineForce(force, i);
      vehicle_->setBrake(std::min(brake, grip) * dt, i);
    }
    const btVector3 v = car_->getLinearVelocity();
    const btVector3 up = car_->getWorldTransform().getBasis().getColumn(1);
    // Anti-roll: the difference of compression across each axle pushes the
    // two sides apart at their mounts.
    for (int left : {0, 2}) {
      const btWheelInfo& l = vehicle_->getWheelInfo(left);
      const btWheelInfo& r = vehicle_->getWheelInfo(left + 1);
      auto compression = [](const btWheelInfo& w) {
        return w.m_raycastInfo.m_isInContact ? std::clamp(1 - w.m_raycastInfo.m_suspensionLength / kTravel, 0.0f, 1.0f)
                                             : 0.0f;
      };
      const float f = (compression(l) - compression(r)) * 6000;
      const btVector3 centre = car_->getWorldTransform().getOrigin();
      if (l.m_raycastInfo.m_isInContact) car_->applyForce(up * f, l.m_raycastInfo.m_hardPointWS - centre);
      if (r.m_raycastInfo.m_isInContact) car_->applyForce(up * -f, r.m_raycastInfo.m_hardPointWS - centre);
    }
    car_->applyCentralForce(-up * v.length2() - v * (0.3f * v.length()));
    car_->activate(true);
    world_.stepSimulation(dt, 0);
  }

 private:
  static constexpr float kMass = 1400;
  static constexpr float kTravel = 0.3f;
  static constexpr float kRadius = 0.35f;

  /// Everything with a contact response but the car, nearest hit: the rule
  /// and the ray test of the car controller's wheel rays.
  class Raycaster : public btVehicleRaycaster {
   public:
    Raycaster(btCollisionWorld& w, const btRigidBody& car) : world_(w), car_(car) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
      struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const btRigidBody& c) : ClosestRayResultCallback(a, b), car(c) {}
        const btRigidBody& car;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
          const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
          return o->hasContactResponse() && o != &car;
        }
      };
      Callback cb(from, to, car_);
      cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      exactRayTest(world_, from, to, cb);
      if (!cb.hasHit()) return nullptr;
      result.m_hitPointInWorld = cb.m_hitPointWorld;
      result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
      result.m_distFraction = cb.m_closestHitFraction;
      return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

   private:
    btCollisionWorld& world_;
    const btRigidBody& car_;
  };

  void addStatic(std::unique_ptr<btCollisionShape> shape, btVector3 at) {
    if (auto* box = dynamic_cast<btBoxShape*>(shape.get())) box->setMargin(0.04f);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world_.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(body));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  std::unique_ptr<btBoxShape> shell_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> car_;
  std::unique_ptr<Raycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

[[gnu::noinline]] void bareCruiseStep(BareBulletCar& car, float dt) {
  car.step(dt, car.speedKmh() < 40 ? 0.5f : 0.0f, 1);
}

void BM_BareBulletCarAnd200Statics(benchmark::State& state) {
  BareBulletCar car;
  const float dt = 0.02f;
  for (int i = 0; i < 50; ++i) car.step(dt, 0, 0);
  for (int i = 0; i < 50; ++i) car.step(dt, 0.4f, 0.5f);
  const std::uint64_t allocsBefore = allocations();
  for (auto _ : state) bareCruiseStep(car, dt);
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(allocations() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["speed km/h"] = car.speedKmh();
}
BENCHMARK(BM_BareBulletCarAnd200Statics)->Unit(benchmark::kMicrosecond);

/// 20 car parts (spheres of 24 segments, about 550 triangles each; four parts
/// share each mesh) shrinking and growing like an exploded view's parts, with
/// a ball resting on the ground beside them.
void BM_PhysicsStepTwentyMeshesRescaled(benchmark::State& state) {
  Harness h(0.02f);
  Scene& s = h.scene();
  SceneObject& ground = s.createObject("Ground");
  ground.node().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>()->setSize({100, 1, 100});
  SceneObject& ball = s.createObject("Ball");
  ball.node().setPosition({0, 0.5f, -6});
  ball.addComponent<RigidBody>();
  ball.addComponent<SphereCollider>();
  std::shared_ptr<Mesh> meshes[5];
  for (int m = 0; m < 5; ++m) meshes[m] = Mesh::sphere(0.5f + 0.1f * static_cast<float>(m), 24);
  std::vector<Node*> parts;
  for (int i = 0; i < 20; ++i) {
    SceneObject& o = s.createObject("Part");
    o.node().setPosition({static_cast<float>(i % 5) * 2.0f - 4, 1.5f, static_cast<float>(i / 5) * 2.0f});
    o.addComponent<MeshFilter>()->setSharedMesh(meshes[i % 5]);
    o.addComponent<MeshCollider>();
    parts.push_back(&o.node());
  }
  const float dt = h.runtime().time().fixedDeltaTime;
  int step = 0;
  auto rescale = [&] {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const float k = 0.75f + 0.25f * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(i));
      parts[i]->setLocalScale({k, k, k});
    }
    ++step;
  };
  for (int i = 0; i < 50; ++i) {
    rescale();
    h.physics().physicsStep(dt);
  }
  const std::uint64_t allocsBefore = allocations();
  for (auto _ : state) {
    rescale();
    h.physics().physicsStep(dt);
  }
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(allocations() - allocsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStepTwentyMeshesRescaled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
