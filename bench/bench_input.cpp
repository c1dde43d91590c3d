// Cost of one input frame in steady state: keys, pointer, wheel and two
// fingers every frame. Reports heap allocations per frame, which must be 0.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/input/input.h"

namespace {

// A source that synthesises a busy frame of input without storing a timeline.
class BusySource : public engine::InputSource {
public:
    void poll(int frame, std::vector<engine::InputEvent>& out) override {
        using engine::InputEvent;
        using Kind = InputEvent::Kind;
        const float f = static_cast<float>(frame % 100);
        out.push_back(InputEvent::mouseMove({f, 2 * f}));
        out.push_back(InputEvent::wheel(1));
        out.push_back(frame % 2 == 0 ? InputEvent::keyDown(engine::Key::W) : InputEvent::keyUp(engine::Key::W));
        switch (frame % 4) {
            case 0:
                out.push_back(InputEvent::touch(Kind::TouchBegin, 0, {f, f}));
                out.push_back(InputEvent::touch(Kind::TouchBegin, 1, {f + 50, f}));
                break;
            case 1:
            case 2:
                out.push_back(InputEvent::touch(Kind::TouchMove, 0, {f - 5, f}));
                out.push_back(InputEvent::touch(Kind::TouchMove, 1, {f + 55, f}));
                break;
            default:
                out.push_back(InputEvent::touch(Kind::TouchEnd, 0, {f, f}));
                out.push_back(InputEvent::touch(Kind::TouchEnd, 1, {f + 50, f}));
                break;
        }
    }
};

void BM_InputFrame(benchmark::State& state) {
    engine::Input input;
    BusySource source;
    int frame = 0;
    for (int i = 0; i < 16; ++i) input.beginFrame(frame++, &source);  // warm up
    const auto before = bench::allocationCount();
    for (auto _ : state) {
        input.beginFrame(frame++, &source);
        benchmark::DoNotOptimize(input.getAxis("Mouse X"));
        benchmark::DoNotOptimize(input.getButton("Fire1"));
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InputFrame);

}  // namespace

BENCHMARK_MAIN();
