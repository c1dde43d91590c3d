// The audio thread's cost: one 1024-frame device buffer mixed from a full
// voice table (looping, pitched), and a busy game-thread frame of SDL events
// translated into input. Both report heap allocations, which must be 0 (the
// mixer runs on the audio thread, where allocating risks a dropout).

#include <SDL_events.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/sdl_input.h"

namespace {

void BM_MixDeviceBuffer(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  engine::Mixer mixer;
  auto clip = std::make_shared<const std::vector<float>>(44100, 0.01f);
  for (int v = 0; v < voices; ++v) mixer.play(clip, 44100, 0.5f, 0.75f + 0.02f * static_cast<float>(v), true);
  std::vector<float> out(1024 * 2);
  const auto before = bench::allocationCount();
  for (auto _ : state) {
    mixer.mix(out.data(), 1024, engine::AudioDevice::kOutputRate);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs/buffer"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
  // Real time one buffer lasts: 1024 / 48000 s = 21.3 ms.
  state.counters["buffers/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(8)->Arg(engine::Mixer::kMaxVoices);

void BM_TranslateSdlFrame(benchmark::State& state) {
  engine::SdlInput input;
  input.setSurfaceSize(1280, 720, 2560, 1440);
  std::vector<SDL_Event> frame(64);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    SDL_Event& e = frame[i];
    e = SDL_Event{};
    switch (i % 4) {
      case 0:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(i);
        e.motion.y = static_cast<Sint32>(i);
        break;
      case 1:
        e.type = SDL_FINGERMOTION;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        break;
      case 2:
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_w;
        break;
      default:
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = 1;
        break;
    }
  }
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 1;
  input.handle(down);
  std::vector<engine::InputEvent> out;
  out.reserve(128);
  for (const SDL_Event& e : frame) input.handle(e);  // warm up the queue
  input.poll(0, out);
  const auto before = bench::allocationCount();
  for (auto _ : state) {
    for (const SDL_Event& e : frame) input.handle(e);
    out.clear();
    input.poll(0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TranslateSdlFrame);

}  // namespace

BENCHMARK_MAIN();
