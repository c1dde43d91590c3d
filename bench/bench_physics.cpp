// Cost of one physics step of a driving scene: the car (four raycast wheels,
// a compound body) driving over a ground box among 200 static colliders; and
// of a step of an exploded view, 20 mesh colliders re-scaled at every step.
// Reports microseconds per step and heap allocations per step (the C++ heap
// and Bullet's own allocator together).

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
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
  ground.addComponent<BoxCollider>()->size = {4000, 1, 4000};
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
  shell->center = {0, 0.75f, 0};
  shell->size = {1.8f, 0.8f, 4.2f};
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

void BM_PhysicsStepCarAnd200Statics(benchmark::State& state) {
  Harness h(0.02f);  // one physics step per frame
  CarController* ctl = nullptr;
  buildScene(h, ctl);
  h.stepSeconds(1);
  ctl->setInput(0.4f, 0.5f, 0);  // circles of about 20 m, inside the ring
  h.stepSeconds(1);
  const float dt = h.runtime().time().fixedDeltaTime;
  const std::uint64_t allocsBefore = allocations();
  for (auto _ : state) {
    // Cruise at about 40 km/h on full lock: a circle well inside the ring.
    ctl->setInput(ctl->speedKmh() < 40 ? 0.5f : 0.0f, 1, 0);
    ctl->OnPhysicsStep();
    h.physics().physicsStep(dt);
  }
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(allocations() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["speed km/h"] = ctl->speedKmh();
}
BENCHMARK(BM_PhysicsStepCarAnd200Statics)->Unit(benchmark::kMicrosecond);

/// 20 car parts (spheres of 24 segments, about 550 triangles each; four parts
/// share each mesh) shrinking and growing like an exploded view's parts, with
/// a ball resting on the ground beside them.
void BM_PhysicsStepTwentyMeshesRescaled(benchmark::State& state) {
  Harness h(0.02f);
  Scene& s = h.scene();
  SceneObject& ground = s.createObject("Ground");
  ground.node().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>()->size = {100, 1, 100};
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
