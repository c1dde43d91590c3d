// Cost of one physics step of a driving scene: the car (four raycast wheels,
// a compound body) driving over a ground box among 200 static colliders.
// Reports microseconds per step and heap allocations per step.

#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "engine/physics/physics.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/vehicle/car_controller.h"

namespace {

using namespace engine;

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
  const std::uint64_t allocsBefore = bench::allocationCount();
  for (auto _ : state) {
    // Cruise at about 40 km/h on full lock: a circle well inside the ring.
    ctl->setInput(ctl->speedKmh() < 40 ? 0.5f : 0.0f, 1, 0);
    ctl->OnPhysicsStep();
    h.physics().physicsStep(dt);
  }
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["speed km/h"] = ctl->speedKmh();
}
BENCHMARK(BM_PhysicsStepCarAnd200Statics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
