#pragma once
// Helpers for the action-list tests: a journal that every recording
// behaviour writes to, in the order things happen, and small scene builders.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/runtime/harness.h"

namespace actiontest {

using namespace engine;

/// One line per event: "<object> on", "<object> off", "<object> Trigger",
/// "<object> Ping <argument>", "<object> Poke".
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

/// Writes its object's activations and the messages it receives.
class Journal : public Behaviour {
 public:
  void OnEnable() override { journal().push_back(object().name + " on"); }
  void OnDisable() override { journal().push_back(object().name + " off"); }
  void Trigger() { journal().push_back(object().name + " Trigger"); }
  void Ping(std::string argument) { journal().push_back(object().name + " Ping " + argument); }
  void Poke() { journal().push_back(object().name + " Poke"); }

  static void describe(Describer<Journal>& d) {
    d.name("Journal")
        .inherits<Behaviour>()
        .operation("Trigger", &Journal::Trigger)
        .operation("Ping", &Journal::Ping)
        .operation("Poke", &Journal::Poke);
  }
};

/// A fresh journal and harness for each test.
class ActionFixture : public ::testing::Test {
 protected:
  ActionFixture() { journal().clear(); }
  ~ActionFixture() override { journal().clear(); }

  /// A root object with a Journal; its creation line is dropped.
  SceneObject& journaled(const std::string& name) {
    SceneObject& o = h.scene().createObject(name);
    o.addComponent<Journal>();
    journal().clear();
    return o;
  }
  /// The journal since the last call, then cleared.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(journal());
    return out;
  }

  Harness h;
};

inline ::testing::AssertionResult near3(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

}  // namespace actiontest
