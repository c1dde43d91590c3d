#pragma once
// The dashboard HUD controller of the driving scenes. Data side: each physics
// step it samples the pose of one node (`car`), derives speed, trip, heading,
// simulated engine revolutions, fuel, fuel flow, temperature and G-force from
// that motion, smooths them and feeds the gauges, counters and texts.
// Command side: each frame it handles its keys, gear, indicator lamps, warning
// messages and UI sounds; its public commands are bound to HUD buttons.
//
// The HUD never reads a vehicle simulation, so it works on any moving node
// (and on the main camera when no car is set).

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/key.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "hud/display_msg.h"
#include "hud/gauges.h"
#include "hud/movers.h"
#include "hud/roll_digit.h"

class AutomotiveGUI : public engine::Behaviour {
 public:
  static inline engine::Ref<AutomotiveGUI> current;  // the live HUD, or none

  // ---- Scene references and general ----
  bool isActive = false;               // computes only while set; ResetHud sets it
  std::string activeMsg = "Engine On";  // shown when the HUD (re)starts; empty for none
  engine::Ref<engine::Node> car;       // the sampled node; the main camera's when unset
  bool unParentMapCam = false;         // detach the map camera from its parent when enabled
  engine::Ref<engine::UIRect> carPanel;  // the HUD panel; computing pauses while it is hidden
  engine::Ref<DisplayMsg> consoleMsg;    // this HUD's message console
  engine::Ref<engine::SceneObject> mapCamObj;
  engine::Ref<engine::SceneObject> mapGUI;
  engine::Ref<engine::SceneObject> mirrorGUI;
  engine::Ref<engine::SceneObject> dataConsoleGUI;
  engine::Ref<engine::SceneObject> compassGUI;
  engine::Ref<engine::SceneObject> lampLight;
  engine::Ref<engine::SceneObject> turnLeftLight;
  engine::Ref<engine::SceneObject> turnRightLight;
  engine::Ref<engine::SceneObject> temperatureLight;
  engine::Ref<engine::SceneObject> fuelLight;

  // ---- Heading ----
  bool useHeading = true;
  float headingAmplitude = 1;  // degrees of heading per degree of yaw
  float headingOffSet = 0;
  float headingFilterFactor = 0.1f;
  engine::Ref<engine::UIRect> carGPS;      // car symbol on the map, turned by -heading
  engine::Ref<engine::UIRect> compassHSI;  // compass rose, turned by +heading
  engine::Ref<engine::Text> headingTxt;
  engine::Ref<CompassBar> compassBar;
  engine::Ref<RollDigitIndicator> headingRollDigit;

  // ---- Speed ----
  bool useSpeed = true;
  float speedAmplitude = 10;  // display units per world unit per second
  float speedOffSet = 0;
  float speedFilterFactor = 0.25f;
  engine::Ref<RollDigitIndicator> speedRollDigit;
  engine::Ref<PointerIndicator> speedPointer;  // fed speed / maxSpeed
  engine::Ref<engine::Text> speedTxt;
  engine::Ref<engine::Text> gearTxt;

  // ---- Trip ----
  bool useTrip = true;
  float tripAmplitude = 1;  // display units per world unit travelled
  float tripOffSet = 0;     // trip after a (re)start
  engine::Ref<RollDigitIndicator> tripRollDigit;
  engine::Ref<PointerIndicator> tripPointer;  // fed the trip itself
  engine::Ref<engine::Text> tripTxt;

  // ---- G-force ----
  bool useCarG = true;
  float carGAmplitude = 1;
  float maxHorizontalG = 1;  // sideways G at the edge of the G-ball
  float maxForwardG = 1;     // forward G at the edge of the G-ball
  float carGFilterFactor = 0.125f;
  engine::Ref<CircleIndicator> carGCircle;  // the G-ball
  engine::Ref<engine::Text> carGTxt;
  engine::Ref<engine::Text> horizontalCarGTxt;
  engine::Ref<engine::Text> forwardCarGTxt;

  // ---- Engine ----
  bool useEngine = true;
  float maxRPM = 10000;           // full scale of the rev dial
  float engineAmplitude = 10000;  // revolutions per minute at a normalised engine of 1
  float engineOffSet = 0;
  float engineFilterFactor = 0.0125f;
  engine::Ref<PointerIndicator> enginePointer;  // fed engine / maxRPM
  engine::Ref<RollDigitIndicator> engineRollDigit;
  engine::Ref<engine::Text> engineTxt;

  // ---- Fuel ----
  bool useFuel = true;
  float maxFuel = 100;        // full scale of the fuel dial
  float fuelAmplitude = 100;  // display units of a full tank
  float fuelFilterFactor = 0.0125f;
  engine::Ref<PointerIndicator> fuelPointer;  // fed fuel / maxFuel
  engine::Ref<RollDigitIndicator> fuelRollDigit;
  engine::Ref<engine::Text> fuelTxt;
  engine::Ref<engine::Text> fuelFlowTxt;

  // ---- Temperature ----
  bool useTemperature = true;
  float temperatureAmplitude = 100;  // display units at a normalised temperature of 1
  float temperatureOffSet = 0;
  float temperatureFilterFactor = 0.25f;
  engine::Ref<RollDigitIndicator> temperatureRollDigit;
  engine::Ref<PointerIndicator> temperaturePointer;  // fed temperature / maxTemperature
  engine::Ref<engine::Text> temperatureTxt;

  // ---- Simulation and targets (auto: derived; off: the target field is shown) ----
  bool autoHeading = true;
  float headingTarget = 0;
  bool autoGear = true;
  int gearIndex = 2;  // selected entry of gears
  std::vector<std::string> gears{"R", "N", "D"};
  bool autoSpeed = true;
  float speedTarget = 0;
  float maxSpeed = 100;  // full scale of the speed dial; also scales the simulated engine
  bool autoTrip = true;
  bool allowReverse = false;  // reversing counts the trip down
  float tripTarget = 0;
  bool autoRPM = true;
  float engineTarget = 0.75f;  // normalised, 0..1
  float idleEngine = 800;
  float criticalEngine = 8000;  // from here the temperature climbs steadily
  engine::Ref<engine::AudioSource> EngineAS;
  float minPitch = 0.25f;  // engine sound pitch as the revolutions approach 0
  float maxPitch = 2;      // at engineAmplitude revolutions
  bool autoTemperature = true;
  bool autoTempLight = true;
  float temperatureTarget = 0.5f;  // normalised, 0..1
  float maxTemperature = 100;
  float idleTemperature = 35;
  float criticalTemp = 75;
  float tempFlow = 1;  // rate of temperature change
  bool autoFuelLight = true;
  float fuelTarget = 0.8f;  // normalised fuel in the tank; always consumed by the flow
  float criticalFuel = 12.5f;
  float maxfuelFlow = 1;
  float idlefuelFlow = 0.25f;

  // ---- Flags and keys ----
  bool lampIsOn = false;
  bool turnLeftIsOn = false;
  bool turnRightIsOn = false;  // at most one signal stays on
  bool temperatureIsOn = false;
  bool fuelIsOn = false;
  bool useKeys = true;
  engine::Key lampKey = engine::Key::F;
  engine::Key leftSignalKey = engine::Key::Q;
  engine::Key rightSignalKey = engine::Key::E;
  engine::Key resetTripKey = engine::Key::R;
  engine::Key toogleMapKey = engine::Key::M;
  engine::Key mapZoomInKey = engine::Key::Equals;
  engine::Key mapZoomOutKey = engine::Key::Minus;
  engine::Key mapZoomResetKey = engine::Key::Backspace;
  engine::Key toogleMirrorKey = engine::Key::N;
  engine::Key toogleDataConsoleKey = engine::Key::V;
  engine::Key toogleCompassKey = engine::Key::C;
  engine::Key gearUpKey = engine::Key::PageUp;
  engine::Key gearDownKey = engine::Key::PageDown;

  // ---- Outputs ----
  int gear = 0;            // entry of gears last shown
  float speed = 0;         // display units; negative when reversing
  float trip = 0;
  float heading = 0;       // degrees in (-360, 360); shown with 360 added when negative
  float engine = 0;        // revolutions
  float fuel = 0;
  float fuelFlow = 0;      // fuel used in the last step, hundredths of a full tank
  float temperature = 0;
  engine::Vec3 carGForce;  // x sideways, y always 0, z forward

  // ---- Samples of the car's motion, refreshed each physics step ----
  engine::Vec3 currentPosition;
  engine::Vec3 lastPosition;
  engine::Vec3 relativeSpeed;  // velocity in the car's frame: x right, y up, z forward
  engine::Vec3 absoluteSpeed;  // world velocity
  engine::Vec3 lastSpeed;
  engine::Vec3 relativeAccel;  // change of relativeSpeed per second
  engine::Vec3 angularSpeed;   // turn rate in the car's frame, radians per second
  engine::Quat currentRotation;
  engine::Quat lastRotation;
  engine::Quat deltaTemp;
  float angleTemp = 0;  // the last step's rotation, degrees (0..180: the short way)
  engine::Vec3 axisTemp;
  float engineReNormalized = 0;
  float fuelReNormalized = 0;

  // ---- Internal ----
  engine::Ref<MoveObject> mapCamScript;  // the mover on mapCamObj, pointed at the car
  engine::Ref<engine::Camera> mapCam;    // the camera on mapCamObj
  int waitInit = 6;                    // physics steps left before the HUD displays

  // ---- Lifecycle ----
  void OnCreate() override;
  void OnEnable() override;
  void OnPhysicsStep() override;
  void OnUpdate() override;

  /// (Re)starts this HUD as the live one: trip to tripOffSet, six steps of warm-up.
  void ResetHud();

  // ---- Commands ----
  void toogleHud();
  void toogleLamp();
  void toogleLeftSignal();
  void toogleRightSignal();
  void resetTrip();
  void toogleMap();
  void toogleMirror();
  void toogleDataConsole();
  void toogleCompass();
  void mapZoomOut();
  void mapZoomIn();
  void mapZoomReset();
  void gearUp();
  void gearDown();
  void setGear(int index);

  static void describe(engine::Describer<AutomotiveGUI>& d);

 private:
  void takeMapCamera();
  void sampleMotion(float dt);
  void stepHeading();
  void stepSpeed();
  void stepTrip(float dt);
  void stepEngine();
  void stepFuel(float dt);
  void stepTemperature(float dt);
  void stepCarG();
  void handleKeys();
  void stepGear();
  void stepLamps();
  void stepSignalTick();
  void togglePanel(engine::SceneObject& panel, const char* onMsg, const char* offMsg);
  float gravityMagnitude() const;

  // Calls out to the console, the sound player and the dashboard colours.
  void quickMsg(const char* msg);
  static void showMsg(const std::string& msg, float seconds);
  static void playSound(int index);
  static void playClickSound();
  void applyDashboardColours(int index);

  bool samplesStale_ = false;  // the panel was hidden: the samples are from before
  int resumeSteps_ = 0;        // steps that re-prime the samples after a pause
};
