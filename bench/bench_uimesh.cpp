// Procedural UI mesh shape rebuilds: what one tween step of a ring's end
// angle or a bar's length costs, and its heap allocations.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"
#include "uimesh/rect_mesh.h"
#include "uimesh/ring_mesh.h"

using namespace engine;

namespace {

/// ns and allocations per end-angle write of a ring of `segments` quads;
/// the angle changes every time, so every write rebuilds and uploads.
void BM_RingEndAngleRebuild(benchmark::State& state) {
  Harness h;
  SceneObject& o = h.scene().createObject("Ring");
  o.setActive(false);
  auto* ring = o.addComponent<RingMesh>();
  ring->segment = static_cast<int>(state.range(0));
  ring->_ringRadius = 10;
  ring->ringWidth = 1;
  ring->_angleEnd = 270;
  o.setActive(true);
  Mesh& mesh = *o.getComponent<MeshFilter>()->sharedMesh();
  float angle = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    angle = angle >= 359 ? 1 : angle + 1;
    const std::uint64_t before = bench::allocationCount();
    ring->setAngleEnd(angle);
    allocs += bench::allocationCount() - before;
    mesh.clearDirty();  // as the renderer does after its upload
  }
  state.counters["ns_per_rebuild"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_rebuild"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(mesh.vertices.data());
}
BENCHMARK(BM_RingEndAngleRebuild)->Arg(64)->Arg(8);

/// The same for a bar's length.
void BM_RectLengthRebuild(benchmark::State& state) {
  Harness h;
  auto* rect = h.scene().createObject("Bar").addComponent<RectMesh>();
  rect->m_Width = 1;
  Mesh& mesh = *rect->object().getComponent<MeshFilter>()->sharedMesh();
  float length = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    length = length >= 100 ? 0 : length + 0.5f;
    const std::uint64_t before = bench::allocationCount();
    rect->setLength(length);
    allocs += bench::allocationCount() - before;
    mesh.clearDirty();
  }
  state.counters["ns_per_rebuild"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_rebuild"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(mesh.vertices.data());
}
BENCHMARK(BM_RectLengthRebuild);

}  // namespace

BENCHMARK_MAIN();
