/*
 * Spawns the stored car on the first frame, then lets a panel tune it. Settings has to run before
 * the controls: it fills the missing references, holds the car in place and stops the controller
 * from posing the wheels. The slider and toggle operations then write straight to the wheel
 * colliders or the controller, and warn when a reference they need is unset. Save straightens the
 * front wheels, releases the car and destroys this component, while rest swaps it for a fresh one.
 */
#include "driving/runtime_wh.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/math/quat.h"
#include "engine/scene/scene.h"

namespace driving {

using engine::Log;
using engine::Quat;
using engine::Ref;
using engine::Slider;
using engine::Vec3;
using engine::WheelCollider;

void RuntimeWH::OnFirstFrame() {
  // With nothing stored, the default 0 picks the first template.
  ObjToSpawn = engine::PreferencesStore::global().getInt("CarSelected", 0);
  // Set before the range check, so it points at the panel's own node even when nothing is spawned.
  SpawnPoint = &node();
  // With three templates, 0 to 2 pass, while -1 and 3 are refused; an empty list refuses every
  // index.
  if (ObjToSpawn < 0 || static_cast<std::size_t>(ObjToSpawn) >= ObjSelected.size()) {
    Log::warningf("RuntimeWH on \"{}\": no car template for the stored car {} ({} templates); nothing spawned",
                  object().name, ObjToSpawn, ObjSelected.size());
    return;
  }
  engine::instantiate(ObjSelected[static_cast<std::size_t>(ObjToSpawn)], scene(), SpawnPoint->position(),
                      SpawnPoint->rotation());
}

// Two sets of references lead to the same four names: camber and steering use the Wheel-prefixed
// set, suspension the short one. The search stops at the first wheel it can't find, but those
// already found stay set, so a later run resumes from there.
bool RuntimeWH::findWheels() {
  struct Slot {
    Ref<WheelCollider>* field;
    const char* name;
  };
  const std::array<Slot, 8> slots{{{&WheelFL, "FL"},
                                   {&WheelFR, "FR"},
                                   {&WheelRL, "RL"},
                                   {&WheelRR, "RR"},
                                   {&FL, "FL"},
                                   {&FR, "FR"},
                                   {&RL, "RL"},
                                   {&RR, "RR"}}};
  for (const Slot& s : slots) {
    // A reference that is already set is kept, even if its wheel has another name.
    if (*s.field) continue;
    engine::SceneObject* wheel = scene().find(s.name);
    WheelCollider* collider = wheel ? wheel->getComponent<WheelCollider>() : nullptr;
    if (!collider) {
      Log::errorf("RuntimeWH.Settings: no active wheel collider named \"{}\"", s.name);
      return false;
    }
    *s.field = collider;
  }
  return true;
}

void RuntimeWH::Settings() {
  if (!findWheels()) return;

  // The tag search is skipped when both parts are known. If one is missing, only that one is taken
  // from the player object.
  engine::SceneObject* player = (car && car1) ? nullptr : scene().findWithTag("Player");
  if (!car) car = player ? player->getComponent<engine::RigidBody>() : nullptr;
  if (!car1) car1 = player ? player->getComponent<engine::CarController>() : nullptr;
  if (!car || !car1) {
    Log::error(player ? "RuntimeWH.Settings: the object tagged \"Player\" has no rigid body and car controller"
                      : "RuntimeWH.Settings: no active object tagged \"Player\"");
    return;
  }

  struct TaggedSlider {
    Ref<Slider>* field;
    const char* tag;
  };
  // Only these three sliders can be found by tag. front_wheel, back_wheel and ster_angle must be
  // set beforehand, which the range loop below checks.
  for (const TaggedSlider& s : {TaggedSlider{&traction_control, "traction_control"},
                                TaggedSlider{&ster_asist, "ster_asist"}, TaggedSlider{&ster_lmit, "ster_lmit"}}) {
    if (*s.field) continue;
    engine::SceneObject* tagged = scene().findWithTag(s.tag);
    *s.field = tagged ? tagged->getComponent<Slider>() : nullptr;
    if (!*s.field) {
      Log::errorf("RuntimeWH.Settings: no active slider tagged \"{}\"", s.tag);
      return;
    }
  }

  // Holds x and z only, so the body can still move vertically as the suspension changes.
  car->constraints = engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ;
  // While the car stands for tuning, the panel poses the wheels.
  car1->updateWheelNodes = false;

  struct Range {
    Ref<Slider>* slider;
    const char* name;
    float min, max;
  };
  for (const Range& r : {Range{&front_wheel, "front_wheel", 0.3f, 0.98f}, Range{&back_wheel, "back_wheel", 0.3f, 0.98f},
                         Range{&ster_angle, "ster_angle", 20, 55}, Range{&traction_control, "traction_control", 0, 1},
                         Range{&ster_asist, "ster_asist", 0, 1}, Range{&ster_lmit, "ster_lmit", 0, 1}}) {
    Slider* slider = r.slider->get();
    if (!slider) {
      Log::errorf("RuntimeWH.Settings: the slider {} is not set", r.name);
      return;
    }
    slider->maxValue = r.max;
    slider->minValue = r.min;
    // For example, a ster_angle slider standing at 0 moves up to 20.
    slider->setValue(slider->value());  // back inside the new range
  }

  // Written after the sliders are ranged, so the car starts at 22 whatever ster_angle shows, until
  // OnValueChanged runs. The three assists start switched off; their ratios are left as they were.
  car1->maxSteeringAngle = 22;
  car1->tractionControl = false;
  car1->steeringAssist = false;
  car1->steeringLimit = false;
  Log::info("All Object are imported");
}

// A control used before Settings found the car (or after a part went away)
// is the user's order, not a scene fault: a warning, and nothing happens.
engine::CarController* RuntimeWH::controller(const char* operation) const {
  // Warns here once for all callers, which then only need to test the result for null.
  if (!car1) Log::warningf("RuntimeWH.{}: no car controller (run Settings first)", operation);
  return car1.get();
}

// The passed value is ignored and the slider is read instead, as the suspension and ratio
// operations also do.
void RuntimeWH::OnValueChanged(float) {
  engine::CarController* c = controller("OnValueChanged");
  if (!c) return;
  if (!ster_angle) {
    Log::warning("RuntimeWH.OnValueChanged: the slider ster_angle is not set");
    return;
  }
  c->maxSteeringAngle = ster_angle->value();
}

// Sets the pose and the camber figure together so that the two can't drift apart.
void RuntimeWH::setWheelRotation(WheelCollider& wheel, Quat rotation, float camber) {
  wheel.node().setLocalRotation(rotation);
  wheel.camber = camber;
}

// Mirrors the angle across the axle: 5 gives -5 on the left wheel and 5 on the right. Each side is
// handled alone, so a missing wheel doesn't stop the other from being set.
void RuntimeWH::camber(Ref<WheelCollider>& left, Ref<WheelCollider>& right, float degrees) {
  if (left) {
    setWheelRotation(*left, engine::angleAxis(-degrees, Vec3::forward()), -degrees);
    Log::info("Camper Changing in First Wheel");
  } else {
    Log::warning("RuntimeWH: camber of a left wheel that was never found");
  }
  if (right) {
    setWheelRotation(*right, engine::angleAxis(degrees, Vec3::forward()), degrees);
    Log::info("Camper Changing in Sceond Wheel");
  } else {
    Log::warning("RuntimeWH: camber of a right wheel that was never found");
  }
}

// The rotation is replaced whole, so this also wipes out a front wheel pose set by Steer_anglerot.
void RuntimeWH::CMP_front(float val) {
  Camper = val;
  camber(WheelFL, WheelFR, val);
}

void RuntimeWH::CMP_rear(float val1) {
  CamperBK = val1;
  camber(WheelRL, WheelRR, val1);
}

// Turns both front wheels by the same angle, for show on the standing car; the controller's
// steering limit is not touched.
void RuntimeWH::Steer_anglerot(float val) {
  steer_runtime = val;
  if (!WheelFL || !WheelFR) {
    Log::warning("RuntimeWH.Steer_anglerot: the front wheels were never found");
    return;
  }
  // Replaces any camber on the front wheels.
  setWheelRotation(*WheelFL, engine::angleAxis(val, Vec3::up()), 0);
  setWheelRotation(*WheelFR, engine::angleAxis(val, Vec3::up()), 0);
  Log::info("steer_angle changed");
}

// All three references are checked before the first write, so the two wheels of an axle change
// together or not at all. If the slider and a wheel are both missing, the warning names the
// slider.
void RuntimeWH::suspension(Ref<WheelCollider>& left, Ref<WheelCollider>& right, const Ref<Slider>& slider,
                           const char* operation) {
  if (!left || !right || !slider) {
    Log::warningf("RuntimeWH.{}: {} never found", operation, slider ? "the wheels were" : "the slider was");
    return;
  }
  left->suspensionDistance = slider->value();
  right->suspensionDistance = slider->value();
}

void RuntimeWH::suspF(float) { suspension(FL, FR, front_wheel, "suspF"); }
void RuntimeWH::suspR(float) { suspension(RL, RR, back_wheel, "suspR"); }

// trc records the choice even without a controller; only the write to the car is skipped. Sta and
// Stl work the same way.
void RuntimeWH::Tc(bool isOn) {
  trc = isOn;
  if (engine::CarController* c = controller("Tc")) c->tractionControl = isOn;
  Log::info("Traction_OFF");
}

void RuntimeWH::Sta(bool isOn) {
  sta1 = isOn;
  if (engine::CarController* c = controller("Sta")) c->steeringAssist = isOn;
  Log::info("Steer_Asset_OFF");
}

void RuntimeWH::Stl(bool isOn) {
  stl1 = isOn;
  if (engine::CarController* c = controller("Stl")) c->steeringLimit = isOn;
  Log::info("Steer_lmit_OFF");
}

namespace {
// The member pointer selects which ratio to write, so three operations share one body. A null
// controller returns silently because controller() has already warned.
void ratioFromSlider(engine::CarController* c, const Ref<Slider>& slider, float engine::CarController::*ratio,
                     const char* operation) {
  if (!c) return;
  if (!slider) {
    Log::warningf("RuntimeWH.{}: its slider was never found", operation);
    return;
  }
  c->*ratio = slider->value();
}
}  // namespace

void RuntimeWH::TCS(float) {
  ratioFromSlider(controller("TCS"), traction_control, &engine::CarController::tractionControlRatio, "TCS");
}
// Differs from Sta only in case: this one sets the assist's strength, Sta switches it on or off.
// STL and Stl pair up likewise.
void RuntimeWH::STA(float) {
  ratioFromSlider(controller("STA"), ster_asist, &engine::CarController::steeringAssistRatio, "STA");
}
void RuntimeWH::STL(float) {
  ratioFromSlider(controller("STL"), ster_lmit, &engine::CarController::steeringLimitRatio, "STL");
}

void RuntimeWH::Save() {
  // Only the front wheels are straightened here. Each part is handled by itself, so one missing
  // reference doesn't keep the rest from being restored.
  for (Ref<WheelCollider>* front : {&WheelFL, &WheelFR}) {
    if (*front)
      setWheelRotation(**front, Quat::identity(), 0);
    else
      Log::warning("RuntimeWH.Save: a front wheel was never found");
  }
  if (car)
    car->constraints = engine::RigidbodyConstraints::None;
  else
    Log::warning("RuntimeWH.Save: no car was found to release");
  if (car1) car1->updateWheelNodes = true;  // the controller poses the wheels again, camber included
  // Comes after the last use of a member; the log call below needs nothing from this component.
  scene().destroy(*this);
  Log::info("All Transform World Space rest");
}

void RuntimeWH::rest() {
  // Fetched before destroy, so the new component can be added without going through the old one.
  // No field is carried over.
  engine::SceneObject& panel = object();
  scene().destroy(*this);
  panel.addComponent<RuntimeWH>();
}

// The strings are independent of the C++ names, so renaming a member leaves its described name
// unchanged until the string is edited too.
void RuntimeWH::describe(engine::Describer<RuntimeWH>& d) {
  d.name("RuntimeWH")
      .inherits<engine::Behaviour>()
      .field("FL", &RuntimeWH::FL)
      .field("WheelFL", &RuntimeWH::WheelFL)
      .field("FR", &RuntimeWH::FR)
      .field("WheelFR", &RuntimeWH::WheelFR)
      .field("RL", &RuntimeWH::RL)
      .field("WheelRL", &RuntimeWH::WheelRL)
      .field("RR", &RuntimeWH::RR)
      .field("WheelRR", &RuntimeWH::WheelRR)
      .field("front_wheel", &RuntimeWH::front_wheel)
      .field("back_wheel", &RuntimeWH::back_wheel)
      .field("ster_angle", &RuntimeWH::ster_angle)
      .field("traction_control", &RuntimeWH::traction_control)
      .field("ster_lmit", &RuntimeWH::ster_lmit)
      .field("ster_asist", &RuntimeWH::ster_asist)
      .field("Camper", &RuntimeWH::Camper)
      .field("steer_runtime", &RuntimeWH::steer_runtime)
      .field("CamperBK", &RuntimeWH::CamperBK)
      .field("car", &RuntimeWH::car)
      .field("car1", &RuntimeWH::car1)
      .field("trc", &RuntimeWH::trc)
      .field("sta1", &RuntimeWH::sta1)
      .field("stl1", &RuntimeWH::stl1)
      .field("ObjToSpawn", &RuntimeWH::ObjToSpawn)
      .field("SpawnPoint", &RuntimeWH::SpawnPoint)
      .field("ObjSelected", &RuntimeWH::ObjSelected)
      .operation("Settings", &RuntimeWH::Settings)
      .operation("OnValueChanged", &RuntimeWH::OnValueChanged)
      .operation("CMP_front", &RuntimeWH::CMP_front)
      .operation("CMP_rear", &RuntimeWH::CMP_rear)
      .operation("Steer_anglerot", &RuntimeWH::Steer_anglerot)
      .operation("suspF", &RuntimeWH::suspF)
      .operation("suspR", &RuntimeWH::suspR)
      .operation("Tc", &RuntimeWH::Tc)
      .operation("Sta", &RuntimeWH::Sta)
      .operation("Stl", &RuntimeWH::Stl)
      .operation("TCS", &RuntimeWH::TCS)
      .operation("STA", &RuntimeWH::STA)
      .operation("STL", &RuntimeWH::STL)
      .operation("Save", &RuntimeWH::Save)
      .operation("rest", &RuntimeWH::rest);
}

}  // namespace driving
