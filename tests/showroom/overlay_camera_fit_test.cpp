// The overlay drawn by the UI camera (colour wheel, button rings) lines up
// with the canvas on every screen shape: the wheel opens under a tap, a tap
// on a swatch picks it, and the rings sit on their buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "paint/car_body_color.h"
#include "paint/color_wheel.h"
#include "showroom/overlay_camera_fit.h"

using namespace engine;

namespace {

struct ScreenShape {
  const char* name;
  int width, height;
};
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

const ScreenShape kShapes[] = {
    {"Wide1920x1080", 1920, 1080}, {"Wide1280x720", 1280, 720},  {"Wide960x540", 960, 540},
    {"Tablet1024x768", 1024, 768}, {"Phone2400x1080", 2400, 1080}, {"Portrait1080x1920", 1080, 1920},
};

bool sameColor(Color a, Color b) {
  const float d = (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) +
                  (a.a - b.a) * (a.a - b.a);
  return d < 9.99999944e-11f;
}

Vec2 xy(Vec3 v) { return {v.x, v.y}; }

class OverlayScene : public ::testing::Test {
 protected:
  void load(int width, int height) {
    Screen::setSize(width, height);
    app::registerAllTypes();
    ASSERT_TRUE(h.loadScene("showroom"));
    h.step(2);
  }
  void TearDown() override { Screen::setSize(1920, 1080); }

  SceneObject& object(std::string_view path) {
    const auto slash = path.find('/');
    for (SceneObject* r : h.scene().roots()) {
      if (r->name != path.substr(0, slash)) continue;
      Node* node = slash == std::string_view::npos ? &r->node() : r->node().find(path.substr(slash + 1));
      if (node) return node->object();
    }
    ADD_FAILURE() << "no object " << path;
    std::abort();
  }
  Camera& uiCamera() { return *object("UI Space/UI Camera").getComponent<Camera>(); }
  Vec2 onScreen(std::string_view path) { return xy(uiCamera().worldToScreenPoint(object(path).node().position())); }

  void tap(Vec2 pixel) {
    h.input().click(h.nextFrame(), pixel);
    h.step(3);
  }
  /// A pixel near the middle of the screen whose pointer ray meets a body panel.
  std::optional<Vec2> pixelOnBody() {
    const float w = static_cast<float>(Screen::width()), hgt = static_cast<float>(Screen::height());
    for (float fy = 0.35f; fy <= 0.65f; fy += 0.025f)
      for (float fx = 0.3f; fx <= 0.7f; fx += 0.025f) {
        const RaycastResult hit = h.events().raycast({fx * w, fy * hgt});
        if (hit.object && !hit.isUI && hit.object->name.starts_with("Body")) return Vec2{fx * w, fy * hgt};
      }
    return std::nullopt;
  }

  /// The rings' centres are on their buttons' centres, to a pixel.
  void expectRingsOnButtons() {
    for (const char* side : {"Light", "Explode"}) {
      SCOPED_TRACE(side);
      const Vec2 button =
          object(std::string("Canvas/") + side + " Button").getComponent<UIRect>()->screenRect().center();
      const Vec2 ring = onScreen(std::string("UI Space/Bottom Right/") + side + " Ring");
      EXPECT_NEAR(ring.x, button.x, 1.0f);
      EXPECT_NEAR(ring.y, button.y, 1.0f);
    }
  }

  /// The camera's view is the canvas rect: the space's origin (the canvas's
  /// lower-left corner) and the canvas's upper-right corner land on the
  /// screen's corners.
  void expectViewIsTheCanvas() {
    const Node& space = object("UI Space").node();
    const Vec2 canvas = object("Canvas").getComponent<Canvas>()->size();
    const Vec2 lowerLeft = xy(uiCamera().worldToScreenPoint(space.transformPoint({0, 0, 0})));
    const Vec2 upperRight = xy(uiCamera().worldToScreenPoint(space.transformPoint({canvas.x, canvas.y, 0})));
    EXPECT_NEAR(lowerLeft.x, 0.0f, 0.5f);
    EXPECT_NEAR(lowerLeft.y, 0.0f, 0.5f);
    EXPECT_NEAR(upperRight.x, static_cast<float>(Screen::width()), 0.5f);
    EXPECT_NEAR(upperRight.y, static_cast<float>(Screen::height()), 0.5f);
  }

  Harness h;
};

class OverlayFit : public OverlayScene, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(OverlayFit, WheelOpensUnderTheTapAndASwatchTapPicksItsColour) {
  load(GetParam().width, GetParam().height);
  const float pixelsPerUnit = static_cast<float>(Screen::width()) / 1920.0f;
  SceneObject& wheelRoot = object("UI Space/Color Wheel");

  const auto bodyPixel = pixelOnBody();
  ASSERT_TRUE(bodyPixel) << "no body panel under the middle of the screen";
  tap(*bodyPixel);
  ASSERT_TRUE(wheelRoot.activeSelf());
  const Vec2 centre = onScreen("UI Space/Color Wheel");
  EXPECT_NEAR(centre.x, bodyPixel->x, 1.0f);
  EXPECT_NEAR(centre.y, bodyPixel->y, 1.0f);
  h.stepSeconds(0.5f);  // the swatches have popped up

  // Where the canvas geometry puts swatch 3 (its offset in canvas units
  // scaled to pixels), not where the camera says: that is what the user sees
  // beside the other UI.
  const int pick = 3;
  const Vec3 offset = object("UI Space/Color Wheel/3").node().localPosition() * wheelRoot.node().localScale().x;
  const Vec2 swatchPixel = *bodyPixel + xy(offset) * pixelsPerUnit;
  const RaycastResult hit = h.events().raycast(swatchPixel);
  ASSERT_NE(hit.object, nullptr);
  const Node* swatchNode = &object("UI Space/Color Wheel/3").node();
  EXPECT_TRUE(&hit.object->node() == swatchNode || hit.object->node().parent() == swatchNode) << hit.object->name;

  const Color chosen = h.scene().findObjectOfType<ColorWheel>()->colors[pick];
  tap(swatchPixel);
  for (ColorItem* panel : h.scene().findObjectsOfType<ColorItem>()) {
    SCOPED_TRACE(panel->object().name);
    const Material& paint = *panel->object().getComponent<MeshRenderer>()->materialForSubMesh(0);
    EXPECT_TRUE(sameColor(paint.getColor("_TargetColor"), chosen));
  }
  h.stepSeconds(0.5f);
  EXPECT_FALSE(wheelRoot.activeSelf()) << "the swatch tap closes the wheel";
}

TEST_P(OverlayFit, ButtonRingsSitOnTheirButtons) {
  load(GetParam().width, GetParam().height);
  expectViewIsTheCanvas();
  expectRingsOnButtons();
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, OverlayFit, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& i) { return std::string(i.param.name); });

// A screen that changes shape while running (a phone turned, a window
// resized) re-frames the overlay on the next frame.
TEST_F(OverlayScene, FollowsAScreenThatChangesShape) {
  load(1920, 1080);
  for (const ScreenShape& shape : {ScreenShape{"turned", 1080, 1920}, ScreenShape{"tablet", 1024, 768}}) {
    SCOPED_TRACE(shape.name);
    Screen::setSize(shape.width, shape.height);
    h.step(1);
    expectViewIsTheCanvas();
    expectRingsOnButtons();
  }
}

// Missing references are skipped: without a camera the corner anchor is
// still placed, without a canvas nothing moves.
TEST(OverlayCameraFitAlone, SkipsWhatTheSceneLeftUnset) {
  Screen::setSize(1024, 768);
  app::registerAllTypes();
  Harness h;
  SceneObject& ui = h.scene().createObject("Canvas");
  Canvas& canvas = *ui.addComponent<Canvas>();
  ui.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
  SceneObject& space = h.scene().createObject("Space");
  SceneObject& corner = h.scene().createObject("Corner", &space.node());
  corner.node().setLocalPosition({5, 6, 7});
  OverlayCameraFit& fit = *space.addComponent<OverlayCameraFit>();
  fit.bottomRightAnchor = Ref<Node>(&corner.node());

  fit.Fit();
  EXPECT_EQ(corner.node().localPosition(), (Vec3{5, 6, 7})) << "no canvas: nothing moves";

  fit.canvas = Ref<Canvas>(&canvas);
  fit.Fit();
  EXPECT_NEAR(corner.node().localPosition().x, 1920.0f, 1e-3f);
  EXPECT_NEAR(corner.node().localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(corner.node().localPosition().z, 7.0f, 1e-6f);
  Screen::setSize(1920, 1080);
}

}  // namespace
