// Scene model and frame loop costs.
#include <benchmark/benchmark.h>

#include <fstream>

#include "alloc_counter.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_file.h"

using namespace engine;

namespace {

// Overrides the per-frame step with an empty body, so a frame has a step to run for it but no work
// inside; what is left is the cost of the frame loop itself.
class EmptyUpdate : public Behaviour {
 public:
  void OnUpdate() override {}
  static void describe(Describer<EmptyUpdate>& d) { d.name("EmptyUpdate").inherits<Behaviour>(); }
};

// Leaves OnUpdate alone, unlike EmptyUpdate, and so stands for behaviours that have no step of
// their own.
class NoSteps : public Behaviour {
 public:
  float a = 0;
  static void describe(Describer<NoSteps>& d) { d.name("NoSteps").inherits<Behaviour>().field("a", &NoSteps::a); }
};

// Turns its node by speed times the frame's delta: 90 at 1/60 s is 1.5 per frame. OnUpdate reads
// neither offset nor target; they give BM_LoadSceneFile a vector and an object reference to fill
// from the file.
class Spin : public Behaviour {
 public:
  float speed = 90;
  Vec3 offset;
  Ref<Node> target;
  void OnUpdate() override { node().rotate(Vec3::up(), speed * time().deltaTime); }
  static void describe(Describer<Spin>& d) {
    d.name("Spin").inherits<Behaviour>().field("speed", &Spin::speed).field("offset", &Spin::offset).field("target", &Spin::target);
  }
};

/// ns per behaviour per frame with an empty per-frame step.
void BM_FrameOfEmptyUpdates(benchmark::State& state) {
  Harness h;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) h.scene().createObject("B").addComponent<EmptyUpdate>();
  h.runtime().time().fixedDeltaTime = 1e9f;  // keep physics steps out of the figure
  // Two untimed frames keep first-frame work out of the measurement.
  h.step(2);
  for (auto _ : state) h.runtime().frame(1.0f / 60.0f);
  // The rate flag multiplies n by the iterations and divides by the time; the invert flag turns
  // that into time per behaviour. 10,000 behaviours in a 50 microsecond frame give 5 ns.
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Behaviours without a per-frame step must cost nothing per frame.
void BM_FrameOfStepFreeBehaviours(benchmark::State& state) {
  Harness h;
  for (int i = 0; i < 10000; ++i) h.scene().createObject("B").addComponent<NoSteps>();
  h.runtime().time().fixedDeltaTime = 1e9f;
  h.step(2);
  for (auto _ : state) h.runtime().frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOfStepFreeBehaviours)->Unit(benchmark::kMicrosecond);

/// 10,000 nodes in chains 8 deep under one root; move the root, read all.
struct Hierarchy {
  Harness h;
  // Points at nodes of the scene in h, so the list is good only as long as this struct's harness.
  // A parent is pushed before its children, an order BM_FlatMatrixLoop depends on.
  std::vector<Node*> nodes;
  Node* root;
  Hierarchy() {
    root = &h.scene().createObject("root").node();
    nodes.push_back(root);
    // Each pass hangs one chain of 7 nodes under the root, 8 levels with the root itself. 1,428
    // full chains make 9,997 nodes, and the inner size check cuts the last chain at 3 to end on
    // exactly 10,000.
    while (nodes.size() < 10000) {
      Node* parent = root;
      for (int d = 1; d < 8 && nodes.size() < 10000; ++d) {
        Node* n = &h.scene().createObject("n", parent).node();
        n->setLocalPosition({0.1f, 0.2f, 0.3f});
        n->setLocalEulerAngles({0, 10, 0});
        nodes.push_back(n);
        parent = n;
      }
    }
  }
};

void BM_HierarchyMoveRootReadAll(benchmark::State& state) {
  Hierarchy hi;
  float x = 0;
  for (auto _ : state) {
    // Moving the root shifts the world position of every node below it, so each pass reads
    // positions that have changed.
    hi.root->setLocalPosition({x += 0.001f, 0, 0});
    Vec3 sum;
    for (Node* n : hi.nodes) sum = sum + n->position();
    benchmark::DoNotOptimize(sum);
  }
  // The 10000.0 has to match the node count that Hierarchy builds, or the time per node comes out
  // wrong.
  state.counters["ns_per_node"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HierarchyMoveRootReadAll)->Unit(benchmark::kMicrosecond);

/// The reference: a flat parent-before-child loop over the same matrices.
void BM_FlatMatrixLoop(benchmark::State& state) {
  Hierarchy hi;
  const std::size_t n = hi.nodes.size();
  std::vector<int> parent(n, -1);
  std::vector<Mat4> local(n), world(n);
  for (std::size_t i = 0; i < n; ++i) {
    Node* p = hi.nodes[i]->parent();
    // Searches only earlier entries, which is enough because parents come first. A null parent
    // skips the search and leaves -1, the mark for a root. The search is quadratic but runs before
    // timing.
    for (std::size_t j = 0; j < i && p; ++j)
      if (hi.nodes[j] == p) {
        parent[i] = static_cast<int>(j);
        break;
      }
    local[i] = Mat4::trs(hi.nodes[i]->localPosition(), hi.nodes[i]->localRotation(), hi.nodes[i]->localScale());
  }
  float x = 0;
  for (auto _ : state) {
    // Index 0 is the root, the first node pushed; the other local matrices stay as they were set
    // up.
    local[0] = Mat4::trs({x += 0.001f, 0, 0}, Quat::identity(), Vec3::one());
    Vec3 sum;
    for (std::size_t i = 0; i < n; ++i) {
      // parent[i] is always below i, so the parent's world matrix already belongs to this pass.
      // Another order would mix in matrices of the previous pass.
      world[i] = parent[i] < 0 ? local[i] : world[static_cast<std::size_t>(parent[i])] * local[i];
      sum = sum + world[i].getPosition();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatMatrixLoop)->Unit(benchmark::kMicrosecond);

// The counterpart of BM_HierarchyMoveRootReadAll with nothing moved between passes; the untimed
// read before the loop takes the cost of the first access.
void BM_ReadUnchangedNodes(benchmark::State& state) {
  Hierarchy hi;
  for (Node* n : hi.nodes) (void)n->position();
  for (auto _ : state) {
    Vec3 sum;
    for (Node* n : hi.nodes) sum = sum + n->position();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_read"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadUnchangedNodes)->Unit(benchmark::kMicrosecond);

/// A steady frame of 1,000 objects with moving behaviours, routines and
/// delayed calls must not touch the heap.
class Pulse : public Behaviour {
 public:
  int beats = 0;
  void Beat() { ++beats; }
  void OnFirstFrame() override {
    startRoutine("pulse", Loop());
    // The string is the operation name registered in describe(), so the two must change together.
    invokeRepeating("Beat", 0.1f, 0.1f);
  }
  Routine Loop() {
    for (;;) {
      co_await waitSeconds(0.05f);
      // The scale cycles with the beat count through 1.0, 1.1 and 1.2; beat 4 gives 4 % 3 = 1, so
      // 1.1.
      node().setLocalScale(Vec3::one() * (1.0f + 0.1f * static_cast<float>(beats % 3)));
    }
  }
  static void describe(Describer<Pulse>& d) { d.name("Pulse").inherits<Behaviour>().operation("Beat", &Pulse::Beat); }
};

void BM_SteadyFrameAllocations(benchmark::State& state) {
  Harness h;
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = h.scene().createObject("O");
    o.addComponent<Spin>();
    // Every tenth object pulses as well, 100 of the 1,000.
    if (i % 10 == 0) o.addComponent<Pulse>();
  }
  h.step(30);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const auto before = bench::allocationCount();
    h.runtime().frame(1.0f / 60.0f);
    // Counts around the frame call alone, so allocations made by the benchmark loop are left out.
    allocs += bench::allocationCount() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

/// Loading a scene file of 1,000 objects with 3 components each.
void BM_LoadSceneFile(benchmark::State& state) {
  // The component names in the JSON below are the ones these types register in describe().
  TypeRegistry::global().add<Spin>();
  TypeRegistry::global().add<NoSteps>();
  TypeRegistry::global().add<EmptyUpdate>();
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) {
    objects.push_back({{"name", "Obj" + std::to_string(i)},
                       {"position", {i * 0.1, 0, 1}},
                       {"rotation", {0, i % 360, 0}},
                       {"components",
                        {{{"component", "Spin"}, {"speed", 45}, {"offset", {1, 2, 3}}, {"target", "Obj0"}},
                         {{"component", "NoSteps"}, {"a", 2.5}},
                         {{"component", "EmptyUpdate"}, {"enabled", i % 2 == 0}}}}});
  }
  const auto file = std::filesystem::temp_directory_path() / "carshow_bench_scene.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first load reads it.
  std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump();
  Harness h;
  for (auto _ : state) {
    if (!h.loadFile(file)) state.SkipWithError("load failed");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
