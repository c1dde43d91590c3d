// A dashboard panel of gauges, digits and bindings as a scene file sets it
// up on a canvas: every field the content sets loads, references resolve,
// and the widgets show what the HUD controller feeds them.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/scene.h"
#include "hud/gauges.h"
#include "hud/hud_gauge_types.h"
#include "hud/roll_digit.h"
#include "hud/value_bindings.h"
#include "hud_gauge_test_support.h"

using namespace hudtest;
using engine::Vec3;

namespace {

class HudGaugePanel : public HudScene {
 public:
  HudGaugePanel() {
    registerHudGaugeTypes();
    h->runtime().scenes().setContentRoot(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "content");
  }

  template <class T>
  T& at(const char* path) {
    engine::SceneObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    T* t = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  engine::Text& textAt(const char* path) { return at<engine::Text>(path); }
};

TEST_F(HudGaugePanel, LoadsAndShowsWhatItIsFed) {
  ASSERT_TRUE(h->loadScene("hud_gauge_panel")) << h->log().lines().back().text;
  h->step();

  // Re-applied on enable at load, and mirrored by the gear label once.
  EXPECT_EQ(textAt("Canvas/Speedo/Readout").text, "000");
  EXPECT_EQ(textAt("Canvas/Gear").text, "000");

  auto& speedo = at<PointerIndicator>("Canvas/Speedo");
  auto& shadow = at<PointerIndicator>("Canvas/Speedo/Shadow");
  ASSERT_EQ(speedo.toPointer.get(), &shadow);
  EXPECT_EQ(speedo.maxAngle, -270);
  speedo.setValue(0.5f);  // half the top speed of a 240 dial
  EXPECT_FLOAT_EQ(speedo.currentAngle, -135);
  EXPECT_LT(degreesFrom(*speedo.pointer, {0, 0, -135}), 0.01f);
  EXPECT_EQ(textAt("Canvas/Speedo/Readout").text, "120");
  EXPECT_FLOAT_EQ(shadow.rawValue, 0.5f);
  EXPECT_FLOAT_EQ(shadow.currentAngle, -180);

  auto& steer = at<NeedleIndicator>("Canvas/Steer");
  steer.setValue(0.5f);
  EXPECT_FLOAT_EQ(steer.currentAngle, 135);
  EXPECT_LT(degreesFrom(*steer.needle, {0, 180, 135}), 0.01f);

  auto& slip = at<ArrowIndicator>("Canvas/Slip");
  slip.setValue(40);
  h->step();  // a layout pass keeps the move
  const Vec3 arrow = slip.arrow->localPosition();
  EXPECT_NEAR(arrow.x, 46, 1e-4f);
  EXPECT_NEAR(arrow.y, 23, 1e-4f);
  EXPECT_EQ(textAt("Canvas/Slip/Label").text, "040");

  auto& compass = at<CompassBar>("Canvas/Compass");
  EXPECT_FLOAT_EQ(compass.startX, 0.125f);
  compass.setValue(-90);
  EXPECT_FLOAT_EQ(compass.rawImg->uvRect.x, -0.125f);
  EXPECT_FLOAT_EQ(compass.rawImg->uvRect.width, 0.25f);
  EXPECT_EQ(textAt("Canvas/Compass/Heading").text, "270");

  auto& g = at<CircleIndicator>("Canvas/G Circle");
  for (auto [in, out] : {std::pair{engine::Vec2{0.3f, 0.4f}, engine::Vec2{18, 24}},
                         std::pair{engine::Vec2{3, 4}, engine::Vec2{36, 48}}}) {
    g.setValue(in);
    EXPECT_NEAR(g.ball->localPosition().x, out.x, 1e-4f);
    EXPECT_NEAR(g.ball->localPosition().y, out.y, 1e-4f);
  }

  // Strips start at the scene's y of 0.05.
  at<RollDigitIndicator>("Canvas/Trip/Units").setValue(129.4f);
  EXPECT_NEAR(at<engine::RawImage>("Canvas/Trip/Units").uvRect.y, 0.99f, 1e-4f);
  EXPECT_NEAR(at<engine::RawImage>("Canvas/Trip/Tens").uvRect.y, 0.29f, 1e-4f);
  EXPECT_NEAR(at<engine::RawImage>("Canvas/Trip/Hundreds").uvRect.y, 0.15f, 1e-4f);

  auto& fuel = at<UpdateFill>("Canvas/Fuel");
  ASSERT_EQ(fuel.toFills.size(), 2u);
  EXPECT_FLOAT_EQ(at<engine::UIImage>("Canvas/Fuel/Bar").fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(at<engine::UIImage>("Canvas/Fuel/Bar Copy").fillAmount(), 0.4f);
  at<engine::Slider>("Canvas/Fuel").setValue(0.1f);
  h->step();
  EXPECT_FLOAT_EQ(at<engine::UIImage>("Canvas/Fuel/Bar").fillAmount(), 0.1f);
}

}  // namespace
