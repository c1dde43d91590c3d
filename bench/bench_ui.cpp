// UI pointer dispatch and layout costs on a HUD-sized canvas.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

/// A canvas of `panels` panels, each with a background image, a mask and
/// four labelled buttons: 11 UI objects per panel, three levels deep.
Canvas* buildHud(Scene& scene, int panels) {
  Screen::setSize(1920, 1080);
  SceneObject& root = scene.createObject("Canvas");
  Canvas* canvas = root.addComponent<Canvas>();
  root.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
  root.addComponent<PointerRaycaster>();
  for (int p = 0; p < panels; ++p) {
    SceneObject& panel = scene.createObject("Panel", &root.node());
    auto* r = panel.addComponent<UIRect>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setSizeDelta({180, 200});
    r->setAnchoredPosition({static_cast<float>(p % 10) * 190.0f, static_cast<float>(p / 10) * 210.0f});
    panel.addComponent<UIImage>();
    panel.addComponent<Mask>();
    for (int b = 0; b < 4; ++b) {
      SceneObject& button = scene.createObject("Button", &panel.node());
      auto* br = button.addComponent<UIRect>();
      br->setAnchors({0, 1}, {1, 1});
      br->setPivot({0.5f, 1});
      br->setSizeDelta({-10, 40});
      br->setAnchoredPosition({0, -5.0f - 45.0f * static_cast<float>(b)});
      button.addComponent<UIImage>();
      button.addComponent<Button>();
      SceneObject& label = scene.createObject("Label", &button.node());
      auto* lr = label.addComponent<UIRect>();
      lr->setAnchors({0, 0}, {1, 1});
      lr->setSizeDelta({0, 0});
      label.addComponent<Text>()->text = "Label";
    }
  }
  return canvas;
}

/// One hit test of the mouse position against every graphic of the canvas.
void BM_UiRaycast(benchmark::State& state) {
  Harness h;
  buildHud(h.scene(), static_cast<int>(state.range(0)));
  h.step();
  const Vec2 point{1805, 1045};  // over a label of the last panel in the top row, drawn late
  for (auto _ : state) benchmark::DoNotOptimize(h.events().raycastUI(point));
  state.counters["objects"] = static_cast<double>(h.scene().objectCount());
}
BENCHMARK(BM_UiRaycast)->Arg(10)->Arg(50);

/// A whole frame with the mouse over the canvas: dispatch plus the layout pass.
void BM_UiFrameWithPointer(benchmark::State& state) {
  Harness h;
  buildHud(h.scene(), static_cast<int>(state.range(0)));
  h.input().mouseMove(1, {1805, 1045});
  h.step(3);
  const std::size_t before = bench::allocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    h.runtime().frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_UiFrameWithPointer)->Arg(0)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
