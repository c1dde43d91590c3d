// The track scene's spawner and the small helpers of the garage: the
// turntable and the track preview.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_file.h"
#include "engine/ui/graphic.h"
#include "garage/garage_display.h"
#include "garage/level_flow.h"
#include "garage/map_loader.h"
#include "garage_test_support.h"

using namespace engine;
using garagetest::problemsOf;

namespace {

// A minimal car: a root with the given name and one child, "Body".
Template carTemplate(const std::string& name) {
  // The extra braces around the child matter: they make an array holding one object, where one
  // pair fewer would make an array holding the array ["name", "Body"].
  return Template{name, std::make_shared<const nlohmann::json>(nlohmann::json{
                            {"name", name}, {"children", nlohmann::json::array({{{"name", "Body"}}})}})};
}

// Adds a small hand-built spawner scene to the garage test world, so no track file is needed.
class LevelFlow : public garagetest::GarageWorld {
 protected:
  /// A spawner 5 units ahead of a parent that stands at (10, 0, 0) turned 90
  /// degrees to the right, with templates "Coupe", "Hatch", "Estate".
  CarSpawner& spawnerScene() {
    SceneObject& parent = h.scene().createObject("Grid");
    parent.node().setPosition({10, 0, 0});
    parent.node().setEulerAngles({0, 90, 0});
    SceneObject& spawn = h.scene().createObject("Spawn", &parent.node());
    spawn.node().setLocalPosition({0, 0, 5});
    auto* s = spawn.addComponent<CarSpawner>();
    // The position in this list is what the stored choice selects: 0 Coupe, 1 Hatch, 2 Estate.
    for (const char* name : {"Coupe", "Hatch", "Estate"}) s->ObjSelected.push_back(carTemplate(name));
    return *s;
  }
  // Looks at the top level only, so a car placed under the spawner or its parent would not be
  // found.
  SceneObject* root(const std::string& name) {
    for (SceneObject* r : h.scene().roots())
      if (r->name == name) return r;
    return nullptr;
  }
};

TEST_F(LevelFlow, TheStoredCarArrivesAtTheSpawnersWorldPoseAtTheTopOfTheScene) {
  storeChoice(1);
  CarSpawner& s = spawnerScene();
  // The spawner does its work in this first frame, so the choice has to be stored before it.
  h.step(1);
  EXPECT_EQ(s.ObjToSpawn, 1);
  // The scene sets no spawn point, and the spawner falls back to its own node.
  EXPECT_EQ(s.SpawnPoint.get(), &s.node());
  SceneObject* car = root("Hatch");
  ASSERT_NE(car, nullptr);
  // Turned 90 degrees right, the parent's forward is world +x: 5 ahead of x = 10.
  EXPECT_LT(length(car->node().position() - Vec3{15, 0, 0}), 1e-4f);
  EXPECT_NEAR(car->node().eulerAngles().y, 90, 1e-3f);
  // The template's "Body" came along with the root.
  EXPECT_EQ(car->node().childCount(), 1);
  EXPECT_EQ(root("Coupe"), nullptr);
  EXPECT_EQ(root("Estate"), nullptr);
  EXPECT_EQ(problemsOf(h.log()), "");
}

TEST_F(LevelFlow, AStoredIndexWithoutATemplateSpawnsNothingWithOneLine) {
  // One past the last template, far past it, and negative.
  for (int stored : {3, 40, -2}) {
    SCOPED_TRACE(stored);
    // Cleared for each value, so the count below covers this pass alone.
    h.log().clear();
    storeChoice(stored);
    // Loading a scene file replaces the scene, which removes the spawner of the pass before.
    ASSERT_TRUE(h.loadFile(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "garage" / "selection.json"));
    spawnerScene();
    // Two frames, so a message repeated in every frame would be counted twice.
    h.step(2);
    EXPECT_EQ(root("Coupe"), nullptr);
    EXPECT_EQ(root("Hatch"), nullptr);
    EXPECT_EQ(root("Estate"), nullptr);
    EXPECT_EQ(h.log().count("CarSpawner: stored car " + std::to_string(stored) + " has no template"), 1);
  }
}

TEST_F(LevelFlow, BackLoadsTheNamedSceneAtTheEndOfTheFrame) {
  h.runtime().scenes().registerScene("garage", [](Scene& s) { s.createObject("Garage Marker"); });
  CarSpawner& s = spawnerScene();
  h.step(1);
  s.Back("garage");
  EXPECT_EQ(h.scene().name(), "empty") << "a load waits for the end of the frame";
  h.step(1);
  ASSERT_EQ(h.scene().name(), "garage");
  EXPECT_NE(root("Garage Marker"), nullptr);
}

TEST_F(LevelFlow, TheTurntableTurnsAtItsRateWhateverTheFrameRate) {
  struct Case {
    float frameDelta;
    float degreesPerSecond;
    float seconds;
  };
  // The first two cases must both turn 30 degrees, in 180 steps of a sixth of a degree or 60 steps
  // of half a degree. The third turns 60 degrees the other way.
  for (const Case c : {Case{1 / 60.0f, 10, 3}, Case{1 / 20.0f, 10, 3}, Case{1 / 60.0f, -24, 2.5f}}) {
    SCOPED_TRACE(c.frameDelta);
    // A harness of its own, because the frame time is set when it is constructed.
    Harness local(c.frameDelta);
    SceneObject& table = local.scene().createObject("Turntable");
    table.node().setEulerAngles({0, 40, 0});
    table.addComponent<Turntable>()->degreesPerSecond = c.degreesPerSecond;
    local.step(1);  // the first frame only starts it
    const float start = table.node().eulerAngles().y;
    local.stepSeconds(c.seconds);
    // Folds the difference into -180 to 180, since the angle may be read back wrapped: from 40 to
    // 340 is a difference of 300, which becomes the true -60.
    const float turned = std::remainder(table.node().eulerAngles().y - start, 360.0f);
    EXPECT_NEAR(turned, c.degreesPerSecond * c.seconds, 0.05f);
    EXPECT_NEAR(table.node().eulerAngles().x, 0, 1e-3f);
  }
}

TEST_F(LevelFlow, TheTrackPreviewFollowsTheCurrentTrack) {
  SceneObject& o = h.scene().createObject("Tracks");
  auto* loader = o.addComponent<MapLoader>();
  // Both textures are empty; the checks tell them apart by pointer, not by content.
  auto pictureA = std::make_shared<Texture>();
  auto pictureB = std::make_shared<Texture>();
  loader->track = {{"Harbour Loop", "track1", pictureA}, {"Canyon Run", "track2", pictureB}};
  auto* text = h.scene().createObject("Name").addComponent<Text>();
  auto* image = h.scene().createObject("Picture").addComponent<UIImage>();
  auto* preview = o.addComponent<TrackPreview>();
  // The preview has to be told which loader to follow and which text and image to fill.
  preview->mapLoader.reset(loader);
  preview->names.emplace_back(text);
  preview->images.emplace_back(image);
  h.step(1);
  EXPECT_EQ(text->text, "Harbour Loop");
  EXPECT_EQ(image->sprite, pictureA);
  tapKey(Key::RightArrow);
  // One more frame, so the preview has caught up whichever of the two components updates first.
  h.step(1);
  EXPECT_EQ(text->text, "Canyon Run");
  EXPECT_EQ(image->sprite, pictureB);
}

}  // namespace
