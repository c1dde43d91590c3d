// The showroom scene as shipped: it loads cleanly, and its controls work end
// to end through real pointer input on a 1920 x 1080 screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/gl/framebuffer.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/renderer.h"
#include "showroom/event_center.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "showroom/scene_services.h"
#include "paint/car_body_color.h"
#include "paint/color_wheel.h"
#include "showroom/camera_orbit.h"
#include "uimesh/rect_mesh.h"
#include "uimesh/ring_mesh.h"

using namespace engine;

namespace {

std::string problemsOf(const LogCapture& log) {
  std::string out;
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) out += std::string(logLevelName(l.level)) + ": " + l.text + "\n";
  return out;
}

bool sameColor(Color a, Color b) {
  const float d = (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) +
                  (a.a - b.a) * (a.a - b.a);
  return d < 9.99999944e-11f;
}

/// How far a group of bars, arcs and labels has grown: each element's value
/// against the full value the scene gave it.
class GrowingGroup {
 public:
  /// Reads the full values; call before the first frame closes the group.
  explicit GrowingGroup(SceneObject& root) {
    for (RectMesh* r : root.getComponentsInChildren<RectMesh>()) elements_.push_back({r, r->m_Length});
    for (RingMesh* r : root.getComponentsInChildren<RingMesh>()) elements_.push_back({r, r->_angleEnd});
    for (TextMesh* t : root.getComponentsInChildren<TextMesh>()) elements_.push_back({t, t->node().localScale().x});
  }
  std::size_t size() const { return elements_.size(); }
  /// The least and the most grown element, 0 closed .. 1 full.
  std::pair<float, float> openness() const {
    float lo = 1e9f, hi = -1e9f;
    for (const Element& e : elements_) {
      const float f = e.now() / e.full;
      lo = std::min(lo, f);
      hi = std::max(hi, f);
    }
    return {lo, hi};
  }
  bool closed() const { return openness().second < 1e-4f; }
  bool open() const { return openness().first > 1 - 1e-4f && openness().second < 1 + 1e-4f; }

 private:
  struct Element {
    Component* c;
    float full;
    float now() const {
      if (auto* r = dynamic_cast<RectMesh*>(c)) return r->length();
      if (auto* r = dynamic_cast<RingMesh*>(c)) return r->AngleEnd();
      return c->node().localScale().x;
    }
  };
  std::vector<Element> elements_;
};

class ShowroomScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::setSize(1920, 1080);
    app::registerAllTypes();
    ASSERT_TRUE(h.loadScene("showroom")) << problemsOf(h.log());
  }

  /// An object by its path from a root, active or not.
  SceneObject& object(std::string_view path) {
    const auto slash = path.find('/');
    SceneObject* root = nullptr;
    for (SceneObject* r : h.scene().roots())
      if (r->name == path.substr(0, slash)) root = r;
    Node* node = root && slash != std::string_view::npos ? root->node().find(path.substr(slash + 1))
                                                          : (root ? &root->node() : nullptr);
    if (!node) {
      ADD_FAILURE() << "no object " << path;
      std::abort();
    }
    return node->object();
  }
  Camera& mainCamera() { return *object("Camera Rig/Main Camera").getComponent<Camera>(); }
  Camera& uiCamera() { return *object("UI Space/UI Camera").getComponent<Camera>(); }

  /// A press and release on one pixel, in the frames to come; then one frame
  /// more so that the click has been handled.
  void tap(Vec2 pixel) {
    const int f = h.nextFrame();
    h.input().click(f, pixel);
    h.step(3);
  }
  /// A drag over `frames` frames, then a rest for the smoothing to settle.
  void drag(Vec2 from, Vec2 to, int frames, float restSeconds) {
    const int f = h.nextFrame();
    h.input().drag(f, f + frames, from, to);
    h.step(frames + 1);
    h.stepSeconds(restSeconds);
  }
  float yaw() { return object("Camera Rig").node().localEulerAngles().y; }

  /// The first pixel, scanning the middle of the screen, whose pointer ray
  /// hits a body panel.
  std::optional<Vec2> pixelOnBody() {
    for (float y = 300; y <= 700; y += 20)
      for (float x = 500; x <= 1400; x += 20) {
        const RaycastResult hit = h.events().raycast({x, y});
        if (hit.object && !hit.isUI && hit.object->name.starts_with("Body")) return Vec2{x, y};
      }
    return std::nullopt;
  }

  std::vector<SceneObject*> panels() {
    std::vector<SceneObject*> out;
    for (ColorItem* c : h.scene().findObjectsOfType<ColorItem>()) out.push_back(&c->object());
    return out;
  }
  static Material& paintOf(SceneObject& panel) {
    return *panel.getComponent<MeshRenderer>()->materialForSubMesh(0);
  }

  /// A canvas point (1920 x 1080 layout) as a pixel of this screen.
  static Vec2 canvasPixel(Vec2 units) { return units * (static_cast<float>(Screen::width()) / 1920.0f); }
  bool canvasLocked() { return !object("Canvas").getComponent<PointerRaycaster>()->enabled(); }
  std::string clipPlaying() {
    auto* source = object("Showroom Services").getComponent<AudioSource>();
    return source->clip() ? source->clip()->name() : "";
  }

  Harness h;
};

/// The exploded view's parts, their first-frame poses and the callouts.
struct ExplodedView {
  struct Part {
    Node* node;
    Vec3 position, scale;
  };
  std::vector<Part> parts;
  std::vector<SceneObject*> callouts;

  void record(SceneObject& shell) {
    for (Node* n : shell.node().children()) parts.push_back({n, n->position(), n->localScale()});
  }
  void findCallouts(SceneObject& panel, const SceneObject& calloutTemplate) {
    callouts.clear();
    for (Node* n : panel.node().children())
      if (&n->object() != &calloutTemplate) callouts.push_back(&n->object());
  }
  bool apart() const {
    for (const Part& p : parts) {
      // Out along the weighted axes and shrunk to nothing.
      if (length(p.node->localScale()) > 1e-4f) return false;
      if (length(p.position) > 0.3f && length(p.node->position() - p.position) < 0.05f) return false;
    }
    return true;
  }
  bool together() const {
    for (const Part& p : parts)
      if (length(p.node->position() - p.position) > 1e-4f || length(p.node->localScale() - p.scale) > 1e-4f)
        return false;
    return true;
  }
  /// Every callout shown (or hidden) and fully faded in (or out).
  bool calloutsShown(bool shown) const {
    for (SceneObject* c : callouts) {
      const float alpha = c->getComponent<CanvasGroup>()->alpha();
      if (c->activeSelf() != shown || std::abs(alpha - (shown ? 1.0f : 0.0f)) > 1e-4f) return false;
    }
    return !callouts.empty();
  }
};

TEST_F(ShowroomScene, LoadsAndRunsWithoutErrorsOrWarnings) {
  h.stepSeconds(2.0f);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0) << problemsOf(h.log());
  EXPECT_EQ(h.log().count(LogLevel::Warning), 0) << problemsOf(h.log());
}

TEST_F(ShowroomScene, SwingingTheCameraToEachFlankGrowsThatSidesGroupAndShrinksTheOther) {
  GrowingGroup left(object("Flank Panels/Left Group")), right(object("Flank Panels/Right Group"));
  ASSERT_GT(left.size(), 6u);
  ASSERT_GT(right.size(), 6u);
  h.stepSeconds(1.0f);
  ASSERT_TRUE(left.closed() && right.closed()) << "the start view lies in neither trigger range";

  struct Swing {
    const char* where;
    float dx;  // pixels to drag to the right
    bool leftOpen, rightOpen;
  };
  // 0.2 degrees of yaw per pixel: from the start (145) to the left flank
  // (90), on to the right flank (270), back to the left one past the front.
  const Swing swings[] = {
      {"left flank", -275, true, false},
      {"right flank", 900, false, true},
      {"left flank again", -900, true, false},
  };
  for (const Swing& s : swings) {
    SCOPED_TRACE(s.where);
    drag({960, 900}, {960 + s.dx, 900}, 30, 2.0f);
    EXPECT_EQ(left.open(), s.leftOpen) << "yaw " << yaw() << ", left " << left.openness().first;
    EXPECT_EQ(left.closed(), !s.leftOpen) << "yaw " << yaw();
    EXPECT_EQ(right.open(), s.rightOpen) << "yaw " << yaw() << ", right " << right.openness().first;
    EXPECT_EQ(right.closed(), !s.rightOpen) << "yaw " << yaw();
  }
  EXPECT_EQ(h.log().count(LogLevel::Warning) + h.log().count(LogLevel::Error), 0) << problemsOf(h.log());
}

TEST_F(ShowroomScene, BodyTapSwatchTapWaveSettlesTheNewColourOnEveryPanel) {
  h.step(2);
  const std::vector<SceneObject*> body = panels();
  ASSERT_GE(body.size(), 8u);
  SceneObject& wheelRoot = object("UI Space/Color Wheel");
  EXPECT_FALSE(wheelRoot.activeSelf());

  const auto bodyPixel = pixelOnBody();
  ASSERT_TRUE(bodyPixel) << "no body panel under the pointer in the start view";
  tap(*bodyPixel);
  ASSERT_TRUE(wheelRoot.activeSelf()) << "a body tap opens the wheel";
  EXPECT_FALSE(object("Canvas").getComponent<PointerRaycaster>()->enabled()) << "and locks the canvas";
  h.stepSeconds(0.5f);

  // The swatches answer during the canvas lock: they are hit through the UI
  // camera, not through the locked canvas.
  const ColorWheel& wheel = *h.scene().findObjectOfType<ColorWheel>();
  const int pick = 3;
  const Color chosen = wheel.colors[pick];
  const Vec3 swatch = uiCamera().worldToScreenPoint(object("UI Space/Color Wheel/3").node().position());
  tap({swatch.x, swatch.y});
  for (SceneObject* p : body) {
    SCOPED_TRACE(p->name);
    EXPECT_TRUE(sameColor(paintOf(*p).getColor("_TargetColor"), chosen));
    // The wave starts in the showroom, where the camera's ray met the car or
    // the floor, never in the far-away UI space.
    const Vec4 start = paintOf(*p).getVector("_StartPos");
    EXPECT_LT(std::abs(start.x), 8.0f);
    EXPECT_LT(std::abs(start.z), 8.0f);
    EXPECT_GT(start.y, -0.2f);
    EXPECT_LT(start.y, 2.0f);
  }
  h.stepSeconds(0.7f);
  const float midway = paintOf(*body[0]).getFloat("_WaveOffset");
  EXPECT_GT(midway, -5.5f);
  EXPECT_LT(midway, 50.0f);
  EXPECT_FALSE(wheelRoot.activeSelf()) << "the swatch tap closed the wheel";

  h.stepSeconds(1.0f);
  for (SceneObject* p : body) {
    SCOPED_TRACE(p->name);
    EXPECT_TRUE(sameColor(paintOf(*p).getColor("_MainColor"), chosen));
    EXPECT_FLOAT_EQ(paintOf(*p).getFloat("_WaveOffset"), -5.5f);
  }
  EXPECT_EQ(h.log().count(LogLevel::Warning) + h.log().count(LogLevel::Error), 0) << problemsOf(h.log());
}

TEST_F(ShowroomScene, ExplodeButtonTakesTheCarApartWithCalloutsAndPutsItBack) {
  ExplodedView view;
  view.record(object("Car/Shell"));
  ASSERT_GE(view.parts.size(), 15u);
  const SceneObject& calloutTemplate = object("Canvas/Callouts/Callout");
  h.step(2);
  view.findCallouts(object("Canvas/Callouts"), calloutTemplate);
  ASSERT_GE(view.callouts.size(), 6u);
  const Text& state = *object("Canvas/Explode Button/State").getComponent<Text>();
  const RingMesh& ring = *object("UI Space/Bottom Right/Explode Ring/Arc").getComponent<RingMesh>();
  h.stepSeconds(1.0f);
  const float ringOpen = ring.AngleEnd();
  ASSERT_GT(ringOpen, 300.0f) << "the button's ring opens at start";

  // Switch the headlight show on first: opening the exploded view turns it off.
  SceneObject& flares = object("Headlight Show");
  tap(canvasPixel({1640, 130}));
  h.stepSeconds(1.0f);
  ASSERT_TRUE(flares.activeSelf());
  h.stepSeconds(3.5f);  // the press's UI lock is over
  ASSERT_FALSE(canvasLocked());

  const Vec2 button = canvasPixel({1800, 130});
  tap(button);
  EXPECT_TRUE(canvasLocked());
  EXPECT_EQ(clipPlaying(), "sounds/explode.wav");
  float narrowest = ringOpen;
  for (int f = 0; f < 84; ++f) {  // 1.4 s after the press: every part has flown and shrunk
    h.step();
    narrowest = std::min(narrowest, ring.AngleEnd());
  }
  EXPECT_LT(narrowest, 1.0f) << "the ring collapses";
  EXPECT_TRUE(view.apart());
  EXPECT_FALSE(flares.activeSelf()) << "the headlight show went off";
  h.stepSeconds(0.7f);  // 2.1 s: label swapped, ring regrown, callouts in
  EXPECT_EQ(state.text, "ON");
  EXPECT_NEAR(ring.AngleEnd(), ringOpen, 1e-3f);
  EXPECT_TRUE(view.calloutsShown(true));
  // The callouts are pinned on their parts' screen points.
  for (SceneObject* c : view.callouts) {
    const Vec2 at = c->getComponent<UIRect>()->anchoredPosition();
    EXPECT_GE(at.x, 0.0f) << c->name;
    EXPECT_LE(at.x, 1920.0f) << c->name;
  }

  tap(button);  // locked: the press does nothing
  h.stepSeconds(1.5f);
  EXPECT_TRUE(view.apart());
  EXPECT_TRUE(canvasLocked());

  h.stepSeconds(1.0f);  // past the 4 s lock of the first press
  ASSERT_FALSE(canvasLocked());
  tap(button);
  h.stepSeconds(2.1f);
  EXPECT_TRUE(view.together());
  EXPECT_TRUE(view.calloutsShown(false));
  EXPECT_EQ(state.text, "OFF");
  EXPECT_FALSE(flares.activeSelf()) << "closing the exploded view leaves the lights off";
  EXPECT_EQ(h.log().count(LogLevel::Warning) + h.log().count(LogLevel::Error), 0) << problemsOf(h.log());
}

/// The scene drawn offscreen: the settled colour of a wave shows on the body.
class ShowroomRender : public ::testing::Test {
 protected:
  static constexpr int kWidth = 480, kHeight = 270;

  void SetUp() override {
    app::registerAllTypes();
    Screen::setSize(kWidth, kHeight);
    std::string error;
    context_ = GlContext::createOffscreen(kWidth, kHeight, error);
    if (!context_) GTEST_SKIP() << "no offscreen GL context: " << error;
    renderer_ = Renderer::create(*context_, error);
    ASSERT_TRUE(renderer_) << error;
    h.runtime().addSubsystem(*renderer_);
    ASSERT_TRUE(h.loadScene("showroom")) << problemsOf(h.log());
  }
  void TearDown() override {
    if (renderer_) h.runtime().removeSubsystem(*renderer_);
    renderer_.reset();
    context_.reset();
    Screen::setSize(1920, 1080);
  }
  std::array<int, 3> pixel(Vec2 at) {
    context_->bindDefaultFramebuffer();
    const auto p = gl::readPixels(static_cast<int>(at.x), static_cast<int>(at.y), 1, 1);
    return {p[0], p[1], p[2]};
  }

  Harness h;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(ShowroomRender, TheSettledWaveColourIsWhatTheBodyShows) {
  h.step(3);
  // The middle of a door, as the pointer sees it.
  std::optional<Vec2> onDoor;
  for (float y = 60; y <= 200 && !onDoor; y += 4)
    for (float x = 120; x <= 360 && !onDoor; x += 4) {
      const RaycastResult hit = h.events().raycast({x, y});
      if (hit.object && !hit.isUI && hit.object->name == "Body_DoorL") onDoor = Vec2{x, y};
    }
  ASSERT_TRUE(onDoor) << "the left door is not in the start view";
  const auto before = pixel(*onDoor);
  EXPECT_GT(before[0], before[2] + 20) << "the body starts red";

  struct Wave {
    Color color;
    int dominant;  // channel that must lead on the body afterwards
  };
  const Wave waves[] = {{{0.0f, 0.55f, 0.78f, 1}, 2}, {{0.01f, 0.45f, 0.1f, 1}, 1}, {{0.72f, 0.02f, 0.02f, 1}, 0}};
  for (const Wave& w : waves) {
    PointerEvent tap;
    tap.position = tap.pressPosition = *onDoor;
    EventCenter::ConfigEvent::RaiseClickColorWheel(w.color, tap);
    h.stepSeconds(1.7f);
    const auto after = pixel(*onDoor);
    for (int c = 0; c < 3; ++c) {
      if (c == w.dominant) continue;
      EXPECT_GT(after[w.dominant], after[c] + 15) << "channel " << c << " of the body pixel";
    }
  }
}

}  // namespace
