// Setting material properties each frame (the colour wave writes three per
// frame per panel): by name and by id, with allocations per set.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/render/material.h"

using namespace engine;

namespace {

// Does one frame's three writes through the name overloads, the counterpart of BM_MaterialSetById.
// All three properties are set once before counting starts, so whatever a first write costs stays
// out of allocs_per_frame.
void BM_MaterialSetByName(benchmark::State& state) {
  Material m("CarPaint");
  m.setFloat("_WaveOffset", 0);
  m.setVector("_StartPos", Vec4{});
  m.setColor("_TargetColor", Color::white());
  float t = 0;
  const auto before = bench::allocationCount();
  for (auto _ : state) {
    m.setFloat("_WaveOffset", t);
    m.setVector("_StartPos", Vec4{t, 0, 0, 0});
    m.setColor("_TargetColor", Color{t, 0, 0, 1});
    // Moving t on makes the next pass write new values instead of repeating the last ones.
    t += 0.001f;
    benchmark::ClobberMemory();
  }
  const auto allocs = bench::allocationCount() - before;
  // One iteration is one frame of three sets, so three allocations in each would read as 3, not 1.
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MaterialSetByName);

void BM_MaterialSetById(benchmark::State& state) {
  Material m("CarPaint");
  // The ids are resolved once, outside the loop, so the timed sets carry no name lookup.
  const int wave = Shader::propertyToID("_WaveOffset");
  const int start = Shader::propertyToID("_StartPos");
  const int target = Shader::propertyToID("_TargetColor");
  m.setFloat(wave, 0);
  m.setVector(start, Vec4{});
  m.setColor(target, Color::white());
  float t = 0;
  const auto before = bench::allocationCount();
  for (auto _ : state) {
    m.setFloat(wave, t);
    m.setVector(start, Vec4{t, 0, 0, 0});
    m.setColor(target, Color{t, 0, 0, 1});
    t += 0.001f;
    benchmark::ClobberMemory();
  }
  const auto allocs = bench::allocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MaterialSetById);

}  // namespace

BENCHMARK_MAIN();
