// Raising a showroom event against a plain loop over std::function.
#include <benchmark/benchmark.h>

#include <functional>

#include "alloc_counter.h"
#include "showroom/event_center.h"

using namespace EventCenter;

namespace {

struct Counter {
  int hits = 0;
  // Adds 1 for true and 2 for false, so every call changes the count whichever way the flag goes.
  void OnExplode(bool on) { hits += on ? 1 : 2; }
};

void BM_RaiseExplode(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Counter> counters(static_cast<std::size_t>(n));
  // The handlers keep the address of each element, so the vector gets its full size first and must
  // not grow while they are subscribed.
  for (auto& c : counters) UIEvent::subscribe(UIEvent::ExplodeHandler::of<&Counter::OnExplode>(&c));
  bool on = true;
  const auto before = bench::allocationCount();
  for (auto _ : state) {
    UIEvent::RaiseExplode(on);
    on = !on;
    benchmark::ClobberMemory();
  }
  const auto allocs = bench::allocationCount() - before;
  // Must run before the counters are destroyed: the subscriptions belong to no object here, and
  // this function runs again for other sizes, so a leftover handler would point at a dead counter.
  for (auto& c : counters) UIEvent::unsubscribe(UIEvent::ExplodeHandler::of<&Counter::OnExplode>(&c));
  benchmark::DoNotOptimize(counters.data());
  state.counters["allocs_per_raise"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaiseExplode)->Arg(1)->Arg(8)->Arg(64);

void BM_PlainFunctionLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Counter> counters(static_cast<std::size_t>(n));
  std::vector<std::function<void(bool)>> handlers;
  // Calls the same method on the same number of counters, so the difference in time is the cost of
  // dispatch.
  for (auto& c : counters) handlers.emplace_back([&c](bool on) { c.OnExplode(on); });
  bool on = true;
  for (auto _ : state) {
    for (const auto& h : handlers) h(on);
    on = !on;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counters.data());
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
