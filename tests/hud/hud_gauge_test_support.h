#pragma once
// A headless scene for the HUD widgets: UI elements and widgets built the
// way a scene file builds them (fields set while the object is inactive, so
// enabling sees them), plus pose readers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/math/quat.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace hudtest {

class HudScene : public ::testing::Test {
 public:
  std::unique_ptr<engine::Harness> h = std::make_unique<engine::Harness>();

  engine::Scene& scene() { return h->scene(); }

  /// A plain UI element (its node is what gauges turn and move).
  engine::Node& element(const std::string& name) { return scene().createObject(name).node(); }

  template <class T>
  T& uiComponent(const std::string& name) {
    return *scene().createObject(name).addComponent<T>();
  }
  engine::Text& text(const std::string& name) { return uiComponent<engine::Text>(name); }

  engine::RawImage& rawImage(const std::string& name, engine::Rect uv) {
    auto& img = uiComponent<engine::RawImage>(name);
    img.uvRect = uv;
    return img;
  }

  /// Adds a T to a new object, lets `configure` set its fields, then
  /// activates the object.
  template <class T, class F>
  T& widget(const std::string& name, F&& configure) {
    engine::SceneObject& o = scene().createObject(name);
    o.setActive(false);
    T* t = o.addComponent<T>();
    configure(*t);
    o.setActive(true);
    return *t;
  }

  /// Disables and enables a behaviour, as hiding and showing it does.
  static void reenable(engine::Behaviour& b) {
    b.setEnabled(false);
    b.setEnabled(true);
  }
};

/// The angle in degrees between a node's local rotation and Euler angles.
inline float degreesFrom(const engine::Node& n, engine::Vec3 euler) {
  return engine::angle(n.localRotation(), engine::euler(euler));
}

}  // namespace hudtest
