/*
 * Supplies the components and the shared journal through which the tests watch the engine.
 * Recorder appends an entry for the callbacks it overrides and can run a hook during its update,
 * while Quiet overrides none. A test acts on the scene, then reads and empties the journal with
 * take(). Fixtures call registerTestTypes() before they add components.
 */
#pragma once
// Behaviours that record what the engine does to them, for lifecycle tests.

#include <string>
#include <vector>

#include "engine/runtime/harness.h"

namespace enginetest {

/// Every lifecycle call, as "name:Step", in one shared journal.
struct Journal {
  std::vector<std::string> entries;
  void add(const std::string& who, const char* step) { entries.push_back(who + ":" + step); }
  std::vector<std::string> take() {
    auto out = std::move(entries);
    // A moved-from vector is valid but its content is unspecified, so only the clear guarantees an
    // empty journal.
    entries.clear();
    return out;
  }
};

// A static inside an inline function is one object for the whole program, so all test files that
// include this share it.
inline Journal& journal() {
  static Journal j;
  return j;
}

class Recorder : public engine::Behaviour {
 public:
  std::string label;
  int value = 0;
  engine::Ref<engine::SceneObject> other;
  engine::Ref<Recorder> peer;
  std::vector<engine::Ref<engine::Node>> nodes;
  engine::Key key = engine::Key::None;

  void OnCreate() override { journal().add(who(), "OnCreate"); }
  void OnEnable() override { journal().add(who(), "OnEnable"); }
  void OnFirstFrame() override { journal().add(who(), "OnFirstFrame"); }
  void OnUpdate() override {
    journal().add(who(), "OnUpdate");
    // The entry is written before the hook runs, so whatever the hook causes appears after it in
    // the journal.
    if (onUpdate) onUpdate(*this);
  }
  void OnAfterUpdate() override { journal().add(who(), "OnAfterUpdate"); }
  void OnPhysicsStep() override { journal().add(who(), "OnPhysicsStep"); }
  void OnDisable() override { journal().add(who(), "OnDisable"); }
  void OnDestroy() override { journal().add(who(), "OnDestroy"); }

  void Ping() { journal().add(who(), "Ping"); }
  void SetValue(int v) {
    value = v;
    journal().add(who(), "SetValue");
  }
  void SetLabel(std::string s) { label = std::move(s); }

  std::function<void(Recorder&)> onUpdate;

  // Evaluated for each entry, so a changed label or object name affects only the entries that
  // follow.
  std::string who() const { return label.empty() ? object().name : label; }

  static void describe(engine::Describer<Recorder>& d) {
    d.name("Recorder")
        .inherits<engine::Behaviour>()
        .field("label", &Recorder::label)
        .field("value", &Recorder::value)
        .field("other", &Recorder::other)
        .field("peer", &Recorder::peer)
        .field("nodes", &Recorder::nodes)
        .field("key", &Recorder::key)
        .operation("Ping", &Recorder::Ping)
        .operation("SetValue", &Recorder::SetValue)
        .operation("SetLabel", &Recorder::SetLabel);
  }
};

/// A behaviour with no per-frame step: it must never be visited per frame.
class Quiet : public engine::Behaviour {
 public:
  float speed = 1;
  static void describe(engine::Describer<Quiet>& d) {
    d.name("Quiet").inherits<engine::Behaviour>().field("speed", &Quiet::speed);
  }
};

// Fixtures call this before each test, so the registry receives the same types repeatedly within
// one process.
inline void registerTestTypes() {
  engine::TypeRegistry::global().add<Recorder>();
  engine::TypeRegistry::global().add<Quiet>();
}

}  // namespace enginetest
