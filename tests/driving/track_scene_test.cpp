// The shipped track scenes, run as a user runs them on a 1920 x 1080 screen:
// each loads and runs cleanly with every car; the whole road from the
// showroom through the garage onto a track and back; the tuning panel and the
// lamp buttons by clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../garage/garage_test_support.h"
#include "driving/hud_mount.h"
#include "driving/light_system.h"
#include "driving/runtime_wh.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/vehicle/car_controller.h"
#include "hud/automotive_gui.h"
#include "hud/day_night_cycle.h"

using namespace engine;
using garagetest::problemsOf;

namespace {

// Drives the shipped scenes through simulated keys and clicks, then checks the spawned car, the
// HUD and the log. The fixture's helpers load a scene, step the harness and look up what that
// scene now holds, so a test stores a car choice, opens a track, lets the car settle, and then
// acts. Input is queued for the coming frame and does nothing until the harness steps. This list
// holds the names of the spawned cars in the order of the stored choice: choice 1 gives "Nova
// Hatch".
const std::vector<std::string> kSpawned = {"Aurora Gt", "Nova Hatch", "Terra Estate"};

class TrackScene : public garagetest::GarageWorld {
 protected:
  // Uses EXPECT because a fatal ASSERT returns from its function with a value, which a constructor
  // cannot do.
  TrackScene() {
    std::string error;
    EXPECT_TRUE(h.runtime().scenes().registerContentScenes(error)) << error;
  }
  // A failed load returns from this helper alone; the calling test carries on with whatever scene
  // is there.
  void open(const std::string& scene) {
    ASSERT_TRUE(h.loadScene(scene)) << problemsOf(h.log());
    h.step(2);
  }
  // Looked up afresh on each call, since the car belongs to the loaded scene. Fetch it again after
  // another open().
  SceneObject* player() { return h.scene().findWithTag("Player"); }
  /// Runs `drive` once for each car of the garage, spawned on track1 and
  /// settled for a second.
  void withEachCarOnTrack1(const std::function<void(SceneObject& player)>& drive) {
    for (int car = 0; car < 3; ++car) {
      SCOPED_TRACE("car " + std::to_string(car));
      // The choice has to be stored before the load, because the track spawns the stored car.
      storeChoice(car);
      open("track1");
      h.stepSeconds(1);
      SceneObject* p = player();
      // A missing car ends the whole loop, while a failed ASSERT inside `drive` leaves just that
      // car's run and the next car still gets its turn.
      ASSERT_NE(p, nullptr);
      drive(*p);
    }
  }
  AutomotiveGUI* hud() { return AutomotiveGUI::current.get(); }
  /// Whether a lamp material of the car (the scene's lamp switch holds the
  /// shared ones) glows.
  bool lit(std::shared_ptr<Material> LightSystem::*lamp) {
    const auto* lamps = object("Car Lamps").getComponent<LightSystem>();
    return lamps && (lamps->*lamp) && (lamps->*lamp)->isKeywordEnabled("_EMISSION");
  }
  /// Clicks a point along a slider's row, 0 its left end and 1 its right; the
  /// track the handle runs along spans 8 units in from each end.
  void clickSlider(std::string_view slider, float along) {
    const Rect r = object(slider).getComponent<UIRect>()->screenRect();
    h.input().click(h.nextFrame(), Vec2{r.x + r.width * along, r.y + r.height * 0.3f});
    h.step(3);
  }
  // The release is queued after the hold, and the last step lets the car see it. Readings taken
  // afterwards are one frame past the hold.
  void holdKey(Key key, float seconds) {
    h.input().keyDown(h.nextFrame(), key);
    h.stepSeconds(seconds);
    h.input().keyUp(h.nextFrame(), key);
    h.step(1);
  }
};

TEST_F(TrackScene, EachTrackRunsCleanlyWithEachCarOnItsHud) {
  for (const char* track : {"track1", "track2"})
    for (int car = 0; car < 3; ++car) {
      SCOPED_TRACE(std::string(track) + " with car " + std::to_string(car));
      storeChoice(car);
      open(track);
      h.stepSeconds(3);
      EXPECT_EQ(problemsOf(h.log()), "");
      SceneObject* p = player();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->name, kSpawned[static_cast<std::size_t>(car)]);
      ASSERT_NE(hud(), nullptr);
      // Compares node addresses, so a HUD following another object fails even if it shows a
      // plausible speed.
      EXPECT_EQ(hud()->car.get(), &p->node()) << "the HUD reads the spawned car, not the camera";
      EXPECT_TRUE(hud()->isActive);
      // Standing on its wheels at the start, upright.
      EXPECT_GT(dot(p->node().up(), Vec3{0, 1, 0}), 0.98f);
      EXPECT_TRUE(lit(&LightSystem::headlightON));
      EXPECT_FALSE(lit(&LightSystem::BreaklightsON));
      EXPECT_NE(h.scene().findObjectOfType<hud::DayNightCycle>(), nullptr);
    }
}

TEST_F(TrackScene, ShowroomToGarageToTrackDriveAndBack) {
  open("showroom");
  click("Canvas/Garage Button");
  ASSERT_EQ(h.scene().name(), "garage");
  h.step(2);
  click("Canvas/Car Bar/Next Car");
  click("Canvas/Car Bar/Select Car");
  // No choice is stored beforehand here. One step forward and Select must leave 1 on disk, the
  // index of the car expected on the track below.
  EXPECT_EQ(choiceOnDisk(), 1);
  click("Canvas/Track Card/Drive");
  ASSERT_EQ(h.scene().name(), "track1");
  h.stepSeconds(1);
  SceneObject* p = player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "Nova Hatch");
  ASSERT_NE(hud(), nullptr);
  // Points into the track's HUD, so it is read before Escape leaves that scene.
  const Text* speedTxt = hud()->speedTxt.get();
  ASSERT_NE(speedTxt, nullptr);
  const float before = hud()->speed;
  EXPECT_NEAR(before, 0, 1);

  holdKey(Key::W, 4);
  // From rest, four seconds of full throttle: well past 30 km/h, short of 120.
  EXPECT_GT(hud()->speed, 30);
  EXPECT_LT(hud()->speed, 120);
  // std::stoi throws if the text does not begin with a number, which also fails the test.
  EXPECT_GT(std::stoi(speedTxt->text), 30) << speedTxt->text;
  const auto* controller = p->getComponent<CarController>();
  EXPECT_NEAR(controller->speedKmh(), hud()->speed, 6) << "the HUD shows the car's own speed";

  h.input().keyTap(h.nextFrame(), Key::Escape);
  h.step(2);
  EXPECT_EQ(h.scene().name(), "garage");
  EXPECT_EQ(problemsOf(h.log()), "");
}

TEST_F(TrackScene, TheTuningPanelRetunesTheCarByClicks) {
  open("track1");
  h.stepSeconds(1);
  // Both pointers stay good to the end because this test loads no other scene.
  auto* controller = player()->getComponent<CarController>();
  auto* body = player()->getComponent<RigidBody>();
  const std::string panel = "Tuning Canvas/Tuning Panel/";

  click(panel + "Settings");
  EXPECT_TRUE(h.log().contains("All Object are imported"));
  // Tuning holds the car in place along the ground. Height and rotation stay free, so the body can
  // still move on its suspension.
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
  EXPECT_FLOAT_EQ(controller->maxSteeringAngle, 22);

  clickSlider(panel + "Max Steering", 0.97f);  // (291 - 8) / 284 along 20..55
  // A row 300 units wide puts the click at 291, so the handle is 283/284 along its track and the
  // angle is about 54.9.
  EXPECT_NEAR(controller->maxSteeringAngle, 20 + 35 * (283.0f / 284), 0.2f);
  clickSlider(panel + "Front Suspension", 0.5f);
  // Halfway along the 0.3..0.98 range.
  EXPECT_NEAR(controller->wheel(CarController::FL)->suspensionDistance, 0.64f, 0.03f);
  // One slider sets both front wheels, so they must match exactly, with no tolerance.
  EXPECT_EQ(controller->wheel(CarController::FR)->suspensionDistance,
            controller->wheel(CarController::FL)->suspensionDistance);
  EXPECT_FLOAT_EQ(controller->wheel(CarController::RL)->suspensionDistance, 0.3f) << "the rear is its own slider";
  clickSlider(panel + "Traction Ratio", 0.03f);  // at the start of the track
  EXPECT_NEAR(controller->tractionControlRatio, 0, 0.01f);

  click(panel + "TC Toggle");
  EXPECT_TRUE(controller->tractionControl);
  EXPECT_TRUE(h.log().contains("Traction_OFF"));
  click(panel + "Assist Toggle");
  EXPECT_TRUE(controller->steeringAssist);

  click(panel + "Save");
  // Save has to lift the freeze set by Settings, or the drive below would go nowhere.
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  EXPECT_TRUE(h.log().contains("All Transform World Space rest"));
  EXPECT_EQ(object("Start Line").getComponent<driving::RuntimeWH>(), nullptr);
  holdKey(Key::W, 2);
  EXPECT_GT(controller->speedKmh(), 10) << "released, the car drives";
  EXPECT_EQ(problemsOf(h.log()), "");
}

TEST_F(TrackScene, LampButtonsSwitchTheCarsLampsAndTheDashboardLamp) {
  open("track2");
  h.stepSeconds(1);
  const std::string panel = "Tuning Canvas/Tuning Panel/";
  // Switched off first, so that the next click is seen to change something.
  click(panel + "Lamps Off");
  EXPECT_FALSE(lit(&LightSystem::headlightON));
  click(panel + "Head Lamps");
  EXPECT_TRUE(lit(&LightSystem::headlightON));
  EXPECT_TRUE(h.log().contains("LightsOn"));

  ASSERT_NE(hud(), nullptr);
  EXPECT_FALSE(hud()->lampIsOn);
  click(panel + "Dash Lamp");
  EXPECT_TRUE(hud()->lampIsOn);

  click(panel + "Flasher");
  EXPECT_TRUE(h.log().contains("Flesher ON"));
  // Both samples fall near the middle of a half-second phase, 0.75 s and then 1.25 s after the
  // click, so a few frames spent on the click do not tip the result.
  h.stepSeconds(0.75f);  // held for 0.5 s, then lit every other half second
  EXPECT_FALSE(lit(&LightSystem::FlsherON));
  h.stepSeconds(0.5f);
  EXPECT_TRUE(lit(&LightSystem::FlsherON));
  EXPECT_EQ(problemsOf(h.log()), "");
}

TEST_F(TrackScene, EachCarTakesTheKerbsUprightAndBrakesToAStop) {
  withEachCarOnTrack1([&](SceneObject& car) {
    SceneObject* p = &car;
    const auto* controller = p->getComponent<CarController>();
    // The lowest upright value of this car's whole run, never reset, so the last check covers
    // braking as well as the kerb. 1 is perfectly upright.
    float lowestUp = 1;
    auto drive = [&](float seconds) {
      // Counts 60 frames to the second: 0.8 s is 48 frames. It steps singly so that a brief tilt
      // between two readings is not missed.
      const int frames = static_cast<int>(seconds * 60);
      for (int i = 0; i < frames; ++i) {
        h.step();
        lowestUp = std::min(lowestUp, dot(p->node().up(), Vec3{0, 1, 0}));
      }
    };
    // Throttle stays down through both turns and is released just before braking.
    h.input().keyDown(h.nextFrame(), Key::W);
    drive(3);
    EXPECT_GT(controller->speedKmh(), 40);
    // Hard right: over the kerb and onto the pavement, ten metres across.
    h.input().keyDown(h.nextFrame(), Key::D);
    drive(0.8f);
    h.input().keyUp(h.nextFrame(), Key::D);
    h.input().keyDown(h.nextFrame(), Key::A);
    drive(0.8f);
    h.input().keyUp(h.nextFrame(), Key::A);
    h.input().keyUp(h.nextFrame(), Key::W);
    EXPECT_GT(lowestUp, 0.8f) << "no more than about 35 degrees of roll or pitch";

    // Nothing steps between the throttle's release and the brake, so both reach the same frame and
    // the start speed and position are those of the braking itself.
    const float from = controller->speedKmh();
    const Vec3 start = p->node().position();
    h.input().keyDown(h.nextFrame(), Key::S);
    float seconds = 0;
    // The 6 s limit ends the loop for a car that never stops. Below 100 km/h the time check then
    // fails, since its bound is under 6 s.
    while (controller->speedKmh() > 1 && seconds < 6) {
      drive(0.1f);
      seconds += 0.1f;
    }
    h.input().keyUp(h.nextFrame(), Key::S);
    // Firm braking, about 0.7 g or more: from 50 km/h under 3 s and 15 m.
    EXPECT_LT(seconds, from / 50 * 3) << "from " << from << " km/h";
    // Time grows with speed but distance with its square. From 60 km/h the bounds are 3.6 s and
    // 21.6 m, measured straight from start to stop.
    EXPECT_LT(length(p->node().position() - start), from * from / 2500 * 15) << "from " << from << " km/h";
    EXPECT_GT(lowestUp, 0.8f);
  });
}

TEST_F(TrackScene, ABumperKnockedOffAPostLandsOnTheRoad) {
  withEachCarOnTrack1([&](SceneObject& car) {
    SceneObject* p = &car;
    Node* front = p->node().find("Body_BumperF");
    ASSERT_NE(front, nullptr);
    // A bollard on the road six metres ahead.
    SceneObject& post = h.scene().createObject("Bollard");
    // The lift of 0.5 is half the height of the box, which stands it on the level of the car's
    // origin.
    post.node().setPosition(p->node().position() + p->node().forward() * 6 + Vec3{0, 0.5f, 0});
    post.addComponent<BoxCollider>()->setSize({0.3f, 1, 0.3f});
    h.input().keyDown(h.nextFrame(), Key::W);
    // Gives the car up to 300 frames to hit the post and stops as soon as the bumper has no
    // parent, which is how a detached part is recognised.
    for (int i = 0; i < 300 && front->parent(); ++i) h.step();
    h.input().keyUp(h.nextFrame(), Key::W);
    ASSERT_EQ(front->parent(), nullptr) << "the bumper came off";
    EXPECT_TRUE(h.log().contains("hit detcted"));
    // Time for the loose part to fall and settle before its height is judged.
    h.stepSeconds(3);
    EXPECT_GT(front->position().y, -0.2f) << "it lies on the road, not under it";
    EXPECT_LT(front->position().y, 1.5f);
    EXPECT_GT(dot(p->node().up(), Vec3{0, 1, 0}), 0.9f) << "the car keeps its wheels down";
    EXPECT_EQ(problemsOf(h.log()), "");
  });
}

TEST_F(TrackScene, EverySceneHasItsWaysOnByKeyAndButton) {
  struct Way {
    const char* from;
    const char* button;  // null: Escape
    const char* to;
  };
  const Way ways[] = {
      {"showroom", "Canvas/Garage Button", "garage"},   {"showroom", "Canvas/Showcase Button", "showcase"},
      {"garage", "Canvas/Showroom", "showroom"},        {"garage", nullptr, "showroom"},
      {"track1", "Tuning Canvas/Garage", "garage"},     {"track1", nullptr, "garage"},
      {"track2", "Tuning Canvas/Garage", "garage"},     {"track2", nullptr, "garage"},
      {"showcase", "Canvas/Back Button", "showroom"},   {"showcase", nullptr, "showroom"},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(std::string(w.from) + " by " + (w.button ? w.button : "Escape"));
    // Loads the starting scene anew for each row, so a way that led to the wrong place does not
    // upset the next row.
    open(w.from);
    if (w.button) {
      click(w.button);
    } else {
      // The tap is queued, so the scene's name is read after two steps.
      h.input().keyTap(h.nextFrame(), Key::Escape);
      h.step(2);
    }
    EXPECT_EQ(h.scene().name(), w.to);
  }
  EXPECT_EQ(problemsOf(h.log()), "");
}

}  // namespace
