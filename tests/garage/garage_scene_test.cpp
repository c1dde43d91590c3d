// The garage and track scenes as shipped, driven through real clicks on a
// 1920 x 1080 screen: page, confirm, open the details, drive, come back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/post_effects.h"
#include "engine/render/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "garage/car_selector.h"
#include "garage/map_loader.h"
#include "garage_test_support.h"

using namespace engine;
using garagetest::problemsOf;

namespace {

// In selector order, so a position here is also the stored choice: 2 is TERRA ESTATE. The same
// strings name the objects under the turntable.
const std::vector<std::string> kCars = {"AURORA GT", "NOVA HATCH", "TERRA ESTATE"};

// Loads the content scenes into the garage test world and reads back what they show. Paths given
// to its helpers must exist, because object() aborts on a missing one.
class GarageScene : public garagetest::GarageWorld {
 protected:
  // Scenes have to be registered before open() can load one by name.
  GarageScene() {
    std::string error;
    EXPECT_TRUE(h.runtime().scenes().registerContentScenes(error)) << error;
  }
  void open(const std::string& scene) {
    // A failed assert here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(h.loadScene(scene)) << problemsOf(h.log());
    h.step(2);
  }
  // Returns every active car, so comparing with a list of one also proves that the others are
  // hidden.
  std::vector<std::string> activeCars() {
    std::vector<std::string> out;
    for (const std::string& name : kCars)
      if (object("Turntable/" + name).activeSelf()) out.push_back(name);
    return out;
  }
  std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }
  bool blurOn() { return object("Main Camera").getComponent<ScreenBlur>()->enabled(); }
  // Gives null for a missing root, which lets tests check that a car is absent.
  SceneObject* root(const std::string& name) {
    for (SceneObject* r : h.scene().roots())
      if (r->name == name) return r;
    return nullptr;
  }
};

TEST_F(GarageScene, ItListsTheCarsAndTheTracksWithTheirScenesAndPictures) {
  open("garage");
  EXPECT_EQ(problemsOf(h.log()), "");
  const auto& cars = object("Selection").getComponent<CarSelector>()->car;
  ASSERT_EQ(cars.size(), kCars.size());
  for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i].name, kCars[i]);
  const auto& tracks = object("Selection").getComponent<MapLoader>()->track;
  ASSERT_EQ(tracks.size(), 2u);
  // Driving off needs a scene that can be found by this name, and the preview card needs a
  // picture.
  for (const Tracks& t : tracks) {
    EXPECT_GE(h.runtime().scenes().buildIndexOf(t.SceneName), 0) << t.SceneName;
    EXPECT_NE(t.image, nullptr) << t.name;
  }
  // Nothing has been stored in the fresh preferences folder, so the first car shows.
  EXPECT_EQ(activeCars(), std::vector<std::string>{"AURORA GT"});
  EXPECT_EQ(text("Canvas/Car Bar/Car Name"), "AURORA GT");
}

TEST_F(GarageScene, EachTrackSpawnsTheStoredCarAtItsStartLine) {
  // Names of the spawned roots, in the same order as kCars but written differently from the
  // labels.
  const std::vector<std::string> spawned = {"Aurora Gt", "Nova Hatch", "Terra Estate"};
  for (const char* track : {"track1", "track2"})
    for (int car = 0; car < 3; ++car) {
      SCOPED_TRACE(std::string(track) + " with car " + std::to_string(car));
      // Stored before the scene opens, because the choice is read when the track starts.
      storeChoice(car);
      open(track);
      EXPECT_EQ(problemsOf(h.log()), "");
      // Exactly the stored car may stand among the roots; the other two must be missing.
      for (int other = 0; other < 3; ++other)
        EXPECT_EQ(root(spawned[static_cast<std::size_t>(other)]) != nullptr, other == car);
      SceneObject* copy = root(spawned[static_cast<std::size_t>(car)]);
      ASSERT_NE(copy, nullptr);
      // Placed on the line; by now it has settled a little onto its wheels.
      const Vec3 offset = copy->node().position() - object("Start Line").node().position();
      EXPECT_LT(length(Vec3{offset.x, 0, offset.z}), 0.01f);
      EXPECT_LT(std::fabs(offset.y), 0.05f);
    }
}

TEST_F(GarageScene, PageConfirmOpenTheDetailsDriveAndComeBack) {
  open("garage");
  // Two pages from the first car: index 0 to 1 to 2.
  click("Canvas/Car Bar/Next Car");
  click("Canvas/Car Bar/Next Car");
  EXPECT_EQ(activeCars(), std::vector<std::string>{"TERRA ESTATE"});
  EXPECT_EQ(text("Canvas/Car Bar/Car Name"), "TERRA ESTATE");
  click("Canvas/Car Bar/Select Car");
  // Read through a new store from the file, so this proves that the choice was saved and not just
  // held in memory.
  EXPECT_EQ(choiceOnDisk(), 2);
  click("Canvas/Car Bar/Previous Car");  // shown, never confirmed
  EXPECT_EQ(activeCars(), std::vector<std::string>{"NOVA HATCH"});

  click("Canvas/Track Card/Next Track");
  EXPECT_EQ(text("Canvas/Track Card/Track Name"), "CANYON RUN");
  EXPECT_EQ(object("Canvas/Track Card/Preview").getComponent<UIImage>()->sprite,
            object("Selection").getComponent<MapLoader>()->track[1].image);

  EXPECT_FALSE(blurOn());
  click("Canvas/Track Card/Details");
  EXPECT_TRUE(blurOn());
  EXPECT_TRUE(object("Canvas/Details").activeSelf());
  EXPECT_EQ(text("Canvas/Details/Box/Track Name"), "CANYON RUN");
  click("Canvas/Car Bar/Select Car");  // under the panel: it takes no click
  // NOVA HATCH is showing, so a click that got through the panel would have stored 1.
  EXPECT_EQ(choiceOnDisk(), 2);
  click("Canvas/Details/Box/Close");
  EXPECT_FALSE(blurOn());
  EXPECT_FALSE(object("Canvas/Details").activeSelf());

  // One click for each press that reached a button: four car presses, the
  // track page, the details and closing them.
  EXPECT_EQ(sounds(), std::vector<std::string>(7, "sounds/button_click.wav"));

  click("Canvas/Track Card/Drive");
  // click() runs three frames, which leaves time for the scene change to finish.
  ASSERT_EQ(h.scene().name(), "track2");
  EXPECT_NE(root("Terra Estate"), nullptr);
  EXPECT_EQ(root("Nova Hatch"), nullptr);
  const std::vector<std::string> played = sounds();
  const auto clicks = std::count(played.begin(), played.end(), "sounds/button_click.wav");
  // The count is the same seven as before, so neither the drive button nor the track scene added
  // one.
  EXPECT_EQ(clicks, 7) << "driving off makes no click";

  tapKey(Key::Escape);
  h.step(1);
  ASSERT_EQ(h.scene().name(), "garage");
  // Gives the newly loaded garage a frame to start and show the stored car.
  h.step(1);
  // The confirmed car comes back, not NOVA HATCH, which was the last one shown.
  EXPECT_EQ(activeCars(), std::vector<std::string>{"TERRA ESTATE"});

  click("Canvas/Showroom");
  EXPECT_EQ(h.scene().name(), "showroom");
  EXPECT_EQ(problemsOf(h.log()), "");
}

/// Every button of the garage on screen, apart from the others and the one
/// a press at its middle reaches; with DETAILS open, its box clear of the
/// title, from a 16:9 screen to a wide phone and a 4:3 tablet.
TEST_F(GarageScene, EveryButtonIsOnScreenAndReachableAtEveryScreenShape) {
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1920, 1080}, Shape{2400, 1080}, Shape{2048, 1536}}) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
    // Set before the scene opens, so the layout is made for this shape from its first frame.
    Screen::setSize(shape.width, shape.height);
    open("garage");
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    // Checks a set of buttons against the screen edges, against each other and against whatever
    // lies on top of them.
    const auto reachable = [&](const std::vector<Button*>& buttons) {
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SceneObject& o = buttons[i]->object();
        const Rect r = o.getComponent<UIRect>()->screenRect();
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= screen.xMax() && r.yMax() <= screen.yMax())
            << o.name << " leaves the screen";
        // Starting after i compares each pair once and never a button with itself.
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
          EXPECT_FALSE(r.overlaps(buttons[j]->object().getComponent<UIRect>()->screenRect()))
              << o.name << " overlaps " << buttons[j]->object().name;
        // The ray may land on a child of the button, such as its label, so the check looks upwards
        // from the hit object for the owning button. An empty hit fails before its object is used.
        const RaycastResult hit = h.events().raycastUI(Vec2{r.x + r.width / 2, r.y + r.height / 2});
        EXPECT_TRUE(hit.valid() && hit.object->getComponentInParent<Button>() == buttons[i])
            << o.name << " is covered";
      }
    };
    // Run while the details are closed; once open, the panel covers buttons of the garage, so the
    // second call takes only the panel's own.
    reachable(object("Canvas").getComponentsInChildren<Button>());

    click("Canvas/Track Card/Details");
    ASSERT_TRUE(object("Canvas/Details").activeSelf());
    // The box has to fit the screen too, since its buttons could all be visible while an edge is
    // cut off.
    const Rect box = object("Canvas/Details/Box").getComponent<UIRect>()->screenRect();
    EXPECT_TRUE(box.xMin() >= 0 && box.yMin() >= 0 && box.xMax() <= screen.xMax() && box.yMax() <= screen.yMax());
    for (const char* top : {"Canvas/Title", "Canvas/Subtitle", "Canvas/Showroom"})
      EXPECT_FALSE(box.overlaps(object(top).getComponent<UIRect>()->screenRect())) << "the box covers " << top;
    reachable(object("Canvas/Details").getComponentsInChildren<Button>());
  }
}

TEST_F(GarageScene, TheShowroomAndTheGarageLeadToEachOther) {
  open("showroom");
  // Escape leads out of the garage but not out of the showroom, so only the button below may
  // change the scene here.
  tapKey(Key::Escape);
  EXPECT_EQ(h.scene().name(), "showroom") << "Escape does not leave the showroom";
  click("Canvas/Garage Button");
  ASSERT_EQ(h.scene().name(), "garage");
  tapKey(Key::Escape);
  // tapKey() runs a single frame, so the change must be complete by the end of the frame that saw
  // the key.
  EXPECT_EQ(h.scene().name(), "showroom");
  EXPECT_EQ(problemsOf(h.log()), "");
}

}  // namespace
