// What feeding the dashboard's gauges, counters and bindings costs per
// physics step, and its heap allocations (the goal is none).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "hud/gauges.h"
#include "hud/roll_digit.h"
#include "hud/value_bindings.h"

using namespace engine;

namespace {

/// One of every widget, fed as the HUD controller feeds them.
struct Panel {
  // Declared first, so it is built before the widgets and destroyed last; the raw pointers below
  // point into its scene and are not Panel's to delete.
  Harness h;
  PointerIndicator* speed = nullptr;
  NeedleIndicator* steer = nullptr;
  ArrowIndicator* slip = nullptr;
  CompassBar* compass = nullptr;
  CircleIndicator* gForce = nullptr;
  RollDigitIndicator* trip = nullptr;

  template <class T>
  T* add(const char* name) {
    // Each call makes a fresh object, even for a name already used, so a digit and its image are
    // two objects with one name.
    return h.scene().createObject(name).addComponent<T>();
  }
  Text* text(const char* name) {
    Text* t = add<Text>(name);
    t->text = "000";
    return t;
  }

  Panel() {
    auto* rpm = add<PointerIndicator>("Rpm");
    rpm->pointer = &h.scene().createObject("Rpm Pointer").node();
    rpm->valueTxt = text("Rpm Text");
    speed = add<PointerIndicator>("Speed");
    speed->pointer = &h.scene().createObject("Speed Pointer").node();
    speed->valueTxt = text("Speed Text");
    speed->factorValue = 240;
    speed->maxValue = 240;
    // Links the speed gauge to the rpm gauge, which feed() does not drive directly.
    speed->sendValueTo = true;
    speed->sendRaw = true;
    speed->toPointer = rpm;
    steer = add<NeedleIndicator>("Steer");
    steer->needle = &h.scene().createObject("Needle").node();
    steer->valueTxt = text("Steer Text");
    slip = add<ArrowIndicator>("Slip");
    slip->arrow = &h.scene().createObject("Arrow").node();
    slip->moveY = true;
    slip->valueTxt = text("Slip Text");
    compass = add<CompassBar>("Compass");
    compass->rawImg = add<RawImage>("Tape");
    compass->headingTxt = text("Heading");
    gForce = add<CircleIndicator>("G");
    gForce->ball = &h.scene().createObject("Ball").node();
    RollDigitIndicator* next = nullptr;
    // Built from the highest digit down, because each digit needs a pointer to the one made before
    // it. Hundreds has no next digit and gets factor 0.01, Tens gets 0.01 * 10 = 0.1 and points to
    // Hundreds, and Units gets 1 and points to Tens. The loop ends with next on Units, the digit
    // that feed() drives.
    for (const char* name : {"Hundreds", "Tens", "Units"}) {
      auto* d = add<RollDigitIndicator>(name);
      d->rawImg = add<RawImage>(name);
      d->factor = next ? (next->factor * 10) : 0.01f;
      d->sendValueToNext = next != nullptr;
      d->sendRaw = true;
      d->nextDigit = next;
      next = d;
    }
    trip = next;
    trip->continuousMode = true;
    // feed() touches neither this binding nor the string copy below; they are left to the frames
    // that h.step() runs.
    auto* fill = add<UpdateFill>("Fuel");
    fill->fromSlider = add<Slider>("Fuel Slider");
    fill->toFills = {add<UIImage>("Fuel Bar"), add<UIImage>("Fuel Bar 2")};
    auto* copy = add<UpdateString>("Gear");
    copy->toString = text("Gear Copy");
    copy->fromString = text("Gear Text");
    // Two frames run here, before a benchmark starts counting, so first-frame work stays out of
    // the figures.
    h.step(2);
  }

  // Spreads t, from 0 to about 1, over each widget's range. At t = 0.25 steer gets -0.5, slip -50,
  // compass -180 and trip 249.75.
  void feed(float t) {
    speed->setValue(t);
    steer->setValue(t * 2 - 1);
    slip->setValue(t * 200 - 100);
    compass->setValue(t * 720 - 360);
    gForce->setValue({t - 0.5f, 0.5f - t});
    trip->setValue(t * 999);
  }
};

/// ns and allocations per step of feeding every widget once.
void BM_FeedEveryGauge(benchmark::State& state) {
  Panel panel;
  float t = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    // Climbs to 1 in about 770 steps and then restarts at 0, so the values keep changing. The last
    // step may pass 1 by less than 0.0013.
    t = t >= 1 ? 0 : t + 0.0013f;
    // Read around the feed alone, so building the panel is not counted.
    const std::uint64_t before = bench::allocationCount();
    panel.feed(t);
    allocs += bench::allocationCount() - before;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FeedEveryGauge);

/// The same widgets over whole frames: the bindings copy each frame too.
void BM_FrameWithBindings(benchmark::State& state) {
  Panel panel;
  float t = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    t = t >= 1 ? 0 : t + 0.0013f;
    const std::uint64_t before = bench::allocationCount();
    panel.feed(t);
    // Runs after the feed and before the second reading, so the frame's own allocations are added
    // to those of the gauges.
    panel.h.step();
    allocs += bench::allocationCount() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithBindings);

}  // namespace

BENCHMARK_MAIN();
