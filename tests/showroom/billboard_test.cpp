// Callouts of the exploded view: labels from the targets' names, hidden set-up,
// the shared fade and slide, pinning to the projected screen point on screens
// of different widths, and subscription in time for the target list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "showroom/billboard.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"
#include "showroom/showroom_types.h"
#include "tests/test_names.h"

using namespace engine;
using EventCenter::BillBoardEvent;

namespace {

constexpr float kHiddenY = 60;  // the inner node's height while hidden

/// A canvas laid out for 1920 x 1080, a full-canvas panel, a callout
/// prototype kept under an inactive holder (it never runs a step itself, as
/// a template would not), the main camera at the origin looking along +z,
/// and targets handed over by a BillBoardEngine.
class Callouts : public ::testing::Test {
 protected:
  void TearDown() override { Screen::setSize(1920, 1080); }

  void build(const std::vector<std::pair<std::string, Vec3>>& targets, int width = 1920, int height = 1080) {
    Screen::setSize(width, height);
    SceneObject& cam = h.scene().createObject("MainCamera");
    camera = cam.addComponent<Camera>();
    h.scene().createObject("Global").addComponent<Global>()->mainCamera = camera;

    SceneObject& canvasObject = h.scene().createObject("Canvas");
    canvasObject.addComponent<Canvas>();
    canvasObject.addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};

    SceneObject& holder = h.scene().createObject("Prototypes");
    holder.setActive(false);
    SceneObject& callout = h.scene().createObject("Callout", &holder.node());
    auto* rect = callout.addComponent<UIRect>();
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta({200, 40});
    auto* group = callout.addComponent<CanvasGroup>();
    SceneObject& inner = h.scene().createObject("Inner", &callout.node());
    inner.addComponent<UIRect>();
    SceneObject& label = h.scene().createObject("Label", &inner.node());
    label.addComponent<UIRect>();
    auto* text = label.addComponent<Text>();
    auto* item = callout.addComponent<BillBoardItem>();
    item->canvasGroup = group;
    item->uiText = text;

    SceneObject& panelObject = h.scene().createObject("Panel", &canvasObject.node());
    auto* panelRect = panelObject.addComponent<UIRect>();
    panelRect->setAnchors({0, 0}, {1, 1});
    panelRect->setSizeDelta({0, 0});
    panel = panelObject.addComponent<BillBoard>();
    panel->itemObject = &callout;

    auto* engineBehaviour = h.scene().createObject("BillBoardEngine").addComponent<BillBoardEngine>();
    for (const auto& [name, position] : targets) {
      SceneObject& t = h.scene().createObject(name);
      t.node().setPosition(position);
      targetNodes.push_back(&t.node());
      engineBehaviour->billBoardTfs.emplace_back(&t.node());
    }
    h.step(2);  // the engine's first frame makes the callouts, theirs hides them
  }

  std::vector<BillBoardItem*> items() const {
    std::vector<BillBoardItem*> out;
    for (Node* c : panel->node().children()) out.push_back(c->object().getComponent<BillBoardItem>());
    return out;
  }
  static float alphaOf(const BillBoardItem* i) { return i->canvasGroup->alpha(); }
  static float slideOf(const BillBoardItem* i) { return i->rearrangeTransform->localPosition().y; }
  static UIRect& rectOf(const BillBoardItem* i) { return *i->object().getComponent<UIRect>(); }

  Harness h;
  Camera* camera = nullptr;
  BillBoard* panel = nullptr;
  std::vector<Node*> targetNodes;
};

TEST(BillBoardLabel, DropsEveryBillboardPrefixCaseSensitively) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"Billboard_Engine", "Engine"},
      {"Billboard_Front_Billboard_Light", "Front_Light"},
      {"Wheel", "Wheel"},
      {"billboard_Wheel", "billboard_Wheel"},
      {"Billboard_", ""},
      {"Billboard_Billboard_Seat", "Seat"},
      // One pass: what is left after a removal is not searched again.
      {"BillBillboard_board_", "Billboard_"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BillBoard::LabelOf(c.name), c.label) << c.name;
}

TEST_F(Callouts, OneHiddenCalloutPerTargetLabelledFromItsName) {
  build({{"Billboard_Engine", {0, 0, 10}}, {"Billboard_Front_Billboard_Light", {1, 0, 10}}, {"Wheel", {-1, 0, 10}}});
  const auto callouts = items();
  ASSERT_EQ(callouts.size(), 3u);
  const char* labels[] = {"Engine", "Front_Light", "Wheel"};
  for (std::size_t i = 0; i < callouts.size(); ++i) {
    const BillBoardItem* c = callouts[i];
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->uiText->text, labels[i]);
    EXPECT_TRUE(c->uiText->object().node().isChildOf(c->node()));  // its own label, not the prototype's
    EXPECT_EQ(c->cacheTransform.get(), &c->node());
    EXPECT_EQ(c->rearrangeTransform.get(), c->node().child(0));
    EXPECT_FALSE(c->object().activeSelf());
    EXPECT_FLOAT_EQ(alphaOf(c), 0);
    EXPECT_FLOAT_EQ(slideOf(c), kHiddenY);
    EXPECT_EQ(c->node().localScale(), (Vec3{1, 1, 1}));
  }
}

TEST_F(Callouts, ShowAndHideFadeAndSlideTogetherAfterOwnDelays) {
  std::vector<std::pair<std::string, Vec3>> targets;
  for (int i = 0; i < 6; ++i) targets.push_back({"Billboard_Part" + std::to_string(i), {float(i), 0, 10}});
  build(targets);
  const auto callouts = items();

  // Fade and slide share the delay, the duration and the ease, so the slide
  // always stands at (1 - alpha) of the way up, going in as coming out.
  auto watch = [&](bool show) {
    BillBoardEvent::RaiseShowBillBoard(show);
    bool staggered = false;
    for (int f = 0; f < 61; ++f) {  // 1 s and a frame
      if (show) {
        for (const BillBoardItem* c : callouts) EXPECT_TRUE(c->object().activeSelf());
      }
      h.step();
      for (const BillBoardItem* c : callouts) {
        EXPECT_NEAR(slideOf(c), kHiddenY * (1 - alphaOf(c)), 1e-3f);
        staggered |= std::abs(alphaOf(c) - alphaOf(callouts.front())) > 0.05f;
      }
    }
    EXPECT_TRUE(staggered) << "every callout moved in step: the delays are not per callout";
  };

  watch(true);
  for (const BillBoardItem* c : callouts) {
    EXPECT_TRUE(c->object().activeSelf());
    EXPECT_FLOAT_EQ(alphaOf(c), 1);
    EXPECT_FLOAT_EQ(slideOf(c), 0);
  }
  watch(false);
  for (const BillBoardItem* c : callouts) {
    EXPECT_FALSE(c->object().activeSelf());  // the fade-out's end hides it
    EXPECT_FLOAT_EQ(alphaOf(c), 0);
    EXPECT_FLOAT_EQ(slideOf(c), kHiddenY);
  }
}

// A show fades in over 0.5 s on the default OutQuad ease after the callout's
// own delay of at most 0.5 s; a hide fades out the same way and hides the
// callout when the fade ends.
TEST_F(Callouts, EachFadeTakesHalfASecondEasedOutQuadAfterItsDelay) {
  build({{"Billboard_Hood", {0, 0, 10}}});
  BillBoardItem* callout = items()[0];
  constexpr std::uint32_t kSeed = 1207;
  Random predict(kSeed);
  const float showDelay = predict.range(0.0f, 0.5f);
  const float hideDelay = predict.range(0.0f, 0.5f);
  Random::global().seed(kSeed);

  const float frame = h.frameDelta();
  const struct {
    bool show;
    float delay;
    float from, to;
  } fades[] = {{true, showDelay, 0, 1}, {false, hideDelay, 1, 0}};
  for (const auto& fade : fades) {
    SCOPED_TRACE(fade.show ? "show" : "hide");
    BillBoardEvent::RaiseShowBillBoard(fade.show);
    for (int f = 1; static_cast<float>(f) * frame < fade.delay + 0.5f + 2 * frame; ++f) {
      h.step();
      const float t = static_cast<float>(f) * frame;
      const float u = std::clamp((t - fade.delay) / 0.5f, 0.0f, 1.0f);
      EXPECT_NEAR(alphaOf(callout), fade.from + (fade.to - fade.from) * (1 - (1 - u) * (1 - u)), 1e-4f) << "t=" << t;
      EXPECT_EQ(callout->object().activeSelf(), fade.show || u < 1) << "t=" << t;
    }
  }
}

struct PinCase {
  int width, height;
  Vec2 pixel;     // where the target projects to
  float depth;    // in front of the camera
  Vec2 expected;  // anchored position in canvas units
};

std::string nameOf(const PinCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + "_Depth" + testnames::number(c.depth);
}
void PrintTo(const PinCase& c, std::ostream* os) { *os << nameOf(c); }

class CalloutPinning : public Callouts, public ::testing::WithParamInterface<PinCase> {};

TEST_P(CalloutPinning, SitsOnTheTargetsScreenPointInCanvasUnits) {
  const PinCase& c = GetParam();
  build({{"Billboard_Hood", {0, 0, 1}}}, c.width, c.height);
  targetNodes[0]->setPosition(camera->screenToWorldPoint({c.pixel.x, c.pixel.y, c.depth}));
  BillBoardEvent::RaiseShowBillBoard(true);
  h.step(2);
  UIRect& rect = rectOf(items()[0]);
  EXPECT_NEAR(rect.anchoredPosition().x, c.expected.x, 0.05f);
  EXPECT_NEAR(rect.anchoredPosition().y, c.expected.y, 0.05f);
  EXPECT_NEAR(rect.depth(), c.depth, 1e-3f);
  // On a canvas scaled with the screen's width, that lands on the pixel.
  const Vec2 centre = rect.screenRect().center();
  EXPECT_NEAR(centre.x, c.pixel.x, 0.05f);
  EXPECT_NEAR(centre.y, c.pixel.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, CalloutPinning,
                         ::testing::Values(PinCase{960, 540, {480, 270}, 10, {960, 540}},
                                           PinCase{1920, 1080, {480, 270}, 10, {480, 270}},
                                           PinCase{1280, 720, {100, 700}, 25, {150, 1050}},
                                           PinCase{1080, 2400, {540, 2000}, 4, {960, 3555.5557f}}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(Callouts, TargetBehindTheCameraIsPlacedWithNegativeDepth) {
  build({{"Billboard_Trunk", {3, 2, -10}}}, 960, 540);
  const Vec3 screen = camera->worldToScreenPoint({3, 2, -10});
  ASSERT_LT(screen.z, 0);
  UIRect& rect = rectOf(items()[0]);
  EXPECT_NEAR(rect.anchoredPosition().x, screen.x * 2, 0.05f);
  EXPECT_NEAR(rect.anchoredPosition().y, screen.y * 2, 0.05f);
  EXPECT_NEAR(rect.depth(), screen.z, 1e-3f);
}

TEST_F(Callouts, HidingStopsThePinningAtOnceAndShowingResumesIt) {
  build({{"Billboard_Door", {0, 0, 10}}});
  UIRect& rect = rectOf(items()[0]);
  EXPECT_NEAR(rect.anchoredPosition().x, 960, 0.05f);  // pinned from the start, before any show

  BillBoardEvent::RaiseShowBillBoard(true);
  h.stepSeconds(1.1f);
  targetNodes[0]->setPosition(camera->screenToWorldPoint({1200, 540, 10}));
  h.step();
  EXPECT_NEAR(rect.anchoredPosition().x, 1200, 0.05f);

  BillBoardEvent::RaiseShowBillBoard(false);
  targetNodes[0]->setPosition(camera->screenToWorldPoint({300, 200, 10}));
  h.step(3);
  EXPECT_NEAR(rect.anchoredPosition().x, 1200, 0.05f);  // fades out where it was
  EXPECT_NEAR(rect.anchoredPosition().y, 540, 0.05f);

  BillBoardEvent::RaiseShowBillBoard(true);
  h.step();
  EXPECT_NEAR(rect.anchoredPosition().x, 300, 0.05f);
  EXPECT_NEAR(rect.anchoredPosition().y, 200, 0.05f);
}

// A second target list makes new callouts beside the old ones, which stay
// where they are and no longer answer a show.
TEST_F(Callouts, ASecondTargetListAddsCalloutsAndDrivesOnlyThose) {
  build({{"Billboard_Engine", {0, 0, 10}}, {"Billboard_Seat", {1, 0, 10}}});
  SceneObject& mirror = h.scene().createObject("Billboard_Mirror");
  mirror.node().setPosition({-1, 1, 10});
  BillBoardEvent::RaiseSetBillBoardTarget({&mirror.node()});
  h.step();
  const auto callouts = items();
  ASSERT_EQ(callouts.size(), 3u);
  EXPECT_EQ(callouts[2]->uiText->text, "Mirror");

  BillBoardEvent::RaiseShowBillBoard(true);
  h.stepSeconds(1.05f);
  EXPECT_FALSE(callouts[0]->object().activeSelf());
  EXPECT_FALSE(callouts[1]->object().activeSelf());
  EXPECT_TRUE(callouts[2]->object().activeSelf());
  EXPECT_FLOAT_EQ(alphaOf(callouts[2]), 1);
  const Vec3 screen = camera->worldToScreenPoint({-1, 1, 10});
  EXPECT_NEAR(rectOf(callouts[2]).anchoredPosition().x, screen.x, 0.05f);
  EXPECT_NEAR(rectOf(callouts[2]).anchoredPosition().y, screen.y, 0.05f);
}

TEST_F(Callouts, EmptyTargetListMakesNoCalloutsAndShowDoesNothing) {
  build({});
  EXPECT_TRUE(items().empty());
  BillBoardEvent::RaiseShowBillBoard(true);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
  h.step(5);
  BillBoardEvent::RaiseShowBillBoard(false);
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

TEST_F(Callouts, DestroyedPanelLeavesNoHandlerInEitherList) {
  const std::size_t shows = BillBoardEvent::ShowBillBoardEvent.size();
  const std::size_t lists = BillBoardEvent::SetBillBoardTargetEvent.size();
  build({{"Billboard_Roof", {0, 0, 10}}});
  EXPECT_EQ(BillBoardEvent::ShowBillBoardEvent.size(), shows + 1);
  EXPECT_EQ(BillBoardEvent::SetBillBoardTargetEvent.size(), lists + 1);

  h.scene().destroy(panel->object());
  h.step();
  EXPECT_EQ(BillBoardEvent::ShowBillBoardEvent.size(), shows);
  EXPECT_EQ(BillBoardEvent::SetBillBoardTargetEvent.size(), lists);
  // Nothing of the panel is reached any more (the sanitizer run would see it).
  BillBoardEvent::RaiseShowBillBoard(true);
  BillBoardEvent::RaiseSetBillBoardTarget({targetNodes[0]});
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

// The panel subscribes on creation: a scene that lists the engine before the
// panel still hands its targets over on the engine's first frame.
TEST(BillBoardScene, PanelListedAfterTheEngineStillGetsTheTargets) {
  TypeRegistry::global().add<Global>();
  registerShowroomExplodeTypes();
  const auto file = std::filesystem::temp_directory_path() /
                    ("billboard_order_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"name": "Engine", "components": [{"component": "BillBoardEngine",
        "billBoardTfs": ["Car/Billboard_Engine", "Car/Billboard_Front_Billboard_Light"]}]},
    {"name": "Car", "children": [{"name": "Billboard_Engine", "position": [0, 0, 10]},
                                 {"name": "Billboard_Front_Billboard_Light", "position": [1, 1, 10]}]},
    {"name": "MainCamera", "components": [{"component": "Camera"}]},
    {"name": "Global", "components": [{"component": "Global", "mainCamera": "MainCamera"}]},
    {"name": "Prototypes", "active": false, "children": [
      {"name": "Callout", "components": [
         {"component": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0]},
         {"component": "CanvasGroup"},
         {"component": "BillBoardItem", "canvasGroup": "Prototypes/Callout", "uiText": "Prototypes/Callout/Inner/Label"}],
       "children": [{"name": "Inner", "components": [{"component": "UIRect"}],
                     "children": [{"name": "Label", "components": [{"component": "UIRect"}, {"component": "Text"}]}]}]}]},
    {"name": "Canvas", "components": [{"component": "Canvas"}, {"component": "CanvasScaler", "referenceResolution": [1920, 1080]}],
     "children": [{"name": "Panel", "components": [
        {"component": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"component": "BillBoard", "itemObject": "Prototypes/Callout"}]}]}
  ]})";
  Harness h;
  ASSERT_TRUE(h.loadFile(file)) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  std::filesystem::remove(file);
  h.step(2);
  Node* panel = h.scene().find("Canvas/Panel") ? &h.scene().find("Canvas/Panel")->node() : nullptr;
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->childCount(), 2);
  EXPECT_EQ(panel->child(0)->object().getComponent<BillBoardItem>()->uiText->text, "Engine");
  EXPECT_EQ(panel->child(1)->object().getComponent<BillBoardItem>()->uiText->text, "Front_Light");

  BillBoardEvent::RaiseShowBillBoard(true);
  h.stepSeconds(1.05f);
  for (Node* c : panel->children()) {
    EXPECT_TRUE(c->object().activeSelf());
    EXPECT_FLOAT_EQ(c->object().getComponent<CanvasGroup>()->alpha(), 1);
  }
}

}  // namespace
