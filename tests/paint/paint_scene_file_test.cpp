// The paint behaviours as a scene file sets them up: every field the content
// sets loads, and the loaded showroom paints through real taps.

#include <gtest/gtest.h>

#include <filesystem>

#include "paint/paint_types.h"
#include "paint_test_support.h"
#include "showroom/showroom_types.h"

using namespace painttest;

namespace {

// Replaces the showroom built in code with one loaded from disk: the constructor registers the
// component types and points the scene manager at the test content, and then the test loads the
// scene by name. None of the inherited build helpers run, so the fixture's wheel, panel and camera
// pointers stay null; the test finds its objects by path and taps fixed pixels instead.
class PaintSceneFile : public Showroom {
 protected:
  PaintSceneFile() {
    registerShowroomServicesTypes();
    registerPaintTypes();
    h->runtime().scenes().setContentRoot(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "content");
  }
};

TEST_F(PaintSceneFile, LoadsTheWheelAndPaintsTheCarThroughTaps) {
  ASSERT_TRUE(h->loadScene("paint_showroom")) << h->log().lines().back().text;
  h->step(2);
  auto* picker = scene().find("Picker")->getComponent<ColorWheel>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->colors.size(), 3u);
  EXPECT_EQ(picker->colors[0], Color::red());
  EXPECT_EQ(picker->colors[2], (Color{0, 0, 1, 0.5f}));
  ASSERT_EQ(picker->colorTfs.size(), 3u);
  // List order and colour index are separate: the first transform is the object named "2", while
  // the tap on swatch "1" below must report green.
  EXPECT_EQ(picker->colorTfs[0]->object().name, "2");
  EXPECT_EQ(picker->anim.get(), scene().find("Picker")->getComponent<ColorWheelAnim>());
  Node* root = picker->rootTransform.get();
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->object().activeSelf());

  SceneObject& body = *scene().find("Car/Body");
  tap({700, 400});
  ASSERT_TRUE(root->object().activeSelf());
  h->stepSeconds(0.5f);
  tap({700, 550});  // swatch "1", 150 pixels above the wheel's centre
  ASSERT_EQ(events.colorPicks.size(), 1u);
  EXPECT_EQ(events.colorPicks[0].color, Color::green());
  h->stepSeconds(1.6f);
  EXPECT_EQ(paintOf(body).getColor("_MainColor"), Color::green());
  EXPECT_EQ(paintOf(body).getFloat("_WaveOffset"), -5.5f);
  EXPECT_FALSE(root->object().activeSelf());
}

}  // namespace
