// The HUD widgets as a scene file sets them up: every field loads by its
// name, and the panel works through real clicks and debug keys.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_backend.h"
#include "engine/render/screen.h"
#include "engine/ui/controls.h"
#include "hud/flash_img.h"
#include "hud/hud_console_types.h"
#include "hud/state_widgets.h"
#include "hud/synch_status.h"
#include "tests/hud/hud_console_test_support.h"

using namespace engine;

namespace {

class HudPanelScene : public ::testing::Test {
 protected:
  HudPanelScene() : h(0.25f), rig(h) {
    registerEngineTypes();
    registerHudConsoleTypes();
    Screen::setSize(1920, 1080);
  }
  void SetUp() override {
    ASSERT_TRUE(h.loadFile(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "hud" / "hud_panel.json"))
        << h.log().lines().back().text;
    h.step();
  }
  /// Clicks the middle of a 200 x 100 button at (x, 100) and runs the click's frames.
  void clickButton(float x) {
    h.input().click(h.nextFrame(), {x + 100, 150});
    h.step(2);
  }
  template <class T>
  T& component(const std::string& path) {
    SceneObject* o = h.scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<T>();
  }

  Harness h;
  hudtest::DebugRig rig;
};

TEST_F(HudPanelScene, ButtonsDriveTheWidgetsAndTheClickSound) {
  auto& map = component<ScaleTransform>("Canvas/Map");
  clickButton(100);
  EXPECT_FLOAT_EQ(map.currentScale, 0.75f);
  EXPECT_EQ(h.scene().find("Canvas/Map")->node().localScale(), (Vec3{0.75f, 0.75f, 0.75f}));

  auto& signal = component<ToogleImg>("Canvas/Signal");
  clickButton(400);
  clickButton(400);
  EXPECT_EQ(signal.indexSprite, 2);
  EXPECT_EQ(signal.image->sprite, signal.sprites[2]);
  EXPECT_EQ(rig.clicks(), 2);

  auto& lamp = component<ColorImg>("Canvas/Lamp");
  auto& label = component<ColorTxt>("Canvas/Label");
  auto& warning = component<FlashImg>("Canvas/Warning");
  EXPECT_EQ(lamp.image->color(), *Color::fromHex("#202020"));  // applied when enabled
  clickButton(700);
  EXPECT_EQ(lamp.image->color(), *Color::fromHex("#FF8800"));
  EXPECT_EQ(label.txt->color(), Color::red());
  EXPECT_TRUE(warning.isFlashing);
  h.stepSeconds(1.5f);
  EXPECT_FALSE(warning.isFlashing);
  bool effect = false;
  for (const auto& v : rig.sounds.voices()) effect = effect || v.clip == "builtin:effect";
  EXPECT_TRUE(effect);  // clip 2 of the UI player at the flash's start
}

TEST_F(HudPanelScene, TheDebugKeysPostToTheSceneConsole) {
  rig.console = &component<DisplayMsg>("Canvas/Console");
  rig.press({Key::M});
  EXPECT_EQ(rig.shown(), "FPS = 120");
  rig.press({Key::Tab}, false);
  EXPECT_TRUE(h.runtime().input().cursorLocked());
}

TEST_F(HudPanelScene, SynchronisedLampsFollowEachOther) {
  auto& left = component<SynchStatus>("Canvas/Lamps/Left");
  ASSERT_TRUE(left.masterParent);
  left.object().setActive(false);
  EXPECT_FALSE(h.scene().find("Canvas/Lamps")->node().children()[1]->object().activeSelf());
}

}  // namespace
