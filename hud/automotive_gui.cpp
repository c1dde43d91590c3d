/*
 * Runs a car dashboard in two halves that share member state. The physics step samples the car's
 * position and rotation, derives speed, acceleration and spin, and updates the shown values before
 * feeding rollers, pointers and texts. The frame update turns keys and flags into gear text,
 * lamps, messages and sounds. ResetHud starts a warm-up that the physics half counts down and the
 * frame half waits for. Order matters within a physics step: the engine reads this step's speed,
 * fuel reads the engine, and temperature reads both.
 */
#include "hud/automotive_gui.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "hud/number_text.h"
#include "hud/snd_player.h"
#include "hud/state_widgets.h"
#include "hud/telemetry_math.h"

using engine::Vec3;
using engine::mathf::clamp01;
using engine::mathf::lerp;

namespace {

constexpr float kMapZoomReset = 30;
constexpr float kMapZoomStep = 5;
constexpr float kMapZoomMin = 1;
constexpr float kMapZoomMax = 150;
constexpr int kWarmUpSteps = 6;

// UI sound indexes of the HUD's sound player.
constexpr int kSoundStart = 3;
constexpr int kSoundWarning = 4;
constexpr int kSoundSignal = 5;
constexpr int kSoundTick = 6;
constexpr int kSoundClick = 7;

// The read-out patterns.
constexpr hud::NumberPattern kWhole5 = hud::NumberPattern::parse("0", 5);
constexpr hud::NumberPattern kWhole = hud::NumberPattern::parse("##0");
constexpr hud::NumberPattern kTenths = hud::NumberPattern::parse("##0.0");
constexpr hud::NumberPattern kTenths3 = hud::NumberPattern::parse("0.0", 3);

void setText(const engine::Ref<engine::Text>& txt, float value, hud::NumberPattern pattern) {
  hud::showNumber(txt.get(), value, pattern);
}

template <class Widget, class Value>
void feed(const engine::Ref<Widget>& widget, Value value) {
  if (widget) widget->setValue(value);
}

/// Shown heading: negative headings read as their positive equivalent.
float shownHeading(float heading) { return heading < 0 ? heading + 360.0f : heading; }

}  // namespace

// ---- Lifecycle ----

void AutomotiveGUI::OnCreate() {
  if (!car)
    if (engine::Camera* main = engine::Camera::main()) car.reset(&main->node());
  takeMapCamera();
}

void AutomotiveGUI::takeMapCamera() {
  if (!mapCamObj) return;
  if (!mapCamScript) mapCamScript.reset(mapCamObj->getComponent<MoveObject>());
  if (!mapCam) mapCam.reset(mapCamObj->getComponent<engine::Camera>());
}

void AutomotiveGUI::OnEnable() {
  if (!car)
    if (engine::Camera* main = engine::Camera::main()) car.reset(&main->node());
  if (mapCamObj) {
    if (unParentMapCam) {
      engine::Node& camNode = mapCamObj->node();
      camNode.setParent(nullptr, true);
      camNode.setRotation(engine::euler(90, 0, 0));  // looking straight down
    }
    takeMapCamera();
  }
  // Must come before ResetHud, which overwrites current: the HUD that held it is switched off so
  // that two do not run together.
  if (current && current.get() != this) current->object().setActive(false);
  ResetHud();
}

void AutomotiveGUI::ResetHud() {
  current.reset(this);
  if (mapCamObj && mapCamScript && car) mapCamScript->toObj.reset(&car->object());  // the map follows the car
  if (mapCamObj && mapCam) mapCam->orthographicSize = kMapZoomReset;
  trip = tripOffSet;
  // Six physics steps go by with sampling only; the seventh is the first that can move a display.
  waitInit = kWarmUpSteps;
  isActive = true;
  if (consoleMsg) DisplayMsg::current = consoleMsg;
  if (!activeMsg.empty()) showMsg(activeMsg, 5);
  playSound(kSoundStart);
}

// ---- Data side: one physics step ----

void AutomotiveGUI::OnPhysicsStep() {
  if (!isActive) return;
  // A hidden panel stops the sampling and also the warm-up count, so the last position goes out of
  // date and has to be marked as such.
  if (!carPanel || !carPanel->object().activeSelf()) {
    samplesStale_ = true;
    return;
  }
  const float dt = time().fixedDeltaTime;
  sampleMotion(dt);
  if (waitInit >= 1) {
    // The first steps after a (re)start only prime the samples, so no
    // display sees the jump from a stale position.
    --waitInit;
    return;
  }
  if (samplesStale_) {
    // Back from a pause: the last position is from before it, and a speed
    // from it would reach the trip and spike the G-force. Two steps give a
    // fresh speed and a fresh acceleration.
    samplesStale_ = false;
    resumeSteps_ = 2;
  }
  // After a pause, step one has a speed that spans the gap, step two a fresh speed but an
  // acceleration measured against that first one, and step three is the first with both fresh.
  if (resumeSteps_ > 0) {
    --resumeSteps_;
    return;
  }
  if (useHeading) stepHeading();
  if (useSpeed) stepSpeed();
  if (useTrip) stepTrip(dt);
  if (useEngine) stepEngine();
  if (useFuel) stepFuel(dt);
  if (useTemperature) stepTemperature(dt);
  if (useCarG) stepCarG();
}

void AutomotiveGUI::sampleMotion(float dt) {
  lastPosition = currentPosition;
  lastSpeed = relativeSpeed;
  lastRotation = currentRotation;
  // With no car or no elapsed time the current samples stay as they are, and the divisions by dt
  // below are not reached.
  if (!car || dt <= 0) return;
  currentPosition = car->position();
  const Vec3 v = (currentPosition - lastPosition) / dt;
  absoluteSpeed = v;
  relativeSpeed = car->inverseTransformDirection(v);
  // Each speed is in the car's axes of its own step, so a steady turn leaves this near zero;
  // stepCarG passes the angular speed along with it.
  relativeAccel = (relativeSpeed - lastSpeed) / dt;

  currentRotation = car->rotation();
  deltaTemp = hud::stepRotation(currentRotation, lastRotation, angleTemp, axisTemp);
  angularSpeed = car->inverseTransformDirection(angleTemp * axisTemp) * engine::mathf::kDeg2Rad / dt;
}

void AutomotiveGUI::stepHeading() {
  const float yaw = engine::eulerAngles(currentRotation).y;
  const float target = autoHeading ? headingOffSet + headingAmplitude * yaw : headingTarget + headingOffSet;
  // fmod keeps the sign, so -370 becomes -10 and a stored heading can be negative; shownHeading
  // makes that 350 for the digits and the text.
  heading = std::fmod(hud::angleLerp(heading, target, headingFilterFactor), 360.0f);
  if (carGPS) carGPS->node().setLocalEulerAngles({0, 0, -heading});
  if (compassHSI) compassHSI->node().setLocalEulerAngles({0, 0, heading});
  feed(compassBar, heading);
  feed(headingRollDigit, shownHeading(heading));
  setText(headingTxt, shownHeading(heading), hud::kThreeDigits);
}

void AutomotiveGUI::stepSpeed() {
  const float target = autoSpeed ? speedAmplitude * relativeSpeed.z : speedTarget;
  // The filter factor applies once per physics step: with 0.1, a speed of 0 heading for 50 reads
  // 5, then 9.5, so the lag depends on the step length too.
  speed = lerp(speed, speedOffSet + target, speedFilterFactor);
  feed(speedRollDigit, speed);
  feed(speedPointer, speed / maxSpeed);
  setText(speedTxt, speed, kWhole5);
}

void AutomotiveGUI::stepTrip(float dt) {
  if (autoTrip) {
    // Distance comes from the unfiltered forward speed. With an amplitude of 1, reversing at 5 for
    // 0.02 s gives -0.1, which is taken off the trip when allowReverse is set and added as 0.1
    // otherwise.
    const float d = tripAmplitude * relativeSpeed.z * dt;
    trip += allowReverse ? d : std::fabs(d);
  } else {
    trip = tripTarget;
  }
  feed(tripRollDigit, trip);
  feed(tripPointer, trip);
  setText(tripTxt, trip, kWhole5);
}

void AutomotiveGUI::stepEngine() {
  // The target is a fraction of engineAmplitude: at speed 50 of 200, with idle 800, amplitude 8000
  // and no offset, it is 0.25 + 0.1 = 0.35, or 2800 before filtering.
  if (autoRPM) engineTarget = std::fabs(speed / maxSpeed + idleEngine / engineAmplitude);
  if (useFuel && fuelReNormalized < 0.01f) engineTarget = 0;  // out of fuel: the engine dies
  engineTarget = clamp01(std::fabs(engineTarget));
  float e = lerp(engine, engineAmplitude * clamp01(engineTarget + engineOffSet), engineFilterFactor);
  // Easing alone only creeps towards zero, and stepFuel tests for exactly 0 to stop the flow, so
  // the tail is cut off.
  if (engineTarget == 0 && e < 0.01f) e = 0;
  engine = e;
  engineReNormalized = clamp01((engine - engineOffSet) / engineAmplitude);
  if (useFuel && fuel == 0) {
    engineTarget = 0;
    engine = 0;
  }
  if (EngineAS && EngineAS->isActiveAndEnabled()) {
    if (!EngineAS->isPlaying() && engineTarget > 0) EngineAS->play();
    if (engineReNormalized > 0.01f) {
      EngineAS->setPitch(lerp(minPitch, maxPitch, engineReNormalized));
    } else {
      EngineAS->stop();
      EngineAS->setPitch(1);
    }
  }
  feed(engineRollDigit, engine);
  feed(enginePointer, engine / maxRPM);
  setText(engineTxt, engine, kWhole);
}

void AutomotiveGUI::stepFuel(float dt) {
  if ((maxfuelFlow == 0 && idlefuelFlow == 0) || engine == 0) {
    fuelFlow = 0;
  } else {
    // Dividing by 0.6 here and by 100 below makes dt / 60, so flows are shares of a full target
    // per minute: a steady flow of 1 takes fuelTarget from 1 to 0 in 60 seconds.
    fuelFlow = engine::mathf::clamp(maxfuelFlow * engineReNormalized, idlefuelFlow, maxfuelFlow) * dt / 0.6f;
    fuelTarget = fuelTarget + fuelFlow / -100.0f;
  }
  if (fuelTarget < 0) fuelTarget = 0;
  float f = lerp(fuel, fuelAmplitude * fuelTarget, fuelFilterFactor);
  f = std::max(f, 0.0f);
  // The engine and temperature steps compare fuel with exactly 0, which the filter alone would not
  // reliably reach.
  if (f < 0.01f && fuelTarget == 0) f = 0;
  fuel = f;
  fuelReNormalized = fuel / fuelAmplitude;
  if (autoFuelLight) {
    // Lighting needs the target to be low as well, so a gauge still climbing after a refill does
    // not light the lamp; clearing goes by the filtered level alone.
    if (fuel <= criticalFuel && fuelTarget <= criticalFuel / fuelAmplitude && !fuelIsOn)
      fuelIsOn = true;
    else if (fuel > criticalFuel && fuelIsOn)
      fuelIsOn = false;
  }
  feed(fuelRollDigit, fuel);
  feed(fuelPointer, fuel / maxFuel);
  setText(fuelTxt, fuel, kWhole);
  setText(fuelFlowTxt, fuelAmplitude * fuelFlow, kTenths);
}

void AutomotiveGUI::stepTemperature(float dt) {
  float t = temperatureTarget;
  if (autoTemperature) {
    const float load = engineReNormalized;
    const float idle = idleTemperature / temperatureAmplitude;
    // Decay towards 0 that slows as t falls: with t 0.8, tempFlow 1 and dt 0.02 this is -0.0008.
    const float cooling = dt * (tempFlow * ((0 - t) * 3)) / 60;
    // The first matching case wins. An empty tank cools; a load at or above critical heats until
    // the clamp stops it; a stopped engine cools. A load below idle or below t pulls t to idle at
    // the triple rate, and otherwise t rises to the load: at load 0.7, from 0.5 towards 0.7.
    if (useFuel && fuel == 0)
      t += cooling;
    else if (load >= criticalEngine / engineAmplitude)
      t += load * 1.5f * tempFlow * dt / 60;
    else if (engineTarget == 0)
      t += cooling;
    else if (load < idle || load < t)
      t += dt * (tempFlow * ((idle - t) * 3)) / 60;
    else
      t += (load - t) * tempFlow * dt / 60;
  }
  t = clamp01(t);
  temperatureTarget = t;
  temperature = lerp(temperature, t * temperatureAmplitude + temperatureOffSet, temperatureFilterFactor);
  if (autoTempLight) {
    if (temperature >= criticalTemp && !temperatureIsOn)
      temperatureIsOn = true;
    else if (temperature < criticalTemp && temperatureIsOn)
      temperatureIsOn = false;
  }
  feed(temperatureRollDigit, temperature);
  feed(temperaturePointer, temperature / maxTemperature);
  setText(temperatureTxt, temperature, kWhole);
}

float AutomotiveGUI::gravityMagnitude() const {
  if (auto* world = runtime().findSubsystem<engine::PhysicsWorld>()) return engine::length(world->gravity());
  return 9.81f;
}

void AutomotiveGUI::stepCarG() {
  const Vec3 a = hud::feltAcceleration(relativeAccel, angularSpeed, relativeSpeed);
  const float g = gravityMagnitude();
  // Without gravity there is no G to compare with: show none rather than divide by zero.
  const Vec3 target = g > 0 ? carGAmplitude * a / g : Vec3::zero();
  carGForce = engine::lerp(carGForce, target, carGFilterFactor);
  // Cleared after the filter so the vertical part neither builds up nor counts in the length shown
  // as total G.
  carGForce.y = 0;
  feed(carGCircle, engine::Vec2{carGForce.x / maxHorizontalG, carGForce.z / maxForwardG});
  setText(carGTxt, engine::length(carGForce), kTenths3);
  setText(horizontalCarGTxt, carGForce.x, kTenths3);
  setText(forwardCarGTxt, carGForce.z, kTenths3);
}

// ---- Command side: one frame ----

void AutomotiveGUI::OnUpdate() {
  // Key presses during warm-up are lost, since a key-down is seen for one frame. Afterwards keys
  // go first, so that gear and lamps react in the same frame.
  if (waitInit > 0) return;
  if (useKeys) handleKeys();
  stepGear();
  stepLamps();
  stepSignalTick();
}

void AutomotiveGUI::handleKeys() {
  const engine::Input& in = input();
  if (in.getKeyDown(lampKey)) toogleLamp();
  if (in.getKeyDown(leftSignalKey)) turnLeftIsOn = !turnLeftIsOn;
  if (in.getKeyDown(rightSignalKey)) turnRightIsOn = !turnRightIsOn;
  if (in.getKeyDown(resetTripKey)) resetTrip();
  if (in.getKeyDown(toogleMapKey)) toogleMap();
  if (in.getKeyDown(toogleMirrorKey)) toogleMirror();
  if (in.getKeyDown(toogleDataConsoleKey)) toogleDataConsole();
  if (in.getKeyDown(toogleCompassKey)) toogleCompass();
  if (in.getKeyDown(mapZoomOutKey)) mapZoomOut();
  if (in.getKeyDown(mapZoomInKey)) mapZoomIn();
  if (in.getKeyDown(mapZoomResetKey)) mapZoomReset();
  if (in.getKeyDown(gearUpKey)) gearUp();
  if (in.getKeyDown(gearDownKey)) gearDown();
}

void AutomotiveGUI::stepGear() {
  // Automatic mode overwrites gearIndex each frame, so the gear keys have no lasting effect: speed
  // -5 gives 0, 0.5 gives 1 and 20 gives 2.
  if (autoGear) gearIndex = speed < -1 ? 0 : (speed > -1 && speed < 1 ? 1 : 2);
  if (gearIndex == gear) return;
  gear = gearIndex;
  // The range test also covers the -1 that gearUp and setGear can give for an empty list; the text
  // then stays.
  if (gearTxt && gear >= 0 && gear < static_cast<int>(gears.size()))
    gearTxt->text.assign(gears[static_cast<std::size_t>(gear)]);
  playSound(kSoundClick);
}

namespace {
/// A lamp needs an update when it is set and its flag differs from what it shows.
bool lampDiffers(const engine::Ref<engine::SceneObject>& lamp, bool flag) {
  return lamp && lamp->activeInHierarchy() != flag;
}
}  // namespace

void AutomotiveGUI::stepLamps() {
  if (lampDiffers(fuelLight, fuelIsOn)) {
    fuelLight->setActive(fuelIsOn);
    if (fuelIsOn) {
      quickMsg("Bingo Fuel");
      playSound(kSoundWarning);
    }
  }
  if (lampDiffers(lampLight, lampIsOn)) {
    lampLight->setActive(lampIsOn);
    applyDashboardColours(lampIsOn ? 1 : 0);
    playSound(kSoundWarning);
  }
  if (lampDiffers(temperatureLight, temperatureIsOn)) {
    temperatureLight->setActive(temperatureIsOn);
    if (temperatureIsOn) {
      quickMsg("Engine Overheating");
      playSound(kSoundWarning);
    }
  }
  // The two signals exclude each other. Left is handled first, so it wins when both are switched
  // on in one frame; the right lamp goes dark here too, so the check below finds no difference and
  // plays no second sound.
  if (lampDiffers(turnLeftLight, turnLeftIsOn)) {
    if (turnRightIsOn) {
      turnRightIsOn = false;
      if (turnRightLight) turnRightLight->setActive(false);
    }
    turnLeftLight->setActive(turnLeftIsOn);
    playSound(kSoundSignal);
  }
  if (lampDiffers(turnRightLight, turnRightIsOn)) {
    if (turnLeftIsOn) {
      turnLeftIsOn = false;
      if (turnLeftLight) turnLeftLight->setActive(false);
    }
    turnRightLight->setActive(turnRightIsOn);
    playSound(kSoundSignal);
  }
}

// ---- Commands ----

void AutomotiveGUI::toogleHud() {
  if (!carPanel) return;
  playClickSound();
  engine::SceneObject& panel = carPanel->object();
  panel.setActive(!panel.activeSelf());
  if (panel.activeSelf()) {
    // Hiding clears isActive, so showing the panel again goes through a full reset, with a new
    // warm-up and the trip back at tripOffSet.
    if (!isActive) ResetHud();
  } else {
    isActive = false;
    current.reset();
    showMsg("Hud Disabled", 5);
  }
}

void AutomotiveGUI::toogleLamp() {
  lampIsOn = !lampIsOn;
  quickMsg(lampIsOn ? "Lights ON" : "Lights OFF");
}

void AutomotiveGUI::toogleLeftSignal() { turnLeftIsOn = !turnLeftIsOn; }
void AutomotiveGUI::toogleRightSignal() { turnRightIsOn = !turnRightIsOn; }

void AutomotiveGUI::resetTrip() {
  trip = 0;
  quickMsg("Trip Reset");
  playSound(kSoundClick);
}

void AutomotiveGUI::togglePanel(engine::SceneObject& panel, const char* onMsg, const char* offMsg) {
  panel.setActive(!panel.activeSelf());
  quickMsg(panel.activeSelf() ? onMsg : offMsg);
}

void AutomotiveGUI::toogleMap() {
  if (mapGUI) togglePanel(*mapGUI, "GPS Map ON", "GPS Map OFF");
  playSound(kSoundClick);
}

void AutomotiveGUI::toogleMirror() {
  if (mirrorGUI) togglePanel(*mirrorGUI, "Rear Mirror ON", "Rear Mirror OFF");
  playSound(kSoundClick);
}

void AutomotiveGUI::toogleDataConsole() {
  if (!dataConsoleGUI) return;
  togglePanel(*dataConsoleGUI, "DataConsole ON", "DataConsole OFF");
  playSound(kSoundClick);
}

void AutomotiveGUI::toogleCompass() {
  if (!compassGUI) return;
  togglePanel(*compassGUI, "Compass ON", "Compass OFF");
  playSound(kSoundClick);
}

void AutomotiveGUI::mapZoomOut() {
  if (mapCam)
    mapCam->orthographicSize = engine::mathf::clamp(mapCam->orthographicSize + kMapZoomStep, kMapZoomMin, kMapZoomMax);
}

void AutomotiveGUI::mapZoomIn() {
  if (mapCam)
    mapCam->orthographicSize = engine::mathf::clamp(mapCam->orthographicSize - kMapZoomStep, kMapZoomMin, kMapZoomMax);
}

void AutomotiveGUI::mapZoomReset() {
  if (mapCam) mapCam->orthographicSize = kMapZoomReset;
}

// Compared before stepping, so an index set anywhere in the int range never overflows.
void AutomotiveGUI::gearUp() {
  const int last = static_cast<int>(gears.size()) - 1;
  gearIndex = gearIndex < last ? gearIndex + 1 : last;
}
void AutomotiveGUI::gearDown() { gearIndex = gearIndex > 0 ? gearIndex - 1 : 0; }
void AutomotiveGUI::setGear(int index) {
  gearIndex = index <= 0 ? 0 : std::min(index, static_cast<int>(gears.size()) - 1);
}

// ---- Messages and sounds ----

void AutomotiveGUI::quickMsg(const char* msg) {
  if (consoleMsg) consoleMsg->displayQuickMsg(msg);
}
void AutomotiveGUI::showMsg(const std::string& msg, float seconds) { DisplayMsg::show(msg, seconds); }
void AutomotiveGUI::playSound(int index) { SndPlayer::play(index); }
void AutomotiveGUI::playClickSound() { SndPlayer::playClick(); }
void AutomotiveGUI::applyDashboardColours(int index) {
  // Searches the whole scene, so stepLamps calls it only when the lamp changes state.
  for (ColorImg* c : scene().findObjectsOfType<ColorImg>()) c->setColor(index);
}

void AutomotiveGUI::stepSignalTick() {
  SndPlayer* player = SndPlayer::current.get();
  if (!player || !player->som || player->sounds.size() <= static_cast<std::size_t>(kSoundTick)) return;
  engine::AudioSource& source = *player->som;
  const bool signalling = turnLeftIsOn || turnRightIsOn;
  // The clip doubles as the state: present means already ticking, so play is called once per
  // signal rather than every frame, and clearing it below allows the next start.
  if (signalling && !source.clip()) {
    // The scene sets the player's source to loop, so the tick repeats until removed.
    source.setClip(player->sounds[kSoundTick]);
    source.play();
  } else if (!signalling && source.clip()) {
    source.setClip(nullptr);
  }
}
