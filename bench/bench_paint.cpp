// One frame of a colour wave over a car of N body panels, headless: the
// wave's routine writes every panel's offset each frame. Frames are made so
// short that the wave never ends while it is measured.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"
#include "paint/car_body_color.h"

using namespace engine;

namespace {

void BM_WaveFrame(benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0));
  Harness h(1e-7f);
  SceneObject& car = h.scene().createObject("Car");
  auto* paint = car.addComponent<CarBodyColor>();
  auto shared = std::make_shared<Material>("CarPaint");
  auto mesh = Mesh::box();
  for (int i = 0; i < panels; ++i) {
    SceneObject& p = h.scene().createObject("Body_" + std::to_string(i), &car.node());
    p.node().setLocalPosition({static_cast<float>(i), 0, 0});
    p.addComponent<MeshFilter>()->setSharedMesh(mesh);
    p.addComponent<MeshRenderer>()->setSharedMaterial(shared);
  }
  h.step(2);
  PointerEvent tap;
  paint->ClickColorWheelEvent(Color::red(), tap);
  h.step(2);  // warm: every panel has written its offset once

  const auto before = bench::allocationCount();
  for (auto _ : state) {
    h.step();
    benchmark::ClobberMemory();
  }
  const auto allocs = bench::allocationCount() - before;
  if (!paint->isRoutineRunning("TweenOffset")) state.SkipWithError("the wave ended while measured");
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WaveFrame)->Arg(1)->Arg(16)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
