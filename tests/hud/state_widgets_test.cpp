// Colour switches, ScaleTransform steps and ToogleImg's sprite, image and
// mask operations.

#include "hud/state_widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

const Color kRed = Color::red();
const Color kGreen = Color::green();
const Color kBlue = Color::blue();

/// An object built inactive, set up by `setUp`, then switched on.
template <class T, class F>
T& widget(Harness& h, const std::string& name, F&& setUp) {
  SceneObject& o = h.scene().createObject(name);
  o.setActive(false);
  // The widget is added before setUp runs, so image or text components that setUp adds come later
  // than the widget itself. They are in place by the time the object is switched on, which is when
  // the widget has to find them.
  T* w = o.addComponent<T>();
  setUp(o, *w);
  o.setActive(true);
  return *w;
}

// --- ColorImg and ColorTxt ---

TEST(ColorImgTest, TakesItsObjectsImageAndOnlyWithoutOneItsRawImage) {
  Harness h;
  ColorImg& withImage = widget<ColorImg>(h, "A", [](SceneObject& o, ColorImg&) {
    o.addComponent<UIImage>();
    o.addComponent<RawImage>();
  });
  EXPECT_EQ(withImage.image.get(), withImage.object().getComponent<UIImage>());
  // The object has a RawImage as well, but finding a UIImage leaves rawImage unset.
  EXPECT_FALSE(withImage.rawImage);
  ColorImg& rawOnly = widget<ColorImg>(h, "B", [](SceneObject& o, ColorImg&) { o.addComponent<RawImage>(); });
  EXPECT_FALSE(rawOnly.image);
  EXPECT_EQ(rawOnly.rawImage.get(), rawOnly.object().getComponent<RawImage>());
}

TEST(ColorImgTest, SetColorColoursImageAndRawImageWithinTheList) {
  Harness h;
  SceneObject& other = h.scene().createObject("Raw");
  auto* raw = other.addComponent<RawImage>();
  ColorImg& c = widget<ColorImg>(h, "Lamp", [&](SceneObject& o, ColorImg& w) {
    o.addComponent<UIImage>()->setColor(Color::white());
    // This raw image sits on another object and is assigned by hand. With the object's own UIImage
    // found on enable, the widget holds both targets, and one setColor call must reach the two of
    // them.
    w.rawImage = raw;
    w.colors = {kRed, kGreen};
  });
  UIImage& image = *c.image;
  c.setColor(1);
  EXPECT_EQ(image.color(), kGreen);
  EXPECT_EQ(raw->color(), kGreen);
  EXPECT_EQ(c.indexColor, 1);
  // Two colours make 0 and 1 the valid indices. The values just outside on either side must leave
  // both the shown colour and the stored index alone, so a later re-apply still has a valid
  // colour.
  for (int outside : {2, -1}) {
    c.setColor(outside);
    EXPECT_EQ(image.color(), kGreen);
    EXPECT_EQ(c.indexColor, 1);
  }
  // Index 0 is valid, so only the isActive switch can be what stops this call.
  c.isActive = false;
  c.setColor(0);
  EXPECT_EQ(image.color(), kGreen);
  EXPECT_EQ(c.indexColor, 1);
}

TEST(ColorImgTest, ToogleColorSwitchesBetweenTheFirstTwoColours) {
  struct Case {
    std::vector<Color> colors;
    int start;
    int expected;
  };
  // Index 0 goes to 1 and any other listed start goes to 0, which is why the third colour at index
  // 2 leads back to 0 and not on around the list.
  const std::vector<Case> cases = {
      {{kRed, kGreen}, 0, 1},
      {{kRed, kGreen}, 1, 0},
      {{kRed, kGreen, kBlue}, 2, 0},
      {{kRed}, 0, 0},  // one colour: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colors.size()) + " colours from " + std::to_string(c.start));
    Harness h;
    ColorImg& w = widget<ColorImg>(h, "Lamp", [&](SceneObject& o, ColorImg& x) {
      o.addComponent<UIImage>()->setColor(Color::white());
      x.colors = c.colors;
      x.indexColor = c.start;
    });
    w.toogleColor();
    EXPECT_EQ(w.indexColor, c.expected);
    // With a single colour the image must keep the white it was given in the set-up, which shows
    // that the colour was not re-applied either.
    EXPECT_EQ(w.image->color(), c.colors.size() >= 2 ? c.colors[static_cast<std::size_t>(c.expected)] : Color::white());
  }
}

TEST(ColorImgTest, KeepsItsOwnColourAsColourZeroAndReappliesWhenEnabled) {
  Harness h;
  const Color own{0.2f, 0.4f, 0.6f, 1};
  ColorImg& w = widget<ColorImg>(h, "Lamp", [&](SceneObject& o, ColorImg& x) {
    o.addComponent<UIImage>()->setColor(own);
    x.colors = {kRed, kGreen};
    // On enabling, the image's own colour has to be stored in colors[0] before the list is
    // applied. In the other order the red would be painted first and the original colour lost.
    x.updateIndexZero = true;
    x.updateOnEnable = true;
  });
  EXPECT_EQ(w.colors[0], own);
  EXPECT_EQ(w.image->color(), own);  // re-applied colour 0 on enable
  w.setColor(1);
  // Blue is painted directly on the image, so the widget still holds index 1. Switching the object
  // off and on must bring back colour 1, the green, and not colour 0.
  w.image->setColor(kBlue);
  w.object().setActive(false);
  w.object().setActive(true);
  EXPECT_EQ(w.image->color(), kGreen);
}

TEST(ColorTxtTest, ColoursItsObjectsTextByIndex) {
  Harness h;
  const Color own{0.5f, 0.5f, 0.5f, 1};
  ColorTxt& w = widget<ColorTxt>(h, "Label", [&](SceneObject& o, ColorTxt& x) {
    o.addComponent<Text>()->setColor(own);
    x.colors = {kRed, kGreen};
    x.updateIndexZero = true;
  });
  ASSERT_EQ(w.txt.get(), w.object().getComponent<Text>());
  EXPECT_EQ(w.colors[0], own);
  // Index 0 holds the text's own colour by now, so the first switch goes to green at index 1. The
  // rejected setColor(2) keeps index 1, and the second switch therefore returns to the own colour.
  w.toogleColor();
  EXPECT_EQ(w.txt->color(), kGreen);
  w.setColor(2);
  EXPECT_EQ(w.indexColor, 1);
  w.toogleColor();
  EXPECT_EQ(w.txt->color(), own);
  EXPECT_EQ(w.indexColor, 0);
}

// --- ScaleTransform ---

TEST(ScaleTransformTest, StepsSnapDownAndStayWithinTheBounds) {
  Harness h;
  SceneObject& target = h.scene().createObject("Map");
  ScaleTransform& s =
      widget<ScaleTransform>(h, "Zoom", [&](SceneObject&, ScaleTransform& w) { w.objTransform = &target.node(); });
  ASSERT_FLOAT_EQ(s.currentScale, 1);
  struct Step {
    std::string name;
    std::function<void()> op;
    float expected;
  };
  // The steps run in order and each one starts from the scale the previous one left. An argument
  // of 0 means one step of scaleStep, here 0.25, and the results stay between 0.25 and 1. Other
  // results snap down to a multiple of the step: scaleIn(0.3) from 0.5 gives 0.8 and ends at 0.75,
  // and setScale(0.6) ends at 0.5.
  const std::vector<Step> steps = {
      {"scaleIn 0 at the top", [&] { s.scaleIn(0); }, 1.0f},
      {"scaleOut 0", [&] { s.scaleOut(0); }, 0.75f},
      {"scaleOut 0 again", [&] { s.scaleOut(0); }, 0.5f},
      {"scaleOut 0 a third time", [&] { s.scaleOut(0); }, 0.25f},
      {"scaleOut 0 at the bottom", [&] { s.scaleOut(0); }, 0.25f},
      {"setScale 0.6 snaps down", [&] { s.setScale(0.6f); }, 0.5f},
      {"scaleIn 0.3 snaps down", [&] { s.scaleIn(0.3f); }, 0.75f},
      {"a negative scale is clamped", [&] { s.setScale(-0.3f); }, 0.25f},
      {"setScale above the top", [&] { s.setScale(7.9f); }, 1.0f},
      {"scaleOut 0.5", [&] { s.scaleOut(0.5f); }, 0.5f},
      {"scaleReset", [&] { s.scaleReset(); }, 1.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.op();
    EXPECT_FLOAT_EQ(s.currentScale, step.expected);
    // The scale is uniform: the same value goes to all three axes of the node.
    EXPECT_EQ(target.node().localScale(), (Vec3{step.expected, step.expected, step.expected}));
  }
}

TEST(ScaleTransformTest, ReadsItsStartFromTheNodeAndPrefersTheRect) {
  Harness h;
  SceneObject& rectObject = h.scene().createObject("Panel");
  auto* rect = rectObject.addComponent<UIRect>();
  rectObject.node().setLocalScale({0.5f, 0.5f, 0.5f});
  SceneObject& other = h.scene().createObject("Other");
  // Both targets are set, with different scales, to show which one wins. The start of 0.5 comes
  // from the rect's node, and the other node stays at 1 through the steps that follow.
  ScaleTransform& s = widget<ScaleTransform>(h, "Zoom", [&](SceneObject&, ScaleTransform& w) {
    w.rectTransform = rect;
    w.objTransform = &other.node();
    w.scaleMax = 2;
  });
  EXPECT_FLOAT_EQ(s.initialScale, 0.5f);
  EXPECT_FLOAT_EQ(s.currentScale, 0.5f);
  s.scaleIn(0);
  EXPECT_EQ(rectObject.node().localScale(), (Vec3{0.75f, 0.75f, 0.75f}));
  EXPECT_EQ(other.node().localScale(), (Vec3{1, 1, 1}));
  // Reset goes back to the scale read at the start, 0.5 here, and not to a fixed 1.
  s.scaleReset();
  EXPECT_FLOAT_EQ(s.currentScale, 0.5f);
}

TEST(ScaleTransformTest, SwitchedOffOrWithoutANodeOrAStep) {
  Harness h;
  ScaleTransform& bare = widget<ScaleTransform>(h, "Bare", [](SceneObject&, ScaleTransform&) {});
  bare.setScale(0.5f);
  EXPECT_FLOAT_EQ(bare.currentScale, 0.5f);  // only the value changes

  SceneObject& target = h.scene().createObject("Map");
  ScaleTransform& off = widget<ScaleTransform>(h, "Off", [&](SceneObject&, ScaleTransform& w) {
    w.objTransform = &target.node();
  });
  // Switched off only after enabling, so the start scale of 1 has already been read from the node.
  // The call must then change neither the stored value nor the node.
  off.isActive = false;
  off.scaleOut(0);
  EXPECT_FLOAT_EQ(off.currentScale, 1);
  EXPECT_EQ(target.node().localScale(), (Vec3{1, 1, 1}));

  // A step of zero has no multiples to snap to: the value is only clamped.
  off.isActive = true;
  off.scaleStep = 0;
  // 0.6 lies inside the bounds and comes through unchanged, where a step of 0.25 would have turned
  // it into 0.5.
  off.setScale(0.6f);
  EXPECT_FLOAT_EQ(off.currentScale, 0.6f);
}

TEST(ScaleTransformTest, ReappliesItsScaleWhenEnabled) {
  Harness h;
  SceneObject& target = h.scene().createObject("Map");
  ScaleTransform& s = widget<ScaleTransform>(h, "Zoom", [&](SceneObject&, ScaleTransform& w) {
    w.objTransform = &target.node();
    w.updateOnEnable = true;
  });
  s.scaleOut(0);
  // The node is moved behind the widget's back while the widget still holds 0.75. Enabling must
  // write that value to the node; reading the node afresh would give 1 and lose the zoom.
  target.node().setLocalScale({1, 1, 1});
  s.setEnabled(false);
  s.setEnabled(true);
  EXPECT_EQ(target.node().localScale(), (Vec3{0.75f, 0.75f, 0.75f}));
}

// --- ToogleImg ---

class ToogleImgTest : public ::testing::Test {
 protected:
  // Unlike the widget helper, this builds the object active and assigns the targets by hand
  // afterwards. The raw pointers refer to components that belong to the scene in h, so they are
  // good only while the harness lives.
  ToogleImgTest() {
    SceneObject& o = h.scene().createObject("Signal");
    image = o.addComponent<UIImage>();
    mask = o.addComponent<Mask>();
    t = o.addComponent<ToogleImg>();
    t->image = image;
    t->mask = mask;
    // The four textures have the same colour but are separate objects. The tests tell them apart
    // by identity, not by content.
    for (int i = 0; i < 4; ++i) t->sprites.push_back(Texture::solid(Color::white()));
  }
  // Finds the list position of the sprite on the image, or -1 if it is not in the list. An image
  // without a sprite would match an unset entry, so the result means something only while the list
  // has no gaps.
  int shownSprite() const {
    for (std::size_t i = 0; i < t->sprites.size(); ++i)
      if (image->sprite == t->sprites[i]) return static_cast<int>(i);
    return -1;
  }

  Harness h;
  UIImage* image = nullptr;
  Mask* mask = nullptr;
  ToogleImg* t = nullptr;
};

TEST_F(ToogleImgTest, SpritesStepForwardAndBackWithWrapping) {
  struct Step {
    std::string name;
    std::function<void()> op;
    int index;  // indexSprite afterwards
    int shown;  // the sprite on the image afterwards
  };
  // Each step goes on from the index the previous one left. With four sprites, back from 0 wraps
  // to 3 and next from 3 wraps to 0. The index 7 is stored although it has no sprite, so the image
  // keeps showing sprite 2, and the next step forward lands on 0.
  const std::vector<Step> steps = {
      {"setSprite()", [&] { t->setSprite(); }, 0, 0},
      {"back from 0", [&] { t->setSpriteBack(); }, 3, 3},
      {"next from 3", [&] { t->setSpriteNext(); }, 0, 0},
      {"next", [&] { t->setSpriteNext(); }, 1, 1},
      {"setSprite(2)", [&] { t->setSprite(2); }, 2, 2},
      {"setSprite(-1) keeps the index", [&] { t->setSprite(-1); }, 2, 2},
      {"setSprite(7) stores but shows nothing", [&] { t->setSprite(7); }, 7, 2},
      {"next from outside the list", [&] { t->setSpriteNext(); }, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.op();
    EXPECT_EQ(t->indexSprite, s.index);
    EXPECT_EQ(shownSprite(), s.shown);
  }
}

TEST_F(ToogleImgTest, BindingsReachSetSpriteWithAndWithoutAnIndex) {
  ASSERT_EQ(t->object().sendMessage("setSprite", 2), 1);
  EXPECT_EQ(shownSprite(), 2);
  // The image is emptied so that the call below has to put the sprite back; otherwise sprite 2
  // would still be showing from the first call and prove nothing.
  image->sprite.reset();
  // Without an argument: the stored sprite again, not sprite 0.
  ASSERT_EQ(t->object().sendMessage("setSprite"), 1);
  EXPECT_EQ(t->indexSprite, 2);
  EXPECT_EQ(shownSprite(), 2);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 0);
}

TEST_F(ToogleImgTest, CustomAndUnsetSprites) {
  t->setSprite(1);
  auto custom = Texture::solid(Color::red());
  t->setSprite(custom);
  EXPECT_EQ(image->sprite, custom);
  // A texture passed directly is shown without touching the index, which still refers to sprite 1.
  EXPECT_EQ(t->indexSprite, 1);
  // The typed empty pointer selects the overload that takes a texture. An empty texture is
  // ignored, so the custom one stays on the image.
  t->setSprite(std::shared_ptr<Texture>());
  EXPECT_EQ(image->sprite, custom);

  t->sprites[2].reset();
  t->setSprite(2);
  // The index moves to the unset entry even though the picture does not change, so index and image
  // can disagree from here on.
  EXPECT_EQ(t->indexSprite, 2);
  EXPECT_EQ(image->sprite, custom);  // an unset sprite is not shown
}

TEST_F(ToogleImgTest, ImageAndMaskSwitches) {
  struct Step {
    std::string op;
    Value arg;
    bool imageOn;
    bool maskOn;
    bool maskGraph;
  };
  // The rows act on one object in sequence, so each lists the full state after its call and
  // differs from the row before by at most one switch. That shows the three switches are
  // independent: hiding the mask's graphic, for example, leaves the mask itself enabled. An empty
  // argument means the operation is called without one.
  const std::vector<Step> steps = {
      {"toogleImg", {}, false, true, true},       {"toogleImg", {}, true, true, true},
      {"disableImg", {}, false, true, true},      {"enableImg", {}, true, true, true},
      {"setImg", false, false, true, true},       {"setImg", true, true, true, true},
      {"toogleMask", {}, true, false, true},      {"enableMask", {}, true, true, true},
      {"disableMask", {}, true, false, true},     {"toogleMaskGraph", {}, true, false, false},
      {"enableMaskGraph", {}, true, false, true}, {"disableMaskGraph", {}, true, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    // As a UI control bound in the scene calls it.
    ASSERT_EQ(t->object().sendMessage(s.op, s.arg), 1);
    EXPECT_EQ(image->enabled(), s.imageOn);
    EXPECT_EQ(mask->enabled(), s.maskOn);
    EXPECT_EQ(mask->showMaskGraphic, s.maskGraph);
  }
}

TEST_F(ToogleImgTest, SwitchedOffOrWithoutTargetsNothingHappens) {
  t->isActive = false;
  for (const char* op : {"setSpriteNext", "setSpriteBack", "toogleImg", "toogleMask", "toogleMaskGraph"})
    t->object().sendMessage(op);
  t->setSprite(2);
  EXPECT_EQ(t->indexSprite, 0);
  // The fixture never puts a sprite on the image, so an empty one here means that none of the
  // calls above got through.
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(mask->enabled());
  EXPECT_TRUE(mask->showMaskGraphic);

  t->isActive = true;
  // Only the widget's references are dropped. The fixture's own pointers still reach the two
  // components, which is how the checks below can tell that they were not switched.
  t->image.reset();
  t->mask.reset();
  t->setSprite(2);
  EXPECT_EQ(t->indexSprite, 0);  // without an image not even the index is stored
  t->toogleImg();
  t->toogleMask();
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(mask->enabled());
  // With the list empty there is no position to wrap to, so stepping either way has to leave the
  // index at 0.
  t->sprites.clear();
  t->setSpriteNext();  // no sprites to step through
  t->setSpriteBack();
  EXPECT_EQ(t->indexSprite, 0);
}

}  // namespace
