// The scene bindings: slider values and fill amounts mirrored onto sliders
// and images, texts mirrored or overwritten, when enabled and each frame.

#include <gtest/gtest.h>

#include "hud/value_bindings.h"
#include "hud_gauge_test_support.h"

using namespace hudtest;
using engine::Slider;
using engine::UIImage;

namespace {

// The sources hold 0.25 (slider) and 0.75 (fill) and both targets start at 0.5, so a target's
// value alone tells which source wrote it, or that none did.
class UpdateFillTest : public HudScene {
 public:
  Slider& fromSlider = uiComponent<Slider>("From Slider");
  UIImage& fromFill = uiComponent<UIImage>("From Fill");
  Slider& toSlider = uiComponent<Slider>("To Slider");
  UIImage& toFill = uiComponent<UIImage>("To Fill");

  UpdateFillTest() {
    fromSlider.setValue(0.25f);
    fromFill.setFillAmount(0.75f);
    toSlider.setValue(0.5f);
    toFill.setFillAmount(0.5f);
  }

  // The tests need the settings applied before the component is enabled: a copy made on enabling
  // is expected to be visible as soon as this returns.
  UpdateFill& binding(const std::function<void(UpdateFill&)>& set) { return widget<UpdateFill>("Binding", set); }
};

TEST_F(UpdateFillTest, CopiesTheSourceToEveryTargetAndTheFillWinsOverTheSlider) {
  struct Case {
    const char* what;
    bool slider, fill;
    float expected;
  };
  for (const Case& c : {Case{"slider source", true, false, 0.25f}, Case{"fill source", false, true, 0.75f},
                        Case{"both sources: the fill goes last", true, true, 0.75f}}) {
    SCOPED_TRACE(c.what);
    // The targets are shared by the cases, so without this reset a value left by the previous case
    // could pass for a fresh copy.
    toSlider.setValue(0.5f);
    toFill.setFillAmount(0.5f);
    Slider& secondSlider = uiComponent<Slider>("Second Slider");
    auto& b = binding([&](UpdateFill& u) {
      // With the per-frame copy off, the explicit updateFill call below is what gets tested.
      u.update = false;
      if (c.slider) u.fromSlider = &fromSlider;
      if (c.fill) u.fromFill = &fromFill;
      // The null entry stands in the middle so that the slider after it shows the loop goes on
      // instead of stopping.
      u.toSliders = {&toSlider, nullptr, &secondSlider};  // a missing entry is skipped
      u.toFills = {&toFill};
    });
    // With both sources set, the targets first take 0.25 from the slider and then 0.75 from the
    // fill, which stays.
    b.updateFill();
    EXPECT_FLOAT_EQ(toSlider.value(), c.expected);
    EXPECT_FLOAT_EQ(secondSlider.value(), c.expected);
    EXPECT_FLOAT_EQ(toFill.fillAmount(), c.expected);
    b.object().setActive(false);
  }
}

TEST_F(UpdateFillTest, WithoutTargetsOrSourcesNothingChanges) {
  auto& noTargets = binding([&](UpdateFill& u) {
    u.fromSlider = &fromSlider;
    u.fromFill = &fromFill;
  });
  auto& noSources = binding([&](UpdateFill& u) {
    u.toSliders = {&toSlider};
    u.toFills = {&toFill};
  });
  noTargets.updateFill();
  noSources.updateFill();
  // A frame is run as well, so the component's own update is covered along with the direct calls.
  h->step();
  EXPECT_EQ(toSlider.value(), 0.5f);
  EXPECT_EQ(toFill.fillAmount(), 0.5f);
  EXPECT_EQ(fromSlider.value(), 0.25f);
  EXPECT_EQ(fromFill.fillAmount(), 0.75f);
}

TEST_F(UpdateFillTest, CopiesWhenEnabledAndEachFrameAsItsSwitchesSay) {
  struct Case {
    const char* what;
    bool isActive, onEnable, update;
    float afterEnable, afterFrame;  // the target fill, reset to 0.5 between the two
  };
  const Case cases[] = {
      {"each frame", true, false, true, 0.5f, 0.25f},
      {"once when enabled", true, true, false, 0.25f, 0.5f},
      {"neither", true, false, false, 0.5f, 0.5f},
      {"master switch off", false, true, true, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the binding is made, because enabling it may already copy.
    toFill.setFillAmount(0.5f);
    auto& b = binding([&](UpdateFill& u) {
      u.isActive = c.isActive;
      u.onEnable = c.onEnable;
      u.update = c.update;
      u.fromSlider = &fromSlider;
      u.toFills = {&toFill};
    });
    EXPECT_FLOAT_EQ(toFill.fillAmount(), c.afterEnable);
    // Separates the two copies. In the "once when enabled" row the fill is 0.25 after enabling,
    // goes back to 0.5 here, and must still be 0.5 after the frame.
    toFill.setFillAmount(0.5f);
    h->step();
    EXPECT_FLOAT_EQ(toFill.fillAmount(), c.afterFrame);
    // A binding left on from the "each frame" row would keep writing 0.25 and break the later rows
    // that expect 0.5 after a frame.
    b.object().setActive(false);
  }
}

TEST_F(UpdateFillTest, ATargetBoundBackToItsBindingEndsWithTheFill) {
  auto& b = binding([&](UpdateFill& u) {
    u.update = false;
    u.fromSlider = &fromSlider;
    u.fromFill = &fromFill;
    u.toSliders = {&toSlider};
  });
  int calls = 0;
  // The listener calls updateFill from inside updateFill. If the inner call copied too, the slider
  // would swing between 0.25 and 0.75 without end, so it has to return without writing.
  toSlider.onValueChanged.addListener([&](float) {
    ++calls;
    b.updateFill();
  });
  b.updateFill();
  EXPECT_FLOAT_EQ(toSlider.value(), 0.75f);
  EXPECT_EQ(calls, 2);  // the slider's value, then the fill's
}

class UpdateStringTest : public HudScene {
 public:
  engine::Text& from = text("From");
  UpdateStringTest() { from.text = "123 km"; }
};

TEST_F(UpdateStringTest, WritesTheCustomStringTheSourceOrNothing) {
  struct Case {
    const char* what;
    bool useCustom;
    const char* custom;
    bool withSource;
    const char* expected;
  };
  // The flag decides, not the content: an empty custom string still beats the source while
  // useCustom is set.
  const Case cases[] = {
      {"copies the source", false, "", true, "123 km"},
      {"custom string wins", true, "N", true, "N"},
      {"an empty custom string clears", true, "", true, ""},
      {"no source clears", false, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Text& to = text("To");
    // A non-empty start value tells a target that was cleared from one that was left untouched.
    to.text = "old";
    auto& b = widget<UpdateString>("Binding", [&](UpdateString& u) {
      u.update = false;
      u.toString = &to;
      // Without a source fromString stays unset, and the target is then cleared. UpdateFill
      // differs: with no source it leaves its targets as they were.
      if (c.withSource) u.fromString = &from;
      u.useCustomString = c.useCustom;
      u.customString = c.custom;
    });
    b.updateString();
    EXPECT_EQ(to.text, c.expected);
  }
}

TEST_F(UpdateStringTest, TargetsTheTextOnItsOwnObjectAndFollowsTheSourceEachFrame) {
  engine::SceneObject& o = scene().createObject("Trip Copy");
  // Both components and the source are in place before the object is enabled, since toString is
  // looked up on the way to active.
  o.setActive(false);
  auto* own = o.addComponent<engine::Text>();
  auto* b = o.addComponent<UpdateString>();
  b->fromString = &from;
  o.setActive(true);
  // toString was never assigned here; the component filled it with the Text found on its own
  // object.
  EXPECT_EQ(b->toString.get(), own);
  h->step();
  EXPECT_EQ(own->text, "123 km");
  from.text = "124 km";
  h->step();
  EXPECT_EQ(own->text, "124 km");
}

TEST_F(UpdateStringTest, CopiesOnceWhenEnabledIfAsked) {
  engine::Text& to = text("To");
  widget<UpdateString>("Binding", [&](UpdateString& u) {
    u.onEnable = true;
    u.update = false;
    u.toString = &to;
    u.fromString = &from;
  });
  // No frame has been stepped yet, so this text can only come from the copy on enabling.
  EXPECT_EQ(to.text, "123 km");
  from.text = "200 km";
  h->step();
  // With update off, the source's later change to "200 km" is not followed.
  EXPECT_EQ(to.text, "123 km");
}

TEST_F(UpdateStringTest, WithoutATargetLogsEachCall) {
  widget<UpdateString>("Lonely Label", [](UpdateString&) {});
  // Two frames give two messages: the missing target is reported on each update, not just the
  // first time.
  h->step(2);
  EXPECT_EQ(h->log().count("Lonely Label : null toString!"), 2);
}

}  // namespace
