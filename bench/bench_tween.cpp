// Tween stepping and starting costs, and their heap allocations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A population of float tweens kept at `count` running: random 0.2-2 s
/// durations, OutQuad, 30 % with a completion callback. Finished ones are
/// replaced after each frame, as a scene that keeps animating would.
struct FloatPopulation {
  TweenSystem tweens;
  std::vector<float> values;
  std::mt19937 rng{1234};
  std::uniform_real_distribution<float> duration{0.2f, 2.0f};
  std::uniform_real_distribution<float> unit{0.0f, 1.0f};
  std::uint64_t completions = 0;
  std::size_t next = 0;
  std::size_t starts = 0;

  explicit FloatPopulation(std::size_t count) : values(count) {
    tweens.reserve(count * 2);
    while (tweens.activeCount() < count) start();
  }
  void start() {
    float* v = &values[next++ % values.size()];
    Tween t = tweens.tweenFloat(nullptr, [v] { return *v; }, [v](float x) { *v = x; }, unit(rng), duration(rng));
    if (unit(rng) < 0.3f) t.onComplete([this] { ++completions; });
    ++starts;
  }
  void topUp() {
    while (tweens.activeCount() < values.size()) start();
  }
};

/// ns per running tween per frame, including the replacement starts.
void BM_StepFloatTweens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  FloatPopulation pop(n);
  // Warm up past the first compactions so every pool has its final size.
  for (int i = 0; i < 600; ++i) {
    pop.tweens.stepTweens(kFrame);
    pop.topUp();
  }
  const std::size_t startsBefore = pop.starts;
  std::uint64_t allocs = 0;  // counted around our calls only, not the harness's
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationCount();
    pop.tweens.stepTweens(kFrame);
    pop.topUp();
    allocs += bench::allocationCount() - before;
  }
  const auto iters = static_cast<double>(state.iterations());
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / iters;
  state.counters["starts_per_frame"] = static_cast<double>(pop.starts - startsBefore) / iters;
  benchmark::DoNotOptimize(pop.values.data());
}
BENCHMARK(BM_StepFloatTweens)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same step without replacements: endless tweens never finish,
/// which separates the per-step cost from the start/finish churn.
void BM_StepEndlessFloatTweens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TweenSystem tweens;
  tweens.reserve(n);
  std::vector<float> values(n);
  std::mt19937 rng{1234};
  std::uniform_real_distribution<float> duration{0.2f, 2.0f};
  for (float& value : values) {
    float* v = &value;
    tweens.tweenFloat(nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration(rng))
        .setLoops(-1);
  }
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationCount();
    tweens.stepTweens(kFrame);
    allocs += bench::allocationCount() - before;
  }
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_StepEndlessFloatTweens)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// ns to start one float tween (with options set) into warm pools.
void BM_StartFloatTween(benchmark::State& state) {
  constexpr int kBatch = 1000;
  TweenSystem tweens;
  tweens.reserve(kBatch);
  float value = 0;
  float* v = &value;
  int completions = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tweens.killAll();
    state.ResumeTiming();
    const std::uint64_t before = bench::allocationCount();
    for (int i = 0; i < kBatch; ++i) {
      tweens.tweenFloat(nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f)
          .setEase(Ease::OutQuad)
          .setDelay(0.1f)
          .onComplete([&completions] { ++completions; });
    }
    allocs += bench::allocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["ns_per_start"] = benchmark::Counter(static_cast<double>(kBatch),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = static_cast<double>(allocs) / static_cast<double>(state.iterations() * kBatch);
}
BENCHMARK(BM_StartFloatTween)->Unit(benchmark::kMicrosecond);

/// ns per node tween per frame: world X of 10,000 nodes under one parent
/// (dominated by the node's own world-placement updates).
void BM_StepNodeTweens(benchmark::State& state) {
  Harness h;
  TweenSystem& tweens = h.tweens();
  Node& root = h.scene().createObject("Root").node();
  constexpr int kNodes = 10000;
  std::vector<Node*> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.push_back(&h.scene().createObject("N", &root).node());
  for (Node* n : nodes) tweens.tweenPositionX(*n, 10, 1.0f).setLoops(-1, LoopType::Yoyo);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationCount();
    tweens.stepTweens(kFrame);
    allocs += bench::allocationCount() - before;
  }
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(kNodes),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepNodeTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
