// Whole frames at 1280 x 720 offscreen: 500 lit meshes under a sky with a
// sun, point lights and fog, and a full HUD-like canvas over them; and the
// shipped showroom scene at rest. Reports frames per second and the draw
// calls of one frame. On Mesa's software rasterizer, LP_NUM_THREADS sets its
// threads (e.g. LP_NUM_THREADS=4, as a phone-class budget).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/register_types.h"
#include "engine/gl/gl_common.h"
#include "engine/platform/gl_context.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void buildScene(Harness& h, int meshCount) {
  SceneObject& cam = h.scene().createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.node().setPosition({0, 6, -30});
  cam.node().setEulerAngles({10, 0, 0});
  cam.addComponent<Camera>();

  RenderSettings::skybox = std::make_shared<Material>("Sky");
  RenderSettings::fog = true;
  SceneObject& sun = h.scene().createObject("Sun");
  sun.node().setEulerAngles({50, 30, 0});
  sun.addComponent<Light>();
  for (int i = 0; i < 4; ++i) {
    SceneObject& lamp = h.scene().createObject("Lamp");
    lamp.node().setPosition({-12.0f + 8.0f * static_cast<float>(i), 2, 0});
    auto* l = lamp.addComponent<Light>();
    l->type = LightType::Point;
    l->range = 12;
  }

  const std::shared_ptr<Mesh> meshes[] = {Mesh::box(), Mesh::sphere(0.5f, 16), Mesh::cylinder(0.4f, 1, 16)};
  std::shared_ptr<Material> materials[8];
  for (int i = 0; i < 8; ++i) {
    materials[i] = std::make_shared<Material>(i % 4 == 3 ? "CarPaint" : "Standard");
    materials[i]->setColor(Color{0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.8f - 0.1f * static_cast<float>(i), 1});
  }
  for (int i = 0; i < meshCount; ++i) {
    SceneObject& o = h.scene().createObject("Mesh " + std::to_string(i));
    o.node().setPosition({static_cast<float>(i % 25) * 1.5f - 18, static_cast<float>((i / 25) % 4) * 1.5f,
                          static_cast<float>(i / 100) * 3.0f});
    o.addComponent<MeshFilter>()->setSharedMesh(meshes[i % 3]);
    o.addComponent<MeshRenderer>()->setSharedMaterial(materials[i % 8]);
  }
}

void buildCanvas(Harness& h) {
  SceneObject& root = h.scene().createObject("HUD");
  root.addComponent<Canvas>();
  root.addComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  auto place = [&](const std::string& name, Vec2 pos, Vec2 size) -> SceneObject& {
    SceneObject& o = h.scene().createObject(name, &root.node());
    auto* r = o.addComponent<UIRect>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setSizeDelta(size);
    r->setAnchoredPosition(pos);
    return o;
  };
  auto digits = Texture::verticalGradient(Color::white(), Color::black(), 8, 64);
  digits->setWrap(TextureWrap::Repeat);
  for (int i = 0; i < 120; ++i) {
    auto* img = place("Gauge", {static_cast<float>(i % 20) * 64, static_cast<float>(i / 20) * 40}, {56, 32})
                    .addComponent<UIImage>();
    img->type = ImageType::Filled;
    img->setFillAmount(0.3f + 0.005f * static_cast<float>(i));
    img->setColor(Color{0.1f, 0.8f, 0.3f, 0.8f});
  }
  for (int i = 0; i < 16; ++i) {
    auto* raw = place("Digit", {static_cast<float>(i) * 40, 660}, {32, 48}).addComponent<RawImage>();
    raw->texture = digits;
    raw->uvRect = Rect{0, 0.1f * static_cast<float>(i), 1, 0.1f};
  }
  for (int i = 0; i < 40; ++i) {
    auto* t = place("Label", {static_cast<float>(i % 8) * 160, 300 + static_cast<float>(i / 8) * 40}, {150, 30})
                  .addComponent<Text>();
    t->text = "SPEED " + std::to_string(100 + i) + " km/h";
    t->fontSize = 18;
  }
}

/// CPU time of every thread of the process: with a software rasterizer its
/// worker threads do the shading, which the main thread's CPU time misses.
double processCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// How frames are timed: one by one, each to the end of its rasterising (the
/// latency of a frame), or in runs of `kRun` that follow each other as the
/// program draws them, the next frame's updates and commands beside the
/// rasterising of the last (the program's frame rate).
enum class Timing { EachFrame, Pipelined };
constexpr int kRun = 10;

/// Draws `warmUp` frames of whatever `build` puts in the scene, then times
/// frames as `timing` says.
template <class Build>
void timeFrames(benchmark::State& state, int warmUp, Build&& build, Timing timing = Timing::EachFrame) {
  std::string error;
  auto context = GlContext::createOffscreen(kWidth, kHeight, error);
  if (!context) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  auto renderer = Renderer::create(*context, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  Screen::setSize(kWidth, kHeight);
  {
    Harness h;
    h.runtime().addSubsystem(*renderer);
    if (!build(h)) {
      h.runtime().removeSubsystem(*renderer);
      return;
    }
    h.step(warmUp);  // uploads and font baking out of the way
    glFinish();
    const auto allocsBefore = bench::allocationCount();
    const double cpuBefore = processCpuMilliseconds();
    const int framesPerIteration = timing == Timing::Pipelined ? kRun : 1;
    for (auto _ : state) {
      // The renderer keeps at most two frames in flight; a run ends once its
      // last frame is rasterised, so every frame counted was drawn.
      h.step(framesPerIteration);
      glFinish();
    }
    const auto frames = static_cast<double>(state.iterations()) * framesPerIteration;
    const double cpuSpent = processCpuMilliseconds() - cpuBefore;
    const RenderStats& s = renderer->stats();
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["state_changes"] = s.stateChanges;
    state.counters["cpu_ms"] = s.frameMilliseconds;
    state.counters["all_threads_cpu_ms"] = cpuSpent / std::max(frames, 1.0);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - allocsBefore) / std::max(frames, 1.0);
    h.runtime().removeSubsystem(*renderer);
  }
  RenderSettings::reset();
  renderer.reset();
}

void BM_RenderFrame(benchmark::State& state) {
  timeFrames(state, 3, [&](Harness& h) {
    buildScene(h, static_cast<int>(state.range(0)));
    if (state.range(1) != 0) buildCanvas(h);
    return true;
  });
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"meshes", "canvas"})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The showroom as it opens, settled (its intro tweens done): the car, the
/// lit and reflecting floor, the rings and the buttons.
/// Timed frame by frame (latency) and as the program draws them (frame rate:
/// the reported time is that of a run of kRun frames).
void BM_RenderShowroom(benchmark::State& state) {
  timeFrames(
      state, 120,
      [&](Harness& h) {
        app::registerAllTypes();
        if (h.loadScene("showroom")) return true;
        state.SkipWithError("the showroom scene does not load");
        return false;
      },
      state.range(0) != 0 ? Timing::Pipelined : Timing::EachFrame);
}
BENCHMARK(BM_RenderShowroom)->ArgName("pipelined")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
