// The headlight show: first-frame set-up at the off positions, the staggered
// switch-on with its per-axis curves, the switch-off and its timing, the
// brightness following the camera distance, the explode event, overlapping
// switches, a children list that does not match the flares, the brightness
// tween of a lens flare, and the light button's road from a click to the show.

#include "showroom/light_flare.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/render/lighting.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui.h"
#include "showroom/button_anim.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"
#include "showroom/showroom_types.h"

using namespace engine;
using EventCenter::UIEvent;

namespace {

constexpr float kDt = 0.01f;  // frames of 10 ms put every stagger step on a frame boundary

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// The object holding the flares, one child object per flare at its on
/// position, brightness 0 as the content has it. Time is counted from a
/// mark set by the test, in whole frames.
class LightShow : public ::testing::Test {
 protected:
  LightShow() : h(kDt) {}

  /// `listed` nodes go into children: the flares' own, then plain extra
  /// nodes once the flares run out (-1: exactly the flares).
  void build(const std::vector<Vec3>& onPoses, int listed = -1) {
    holder = &h.scene().createObject("Flares");
    for (std::size_t i = 0; i < onPoses.size(); ++i) {
      SceneObject& f = h.scene().createObject("Flare" + std::to_string(i), &holder->node());
      f.node().setPosition(onPoses[i]);
      auto* flare = f.addComponent<LensFlare>();
      flare->brightness = 0;
      flares.push_back(flare);
      nodes.push_back(&f.node());
    }
    show = holder->addComponent<LightFlare>();
    if (listed < 0) listed = static_cast<int>(onPoses.size());
    for (int i = 0; i < listed; ++i) {
      if (i < static_cast<int>(nodes.size())) {
        show->children.emplace_back(nodes[static_cast<std::size_t>(i)]);
      } else {
        SceneObject& extra = h.scene().createObject("Extra" + std::to_string(i));
        extra.node().setPosition({7, 7, 7});
        extras.push_back(&extra.node());
        show->children.emplace_back(&extra.node());
      }
    }
    on = onPoses;
    h.step();  // the show's first frame
  }

  /// The camera node at local z = -distance under an orbit root, as Global's.
  void addCamera(float distance) {
    SceneObject& root = h.scene().createObject("OrbitRoot");
    SceneObject& cam = h.scene().createObject("Camera", &root.node());
    cam.node().setLocalPosition({0, 0, -distance});
    camera = &cam.node();
    h.scene().createObject("Global").addComponent<Global>()->mainCameraTransform = camera;
  }

  void mark() { framesSinceMark = 0; }
  /// Runs until `seconds` after the mark.
  void at(float seconds) {
    const int target = static_cast<int>(std::lround(seconds / kDt));
    ASSERT_GE(target, framesSinceMark) << "time runs forward only";
    h.step(target - framesSinceMark);
    framesSinceMark = target;
  }

  Vec3 off(std::size_t i) const { return on[i] * 2.5f; }
  bool showActive() const { return holder->activeSelf(); }

  Harness h;
  SceneObject* holder = nullptr;
  LightFlare* show = nullptr;
  std::vector<LensFlare*> flares;
  std::vector<Node*> nodes;
  std::vector<Node*> extras;
  std::vector<Vec3> on;
  Node* camera = nullptr;
  int framesSinceMark = 0;
};

const std::vector<Vec3> kFourFlares = {{1, 0.5f, 2}, {-1, 0.5f, 2}, {1, 0.8f, -2}, {-1, 0.8f, -2}};

TEST_F(LightShow, FirstFrameHidesTheShowWithTheFlaresAtTheirOffPositions) {
  build(kFourFlares);
  EXPECT_FALSE(showActive());
  EXPECT_FALSE(show->isOpened());
  expectNear(nodes[0]->position(), {2.5f, 1.25f, 5});  // (1, 0.5, 2) scaled about the origin
  for (std::size_t i = 0; i < nodes.size(); ++i) expectNear(nodes[i]->position(), off(i));
  EXPECT_FALSE(h.log().contains("no node"));
}

TEST_F(LightShow, SwitchingOnStaggersTheFlaresAndBrightensEachNearItsEnd) {
  build(kFourFlares);  // no camera: only the tweens touch the brightness
  UIEvent::RaiseLightFlare(true);
  mark();
  EXPECT_TRUE(showActive());
  EXPECT_TRUE(show->isOpened());

  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE("flare " + std::to_string(i));
    const float start = 0.05f * static_cast<float>(i);
    if (i > 0) {
      at(start - 0.02f);
      expectNear(nodes[i]->position(), off(i), 1e-5f);  // still waiting
    }
    at(start + 0.02f);
    EXPECT_GT(distance(nodes[i]->position(), off(i)), 1e-3f);  // on its way
    for (std::size_t later = i + 1; later < nodes.size(); ++later) expectNear(nodes[later]->position(), off(later));
  }
  // Flare i brightens from 0.6 s after its start and is full by 0.8 s.
  for (int frame = 50; frame <= 100; ++frame) {
    at(static_cast<float>(frame) * kDt);
    const float t = static_cast<float>(frame) * kDt;
    for (std::size_t i = 0; i < flares.size(); ++i) {
      SCOPED_TRACE("flare " + std::to_string(i) + " at " + std::to_string(t));
      const float start = 0.05f * static_cast<float>(i);
      if (t < start + 0.6f - 0.005f) {
        EXPECT_EQ(flares[i]->brightness, 0);
      }
      if (t > start + 0.6f + 0.005f && t < start + 0.8f - 0.005f) {
        EXPECT_GT(flares[i]->brightness, 0);
        EXPECT_LT(flares[i]->brightness, 1);
      }
      if (t > start + 0.8f + 0.005f) {
        EXPECT_FLOAT_EQ(flares[i]->brightness, 1);
      }
    }
  }
  at(1.0f);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    expectNear(nodes[i]->position(), on[i]);
    EXPECT_FLOAT_EQ(flares[i]->brightness, 1);
  }
  EXPECT_TRUE(show->isOpened());
}

// Halfway through a flare's move each axis has come the eased share of its
// way: height early and closing in late when switching on, the reverse when
// switching off.
TEST_F(LightShow, EachAxisTravelsOnItsOwnCurve) {
  build({{2, 1, 4}});
  struct Phase {
    const char* name;
    bool switchOn;
    float halfway;  // seconds after the call
    Ease horizontal, vertical;
  };
  const Phase phases[] = {
      {"switch-on", true, 0.35f, Ease::InCubic, Ease::OutSine},
      {"switch-off", false, 0.2f + 0.35f, Ease::OutSine, Ease::InCubic},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    const Vec3 from = p.switchOn ? off(0) : on[0];
    const Vec3 to = p.switchOn ? on[0] : off(0);
    UIEvent::RaiseLightFlare(p.switchOn);
    mark();
    at(p.halfway);
    const Vec3 now = nodes[0]->position();
    const Vec3 share = {(now.x - from.x) / (to.x - from.x), (now.y - from.y) / (to.y - from.y),
                        (now.z - from.z) / (to.z - from.z)};
    EXPECT_NEAR(share.x, evaluateEase(p.horizontal, 0.5f), 0.02f);
    EXPECT_NEAR(share.z, evaluateEase(p.horizontal, 0.5f), 0.02f);
    EXPECT_NEAR(share.y, evaluateEase(p.vertical, 0.5f), 0.02f);
    at(1.5f);
    expectNear(nodes[0]->position(), to);
  }
}

// The show is off when the last flare's height move ends:
// 0.9 + 0.05 x (flares - 1) seconds after the call.
class LightShowOff : public LightShow, public ::testing::WithParamInterface<int> {};

TEST_P(LightShowOff, FlashesThenLeavesAndEndsWhenTheLastFlareIsOut) {
  const int n = GetParam();
  std::vector<Vec3> poses;
  for (int i = 0; i < n; ++i) poses.push_back({1.0f + static_cast<float>(i), 0.5f, 2});
  build(poses);
  UIEvent::RaiseLightFlare(true);
  h.stepSeconds(1.5f);
  for (LensFlare* f : flares) f->brightness = 0.3f;

  UIEvent::RaiseLightFlare(false);
  mark();
  const float lastStart = 0.05f * static_cast<float>(n - 1);
  at(lastStart + 0.21f);  // every flare has flashed up
  for (LensFlare* f : flares) EXPECT_FLOAT_EQ(f->brightness, 1);

  const float end = 0.9f + lastStart;
  at(end - 0.02f);
  EXPECT_TRUE(showActive());
  EXPECT_TRUE(show->isOpened());
  at(end + 0.02f);
  EXPECT_FALSE(showActive());
  EXPECT_FALSE(show->isOpened());
  for (std::size_t i = 0; i < nodes.size(); ++i) expectNear(nodes[i]->position(), off(i));

  at(end + 0.22f);  // the last dimming has ended, on the hidden object too
  for (LensFlare* f : flares) EXPECT_FLOAT_EQ(f->brightness, 0);
}

INSTANTIATE_TEST_SUITE_P(FlareCounts, LightShowOff, ::testing::Values(1, 4, 6),
                         [](const auto& info) { return "Flares" + std::to_string(info.param); });

TEST_F(LightShow, BrightnessFollowsTheCameraDistanceByTheFixedStep) {
  addCamera(30);
  build(kFourFlares);
  UIEvent::RaiseLightFlare(true);
  h.stepSeconds(2.0f);
  for (LensFlare* f : flares) EXPECT_NEAR(f->brightness, 20.0f / 30.0f, 1e-3f);

  // One long frame pulls by the fixed step x 10 = 0.2, not by its own delta.
  const float before = flares[0]->brightness;
  camera->setLocalPosition({0, 0, -100});
  h.setFrameDelta(0.1f);
  h.step();
  EXPECT_NEAR(flares[0]->brightness, before + (0.2f - before) * 0.2f, 1e-5f);
  h.setFrameDelta(kDt);

  struct Zoom {
    float distance, sizeMultiply, brightness;
  };
  const Zoom zooms[] = {{100, 20, 0.2f}, {50, 20, 0.4f}, {30, 20, 0.6667f}, {50, 40, 0.8f}};
  for (const Zoom& z : zooms) {
    SCOPED_TRACE("distance " + std::to_string(z.distance));
    camera->setLocalPosition({0, 0, -z.distance});
    show->sizeMultiply = z.sizeMultiply;
    h.step(100);
    for (LensFlare* f : flares) EXPECT_NEAR(f->brightness, z.brightness, 1e-3f);
  }

  // A camera on the orbit root has no distance: the brightness stays put.
  camera->setLocalPosition({0, 0, 0});
  h.step(5);
  for (LensFlare* f : flares) EXPECT_NEAR(f->brightness, 0.8f, 1e-3f);
}

TEST_F(LightShow, BrightnessIsLeftAloneWhileOff) {
  addCamera(30);
  build(kFourFlares);
  UIEvent::RaiseLightFlare(true);
  h.stepSeconds(1.5f);
  UIEvent::RaiseLightFlare(false);
  h.stepSeconds(1.5f);
  ASSERT_FALSE(showActive());
  for (LensFlare* f : flares) f->brightness = 0.5f;
  holder->setActive(true);  // even on an active object, off means off
  h.step(10);
  for (LensFlare* f : flares) EXPECT_EQ(f->brightness, 0.5f);
}

TEST_F(LightShow, OpeningTheExplodedViewSwitchesTheShowOffOnly) {
  struct Case {
    const char* name;
    bool showOn;
    bool explode;
    bool onAfter;
  };
  const Case cases[] = {
      {"opening while on switches off", true, true, false},
      {"closing while on leaves it on", true, false, true},
      {"opening while off does nothing", false, true, false},
      {"closing while off never switches on", false, false, false},
  };
  build(kFourFlares);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.showOn) UIEvent::RaiseLightFlare(true);
    h.stepSeconds(1.5f);
    ASSERT_EQ(show->isOpened(), c.showOn);
    const std::size_t tweensBefore = h.tweens().activeCount();
    UIEvent::RaiseExplode(c.explode);
    if (c.showOn == c.onAfter) {
      EXPECT_EQ(h.tweens().activeCount(), tweensBefore);  // nothing started
    }
    h.stepSeconds(1.5f);
    EXPECT_EQ(show->isOpened(), c.onAfter);
    EXPECT_EQ(showActive(), c.onAfter);
    for (std::size_t i = 0; i < nodes.size(); ++i) expectNear(nodes[i]->position(), c.onAfter ? on[i] : off(i));
    if (c.onAfter) UIEvent::RaiseLightFlare(false);
    h.stepSeconds(1.5f);
  }
}

TEST_F(LightShow, SwitchingOnDuringASwitchOffDoesNotCancelIt) {
  build(kFourFlares);
  UIEvent::RaiseLightFlare(true);
  h.stepSeconds(1.5f);
  UIEvent::RaiseLightFlare(false);
  mark();
  at(0.5f);
  UIEvent::RaiseLightFlare(true);
  EXPECT_TRUE(show->isOpened());
  at(1.1f);  // the switch-off's completion still comes
  EXPECT_FALSE(show->isOpened());
  EXPECT_FALSE(showActive());
}

TEST_F(LightShow, ASecondSwitchOffWhileOffLeavesItOff) {
  build(kFourFlares);
  UIEvent::RaiseLightFlare(false);
  h.stepSeconds(1.5f);
  EXPECT_FALSE(show->isOpened());
  EXPECT_FALSE(showActive());
  for (std::size_t i = 0; i < nodes.size(); ++i) expectNear(nodes[i]->position(), off(i));
}

// A children list that does not match the flares: missing nodes leave their
// flares where they are (said once in the log), extra nodes are never moved,
// and the show still ends on time.
struct Mismatch {
  const char* name;
  int flares;
  int listed;
  int withoutNode;
};

void PrintTo(const Mismatch& m, std::ostream* os) { *os << m.name; }

class LightShowMismatch : public LightShow, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(LightShowMismatch, MovesOnlyTheListedFlaresAndStillEndsOnTime) {
  const Mismatch& c = GetParam();
  std::vector<Vec3> poses;
  for (int i = 0; i < c.flares; ++i) poses.push_back({1.0f + static_cast<float>(i), 0.5f, 2});
  build(poses, c.listed);
  EXPECT_EQ(h.log().count("no node"), c.withoutNode > 0 ? 1 : 0);
  if (c.withoutNode > 0) {
    EXPECT_TRUE(h.log().contains(std::to_string(c.withoutNode) + " of " + std::to_string(c.flares)));
  }

  auto expectPlaces = [&](bool switchedOn) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const bool listed = static_cast<int>(i) < c.listed;
      expectNear(nodes[i]->position(), listed && !switchedOn ? off(i) : on[i]);
    }
    for (Node* extra : extras) expectNear(extra->position(), {7, 7, 7});
  };
  expectPlaces(false);

  UIEvent::RaiseLightFlare(true);
  h.stepSeconds(1.5f);
  expectPlaces(true);
  for (LensFlare* f : flares) EXPECT_FLOAT_EQ(f->brightness, 1);  // every flare still shines

  UIEvent::RaiseLightFlare(false);
  mark();
  const float end = 0.9f + 0.05f * static_cast<float>(c.flares - 1);
  at(end - 0.02f);
  EXPECT_TRUE(show->isOpened());
  at(end + 0.02f);
  EXPECT_FALSE(show->isOpened());
  EXPECT_FALSE(showActive());
  expectPlaces(false);
  EXPECT_EQ(h.log().count("no node"), c.withoutNode > 0 ? 1 : 0);  // said once only
}

INSTANTIATE_TEST_SUITE_P(Children, LightShowMismatch,
                         ::testing::Values(Mismatch{"OneNodeShort", 4, 3, 1}, Mismatch{"NoNodes", 4, 0, 4},
                                           Mismatch{"OneExtraNode", 2, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightShow, ADestroyedShowHearsNoMoreEvents) {
  build(kFourFlares);
  h.scene().destroy(*holder);
  h.step();
  // Nothing of the show is reached any more (the sanitizer run would see it).
  UIEvent::RaiseLightFlare(true);
  UIEvent::RaiseExplode(true);
  UIEvent::RaiseLightFlare(false);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

TEST(LensFlareBrightness, TweensFromTheValueWhenItBeginsAndEndsWithTheFlare) {
  Harness h(0.01f);
  SceneObject& o = h.scene().createObject("Flare");
  auto* flare = o.addComponent<LensFlare>();
  flare->brightness = 0.2f;
  LensFlareExtension::DoBrightness(*flare, 1.0f, 0.2f).setDelay(0.1f);
  h.step(5);
  flare->brightness = 0.6f;  // the start value is read after the delay
  h.step(5);
  EXPECT_EQ(flare->brightness, 0.6f);
  h.step(10);  // halfway: OutQuad has come three quarters of the way
  EXPECT_NEAR(flare->brightness, 0.6f + 0.4f * evaluateEase(Ease::OutQuad, 0.5f), 0.01f);
  h.step(11);
  EXPECT_FLOAT_EQ(flare->brightness, 1.0f);

  Tween t = LensFlareExtension::DoBrightness(*flare, 0.0f, 1.0f);
  h.step(10);
  h.scene().destroy(*flare);
  h.step(2);
  EXPECT_FALSE(t.isActive());
}

TEST(LightFlareScene, LoadsFromASceneFile) {
  registerShowroomLightsTypes();
  const auto file = std::filesystem::temp_directory_path() / ("light_flare_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"name": "Flares", "components": [{"component": "LightFlare", "children": ["Flares/Left", "Flares/Right"],
                                       "sizeMultiply": 40}],
     "children": [{"name": "Left", "position": [1, 0.5, 2], "components": [{"component": "LensFlare"}]},
                  {"name": "Right", "position": [-1, 0.5, 2], "components": [{"component": "LensFlare"}]}]}
  ]})";
  Harness h;
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  SceneObject* flares = h.scene().find("Flares");
  ASSERT_NE(flares, nullptr);
  SceneObject* right = h.scene().find("Flares/Right");
  ASSERT_NE(right, nullptr);
  auto* show = flares->getComponent<LightFlare>();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->sizeMultiply, 40);
  h.step();
  EXPECT_FALSE(flares->activeSelf());
  expectNear(right->node().position(), {-2.5f, 1.25f, 5});
  EXPECT_EQ(flares->sendMessage("TurnOn"), 1);
  EXPECT_TRUE(show->isOpened());
}

// --- UILightFlare ---

/// Every value raised on UIEvent's light event while a test listens.
std::vector<bool> raisedLight;
void recordLight(bool on) { raisedLight.push_back(on); }
const UIEvent::LightFlareHandler kLightRecorder = UIEvent::LightFlareHandler::of<&recordLight>();

/// The showroom around the light button: a 1920 x 1080 canvas whose button
/// calls ClickButton, the label "OFF" with its fade-and-swap, the sound
/// manager with both clips, the UI lock on the canvas's raycaster, and a
/// show of two flares.
class LightButton : public ::testing::Test {
 protected:
  LightButton() {
    AudioBackend::setCurrent(&audio);
    Screen::setSize(1920, 1080);
    raisedLight.clear();
    UIEvent::subscribe(kLightRecorder);

    SceneObject& canvas = h.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    raycaster = canvas.addComponent<PointerRaycaster>();

    SceneObject& buttonObject = h.scene().createObject("LightButton", &canvas.node());
    auto* rect = buttonObject.addComponent<UIRect>();
    rect->setAnchors({0, 0}, {0, 0});
    rect->setPivot({0, 0});
    rect->setSizeDelta({200, 80});
    rect->setAnchoredPosition({100, 100});
    buttonObject.addComponent<UIImage>();
    button = buttonObject.addComponent<UILightFlare>();
    buttonObject.addComponent<Button>()->onClick.addListener([b = button] { b->ClickButton(); });

    SceneObject& labelObject = h.scene().createObject("Label", &buttonObject.node());
    labelObject.addComponent<UIRect>();
    label = labelObject.addComponent<Text>();
    label->text = "OFF";
    auto* fade = labelObject.addComponent<TweenText>();
    auto* look = buttonObject.addComponent<ButtonAnim>();
    look->tweenText = fade;
    button->anim = look;

    SceneObject& services = h.scene().createObject("Services");
    auto* source = services.addComponent<AudioSource>();
    auto* sounds = services.addComponent<SoundManager>();
    sounds->audioSource = source;
    sounds->lightOpen = clip("lightOpen");
    sounds->lightClose = clip("lightClose");
    services.addComponent<MouseLock>()->raycaster = raycaster;

    SceneObject& flares = h.scene().createObject("Flares");
    for (Vec3 p : {Vec3{1, 0.5f, 2}, Vec3{-1, 0.5f, 2}}) {
      SceneObject& f = h.scene().createObject("Flare", &flares.node());
      f.node().setPosition(p);
      f.addComponent<LensFlare>();
    }
    show = flares.addComponent<LightFlare>();
    for (Node* n : flares.node().children()) show->children.emplace_back(n);
    h.step();
  }
  ~LightButton() override {
    UIEvent::unsubscribe(kLightRecorder);
    AudioBackend::setCurrent(nullptr);
  }

  static std::shared_ptr<AudioClip> clip(const std::string& name) {
    auto c = AudioClip::tone(440, 0.5f);
    c->setName(name);
    return c;
  }
  /// Clicks the button and runs the two frames of the click.
  void press() {
    h.input().click(h.nextFrame(), {150, 140});
    h.step(2);
  }
  bool showOn() const { return show->object().activeSelf() && show->isOpened(); }

  RecordingAudioBackend audio;
  Harness h;
  PointerRaycaster* raycaster = nullptr;
  UILightFlare* button = nullptr;
  Text* label = nullptr;
  LightFlare* show = nullptr;
};

TEST_F(LightButton, EachPressSwitchesTheShowAnimatesTheButtonPlaysItsSoundAndLocksTheUi) {
  press();
  EXPECT_EQ(raisedLight, (std::vector<bool>{true}));
  EXPECT_TRUE(button->opened());
  EXPECT_TRUE(showOn());
  EXPECT_EQ(audio.started(), (std::vector<std::string>{"lightOpen"}));
  EXPECT_FALSE(raycaster->enabled());
  h.stepSeconds(1.1f);  // the label's fade-out has ended
  EXPECT_EQ(label->text, "ON");

  h.stepSeconds(1.0f);
  press();  // inside the 4 s lock: the click never reaches the button
  EXPECT_EQ(raisedLight, (std::vector<bool>{true}));

  h.stepSeconds(2.0f);
  ASSERT_TRUE(raycaster->enabled());
  press();
  EXPECT_EQ(raisedLight, (std::vector<bool>{true, false}));
  EXPECT_FALSE(button->opened());
  EXPECT_EQ(audio.started(), (std::vector<std::string>{"lightOpen", "lightClose"}));
  EXPECT_FALSE(raycaster->enabled());
  h.stepSeconds(1.1f);
  EXPECT_EQ(label->text, "OFF");
  EXPECT_FALSE(showOn());
}

// The exploded view switches the show off behind the button's back: the
// button still says "ON", its next press only turns the label to "OFF", and
// the press after that switches the show on again.
TEST_F(LightButton, AfterTheExplodedViewSwitchedTheShowOffTheButtonNeedsTwoPresses) {
  press();
  h.stepSeconds(4.1f);
  EventCenter::UIEvent::RaiseExplode(true);
  h.stepSeconds(1.1f);
  EXPECT_FALSE(showOn());
  EXPECT_TRUE(button->opened());
  EXPECT_EQ(label->text, "ON");

  h.stepSeconds(3.0f);
  press();
  EXPECT_EQ(raisedLight, (std::vector<bool>{true, false}));
  h.stepSeconds(1.1f);
  EXPECT_FALSE(showOn());
  EXPECT_EQ(label->text, "OFF");

  h.stepSeconds(3.0f);
  press();
  EXPECT_EQ(raisedLight, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(showOn());
}

TEST(LightButtonAlone, WithoutItsLookSoundsOrLockItStillSwitches) {
  raisedLight.clear();
  UIEvent::subscribe(kLightRecorder);
  {
    Harness h;
    auto* button = h.scene().createObject("LightButton").addComponent<UILightFlare>();
    h.step();
    button->ClickButton();
    button->ClickButton();
    EXPECT_FALSE(button->opened());
  }
  UIEvent::unsubscribe(kLightRecorder);
  EXPECT_EQ(raisedLight, (std::vector<bool>{true, false}));
}

// The button's click bound by operation name in a scene file reaches the show.
TEST(LightButtonScene, ABoundClickSwitchesTheShowOn) {
  registerShowroomLightsTypes();
  Screen::setSize(1920, 1080);
  const auto file = std::filesystem::temp_directory_path() / ("light_button_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"name": "Flares", "components": [{"component": "LightFlare", "children": ["Flares/Left"]}],
     "children": [{"name": "Left", "position": [1, 0.5, 2], "components": [{"component": "LensFlare"}]}]},
    {"name": "Canvas", "components": [{"component": "Canvas"},
                                      {"component": "CanvasScaler", "referenceResolution": [1920, 1080]},
                                      {"component": "PointerRaycaster"}],
     "children": [{"name": "LightButton", "components": [
        {"component": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "sizeDelta": [200, 80], "anchoredPosition": [100, 100]},
        {"component": "Image"},
        {"component": "UILightFlare", "anim": null},
        {"component": "Button", "onClick": [{"target": "Canvas/LightButton", "operation": "ClickButton"}]}]}]}
  ]})";
  Harness h;
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  SceneObject* flares = h.scene().find("Flares");
  ASSERT_NE(flares, nullptr);
  h.step();
  ASSERT_FALSE(flares->activeSelf());
  h.input().click(h.nextFrame(), {150, 140});
  h.step(2);
  EXPECT_TRUE(flares->activeSelf());
  EXPECT_TRUE(flares->getComponent<LightFlare>()->isOpened());
}

}  // namespace
