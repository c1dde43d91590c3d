// One headless frame of the shipped showroom scene (no drawing) while every
// animation of it runs: both flank groups growing and shrinking, the
// headlight show and the exploded view switching, a colour wave, the
// callouts, the button rings and the floor's spinning and swinging rings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "alloc_counter.h"
#include "app/register_types.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "paint/car_body_color.h"
#include "showroom/event_center.h"

using namespace engine;

namespace {

/// Every `period` frames flips each show, so tweens of every kind are always
/// in flight; a colour wave (1.5 s) starts at each flip as well.
class ShowDriver {
 public:
  static constexpr int kPeriod = 75;  // 1.25 s at 60 frames per second

  explicit ShowDriver(Harness& h) : paint_(h.scene().findObjectOfType<CarBodyColor>()) {}

  void frame(int n) {
    if (n % kPeriod != 0) return;
    on_ = !on_;
    EventCenter::CameraEvent::RaiseCameraReachAngle(0, on_);
    EventCenter::CameraEvent::RaiseCameraReachAngle(1, !on_);
    EventCenter::UIEvent::RaiseLightFlare(on_);
    EventCenter::UIEvent::RaiseExplode(!on_);
    EventCenter::BillBoardEvent::RaiseShowBillBoard(!on_);
    PointerEvent tap;
    tap.position = tap.pressPosition = {960, 540};
    if (paint_) paint_->ClickColorWheelEvent(on_ ? Color{0.9f, 0.3f, 0.05f, 1} : Color{0.0f, 0.5f, 0.8f, 1}, tap);
  }

 private:
  CarBodyColor* paint_;
  bool on_ = false;
};

/// Opens the showroom on a 1920x1080 screen; false (and the benchmark
/// skipped) when the scene does not load.
bool openShowroom(Harness& h, benchmark::State& state) {
  app::registerAllTypes();
  Screen::setSize(1920, 1080);
  if (h.loadScene("showroom")) return true;
  state.SkipWithError("the showroom scene does not load");
  return false;
}

void BM_ShowroomFrameEverythingAnimating(benchmark::State& state) {
  Harness h;
  if (!openShowroom(h, state)) return;
  ShowDriver driver(h);
  h.step(2);
  int n = 0;
  // Warm up over two full periods, so every pool and list has grown.
  for (; n < 2 * ShowDriver::kPeriod; ++n) {
    driver.frame(n);
    h.step();
  }
  const std::uint64_t allocBefore = bench::allocationCount();
  for (auto _ : state) {
    driver.frame(n++);
    h.step();
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - allocBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShowroomFrameEverythingAnimating)->Unit(benchmark::kMicrosecond);

/// The same scene at rest: the floor rings and the per-frame checks only.
void BM_ShowroomFrameAtRest(benchmark::State& state) {
  Harness h;
  if (!openShowroom(h, state)) return;
  h.stepSeconds(3.0f);
  for (auto _ : state) h.step();
}
BENCHMARK(BM_ShowroomFrameAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
