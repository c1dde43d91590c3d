// A full frame of a shipped track scene, headless without drawing: the
// player's car driving on its controller, the HUD placed on it, the demo car,
// the carts on their waypoints, the facing signs, the beacon van, the flasher
// and the day-night cycle all running. Reports microseconds and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "app/register_types.h"
#include "driving/light_system.h"
#include "engine/core/preferences.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "hud/automotive_gui.h"

using namespace engine;

namespace {

void BM_TrackFrame(benchmark::State& state, const char* track) {
  app::registerAllTypes();
  Harness h(1.0f / 60.0f);
  std::string error;
  if (!h.runtime().scenes().registerContentScenes(error) || !h.loadScene(track)) {
    state.SkipWithError(("the track does not load: " + error).c_str());
    return;
  }
  h.step(2);
  if (!AutomotiveGUI::current || !h.scene().findWithTag("Player")) {
    state.SkipWithError("no car or no HUD on the track");
    return;
  }
  if (auto* lamps = h.scene().findObjectOfType<LightSystem>()) lamps->indcotrs();
  // Throttle and a little steering held for the whole run (the demo car
  // takes W and D too), so the car, the HUD and the demo car all move.
  h.input().keyDown(h.nextFrame(), Key::W);
  h.input().keyDown(h.nextFrame(), Key::D);
  h.step(240);  // past the warm-up: every text at a steady length, every routine started

  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    h.step(1);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_TrackFrame, track1, "track1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TrackFrame, track2, "track2")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
