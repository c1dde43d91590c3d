// Canvas scaling and rect layout.

#include <gtest/gtest.h>

#include <cctype>

#include "ui_test_support.h"
#include "tests/test_names.h"

using namespace engine;
using uitest::UiFixture;

namespace {

void expectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

struct ScalerCase {
  int width, height;
  Vec2 reference;
  float factor;
  Vec2 canvasSize;
};

std::string nameOf(const ScalerCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.reference.x == 0 ? "_NoReference" : "");
}
void PrintTo(const ScalerCase& c, std::ostream* os) { *os << nameOf(c); }

class UiScaler : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(UiScaler, FactorFollowsScreenWidthOnly) {
  const ScalerCase& c = GetParam();
  UiFixture f(c.width, c.height, c.reference);
  EXPECT_FLOAT_EQ(f.canvas->effectiveScaleFactor(), c.factor);
  EXPECT_NEAR(f.canvas->size().x, c.canvasSize.x, 1e-3f);
  EXPECT_NEAR(f.canvas->size().y, c.canvasSize.y, 1e-3f);
  // The canvas node sits at the screen centre with the factor as its scale,
  // so UI world positions are pixels.
  f.h.step();
  EXPECT_EQ(f.canvasObject->node().position(), (Vec3{c.width * 0.5f, c.height * 0.5f, 0}));
  EXPECT_FLOAT_EQ(f.canvasObject->node().localScale().x, c.factor);
}

INSTANTIATE_TEST_SUITE_P(UiScreens, UiScaler,
                         ::testing::Values(ScalerCase{1920, 1080, {1920, 1080}, 1.0f, {1920, 1080}},
                                           ScalerCase{960, 720, {1920, 1080}, 0.5f, {1920, 1440}},
                                           // Portrait: the height in canvas units grows, the width stays.
                                           ScalerCase{1080, 2400, {1920, 1080}, 0.5625f, {1920, 4266.6667f}},
                                           ScalerCase{800, 600, {0, 0}, 1.0f, {800, 600}}),
                         [](const auto& info) { return nameOf(info.param); });

// One layout, checked on two screens: 1920 x 1080 (factor 1, canvas
// 1920 x 1080) and 960 x 720 (factor 0.5, canvas 1920 x 1440).
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  bool nested;  // under a 400 x 400 panel centred 100 units right of the middle
  Rect wide;    // expected canvas rect on 1920 x 1080
  Rect tall;    // expected canvas rect on 960 x 720
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, CanvasAndScreenRectsOnTwoScreens) {
  const LayoutCase& c = GetParam();
  for (int screen = 0; screen < 2; ++screen) {
    const bool wide = screen == 0;
    UiFixture f(wide ? 1920 : 960, wide ? 1080 : 720);
    SceneObject* parent = nullptr;
    if (c.nested) parent = &f.rect("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {100, 0});
    SceneObject& o = f.rect("R", c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition, parent);
    auto* r = o.getComponent<UIRect>();
    const Rect want = wide ? c.wide : c.tall;
    const float s = wide ? 1.0f : 0.5f;
    SCOPED_TRACE(std::string(c.name) + (wide ? " on 1920x1080" : " on 960x720"));
    expectRect(r->canvasRect(), want, "canvas rect");
    expectRect(r->screenRect(), Rect{want.x * s, want.y * s, want.width * s, want.height * s}, "screen rect");
    EXPECT_NEAR(r->size().x, want.width, 1e-3f);
    // The node's world position is the pivot in pixels.
    const Vec3 p = o.node().position();
    EXPECT_NEAR(p.x, (want.x + want.width * c.pivot.x) * s, 1e-3f);
    EXPECT_NEAR(p.y, (want.y + want.height * c.pivot.y) * s, 1e-3f);
  }
}

// clang-format off
const LayoutCase kLayoutCases[] = {
  //  name                              anchorMin  anchorMax   pivot         sizeDelta   anchoredPos nested  wide                    tall
  {"lower-left corner",              {0, 0},    {0, 0},     {0, 0},       {200, 100}, {10, 20},   false, {10, 20, 200, 100},     {10, 20, 200, 100}},
  {"stretched with margins",         {0, 0},    {1, 1},     {0.5f, 0.5f}, {-40, -20}, {0, 0},     false, {20, 10, 1880, 1060},   {20, 10, 1880, 1420}},
  {"upper-right corner",             {1, 1},    {1, 1},     {1, 1},       {300, 50},  {-10, -10}, false, {1610, 1020, 300, 50},  {1610, 1380, 300, 50}},
  {"bottom strip, off-centre pivot", {0, 0},    {1, 0},     {0.25f, 0},   {0, 80},    {30, 5},    false, {30, 5, 1920, 80},      {30, 5, 1920, 80}},
  {"top centre of a panel",          {0.5f, 1}, {0.5f, 1},  {0.5f, 1},    {100, 50},  {0, -10},   true,  {1010, 680, 100, 50},   {1010, 860, 100, 50}},
  {"panel-stretched",                {0, 0},    {1, 0.5f},  {0, 0},       {-20, 0},   {10, 0},    true,  {870, 340, 380, 200},   {870, 520, 380, 200}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(UiCases, UiLayout, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(UiRect, ScreenResizeKeepsAnchoringAndNodeMovesAreReadBack) {
  UiFixture f(1920, 1080);
  SceneObject& o = f.rect("Corner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0});
  auto* r = o.getComponent<UIRect>();
  EXPECT_EQ(o.node().position(), (Vec3{1920, 1080, 0}));
  Screen::setSize(960, 720);
  f.h.step();  // the canvas pass places everything after the updates
  EXPECT_EQ(o.node().position(), (Vec3{960, 720, 0}));

  // A script (or tween) moves the node in pixels: the rect follows and
  // keeps the move, in canvas units, across later layouts.
  o.node().setPosition({900, 700, 0});
  f.h.step();
  EXPECT_EQ(o.node().position(), (Vec3{900, 700, 0}));
  EXPECT_EQ(r->anchoredPosition(), (Vec2{-120, -40}));
  expectRect(r->screenRect(), Rect{850, 650, 50, 50}, "after move");

  // A layout value set afterwards wins again.
  r->setAnchoredPosition({-10, 0});
  EXPECT_EQ(o.node().position(), (Vec3{955, 720, 0}));
  r->setDepth(3);
  EXPECT_FLOAT_EQ(o.node().localPosition().z, 3);
}

TEST(UiRect, NodeScaleAppliesToHitsAndScreenRect) {
  UiFixture f;
  SceneObject& o = f.image("Swatch", {100, 100, 100, 100});
  auto* r = o.getComponent<UIRect>();
  EXPECT_TRUE(r->containsScreenPoint({150, 150}));
  EXPECT_TRUE(r->containsScreenPoint({100, 100}));   // min edges count
  EXPECT_FALSE(r->containsScreenPoint({200, 150}));  // max edges do not
  o.node().setLocalScale({2, 2, 1});                 // about the pivot, the lower-left corner here
  expectRect(r->screenRect(), Rect{100, 100, 200, 200}, "scaled");
  EXPECT_TRUE(r->containsScreenPoint({250, 250}));
  o.node().setLocalScale({0, 0, 0});  // a swatch before its pop-up tween
  EXPECT_FALSE(r->containsScreenPoint({100, 100}));
  o.node().setLocalScale({1, 1, 0});  // flat in z only: still hit in x, y
  EXPECT_TRUE(r->containsScreenPoint({150, 150}));
}

TEST(UiGraphic, CanvasGroupsMultiplyAlpha) {
  UiFixture f;
  SceneObject& panel = f.rect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* outer = panel.addComponent<CanvasGroup>();
  outer->setAlpha(0.5f);
  SceneObject& inner = f.rect("Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &panel);
  auto* group = inner.addComponent<CanvasGroup>();
  group->setAlpha(0.5f);
  auto* text = f.rect("Label", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0}, &inner).addComponent<Text>();
  text->setAlpha(0.8f);
  EXPECT_FLOAT_EQ(text->effectiveAlpha(), 0.2f);
  group->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(text->effectiveAlpha(), 0.4f);
  group->setEnabled(false);
  EXPECT_FLOAT_EQ(text->effectiveAlpha(), 0.4f);  // the outer group again
  EXPECT_FLOAT_EQ(text->alpha(), 0.8f);
}

TEST(UiGraphic, FillAmountIsClamped) {
  UiFixture f;
  auto* img = f.image("Gauge", {0, 0, 10, 10}).getComponent<UIImage>();
  img->setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  img->setFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
}

}  // namespace
