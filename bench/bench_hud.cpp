// One physics step of a live dashboard placed from the shipped HUD template,
// with every display bound, while the car drives a circle (every channel
// changes every step: heading, speed, trip, engine, fuel, temperature, G).
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "app/register_types.h"
#include "engine/math/quat.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_file.h"
#include "hud/automotive_gui.h"

using namespace engine;

namespace {

void BM_HudPhysicsStep(benchmark::State& state) {
  app::registerAllTypes();
  Harness h(0.02f);
  SceneObject& car = h.scene().createObject("Car");
  std::string error;
  auto t = loadTemplate(h.runtime().scenes().assets(), &h.scene(), "hud", error);
  if (!t) {
    state.SkipWithError(("the HUD template does not load: " + error).c_str());
    return;
  }
  SceneObject* copy = instantiate(*t, h.scene(), {}, Quat::identity(), nullptr);
  copy->setActive(false);
  auto* hud = copy->getComponent<AutomotiveGUI>();
  hud->car.reset(&car.node());
  copy->setActive(true);

  int k = 0;
  auto drive = [&] {
    const float psi = 0.01f * static_cast<float>(k++);
    car.node().setPositionAndRotation({-20 * std::cos(psi), 0, 20 * std::sin(psi)},
                                      euler(0, psi * mathf::kRad2Deg, 0));
  };
  for (int i = 0; i < 50; ++i) {  // past the warm-up, every text at its steady length
    drive();
    hud->OnPhysicsStep();
  }
  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    drive();
    hud->OnPhysicsStep();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HudPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
