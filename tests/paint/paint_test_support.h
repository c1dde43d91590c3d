#pragma once
// A small showroom for the paint tests, built in code on a 1920 x 1080
// screen:
//   - the main camera at (0, 0, -10) looking along +z, with a physics
//     raycaster so taps reach the car body, and Global naming it;
//   - the car "Car" (body paint on its root) with two box panels side by
//     side, front faces on the plane z = -1, sharing one paint material;
//   - the services: a UI canvas whose pointer raycaster MouseLock blocks, and
//     SoundManager on a recorded audio source;
//   - the colour wheel in a world of its own far to the side, seen by an
//     orthographic camera whose world units are screen pixels (a wheel
//     parent at that world's origin = the screen's lower-left corner), its
//     swatches in a ring around the wheel root.
// EventRecorder hears both paint events.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/math/ray.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "paint/car_body_color.h"
#include "paint/color_wheel.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"

namespace painttest {

using namespace engine;
using EventCenter::ConfigEvent;

/// Hears ConfigEvent's two events while it lives.
class EventRecorder {
 public:
  struct ColorPick {
    Color color;
    Vec2 position;
    Vec2 pressPosition;
  };

  EventRecorder() {
    ConfigEvent::subscribe(ConfigEvent::ClickBodyHandler::of<&EventRecorder::onBody>(this));
    ConfigEvent::subscribe(ConfigEvent::ClickColorWheelHandler::of<&EventRecorder::onColor>(this));
  }
  ~EventRecorder() {
    ConfigEvent::unsubscribe(ConfigEvent::ClickBodyHandler::of<&EventRecorder::onBody>(this));
    ConfigEvent::unsubscribe(ConfigEvent::ClickColorWheelHandler::of<&EventRecorder::onColor>(this));
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  std::vector<bool> bodyClicks;
  std::vector<ColorPick> colorPicks;

 private:
  void onBody(bool click) { bodyClicks.push_back(click); }
  void onColor(Color color, const PointerEvent& e) { colorPicks.push_back({color, e.position, e.pressPosition}); }
};

/// The eight paint colours of the wheel, index = swatch name.
inline std::vector<Color> wheelColors() {
  return {Color::red(),  Color::green(),   Color::blue(), Color::yellow(),
          Color::cyan(), Color::magenta(), Color::gray(), Color::black()};
}

inline ::testing::AssertionResult near3(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

class Showroom : public ::testing::Test {
 protected:
  static constexpr float kPanelFrontZ = -1;        // the panels' faces towards the camera
  static constexpr float kWheelWorldX = 10000;     // where the wheel's own world begins
  static constexpr float kSwatchRingRadius = 150;  // pixels from the wheel root
  static constexpr float kSwatchSize = 60;

  Showroom() {
    Screen::setSize(1920, 1080);
    AudioBackend::setCurrent(&audio);
    h = std::make_unique<Harness>();
  }
  ~Showroom() override {
    h.reset();  // the scene goes (and unsubscribes) while the backend is still there
    AudioBackend::setCurrent(nullptr);
    Screen::setSize(1920, 1080);
  }

  Scene& scene() { return h->scene(); }

  // --- building ---

  void buildCamera() {
    SceneObject& cam = scene().createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.node().setPosition({0, 0, -10});
    mainCamera = cam.addComponent<Camera>();
    cam.addComponent<PhysicsRaycaster>();
    auto* global = scene().createObject("Global").addComponent<Global>();
    global->mainCamera = mainCamera;
    global->mainCameraTransform = &cam.node();
  }

  /// The car root with body paint, and a panel (a box of `size`) under it.
  SceneObject& buildCarRoot(const std::string& name = "Car") {
    car = &scene().createObject(name);
    paint = car->addComponent<CarBodyColor>();
    sharedPaint = std::make_shared<Material>("CarPaint");
    return *car;
  }
  SceneObject& addPanel(const std::string& name, Vec3 position, Vec3 size, SceneObject* parent = nullptr) {
    SceneObject& o = scene().createObject(name, &(parent ? *parent : *car).node());
    o.node().setPosition(position);
    o.addComponent<MeshFilter>()->setSharedMesh(Mesh::box(size));
    o.addComponent<MeshRenderer>()->setSharedMaterial(sharedPaint);
    return o;
  }
  /// The usual car: "Body_Left" and "Body_Right", together 8 x 4 units.
  void buildCar() {
    buildCarRoot();
    panels.push_back(&addPanel("Body_Left", {-2, 0, 0}, {4, 4, 2}));
    panels.push_back(&addPanel("Body_Right", {2, 0, 0}, {4, 4, 2}));
  }

  void buildServices() {
    SceneObject& canvas = scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    uiRaycaster = canvas.addComponent<PointerRaycaster>();
    lock = scene().createObject("MouseLock").addComponent<MouseLock>();
    lock->raycaster = uiRaycaster;

    SceneObject& s = scene().createObject("Sounds");
    sounds = s.addComponent<SoundManager>();
    sounds->audioSource = s.addComponent<AudioSource>();
    sounds->colorWheel = clip("colorWheel");
    sounds->carColorChange = clip("carColorChange");
  }

  /// The wheel with one swatch per name, in that (animation) order, placed
  /// round the ring by position in the list.
  void buildWheel(const std::vector<std::string>& swatchNames) {
    SceneObject& cam = scene().createObject("UI Camera");
    cam.node().setPosition({kWheelWorldX + 960, 540, -2});
    uiCamera = cam.addComponent<Camera>();
    uiCamera->orthographic = true;
    uiCamera->orthographicSize = 540;
    cam.addComponent<PhysicsRaycaster>();

    SceneObject& space = scene().createObject("Wheel Space");
    space.node().setPosition({kWheelWorldX, 0, 0});
    wheelRoot = &scene().createObject("Wheel", &space.node());

    SceneObject& picker = scene().createObject("Picker");
    wheel = picker.addComponent<ColorWheel>();
    anim = picker.addComponent<ColorWheelAnim>();
    wheel->rootTransform = &wheelRoot->node();
    wheel->anim = anim;
    wheel->colors = wheelColors();
    const auto n = static_cast<float>(swatchNames.size());
    for (std::size_t i = 0; i < swatchNames.size(); ++i) {
      SceneObject& s = scene().createObject(swatchNames[i], &wheelRoot->node());
      const float angle = 2 * 3.14159265f * static_cast<float>(i) / n;
      s.node().setLocalPosition({kSwatchRingRadius * std::cos(angle), kSwatchRingRadius * std::sin(angle), 0});
      s.addComponent<MeshFilter>()->setSharedMesh(Mesh::box({kSwatchSize, kSwatchSize, 1}));
      swatches.push_back(&s);
      wheel->colorTfs.emplace_back(&s.node());
    }
  }

  /// Everything: camera, car, services, and the wheel with swatches "0".."7".
  void buildShowroom() {
    buildCamera();
    buildCar();
    buildServices();
    buildWheel({"0", "1", "2", "3", "4", "5", "6", "7"});
    h->step(2);  // first frames: panels and swatches prepared, wheel hidden
  }

  static std::shared_ptr<AudioClip> clip(const std::string& name) {
    auto c = AudioClip::tone(440, 0.5f);
    c->setName(name);
    return c;
  }

  // --- acting ---

  /// A tap (press and release one frame apart) at `p`, and its frames.
  void tap(Vec2 p) {
    h->input().click(h->nextFrame(), p);
    h->step(2);
  }
  /// Press at `from`, release at `to` on the next frame.
  void pressAndRelease(Vec2 from, Vec2 to) {
    const int f = h->nextFrame();
    h->input().drag(f, f + 1, from, to);
    h->step(2);
  }
  /// Runs until `seconds` of game time after `start`.
  void runUntil(double start, double seconds) {
    const double left = start + seconds - h->runtime().time().time;
    if (left > 0) h->stepSeconds(static_cast<float>(left));
  }
  double now() const { return h->runtime().time().time; }

  // --- reading ---

  /// Where swatch `s` is on screen now.
  Vec2 swatchPixel(const SceneObject& s) const {
    const Vec3 p = uiCamera->worldToScreenPoint(s.node().position());
    return {p.x, p.y};
  }
  /// Where the ray from the main camera through `pixel` meets the panels' front.
  Vec3 panelFrontPoint(Vec2 pixel) const {
    const Ray ray = mainCamera->screenPointToRay(pixel);
    const float along = (kPanelFrontZ - ray.origin.z) / ray.direction.z;
    return ray.origin + ray.direction * along;
  }
  static const Material& paintOf(const SceneObject& panel) {
    return *panel.getComponent<MeshRenderer>()->materialForSubMesh(0);
  }
  static Vec3 startPosOf(const SceneObject& panel) {
    const Vec4 v = paintOf(panel).getVector("_StartPos");
    return {v.x, v.y, v.z};
  }
  int started(const std::string& clipName) const {
    int n = 0;
    for (const auto& v : audio.voices()) n += v.clip == clipName ? 1 : 0;
    return n;
  }
  bool wheelShown() const { return wheelRoot->activeSelf(); }

  RecordingAudioBackend audio;
  std::unique_ptr<Harness> h;
  EventRecorder events;

  Camera* mainCamera = nullptr;
  SceneObject* car = nullptr;
  CarBodyColor* paint = nullptr;
  std::shared_ptr<Material> sharedPaint;
  std::vector<SceneObject*> panels;

  PointerRaycaster* uiRaycaster = nullptr;
  MouseLock* lock = nullptr;
  SoundManager* sounds = nullptr;

  Camera* uiCamera = nullptr;
  SceneObject* wheelRoot = nullptr;
  ColorWheel* wheel = nullptr;
  ColorWheelAnim* anim = nullptr;
  std::vector<SceneObject*> swatches;
};

}  // namespace painttest
