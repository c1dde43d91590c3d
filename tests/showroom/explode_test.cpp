// The exploded view: where each part flies to, the order of moving and
// shrinking (and of growing and returning), the staggered starts, overlapping
// presses, and the explode button's alternation, lock and sound, down to the
// whole road of a real pointer click on the button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "showroom/billboard.h"
#include "showroom/button_anim.h"
#include "showroom/event_center.h"
#include "showroom/explode.h"
#include "showroom/scene_services.h"
#include "showroom/showroom_types.h"
#include "uimesh/mesh_anim.h"
#include "uimesh/ring_mesh.h"
#include "uimesh/uimesh_types.h"

using namespace engine;
using EventCenter::BillBoardEvent;
using EventCenter::UIEvent;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxDelay = 0.5f;
constexpr float kStep = 0.3f;  // each of moving and shrinking

/// Logs the explode and show events as "explode:1", "show:0", ...; leaves
/// the static channels as it found them.
struct EventLog {
  std::vector<std::string> lines;
  void OnExplode(bool on) { lines.push_back(std::string("explode:") + (on ? "1" : "0")); }
  void OnShow(bool show) { lines.push_back(std::string("show:") + (show ? "1" : "0")); }

  EventLog() {
    UIEvent::subscribe(UIEvent::ExplodeHandler::of<&EventLog::OnExplode>(this));
    BillBoardEvent::ShowBillBoardEvent =
        BillBoardEvent::ShowBillBoardEvent + BillBoardEvent::ShowBillBoardHandler::of<&EventLog::OnShow>(this);
  }
  ~EventLog() {
    UIEvent::unsubscribe(UIEvent::ExplodeHandler::of<&EventLog::OnExplode>(this));
    BillBoardEvent::ShowBillBoardEvent =
        BillBoardEvent::ShowBillBoardEvent - BillBoardEvent::ShowBillBoardHandler::of<&EventLog::OnShow>(this);
  }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

TEST(MultiplayEachElement, IsTheComponentWiseProduct) {
  const struct {
    Vec3 a, b, product;
  } cases[] = {
      {{2, 0.5f, -1}, {1, 0, 1}, {2, 0, -1}},
      {{1, 2, 3}, {4, -5, 0.5f}, {4, -10, 1.5f}},
      {{-2, -3, -4}, {-1, 0, 2}, {2, 0, -8}},
      {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Vector3Extension::MultiplayEachElement(c.a, c.b), c.product);
    EXPECT_EQ(Vector3Extension::MultiplayEachElement(c.b, c.a), c.product);
  }
}

/// A car node (placed away from the world origin, so world and local
/// positions differ) whose children are the parts.
class ExplodedView : public ::testing::Test {
 protected:
  static constexpr Vec3 kCarAt{10, 0, 0};

  Explode* build(Vec3 offsetAxis, float distance, const std::vector<Vec3>& worldPositions,
                 const std::vector<Vec3>& scales = {}) {
    SceneObject& car = h.scene().createObject("Car");
    car.node().setPosition(kCarAt);
    explode = car.addComponent<Explode>();
    explode->offsetAxis = offsetAxis;
    explode->distance = distance;
    for (std::size_t i = 0; i < worldPositions.size(); ++i) {
      SceneObject& part = h.scene().createObject("Part" + std::to_string(i), &car.node());
      part.node().setPosition(worldPositions[i]);
      part.node().setLocalScale(i < scales.size() ? scales[i] : Vec3{1, 1, 1});
      parts.push_back(&part.node());
      poses.push_back(worldPositions[i]);
      sizes.push_back(part.node().localScale());
    }
    h.step();  // first frame: records the poses and subscribes
    return explode;
  }

  /// Steps `seconds`, calling `check` after every frame.
  void watch(float seconds, const std::function<void()>& check) {
    const double end = h.runtime().time().time + seconds - 1e-6;
    while (h.runtime().time().time < end) {
      h.step();
      check();
    }
  }

  Harness h{kFrame};
  Explode* explode = nullptr;
  std::vector<Node*> parts;
  std::vector<Vec3> poses;  // world, first frame
  std::vector<Vec3> sizes;  // local scale, first frame
};

struct TargetCase {
  const char* name;
  Vec3 offsetAxis;
  float distance;
  Vec3 from, to;  // world positions
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class ExplodeTargets : public ExplodedView, public ::testing::WithParamInterface<TargetCase> {};

// Taking apart moves each part to its target, and only then shrinks it;
// putting back grows it to its own scale, and only then returns it.
TEST_P(ExplodeTargets, FliesOutThenShrinksAndGrowsThenReturns) {
  const TargetCase& c = GetParam();
  const Vec3 scale{2, 0.5f, 1.5f};
  build(c.offsetAxis, c.distance, {c.from}, {scale});
  Node& part = *parts[0];

  UIEvent::RaiseExplode(true);
  watch(1.1f + kFrame, [&] {
    if (part.localScale() != scale) {
      EXPECT_EQ(part.position(), c.to) << "shrinking before it arrived";
    }
  });
  EXPECT_EQ(part.position(), c.to);
  EXPECT_EQ(part.localScale(), Vec3::zero());

  UIEvent::RaiseExplode(false);
  watch(1.1f + kFrame, [&] {
    if (part.position() != c.to) {
      EXPECT_EQ(part.localScale(), scale) << "returning before it grew back";
    }
  });
  EXPECT_EQ(part.position(), c.from);
  EXPECT_EQ(part.localScale(), scale);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ExplodeTargets,
    ::testing::Values(TargetCase{"weighted x and z", {1, 0, 1}, 1, {2, 0.5f, -1}, {4, 0.5f, -2}},
                      TargetCase{"uneven weights", {0.5f, 2, 0}, 2, {2, -1, 4}, {4, -5, 4}},
                      TargetCase{"at the world origin", {1, 1, 1}, 3, {0, 0, 0}, {0, 0, 0}},
                      TargetCase{"distance zero", {1, 1, 1}, 0, {1, 2, 3}, {1, 2, 3}},
                      TargetCase{"no axis weighted", {0, 0, 0}, 5, {1, 2, 3}, {1, 2, 3}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(ExplodedView, EachPartStartsAfterItsOwnDelayOfAtMostHalfASecond) {
  std::vector<Vec3> at;
  for (int i = 0; i < 8; ++i) at.push_back({1.0f + static_cast<float>(i), 0, 1});
  build({1, 0, 0}, 1, at);
  std::vector<int> firstMove(parts.size(), -1);
  int frame = 0;
  UIEvent::RaiseExplode(true);
  watch(1.1f + kFrame, [&] {
    ++frame;
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (firstMove[i] < 0 && parts[i]->position() != poses[i]) firstMove[i] = frame;
  });
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_GE(firstMove[i], 1) << i;
    EXPECT_LE(firstMove[i] * kFrame, kMaxDelay + 2 * kFrame) << i;
    EXPECT_EQ(parts[i]->localScale(), Vec3::zero()) << i;
  }
  EXPECT_NE(*std::min_element(firstMove.begin(), firstMove.end()),
            *std::max_element(firstMove.begin(), firstMove.end()))
      << "every part started together: the delays are not per part";
}

TEST_F(ExplodedView, RepeatedPressesWorkFromTheFirstFramePosesAndNeverDrift) {
  build({1, 1, 1}, 1, {{1, 2, -3}, {-2, 0, 4}}, {{2, 2, 2}, {1, 3, 1}});
  const std::vector<Vec3> out = {{2, 4, -6}, {-4, 0, 8}};
  for (int round = 0; round < 2; ++round) {
    UIEvent::RaiseExplode(true);
    h.stepSeconds(1.2f);
    UIEvent::RaiseExplode(true);  // again from where they are: same targets
    h.stepSeconds(1.2f);
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->position(), out[i]) << round << i;
    UIEvent::RaiseExplode(false);
    h.stepSeconds(1.2f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i]->position(), poses[i]) << round << i;
      EXPECT_EQ(parts[i]->localScale(), sizes[i]) << round << i;  // (2, 2, 2), not (1, 1, 1)
    }
  }
}

// Every move and every resize takes 0.3 s on the default OutQuad ease: taking
// apart moves after the part's delay and shrinks 0.3 s later; putting back
// grows after the delay and returns 0.3 s later.
TEST_F(ExplodedView, EachMoveAndResizeTakesAThirdOfASecondEasedOutQuad) {
  const Vec3 from{2, 0.5f, -1}, to{4, 0.5f, -2}, scale{2, 0.5f, 1.5f};
  build({1, 0, 1}, 1, {from}, {scale});
  Node& part = *parts[0];
  constexpr std::uint32_t kSeed = 4242;
  Random predict(kSeed);
  const float apartDelay = predict.range(0.0f, kMaxDelay);
  const float backDelay = predict.range(0.0f, kMaxDelay);
  Random::global().seed(kSeed);

  // The share of its way that a tween beginning at `begin` has come at `t`.
  auto share = [](float t, float begin) {
    const float u = std::clamp((t - begin) / kStep, 0.0f, 1.0f);
    return 1 - (1 - u) * (1 - u);
  };
  auto expectNear = [](Vec3 actual, Vec3 expected, float t) {
    EXPECT_LT(engine::distance(actual, expected), 1e-3f) << "t=" << t << " got (" << actual.x << ", " << actual.y
                                                         << ", " << actual.z << ")";
  };
  const struct {
    const char* name;
    bool apart;
    float delay;
    Vec3 moveFrom, moveTo;
    float moveAfter;  // beyond the delay
    Vec3 scaleFrom, scaleTo;
    float scaleAfter;
  } phases[] = {
      {"taking apart", true, apartDelay, from, to, 0, scale, Vec3::zero(), kStep},
      {"putting back", false, backDelay, to, from, kStep, Vec3::zero(), scale, 0},
  };
  for (const auto& p : phases) {
    SCOPED_TRACE(p.name);
    explode->StartExplode(p.apart);
    for (int f = 1; static_cast<float>(f) * kFrame < p.delay + 2 * kStep + 2 * kFrame; ++f) {
      h.step();
      const float t = static_cast<float>(f) * kFrame;
      expectNear(part.position(), lerp(p.moveFrom, p.moveTo, share(t, p.delay + p.moveAfter)), t);
      expectNear(part.localScale(), lerp(p.scaleFrom, p.scaleTo, share(t, p.delay + p.scaleAfter)), t);
    }
  }
}

// Putting back 0.2 s into a taking-apart stops nothing: both sets of tweens
// run, and each part ends on the end value of whichever of its position
// tweens, and of its scale tweens, ended last.
TEST_F(ExplodedView, PuttingBackDuringTakingApartEndsOnTheTweensThatEndLast) {
  std::vector<Vec3> at;
  for (int i = 0; i < 10; ++i) at.push_back({1, 0.5f * static_cast<float>(i), -1});
  build({1, 1, 1}, 1, at);
  constexpr std::uint32_t kSeed = 20261223;
  Random predict(kSeed);
  std::vector<float> apart, back;
  for (std::size_t i = 0; i < parts.size(); ++i) apart.push_back(predict.range(0.0f, kMaxDelay));
  for (std::size_t i = 0; i < parts.size(); ++i) back.push_back(predict.range(0.0f, kMaxDelay));

  Random::global().seed(kSeed);
  explode->StartExplode(true);
  h.step(12);  // 0.2 s
  const float pressedBackAt = 12 * kFrame;
  explode->StartExplode(false);
  h.stepSeconds(1.2f);

  int shrunk = 0, grown = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    // Returning always ends last: it waits for the regrowth.
    EXPECT_EQ(parts[i]->position(), poses[i]);
    const float shrinkEnds = apart[i] + 2 * kStep;
    const float growEnds = pressedBackAt + back[i] + kStep;
    if (std::abs(shrinkEnds - growEnds) < 2 * kFrame) continue;  // ends in the same frame or so
    if (shrinkEnds > growEnds) {
      EXPECT_EQ(parts[i]->localScale(), Vec3::zero());
      ++shrunk;
    } else {
      EXPECT_EQ(parts[i]->localScale(), Vec3::one());
      ++grown;
    }
  }
  EXPECT_GT(shrunk, 0);  // the seed gives both outcomes
  EXPECT_GT(grown, 0);
}

TEST_F(ExplodedView, NothingToMoveAndMissingPartsAreSkipped) {
  build({1, 1, 1}, 1, {});
  UIEvent::RaiseExplode(true);
  UIEvent::RaiseExplode(false);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
  h.scene().destroy(explode->object());
  h.step();
  parts.clear();
  poses.clear();
  sizes.clear();

  build({1, 0, 0}, 1, {{1, 0, 0}, {2, 0, 0}});
  h.scene().destroy(parts[0]->object());
  h.step();
  UIEvent::RaiseExplode(true);
  h.stepSeconds(1.2f);
  EXPECT_EQ(parts[1]->position(), (Vec3{4, 0, 0}));
}

TEST_F(ExplodedView, ListensFromItsFirstFrameUntilDestroyed) {
  SceneObject& car = h.scene().createObject("Car");
  auto* late = car.addComponent<Explode>();
  late->offsetAxis = {1, 0, 0};
  late->distance = 1;
  SceneObject& part = h.scene().createObject("Door", &car.node());
  part.node().setPosition({1, 0, 0});
  UIEvent::RaiseExplode(true);  // before its first frame: not listening yet
  EXPECT_EQ(h.tweens().activeCount(), 0u);
  h.step();
  UIEvent::RaiseExplode(true);
  EXPECT_EQ(h.tweens().activeCount(), 2u);  // a move and a shrink
  h.stepSeconds(1.2f);
  EXPECT_EQ(part.node().position(), (Vec3{2, 0, 0}));

  h.scene().destroy(car);
  h.step();
  UIEvent::RaiseExplode(false);  // reaches nothing of it
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

// --- the explode button ---

/// The button's services: a lock on a canvas raycaster and the sounds.
class ExplodeButton : public ::testing::Test {
 protected:
  ExplodeButton() {
    AudioBackend::setCurrent(&audio);
    SceneObject& services = h.scene().createObject("Services");
    raycaster = services.addComponent<PointerRaycaster>();
    services.addComponent<MouseLock>()->raycaster = raycaster;
    auto* source = services.addComponent<AudioSource>();
    source->playOnEnable = false;
    auto* sounds = services.addComponent<SoundManager>();
    sounds->audioSource = source;
    sounds->explode = AudioClip::tone(440, 0.5f);
    sounds->explode->setName("explode");
    sounds->lightOpen = AudioClip::tone(660, 0.5f);
    sounds->lightOpen->setName("lightOpen");
  }
  ~ExplodeButton() override { AudioBackend::setCurrent(nullptr); }

  RecordingAudioBackend audio;  // before the harness: outlives its sources
  Harness h{kFrame};
  PointerRaycaster* raycaster = nullptr;
  EventLog events;
};

TEST_F(ExplodeButton, EachPressAlternatesRaisesBothEventsLocksAndPlaysTheSound) {
  auto* button = h.scene().createObject("Button").addComponent<UIExplode>();
  h.step();
  const Lines expected[] = {{"explode:1", "show:1"}, {"explode:0", "show:0"}, {"explode:1", "show:1"}};
  for (std::size_t press = 0; press < std::size(expected); ++press) {
    SCOPED_TRACE(press);
    button->ClickButton();  // no ButtonAnim set: skipped
    EXPECT_EQ(events.take(), expected[press]);
    EXPECT_FALSE(raycaster->enabled());
    EXPECT_EQ(audio.started().size(), press + 1);
    EXPECT_EQ(audio.started().back(), "explode");
    h.stepSeconds(4.05f);
    EXPECT_TRUE(raycaster->enabled());
  }
}

TEST_F(ExplodeButton, OpenAndCloseRaiseTheEventsOnlyAndLeaveTheButtonsState) {
  SceneObject& o = h.scene().createObject("Button");
  auto* button = o.addComponent<UIExplode>();
  SceneObject& labelObject = h.scene().createObject("Label", &o.node());
  auto* label = labelObject.addComponent<Text>();
  label->text = "OFF";
  labelObject.addComponent<TweenText>();
  auto* look = o.addComponent<ButtonAnim>();
  look->tweenText = labelObject.getComponent<TweenText>();
  button->anim = look;
  h.step();

  button->Open();
  EXPECT_EQ(events.take(), (Lines{"explode:1", "show:1"}));
  button->Open();
  EXPECT_EQ(events.take(), (Lines{"explode:1", "show:1"}));
  EXPECT_TRUE(raycaster->enabled());
  EXPECT_TRUE(audio.started().empty());
  EXPECT_EQ(h.tweens().activeCount(), 0u);  // no label animation

  button->ClickButton();  // still closed: opens
  EXPECT_EQ(events.take(), (Lines{"explode:1", "show:1"}));
  button->Close();
  EXPECT_EQ(events.take(), (Lines{"explode:0", "show:0"}));
  h.stepSeconds(4.05f);
  button->ClickButton();  // still open: closes
  EXPECT_EQ(events.take(), (Lines{"explode:0", "show:0"}));
  h.stepSeconds(2.05f);
  EXPECT_EQ(label->text, "OFF");
}

// --- the whole road of one press ---

/// The showroom as far as the explode button reaches: camera, car with
/// parts, callout panel, the button with its label and ring on a canvas,
/// the lock and the sounds.
class ExplodeRoad : public ExplodeButton {
 protected:
  static constexpr Vec2 kButtonAt{1780, 90};

  ExplodeRoad() {
    Screen::setSize(960, 540);  // canvas units are 2 pixels

    SceneObject& cam = h.scene().createObject("MainCamera");
    cam.node().setPosition({0, 0, -10});
    camera = cam.addComponent<Camera>();
    h.scene().find("Services")->addComponent<Global>()->mainCamera = camera;

    SceneObject& car = h.scene().createObject("Car");
    auto* explode = car.addComponent<Explode>();
    explode->offsetAxis = {1, 0, 1};
    explode->distance = 1;
    auto* engineBehaviour = car.addComponent<BillBoardEngine>();
    for (const auto& [name, at] : std::vector<std::pair<std::string, Vec3>>{
             {"Billboard_Hood", {0, 0.5f, 2}}, {"Billboard_Front_Billboard_Wheel", {1.5f, -0.5f, 1.5f}}}) {
      SceneObject& part = h.scene().createObject(name, &car.node());
      part.node().setPosition(at);
      parts.push_back(&part.node());
      engineBehaviour->billBoardTfs.emplace_back(&part.node());
    }

    // The callout template, never run itself.
    SceneObject& holder = h.scene().createObject("Prototypes");
    holder.setActive(false);
    SceneObject& callout = h.scene().createObject("Callout", &holder.node());
    callout.addComponent<UIRect>()->setAnchors({0, 0}, {0, 0});
    auto* item = callout.addComponent<BillBoardItem>();
    item->canvasGroup = callout.addComponent<CanvasGroup>();
    SceneObject& inner = h.scene().createObject("Inner", &callout.node());
    inner.addComponent<UIRect>();
    SceneObject& text = h.scene().createObject("Label", &inner.node());
    text.addComponent<UIRect>();
    item->uiText = text.addComponent<Text>();

    SceneObject& canvas = h.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    // The lock's raycaster is the canvas's own.
    auto* canvasRaycaster = canvas.addComponent<PointerRaycaster>();
    h.scene().find("Services")->getComponent<MouseLock>()->raycaster = canvasRaycaster;
    raycaster = canvasRaycaster;

    SceneObject& panel = h.scene().createObject("Panel", &canvas.node());
    auto* panelRect = panel.addComponent<UIRect>();
    panelRect->setAnchors({0, 0}, {1, 1});
    panelRect->setSizeDelta({0, 0});
    billboard = panel.addComponent<BillBoard>();
    billboard->itemObject = &callout;

    // The button: an image in canvas units, bound to UIExplode.ClickButton.
    SceneObject& button = h.scene().createObject("ExplodeButton", &canvas.node());
    auto* rect = button.addComponent<UIRect>();
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta({160, 80});
    rect->setAnchoredPosition(kButtonAt);
    button.addComponent<UIImage>();
    BoundCall press;
    press.target = &button;
    press.operation = "ClickButton";
    button.addComponent<Button>()->onClick.boundCalls().push_back(press);
    auto* uiExplode = button.addComponent<UIExplode>();
    auto* look = button.addComponent<ButtonAnim>();
    uiExplode->anim = look;

    SceneObject& labelObject = h.scene().createObject("Label", &button.node());
    labelObject.addComponent<UIRect>();
    label = labelObject.addComponent<Text>();
    label->text = "OFF";
    label->raycastTarget = false;
    look->tweenText = labelObject.addComponent<TweenText>();

    SceneObject& ringRoot = h.scene().createObject("ExplodeRing");
    auto* ringAnim = ringRoot.addComponent<RingMeshAnim>();
    ringAnim->animAtStart = true;
    look->ringMeshAnim = ringAnim;
    SceneObject& arc = h.scene().createObject("Arc", &ringRoot.node());
    ring = arc.addComponent<RingMesh>();
    ring->ringWidth = 4;
    ring->_ringRadius = 60;
    ring->segment = 16;
    ring->_angleEnd = 360;

    h.step(2);        // first frames: targets handed over, callouts hidden
    h.stepSeconds(1);  // the ring has opened
  }

  /// Clicks the button with the mouse (screen pixels) and runs the click's
  /// two frames.
  void clickButton() {
    const Vec2 pixel = kButtonAt * (960.0f / 1920.0f);
    h.input().click(h.nextFrame(), pixel);
    h.step(2);
  }
  std::vector<BillBoardItem*> callouts() const {
    std::vector<BillBoardItem*> out;
    for (Node* c : billboard->node().children()) out.push_back(c->object().getComponent<BillBoardItem>());
    return out;
  }
  ~ExplodeRoad() override { Screen::setSize(1920, 1080); }

  Camera* camera = nullptr;
  BillBoard* billboard = nullptr;
  Text* label = nullptr;
  RingMesh* ring = nullptr;
  std::vector<Node*> parts;
};

TEST_F(ExplodeRoad, OnePressTakesTheCarApartWithCalloutsAndTheNextAfterTheLockPutsItBack) {
  const std::vector<Vec3> home = {parts[0]->position(), parts[1]->position()};
  const std::vector<Vec3> out = {{0, 0.5f, 4}, {3, -0.5f, 3}};
  ASSERT_EQ(callouts().size(), 2u);
  EXPECT_EQ(callouts()[0]->uiText->text, "Hood");
  EXPECT_EQ(callouts()[1]->uiText->text, "Front_Wheel");
  for (const BillBoardItem* c : callouts()) EXPECT_FALSE(c->object().activeSelf());
  ASSERT_FLOAT_EQ(ring->AngleEnd(), 360);

  // Press: the events, the lock and the sound come at once.
  clickButton();
  EXPECT_EQ(events.take(), (Lines{"explode:1", "show:1"}));
  EXPECT_FALSE(raycaster->enabled());
  EXPECT_EQ(audio.started(), (std::vector<std::string>{"explode"}));
  for (const BillBoardItem* c : callouts()) EXPECT_TRUE(c->object().activeSelf());

  bool ringClosed = false;
  const double pressedAt = h.runtime().time().time;
  while (h.runtime().time().time < pressedAt + 2.05) {
    h.step();
    ringClosed |= ring->AngleEnd() == 0;
  }
  EXPECT_TRUE(ringClosed);
  EXPECT_FLOAT_EQ(ring->AngleEnd(), 360);
  EXPECT_EQ(label->text, "ON");
  EXPECT_FLOAT_EQ(label->alpha(), 1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i]->position(), out[i]) << i;
    EXPECT_EQ(parts[i]->localScale(), Vec3::zero()) << i;
    const BillBoardItem* c = callouts()[i];
    EXPECT_FLOAT_EQ(c->canvasGroup->alpha(), 1) << i;
    // Pinned to where the part flew to, in canvas units.
    const Vec3 screen = camera->worldToScreenPoint(out[i]);
    const UIRect& placed = *c->object().getComponent<UIRect>();
    EXPECT_NEAR(placed.anchoredPosition().x, screen.x * 2, 0.05f) << i;
    EXPECT_NEAR(placed.anchoredPosition().y, screen.y * 2, 0.05f) << i;
  }

  // Still locked: the click does not get through.
  clickButton();
  EXPECT_TRUE(events.take().empty());
  EXPECT_EQ(audio.started().size(), 1u);

  h.stepSeconds(static_cast<float>(pressedAt + 4.05 - h.runtime().time().time));
  ASSERT_TRUE(raycaster->enabled());
  clickButton();
  EXPECT_EQ(events.take(), (Lines{"explode:0", "show:0"}));
  EXPECT_FALSE(raycaster->enabled());
  EXPECT_EQ(audio.started(), (std::vector<std::string>{"explode", "explode"}));
  h.stepSeconds(2.05f);
  EXPECT_EQ(label->text, "OFF");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i]->position(), home[i]) << i;
    EXPECT_EQ(parts[i]->localScale(), Vec3::one()) << i;
    EXPECT_FALSE(callouts()[i]->object().activeSelf()) << i;
    EXPECT_FLOAT_EQ(callouts()[i]->canvasGroup->alpha(), 0) << i;
  }
}

// Scene files name the fields and operations: a button wired to its look
// and a car with one part, pressed through the bound operation names.
TEST(ExplodeScene, FieldsAndOperationsGoByTheirSceneNames) {
  TypeRegistry::global().add<MouseLock>();
  registerShowroomExplodeTypes();
  registerUiMeshTypes();
  const auto file =
      std::filesystem::temp_directory_path() / ("explode_scene_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"name": "Car", "components": [{"component": "Explode", "distance": 2, "offsetAxis": [0, 1, 0]}],
     "children": [{"name": "Roof", "position": [0, 1, 0], "scale": [3, 3, 3]}]},
    {"name": "Ring", "components": [{"component": "RingMeshAnim"}],
     "children": [{"name": "Arc", "components": [{"component": "RingMesh", "ringWidth": 1, "_ringRadius": 5, "_angleEnd": 180}]}]},
    {"name": "Button", "components": [
       {"component": "UIExplode", "anim": "Button"},
       {"component": "ButtonAnim", "tweenText": "Button/Label", "ringMeshAnim": "Ring", "OnText": "Auf", "OffText": "Zu"}],
     "children": [{"name": "Label", "components": [{"component": "UIRect"}, {"component": "Text", "text": "Zu"},
                                                   {"component": "TweenText", "duration": 1}]}]}
  ]})";
  Harness h;
  const bool loaded = h.loadFile(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(loaded) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  h.step();
  SceneObject& button = *h.scene().find("Button");
  auto* label = h.scene().find("Button/Label")->getComponent<Text>();
  Node& roof = h.scene().find("Car/Roof")->node();

  ASSERT_EQ(button.sendMessage("ClickButton"), 1);
  h.stepSeconds(1.2f);
  EXPECT_EQ(roof.position(), (Vec3{0, 3, 0}));
  EXPECT_EQ(roof.localScale(), Vec3::zero());
  EXPECT_EQ(label->text, "Auf");  // swapped at half of its 1 s

  ASSERT_EQ(h.scene().find("Button/Label")->sendMessage("TweenTo", Value{std::string("Halb")}), 1);
  h.stepSeconds(1.05f);
  EXPECT_EQ(label->text, "Halb");

  ASSERT_EQ(button.sendMessage("ClickButton"), 1);
  h.stepSeconds(1.2f);
  EXPECT_EQ(roof.position(), (Vec3{0, 1, 0}));
  EXPECT_EQ(roof.localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(label->text, "Zu");
}

}  // namespace
