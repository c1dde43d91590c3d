#pragma once
// Builders for UI trees, a behaviour that records pointer events and bound
// calls, and a fake 3D world for pointer tests.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"

namespace uitest {

using namespace engine;

/// Every recorded event as "Object:event", in one shared list.
inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}
inline std::vector<std::string> takeEvents() {
  auto out = std::move(events());
  events().clear();
  return out;
}

/// Records every pointer event it receives, and the last event record.
class PointerLog : public Behaviour, public PointerHandler {
 public:
  PointerEvent last;
  std::vector<Vec2> pressPositions;  // e.pressPosition at each drag and release

  void onPointerDown(PointerEvent& e) override { note("down", e); }
  void onPointerUp(PointerEvent& e) override {
    pressPositions.push_back(e.pressPosition);
    note("up", e);
  }
  void onPointerClick(PointerEvent& e) override { note("click", e); }
  void onPointerEnter(PointerEvent& e) override { note("enter", e); }
  void onPointerExit(PointerEvent& e) override { note("exit", e); }
  void onDrag(PointerEvent& e) override {
    pressPositions.push_back(e.pressPosition);
    note("drag", e);
  }

  static void describe(Describer<PointerLog>& d) { d.name("UiTestPointerLog").inherits<Behaviour>(); }

 private:
  void note(const char* what, PointerEvent& e) {
    last = e;
    std::string entry = object().name + ":" + what;
    if (e.pointerId != kMousePointerId) entry += "#" + std::to_string(e.pointerId);
    events().push_back(entry);
  }
};

/// Click-only handler: for tests where enter/exit noise would get in the way.
class ClickLog : public Behaviour, public PointerClickHandler {
 public:
  void onPointerClick(PointerEvent&) override { events().push_back(object().name + ":click"); }
  static void describe(Describer<ClickLog>& d) { d.name("UiTestClickLog").inherits<Behaviour>(); }
};

/// Operations for bound calls.
class Target : public Behaviour {
 public:
  float steer = 0;
  bool flag = false;
  int count = 0;
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void SetSteer(float v) {
    steer = v;
    calls.push_back("SetSteer " + std::to_string(v));
  }
  void SetFlag(bool b) {
    flag = b;
    calls.push_back(b ? "SetFlag true" : "SetFlag false");
  }
  void SetCount(int n) {
    count = n;
    calls.push_back("SetCount " + std::to_string(n));
  }

  static void describe(Describer<Target>& d) {
    d.name("UiTestTarget")
        .inherits<Behaviour>()
        .operation("Ping", &Target::Ping)
        .operation("SetSteer", &Target::SetSteer)
        .operation("SetFlag", &Target::SetFlag)
        .operation("SetCount", &Target::SetCount);
  }
};

inline void registerTypes() {
  TypeRegistry::global().add<PointerLog>();
  TypeRegistry::global().add<ClickLog>();
  TypeRegistry::global().add<Target>();
}

/// Flat 3D targets: each a rectangle in the plane z = `z`, hit by rays that
/// cross it there. Stands in for the physics world.
class FakeWorld : public WorldRaycaster {
 public:
  struct Target {
    SceneObject* object;
    float z;
    Rect area;  // x, y extent in world units
  };
  std::vector<Target> targets;
  int casts = 0;

  std::optional<WorldHit> raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) override {
    ++casts;
    std::optional<WorldHit> best;
    for (const Target& t : targets) {
      if (!(layerMask & (1u << t.object->layer())) || ray.direction.z == 0) continue;
      const float d = (t.z - ray.origin.z) / ray.direction.z;
      if (d < 0 || d > maxDistance || (best && best->distance <= d)) continue;
      const Vec3 p = ray.point(d);
      if (!t.area.contains(Vec2{p.x, p.y})) continue;
      best = WorldHit{t.object, nullptr, p, Vec3{0, 0, -1}, d};
    }
    return best;
  }
};

/// A UI test scene: a screen size, a canvas with scaler and raycaster, and
/// helpers to add rects and graphics under it.
class UiFixture {
 public:
  explicit UiFixture(int width = 1920, int height = 1080, Vec2 reference = {1920, 1080}) {
    registerTypes();
    takeEvents();
    Screen::setSize(width, height);
    canvasObject = &h.scene().createObject("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
    scaler = canvasObject->addComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    raycaster = canvasObject->addComponent<PointerRaycaster>();
    h.runtime().setWorldRaycaster(&world);
  }
  ~UiFixture() {
    h.runtime().setWorldRaycaster(nullptr);
    Screen::setSize(1920, 1080);
  }

  /// A rect under `parent` (the canvas when null), in canvas units.
  SceneObject& rect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                    Vec2 anchoredPosition, SceneObject* parent = nullptr) {
    SceneObject& o = h.scene().createObject(name, &(parent ? parent : canvasObject)->node());
    auto* r = o.addComponent<UIRect>();
    r->setAnchors(anchorMin, anchorMax);
    r->setPivot(pivot);
    r->setSizeDelta(sizeDelta);
    r->setAnchoredPosition(anchoredPosition);
    return o;
  }
  /// An image filling the canvas-unit box (x, y, w, h) from the lower-left corner.
  SceneObject& image(const std::string& name, Rect box, SceneObject* parent = nullptr) {
    SceneObject& o = rect(name, {0, 0}, {0, 0}, {0, 0}, box.size(), box.position(), parent);
    o.addComponent<UIImage>();
    return o;
  }

  /// A camera at (0, 0, -10) looking along +z, with a physics raycaster.
  SceneObject& camera() {
    SceneObject& cam = h.scene().createObject("Camera");
    cam.node().setPosition({0, 0, -10});
    cam.addComponent<Camera>();
    cam.addComponent<PhysicsRaycaster>();
    return cam;
  }
  /// A 3D target filling the middle of the camera's view (a 2 x 2 square at z = 0).
  SceneObject& worldObject(const std::string& name, float z = 0) {
    SceneObject& o = h.scene().createObject(name);
    world.targets.push_back({&o, z, Rect{-1, -1, 2, 2}});
    return o;
  }

  Harness h;
  FakeWorld world;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  PointerRaycaster* raycaster = nullptr;
};

}  // namespace uitest
