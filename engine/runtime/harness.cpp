/*
 * Wires a runtime to scripted input and the engine systems, then advances it by fixed frame
 * deltas.
 */
#include "engine/runtime/harness.h"

namespace engine {

Harness::Harness(float frameDelta) : runtime_(std::make_unique<Runtime>()), frameDelta_(frameDelta) {
  registerEngineTypes();
  runtime_->setInputSource(&input_);
  systems_.install(*runtime_);
}

// Explicit because input_ is declared after runtime_ and would otherwise be destroyed before it.
Harness::~Harness() { runtime_.reset(); }

bool Harness::loadScene(const std::string& name) {
  if (runtime_->scenes().buildIndexOf(name) < 0) runtime_->scenes().registerSceneFile(name);
  return runtime_->scenes().loadNow(name);
}

bool Harness::loadFile(const std::filesystem::path& file) {
  return runtime_->scenes().loadFile(file, file.stem().string());
}

void Harness::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->frame(frameDelta_);
}

void Harness::stepSeconds(float seconds) {
  // The microsecond of slack keeps rounding in the summed time from costing an extra frame.
  const double end = runtime_->time().time + seconds - 1e-6;
  while (runtime_->time().time < end) runtime_->frame(frameDelta_);
}

}  // namespace engine
