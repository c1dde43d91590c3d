// The car and track selection driven as a user drives it: clicks on the
// garage's buttons and arrow keys, with the choice kept in the preferences
// store across scene loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/post_effects.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/graphic.h"
#include "garage/car_selector.h"
#include "garage/level_flow.h"
#include "garage/map_loader.h"
#include "garage_test_support.h"

using namespace engine;
using garagetest::problemsOf;

namespace {

const std::filesystem::path kFixture = std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "garage" / "selection.json";
// Position in this list is the track index the tests rely on: Track Go with index 0 loads "Track
// A", with index 1 "Track B". The constructor below registers each name with the same builder, so
// the tracks differ in name alone.
const std::vector<std::string> kTrackScenes = {"Track A", "Track B", "Track C", "Track D", "Track E"};
constexpr int kTemplates = 5;
// Both the position and the yaw differ from zero, so a copy left at the origin or unrotated fails
// the pose checks on the track.
const Vec3 kSpawnPosition{3, 0.5f, -4};
constexpr float kSpawnYaw = 30;

/// A track scene built in code: a spawner whose templates are named
/// "Spawned 0".."Spawned 4".
void buildTrack(Scene& s) {
  SceneObject& spawn = s.createObject("Spawn");
  spawn.node().setPosition(kSpawnPosition);
  spawn.node().setEulerAngles({0, kSpawnYaw, 0});
  auto* spawner = spawn.addComponent<CarSpawner>();
  // Each template carries its index in the name its copy gets, so a test can tell from the name
  // alone which one was spawned: i = 2 gives "Spawned 2". The JSON is shared and const, so
  // spawning can't alter a template.
  for (int i = 0; i < kTemplates; ++i)
    spawner->ObjSelected.push_back(
        Template{"spawned_" + std::to_string(i),
                 std::make_shared<const nlohmann::json>(nlohmann::json{{"name", "Spawned " + std::to_string(i)}})});
}

// Fixture that makes the five track names loadable before a test presses Track Go, and looks up
// the garage's objects by path on each call. The tests reload the scene inside loops, so a
// reference kept from an earlier load must not be used again.
class Selection : public garagetest::GarageWorld {
 protected:
  Selection() {
    for (const std::string& name : kTrackScenes) h.runtime().scenes().registerScene(name, buildTrack);
  }
  /// Opens the garage and runs its first frame.
  void openGarage() {
    // A failed ASSERT here returns from this helper, not from the calling test, which goes on and
    // adds its own failures after this one.
    ASSERT_TRUE(h.loadFile(kFixture)) << problemsOf(h.log());
    h.step(1);
  }
  CarSelector& selector() { return *object("Garage").getComponent<CarSelector>(); }
  MapLoader& loader() { return *object("Garage").getComponent<MapLoader>(); }
  /// The names of the car objects that are active, in list order.
  std::vector<std::string> activeCars() {
    std::vector<std::string> out;
    // Reads each child's own flag, not that of its parents, and keeps sibling order, so a test
    // that expects one car also fails when a second is left on.
    for (Node* n : object("Cars").node().children())
      if (n->object().activeSelf()) out.push_back(n->object().name);
    return out;
  }
  std::string shownName() { return object("Canvas/Car Name").getComponent<Text>()->text; }
  /// The spawned copies in the current scene, by name.
  std::vector<SceneObject*> spawned() {
    std::vector<SceneObject*> out;
    // Looks at root objects alone. The spawner's object is called "Spawn", which lacks the "ed" of
    // the prefix, so it isn't counted as a copy.
    for (SceneObject* r : h.scene().roots())
      if (r->name.starts_with("Spawned")) out.push_back(r);
    return out;
  }
};

TEST_F(Selection, WithNothingStoredTheGarageShowsCarZeroAndTheTrackSpawnsTemplateZero) {
  openGarage();
  h.step(1);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 0"});
  EXPECT_EQ(shownName(), "Model 0");
  EXPECT_EQ(selector().TotalCar, 5);
  EXPECT_EQ(loader().TotalTrack, 5);
  click("Canvas/Track Go");
  ASSERT_EQ(h.scene().name(), "Track A");
  // ASSERT rather than EXPECT, because the next line indexes the first element and an empty list
  // must stop the test here.
  ASSERT_EQ(spawned().size(), 1u);
  EXPECT_EQ(spawned()[0]->name, "Spawned 0");
  EXPECT_EQ(problemsOf(h.log()), "");
}

struct PageCase {
  int start;
  const char* button;
  int expected;
};

TEST_F(Selection, CarButtonsPageRoundTheListAndTheChangeShows) {
  // With five cars the indexes run from 0 to 4: the first two cases cross the ends (0 back to 4, 4
  // on to 0), the other two move by one in the middle.
  const PageCase cases[] = {
      {0, "Canvas/Car Previous", 4}, {4, "Canvas/Car Next", 0}, {2, "Canvas/Car Next", 3},
      {2, "Canvas/Car Previous", 1},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
    // The store must be written before the garage opens, since the stored choice is taken up
    // during the first frame.
    storeChoice(c.start);
    openGarage();
    EXPECT_EQ(selector().CarSelected, c.start);
    click(c.button);
    EXPECT_EQ(selector().CarSelected, c.expected);
    EXPECT_EQ(activeCars(), std::vector<std::string>{"Car " + std::to_string(c.expected)});
    EXPECT_EQ(shownName(), "Model " + std::to_string(c.expected));
    EXPECT_EQ(choiceOnDisk(), c.start) << "paging stores nothing";
  }
}

TEST_F(Selection, TrackButtonsPageRoundTheListWithAClickEach) {
  const PageCase cases[] = {
      {0, "Canvas/Track Previous", 4}, {4, "Canvas/Track Next", 0}, {1, "Canvas/Track Next", 2},
      {3, "Canvas/Track Previous", 2},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
    ASSERT_TRUE(h.loadFile(kFixture)) << problemsOf(h.log());
    // The starting track is a field set between loading and the first frame, whereas the car test
    // gets its start from the preferences store.
    loader().TrackSelected = c.start;  // the scene's starting track
    h.step(1);
    // Only the growth in the list of sounds counts, so sounds from earlier cases don't matter.
    // Exactly one more entry also rules out a click that plays twice.
    const std::size_t before = sounds().size();
    click(c.button);
    EXPECT_EQ(loader().TrackSelected, c.expected);
    ASSERT_EQ(sounds().size(), before + 1);
    EXPECT_EQ(sounds().back(), "builtin:click");
  }
}

TEST_F(Selection, OneArrowKeyPagesBothListsAndTheCarChangeShowsOnTheNextFrame) {
  openGarage();
  tapKey(Key::RightArrow);
  EXPECT_EQ(selector().CarSelected, 1);
  EXPECT_EQ(loader().TrackSelected, 1);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 0"}) << "the key is read after the car is shown";
  EXPECT_EQ(shownName(), "Model 0");
  h.step(1);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 1"});
  EXPECT_EQ(shownName(), "Model 1");

  // From index 1 the two taps go 1 -> 0 -> 4, so the second one wraps. The step after them is
  // needed because a car change made by key shows a frame late.
  tapKey(Key::LeftArrow);
  tapKey(Key::LeftArrow);
  h.step(1);
  EXPECT_EQ(selector().CarSelected, 4);
  EXPECT_EQ(loader().TrackSelected, 4);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 4"});
  EXPECT_FALSE(choiceOnDisk().has_value()) << "keys page, they never confirm";
}

TEST_F(Selection, ExactlyOneCarStaysActiveWhateverOtherCodeDoes) {
  openGarage();
  // Both ways of breaking the rule at once: a second car switched on and the selected one switched
  // off. A single frame must put back both, with the selection still at 0.
  object("Cars/Car 3").setActive(true);
  object("Cars/Car 0").setActive(false);
  h.step(1);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 0"});
  object("Canvas/Car Select").setActive(false);
  h.step(1);
  EXPECT_TRUE(object("Canvas/Car Select").activeSelf()) << "the confirm control is made active every frame";
}

TEST_F(Selection, TheConfirmedCarNotThePagedOneArrivesOnTheTrack) {
  openGarage();
  click("Canvas/Car Next");
  click("Canvas/Car Next");
  click("Canvas/Car Select");
  EXPECT_EQ(choiceOnDisk(), 2);
  click("Canvas/Car Next");  // shown: car 3, never confirmed
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 3"});
  // Counted after the car clicks, so the one new sound expected below belongs to Track Next and
  // Track Go adds none.
  const std::size_t soundsBefore = sounds().size();
  click("Canvas/Track Next");
  click("Canvas/Track Go");
  EXPECT_EQ(sounds().size(), soundsBefore + 1) << "paging clicks, loading the track is silent";

  ASSERT_EQ(h.scene().name(), "Track B");
  auto cars = spawned();
  ASSERT_EQ(cars.size(), 1u);
  // The cars paged 0 -> 1 -> 2, then on to 3 after the confirmation. Index 2 is what was stored,
  // so template 2 must arrive; "Spawned 3" would mean the displayed car had been used.
  EXPECT_EQ(cars[0]->name, "Spawned 2");
  EXPECT_EQ(cars[0]->node().parent(), nullptr);
  EXPECT_LT(length(cars[0]->node().position() - kSpawnPosition), 1e-5f);
  EXPECT_NEAR(cars[0]->node().eulerAngles().y, kSpawnYaw, 1e-3f);
  EXPECT_EQ(object("Spawn").getComponent<CarSpawner>()->ObjToSpawn, 2);
}

TEST_F(Selection, TheChoiceSurvivesLeavingAndReopeningTheGarage) {
  openGarage();
  for (int i = 0; i < 4; ++i) click("Canvas/Car Previous");  // 0 -> 4 -> 3 -> 2 -> 1
  click("Canvas/Car Select");
  click("Canvas/Track Go");
  ASSERT_EQ(h.scene().name(), "Track A");
  // Back in the garage, the choice is read back on its first frame.
  openGarage();
  h.step(1);
  EXPECT_EQ(selector().CarSelected, 1);
  EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 1"});
  EXPECT_EQ(choiceOnDisk(), 1);
}

TEST_F(Selection, AStoredChoiceOutsideTheListShowsCarZeroAndTheTrackSpawnsNothing) {
  // Five cars make 0 to 4 valid: 5 is the first index past the end, 9 is well past it and -1 lies
  // below the start.
  for (int stored : {5, 9, -1}) {
    SCOPED_TRACE("stored " + std::to_string(stored));
    // Cleared on each pass, since the counts of 1 below are for a single garage visit and a single
    // track load.
    h.log().clear();
    storeChoice(stored);
    openGarage();
    // A second frame after the one in openGarage. The message count still has to be 1, so the bad
    // value is reported once and not on every frame.
    h.step(1);
    EXPECT_EQ(selector().CarSelected, 0);
    EXPECT_EQ(activeCars(), std::vector<std::string>{"Car 0"});
    EXPECT_EQ(shownName(), "Model 0");
    EXPECT_EQ(h.log().count("CarSelector: stored car"), 1);
    EXPECT_EQ(choiceOnDisk(), stored) << "only a confirmation replaces the stored choice";

    click("Canvas/Track Go");
    ASSERT_EQ(h.scene().name(), "Track A");
    // The garage left the bad value in the store, so the spawner meets it too. It makes its own
    // range check, logs it once and creates no copy.
    EXPECT_TRUE(spawned().empty());
    EXPECT_EQ(h.log().count("CarSpawner: stored car"), 1);
  }
}

TEST_F(Selection, AShrunkCarListPagesOverTheCarsThatAreLeft) {
  storeChoice(4);
  ASSERT_TRUE(h.loadFile(kFixture));
  // Shortened after loading but before the first frame, so the stored 4, valid for five cars, is
  // out of range when it is read. Previous from 0 then wraps to 1, the last of the two left, not
  // to 4.
  selector().car.resize(2);
  h.step(2);
  EXPECT_EQ(selector().CarSelected, 0);
  click("Canvas/Car Previous");
  EXPECT_EQ(selector().CarSelected, 1);
  click("Canvas/Car Select");
  EXPECT_EQ(choiceOnDisk(), 1);
}

TEST_F(Selection, AnEmptyCarListShowsNothingPagesNowhereAndConfirmsNothing) {
  storeChoice(3);
  ASSERT_TRUE(h.loadFile(kFixture));
  selector().car.clear();
  h.step(2);
  EXPECT_EQ(selector().TotalCar, 0);
  // The index isn't pinned to a value here; the test asks that buttons and keys leave it as it was
  // when there is nothing to page through.
  const int shown = selector().CarSelected;
  click("Canvas/Car Next");
  tapKey(Key::LeftArrow);
  h.step(1);
  click("Canvas/Car Previous");
  EXPECT_EQ(selector().CarSelected, shown);
  EXPECT_EQ(shownName(), "");
  click("Canvas/Car Select");
  EXPECT_EQ(choiceOnDisk(), 3);
  // Unlike an index outside a filled list, a stored 3 with no cars at all must be logged as no
  // problem.
  EXPECT_EQ(problemsOf(h.log()), "");
}

TEST_F(Selection, AnEmptyTrackListPagesNowhereAndLoadsNothing) {
  ASSERT_TRUE(h.loadFile(kFixture));
  loader().track.clear();
  h.step(1);
  click("Canvas/Track Next");
  click("Canvas/Track Previous");
  EXPECT_EQ(loader().TrackSelected, 0);
  click("Canvas/Track Go");
  // Still the garage scene: with no tracks, index 0 is out of range too, so Track Go logs that and
  // loads nothing.
  EXPECT_EQ(h.scene().name(), "selection");
  EXPECT_EQ(h.log().count("MapLoader: track 0 is not among the 0 tracks"), 1);
}

TEST_F(Selection, DetailsSwitchTheBlurOnAndBackOffWithAClickEach) {
  struct Case {
    bool withBlur;
    const char* button;
    bool blurEnabledBefore;
    bool blurEnabledAfter;
  };
  const Case cases[] = {
      {true, "Canvas/Details", false, true},
      {true, "Canvas/Details Back", true, false},
      {false, "Canvas/Details", false, false},
      {false, "Canvas/Details Back", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.withBlur ? " with" : " without") + " a blur");
    ASSERT_TRUE(h.loadFile(kFixture));
    auto* blur = object("Camera").getComponent<ScreenBlur>();
    blur->setEnabled(c.blurEnabledBefore);
    // Drops the loader's reference while the blur itself stays on the camera. In these cases the
    // button must leave the blur as it was, yet still play its click.
    if (!c.withBlur) loader().Blur.reset();
    h.step(1);
    const std::size_t before = sounds().size();
    click(c.button);
    EXPECT_EQ(blur->enabled(), c.blurEnabledAfter);
    ASSERT_EQ(sounds().size(), before + 1);
    EXPECT_EQ(sounds().back(), "builtin:click");
    EXPECT_EQ(loader().AuSource.get(), object("Garage").getComponent<AudioSource>());
  }
  EXPECT_EQ(problemsOf(h.log()), "");
}

}  // namespace
