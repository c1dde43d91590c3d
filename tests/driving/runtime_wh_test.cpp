// The tuning panel: the spawn of the stored car, finding the car's parts,
// the panel's operations on wheels and controller, Save and rest.

#include "driving/runtime_wh.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/core/preferences.h"
#include "engine/math/quat.h"
#include "engine/physics/physics.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"

using namespace engine;
using driving::RuntimeWH;

namespace {

/// A car template with a body, a controller and the wheels named in `wheels`.
Template carTemplate(const std::string& name, std::initializer_list<const char*> wheels = {"FL", "FR", "RL", "RR"}) {
  nlohmann::json children = nlohmann::json::array();
  // The box is 0.8 high around y 0.75, so its underside is at 0.35, the height at which the wheels
  // below are mounted.
  children.push_back({{"name", "Body"},
                      {"components", {{{"component", "BoxCollider"}, {"center", {0, 0.75, 0}}, {"size", {1.8, 0.8, 4.2}}}}}});
  for (const char* w : wheels) {
    // The second letter picks the side and the first the axle, so names need at least two
    // characters: "FL" gives x -0.8, z 1.35 and "RR" gives x 0.8, z -1.35. A second letter other
    // than L counts as right, a first letter other than F as rear.
    const float x = (w[1] == 'L') ? -0.8f : 0.8f;
    const float z = (w[0] == 'F') ? 1.35f : -1.35f;
    // The nested braces matter to the JSON library: the innermost pair is a key and its value, the
    // braces around it make an object, and the next ones make an array holding that one object.
    // One level fewer would give an object where the list of components belongs.
    children.push_back({{"name", w}, {"position", {x, 0.35, z}}, {"components", {{{"component", "WheelCollider"}}}}});
  }
  // Settings finds the car through the "Player" tag, as the missing-part test below shows by
  // taking it away. The keyboard is switched off so that the only driving input is what a test
  // passes to setInput.
  nlohmann::json object = {{"name", name},
                           {"tag", "Player"},
                           {"components",
                            {{{"component", "RigidBody"}, {"mass", 1400}},
                             {{"component", "CarController"}, {"useKeyboard", false}}}},
                           {"children", children}};
  return Template{name, std::make_shared<const nlohmann::json>(std::move(object))};
}

// Holds what the tests share: a ground, six sliders and a preferences file of their own, but no
// panel. A test calls panel() once its preferences are as it wants them, because the panel's first
// frame reads them to choose the car.
class TuningPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineTypes();
    // The process id keeps test processes that run side by side off each other's file. A leftover
    // of the same name is removed before the store is pointed here, so each test begins without a
    // stored car.
    prefsFile = std::filesystem::temp_directory_path() / ("carshow_tuning_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(prefsFile);
    PreferencesStore::setGlobalPath(prefsFile);

    SceneObject& ground = h.scene().createObject("Ground");
    // The box is 1 thick and centred at -0.5, which puts its upper face at y 0.
    ground.node().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({200, 1, 200});

    front = slider("Front", 0.6f);
    back = slider("Back", 0.6f);
    steer = slider("Steer", 80);  // outside the range Settings gives it
    // These three are told apart by tag, since Settings looks them up in the scene. The front,
    // back and steer sliders carry no tag; panel() hands them over through the panel's fields.
    traction = slider("Traction", 0.25f, "traction_control");
    assist = slider("Assist", 0.5f, "ster_asist");
    limit = slider("Limit", 0.75f, "ster_lmit");
  }
  void TearDown() override {
    // The store is global and outlives this fixture, so it goes back to its default path first;
    // only then is the file it was using deleted.
    PreferencesStore::setGlobalPath(PreferencesStore::defaultPath());
    std::filesystem::remove(prefsFile);
  }

  Slider* slider(const std::string& name, float value, const char* tag = nullptr) {
    SceneObject& o = h.scene().createObject(name);
    if (tag) o.tag = tag;
    auto* s = o.addComponent<Slider>();
    // The range is wide enough to leave every starting value as given. The -1000 also serves as a
    // mark: a slider that still has it as its minimum was not reached by Settings.
    s->minValue = -1000;
    s->maxValue = 1000;
    s->setValueWithoutNotify(value);
    return s;
  }

  /// The panel at (5, 0.1, 2) facing +x, with two car templates; its first
  /// frame spawns the stored car.
  RuntimeWH& panel(std::vector<Template> cars = {carTemplate("Car A"), carTemplate("Car B")}) {
    SceneObject& o = h.scene().createObject("Tuning Panel");
    o.node().setPosition({5, 0.1f, 2});
    o.node().setRotation(euler(0, 90, 0));
    auto* p = o.addComponent<RuntimeWH>();
    // All fields have to be filled before the step below, because that frame is the panel's first
    // and spawns from ObjSelected. The returned reference is good only while the component lives,
    // which Save and rest both end.
    p->front_wheel = front;
    p->back_wheel = back;
    p->ster_angle = steer;
    p->ObjSelected = std::move(cars);
    h.step();
    return *p;
  }

  // Looks the wheel up by name in the whole scene, so it presumes a single spawned car. It gives
  // null both when no such object exists and when the object has no wheel collider.
  WheelCollider* wheel(const char* name) {
    SceneObject* o = h.scene().find(name);
    return o ? o->getComponent<WheelCollider>() : nullptr;
  }
  static float degreesBetween(Quat a, Quat b) { return angle(a, b); }

  Harness h;
  std::filesystem::path prefsFile;
  Slider *front = nullptr, *back = nullptr, *steer = nullptr, *traction = nullptr, *assist = nullptr, *limit = nullptr;
};

// --- spawning ---

TEST_F(TuningPanel, SpawnsTheStoredCarAtThePanelsPlace) {
  struct Case {
    std::optional<int> stored;
    const char* spawned;  // null: nothing
  };
  // With two templates the valid indices are 0 and 1. No stored key counts as 0 and gives Car A, 1
  // gives Car B, 2 is one past the end and -1 is below the start; the last two spawn nothing.
  for (const Case c : {Case{std::nullopt, "Car A"}, Case{1, "Car B"}, Case{2, nullptr}, Case{-1, nullptr}}) {
    // A fresh panel and no car from the case before; the sliders and the
    // ground stay (the panel's fields point at those sliders).
    for (const char* name : {"Tuning Panel", "Car A", "Car B"})
      while (SceneObject* o = h.scene().find(name)) {
        h.scene().destroy(*o);
        h.step();
      }
    if (c.stored)
      PreferencesStore::global().setInt("CarSelected", *c.stored);
    else
      PreferencesStore::global().deleteKey("CarSelected");
    // Cleared after the clean-up frames, so that "nothing spawned" can only come from the panel
    // made next.
    h.log().clear();
    RuntimeWH& p = panel();
    // The index is kept as stored even when it fits no template: 2 and -1 are not clamped.
    // SpawnPoint was left unset by panel(), and the panel fills in its own node.
    EXPECT_EQ(p.ObjToSpawn, c.stored.value_or(0));
    EXPECT_EQ(p.SpawnPoint.get(), &p.node());
    SceneObject* a = h.scene().find("Car A");
    SceneObject* b = h.scene().find("Car B");
    if (!c.spawned) {
      EXPECT_EQ(a, nullptr);
      EXPECT_EQ(b, nullptr);
      EXPECT_TRUE(h.log().contains("nothing spawned")) << *c.stored;
      continue;
    }
    SceneObject* car = h.scene().find(c.spawned);
    ASSERT_NE(car, nullptr) << c.spawned;
    EXPECT_EQ((a != nullptr) + (b != nullptr), 1);
    // Placed there; the physics step of the same frame has just begun to drop it.
    EXPECT_LT(length(car->node().position() - Vec3{5, 0.1f, 2}), 0.01f);
    EXPECT_LT(degreesBetween(car->node().rotation(), euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(car->node().parent(), nullptr);
  }
}

// --- Settings ---

TEST_F(TuningPanel, SettingsFindsTheCarFreezesItAndResetsRangesAndController) {
  RuntimeWH& p = panel();
  CarController* controller = h.scene().find("Car A")->getComponent<CarController>();
  // Each value differs from what Settings should leave (22 and three times false), so the checks
  // at the end cannot pass on values that were there from the start.
  controller->maxSteeringAngle = 40;
  controller->tractionControl = controller->steeringAssist = controller->steeringLimit = true;
  p.Settings();
  EXPECT_TRUE(h.log().contains("All Object are imported"));
  EXPECT_EQ(p.WheelFL.get(), wheel("FL"));
  EXPECT_EQ(p.FL.get(), wheel("FL"));
  EXPECT_EQ(p.RR.get(), wheel("RR"));
  EXPECT_EQ(p.car1.get(), controller);
  ASSERT_TRUE(p.car);
  // Only x and z are held. Height and rotation stay free, which lets the car sink onto its springs
  // while it is being tuned.
  EXPECT_EQ(p.car->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
  EXPECT_EQ(p.traction_control.get(), traction);
  EXPECT_EQ(p.ster_asist.get(), assist);
  EXPECT_EQ(p.ster_lmit.get(), limit);
  EXPECT_FLOAT_EQ(front->minValue, 0.3f);
  EXPECT_FLOAT_EQ(front->maxValue, 0.98f);
  EXPECT_FLOAT_EQ(steer->minValue, 20);
  EXPECT_FLOAT_EQ(steer->maxValue, 55);
  EXPECT_FLOAT_EQ(steer->value(), 55);  // brought inside its new range
  EXPECT_FLOAT_EQ(limit->maxValue, 1);
  EXPECT_FLOAT_EQ(controller->maxSteeringAngle, 22);
  EXPECT_FALSE(controller->tractionControl);
  EXPECT_FALSE(controller->steeringAssist);
  EXPECT_FALSE(controller->steeringLimit);
}

TEST_F(TuningPanel, FrozenCarStaysOnItsSpotButSettlesOnItsSprings) {
  RuntimeWH& p = panel();
  p.Settings();
  // The car was spawned with a yaw of 90 degrees, so without the freeze this throttle would carry
  // it along x, away from 5.
  p.car1->setInput(1, 0, 0);  // full throttle against the freeze
  h.stepSeconds(2);
  const Vec3 at = h.scene().find("Car A")->node().position();
  EXPECT_NEAR(at.x, 5, 0.01f);
  EXPECT_NEAR(at.z, 2, 0.01f);
}

TEST_F(TuningPanel, SettingsWithAMissingWheelStopsThereWithAnError) {
  // The template has no "RR", the last of the four wheels Settings looks for here, so the three
  // others are already stored when it stops.
  RuntimeWH& p = panel({carTemplate("Car A", {"FL", "FR", "RL"})});
  p.Settings();
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("\"RR\""));
  EXPECT_FALSE(h.log().contains("All Object are imported"));
  EXPECT_EQ(p.WheelRL.get(), wheel("RL"));  // the steps done stay done
  EXPECT_FALSE(p.car);                      // the later ones never ran
  EXPECT_FLOAT_EQ(front->minValue, -1000);
}

TEST_F(TuningPanel, SettingsStopsAtTheFirstMissingPartAndKeepsWhatItDid) {
  // Each case takes one part away; Settings logs one error naming it, the
  // steps before stay done and the later ones never run.
  struct Case {
    const char* missing;
    // The flags tell how far Settings got before the missing part, and so record its order:
    // wheels, tagged car, aid sliders, freeze, front range, back range, controller. With
    // "front_wheel" missing, for example, the car is found and frozen but the front slider keeps
    // -1000.
    bool carFound, frozen, frontRange;
  };
  for (const Case c : {Case{"Player", false, false, false}, Case{"ster_lmit", true, false, false},
                       Case{"front_wheel", true, true, false}, Case{"back_wheel", true, true, true}}) {
    for (const char* name : {"Tuning Panel", "Car A", "Car B"})
      while (SceneObject* o = h.scene().find(name)) {
        h.scene().destroy(*o);
        h.step();
      }
    // The sliders outlive the panel, so marks left by the case before are put back. Without the
    // tag, the "front_wheel" case would already stop at ster_lmit.
    front->minValue = back->minValue = -1000;
    limit->object().tag = "ster_lmit";
    RuntimeWH& p = panel();
    // A string, so that the comparisons below look at the characters and not at pointers.
    const std::string missing = c.missing;
    if (missing == "Player") h.scene().find("Car A")->tag = "Untagged";
    if (missing == "ster_lmit") limit->object().tag = "Untagged";
    if (missing == "front_wheel") p.front_wheel = nullptr;
    if (missing == "back_wheel") p.back_wheel = nullptr;
    CarController* controller = h.scene().find("Car A")->getComponent<CarController>();
    controller->maxSteeringAngle = 40;
    h.log().clear();
    p.Settings();
    EXPECT_EQ(h.log().count(LogLevel::Error), 1) << c.missing;
    EXPECT_TRUE(h.log().contains(c.missing)) << c.missing;
    EXPECT_FALSE(h.log().contains("All Object are imported")) << c.missing;
    EXPECT_EQ(p.WheelRR.get(), wheel("RR")) << c.missing;
    EXPECT_EQ(p.car1.get() != nullptr, c.carFound) << c.missing;
    RigidBody* body = h.scene().find("Car A")->getComponent<RigidBody>();
    EXPECT_EQ(body->constraints != RigidbodyConstraints::None, c.frozen) << c.missing;
    EXPECT_FLOAT_EQ(front->minValue, c.frontRange ? 0.3f : -1000) << c.missing;
    EXPECT_FLOAT_EQ(back->minValue, -1000) << c.missing;
    // The controller is reset after the last part that can be missing, so 40 survives in all four
    // cases.
    EXPECT_FLOAT_EQ(controller->maxSteeringAngle, 40) << c.missing;
  }
}

// --- camber, steering preview, suspension, aids ---

TEST_F(TuningPanel, SteeringPreviewReplacesFrontCamberAndStaysWhileTuning) {
  RuntimeWH& p = panel();
  p.Settings();
  p.CMP_front(5);
  // The left wheel takes the negated angle and the right one the angle itself, so one value leans
  // the pair in mirror image.
  EXPECT_LT(degreesBetween(p.WheelFL->node().localRotation(), angleAxis(-5, Vec3::forward())), 0.01f);
  EXPECT_LT(degreesBetween(p.WheelFR->node().localRotation(), angleAxis(5, Vec3::forward())), 0.01f);
  EXPECT_EQ(h.log().count("Camper Changing in First Wheel"), 1);
  EXPECT_EQ(h.log().count("Camper Changing in Sceond Wheel"), 1);
  p.Steer_anglerot(30);
  h.step(3);
  // The preview writes a pure turn about the up axis. Had the 5 degrees of roll been kept
  // underneath, the difference would be 5 degrees and not below 0.01. The three frames show that
  // nothing puts the camber back, although Camper still reads 5 afterwards.
  for (WheelCollider* w : {p.WheelFL.get(), p.WheelFR.get()})
    EXPECT_LT(degreesBetween(w->node().localRotation(), angleAxis(30, Vec3::up())), 0.01f) << w->object().name;
  EXPECT_FLOAT_EQ(p.Camper, 5);
  EXPECT_FLOAT_EQ(p.steer_runtime, 30);
  EXPECT_TRUE(h.log().contains("steer_angle changed"));
}

TEST_F(TuningPanel, RearCamberRollsTheRearWheelsOppositeWays) {
  RuntimeWH& p = panel();
  p.Settings();
  p.CMP_rear(-3);
  EXPECT_FLOAT_EQ(p.CamperBK, -3);
  EXPECT_LT(degreesBetween(p.WheelRL->node().localRotation(), angleAxis(3, Vec3::forward())), 0.01f);
  EXPECT_LT(degreesBetween(p.WheelRR->node().localRotation(), angleAxis(-3, Vec3::forward())), 0.01f);
}

TEST_F(TuningPanel, SliderOperationsReadTheSliderNotTheirArgument) {
  RuntimeWH& p = panel();
  p.Settings();
  front->setValue(0.5f);
  // The argument differs from the slider on purpose: 0.5 on the wheels proves the slider was read,
  // 0.9 would mean the argument was. The later calls work the same way, with slider values inside
  // the ranges Settings gave.
  p.suspF(0.9f);
  EXPECT_FLOAT_EQ(wheel("FL")->suspensionDistance, 0.5f);
  EXPECT_FLOAT_EQ(wheel("FR")->suspensionDistance, 0.5f);
  back->setValue(0.8f);
  p.suspR(0);
  EXPECT_FLOAT_EQ(wheel("RR")->suspensionDistance, 0.8f);
  steer->setValue(40);
  p.OnValueChanged(0);
  EXPECT_FLOAT_EQ(p.car1->maxSteeringAngle, 40);
  traction->setValue(0.25f);
  assist->setValue(0.5f);
  limit->setValue(0.75f);
  p.TCS(1);
  p.STA(1);
  p.STL(1);
  EXPECT_FLOAT_EQ(p.car1->tractionControlRatio, 0.25f);
  EXPECT_FLOAT_EQ(p.car1->steeringAssistRatio, 0.5f);
  EXPECT_FLOAT_EQ(p.car1->steeringLimitRatio, 0.75f);
}

TEST_F(TuningPanel, AidSwitchesFollowTheirArgumentAndLogTheirFixedLine) {
  RuntimeWH& p = panel();
  p.Settings();
  struct Case {
    // Member pointers let one loop run all three switches: op is the panel's operation, setting
    // the controller flag it must change, and last the panel's own record of the argument.
    void (RuntimeWH::*op)(bool);
    bool CarController::*setting;
    bool RuntimeWH::*last;
    const char* line;
  };
  for (const Case& c : {Case{&RuntimeWH::Tc, &CarController::tractionControl, &RuntimeWH::trc, "Traction_OFF"},
                        Case{&RuntimeWH::Sta, &CarController::steeringAssist, &RuntimeWH::sta1, "Steer_Asset_OFF"},
                        Case{&RuntimeWH::Stl, &CarController::steeringLimit, &RuntimeWH::stl1, "Steer_lmit_OFF"}}) {
    h.log().clear();
    (p.*c.op)(true);
    EXPECT_TRUE(p.car1.get()->*c.setting) << c.line;
    EXPECT_TRUE(p.*c.last);
    (p.*c.op)(false);
    EXPECT_FALSE(p.car1.get()->*c.setting) << c.line;
    EXPECT_EQ(h.log().count(c.line), 2);  // the same line for on and off
  }
}

TEST_F(TuningPanel, OperationsBeforeSettingsOnlyLogTheFault) {
  RuntimeWH& p = panel();
  // Drops what the spawn logged. Until Settings has run the panel holds no wheels or controller,
  // so each of the three calls adds one warning and leaves the car as it was.
  h.log().clear();
  p.Tc(true);
  p.suspF(0);
  p.Steer_anglerot(10);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 3);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0);
  EXPECT_FALSE(h.scene().find("Car A")->getComponent<CarController>()->tractionControl);
}

// --- Save and rest ---

TEST_F(TuningPanel, SaveStraightensTheFrontReleasesTheCarAndEndsThePanel) {
  RuntimeWH& p = panel();
  p.Settings();
  p.CMP_front(4);
  p.CMP_rear(2);
  // These are fetched before Save because Save ends the panel; after the next step p no longer
  // refers to a live component, and the check has to go through its object.
  SceneObject& panelObject = p.object();
  WheelCollider* fl = wheel("FL");
  WheelCollider* rl = wheel("RL");
  RigidBody* body = h.scene().find("Car A")->getComponent<RigidBody>();
  p.Save();
  EXPECT_TRUE(h.log().contains("All Transform World Space rest"));
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  EXPECT_LT(degreesBetween(fl->node().localRotation(), Quat::identity()), 0.01f);
  EXPECT_LT(degreesBetween(rl->node().localRotation(), angleAxis(-2, Vec3::forward())), 0.01f);
  EXPECT_FLOAT_EQ(rl->camber, -2);  // the rear camber stays once the car drives
  EXPECT_FLOAT_EQ(fl->camber, 0);
  h.step();
  EXPECT_EQ(panelObject.getComponent<RuntimeWH>(), nullptr);
}

TEST_F(TuningPanel, RestReplacesThePanelByABlankOne) {
  RuntimeWH& p = panel();
  // A mark on the old panel. The new one must read 0, which shows that it is a fresh component and
  // not the old one cleared in part.
  p.Camper = 7;
  SceneObject& panelObject = p.object();
  p.rest();
  h.step();
  std::vector<RuntimeWH*> panels = panelObject.getComponents<RuntimeWH>();
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_NE(panels[0], &p);
  EXPECT_FLOAT_EQ(panels[0]->Camper, 0);
  EXPECT_TRUE(panels[0]->ObjSelected.empty());
  EXPECT_FALSE(panels[0]->front_wheel);
  EXPECT_TRUE(h.log().contains("nothing spawned"));  // its own first frame found no template
}

}  // namespace
