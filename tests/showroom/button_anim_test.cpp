// The on/off button look: the label's fade-and-swap (timing, colour kept,
// overlapping changes) and the ring closing and reopening around it.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "showroom/button_anim.h"
#include "uimesh/mesh_anim.h"
#include "uimesh/ring_mesh.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;
constexpr Color kLabelColour{0.2f, 0.4f, 0.6f, 1.0f};

/// Alpha of a default-eased (OutQuad) tween from `from` to `to` at `u` (0..1).
float outQuad(float from, float to, float u) {
  const float k = std::clamp(u, 0.0f, 1.0f);
  return from + (to - from) * (1 - (1 - k) * (1 - k));
}

/// A button label "OFF" with its TweenText, and optionally a ring of one
/// arc under a RingMeshAnim, wired into a ButtonAnim.
class ButtonLook : public ::testing::Test {
 protected:
  void build(bool withRing = true) {
    SceneObject& labelObject = h.scene().createObject("Label");
    labelObject.addComponent<UIRect>();
    label = labelObject.addComponent<Text>();
    label->text = "OFF";
    label->setColor(kLabelColour);
    tweenText = labelObject.addComponent<TweenText>();  // uiText unset: takes the Text beside it

    SceneObject& button = h.scene().createObject("Button");
    anim = button.addComponent<ButtonAnim>();
    anim->tweenText = tweenText;
    if (withRing) {
      SceneObject& ringRoot = h.scene().createObject("Ring", &button.node());
      ringAnim = ringRoot.addComponent<RingMeshAnim>();
      ringAnim->animAtStart = true;
      SceneObject& arc = h.scene().createObject("Arc", &ringRoot.node());
      ring = arc.addComponent<RingMesh>();
      ring->ringWidth = 2;
      ring->_ringRadius = 20;
      ring->segment = 8;
      ring->_angleEnd = 270;
      anim->ringMeshAnim = ringAnim;
    }
    h.step();
    h.stepSeconds(1);  // the ring has opened (animAtStart)
  }

  Harness h{kFrame};
  Text* label = nullptr;
  TweenText* tweenText = nullptr;
  ButtonAnim* anim = nullptr;
  RingMeshAnim* ringAnim = nullptr;
  RingMesh* ring = nullptr;
};

TEST_F(ButtonLook, LabelFadesOutSwapsAtHalfTimeAndFadesBackIn) {
  // The first pass keeps the default of 2 seconds.
  for (std::optional<float> set : {std::optional<float>{}, std::optional<float>{1.0f}, std::optional<float>{0.5f}}) {
    const float duration = set.value_or(2.0f);
    SCOPED_TRACE(duration);
    build(false);
    EXPECT_EQ(tweenText->uiText.get(), label);
    if (set) tweenText->duration = *set;
    const std::string before = label->text;
    const std::string after = before == "OFF" ? "ON" : "OFF";
    tweenText->TweenTo(after);
    const float half = duration / 2;
    const int frames = static_cast<int>(std::lround(duration / kFrame));
    for (int f = 1; f <= frames + 2; ++f) {
      h.step();
      const float t = f * kFrame;
      if (t < half - 1e-4f) {
        EXPECT_EQ(label->text, before) << "t=" << t;
        EXPECT_NEAR(label->alpha(), outQuad(1, 0, t / half), 1e-4f) << "t=" << t;
      } else {
        EXPECT_EQ(label->text, after) << "t=" << t;  // swapped when the fade-out completed
        EXPECT_NEAR(label->alpha(), outQuad(0, 1, (t - half) / half), 1e-4f) << "t=" << t;
      }
      const Color c = label->color();
      EXPECT_EQ((Vec3{c.r, c.g, c.b}), (Vec3{kLabelColour.r, kLabelColour.g, kLabelColour.b}));
    }
    EXPECT_FLOAT_EQ(label->alpha(), 1);
    h.scene().destroy(label->object());
    h.scene().destroy(anim->object());
    h.step();
  }
}

// Two changes on one label run side by side; the text is the one whose
// fade-out completed last, which is not always the one asked for last.
TEST_F(ButtonLook, OverlappingChangesEndOnTheTextWhoseFadeOutEndedLast) {
  const struct {
    const char* name;
    float secondDuration;  // TweenText.duration for the second change
    float secondAfter;     // seconds after the first change
    const char* finalText;
  } cases[] = {
      {"Close half a second after Open", 2.0f, 0.5f, "OFF"},
      {"a quicker Close inside Open's fade-out", 0.4f, 0.2f, "ON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build(false);
    tweenText->duration = 2;
    anim->Open();
    h.stepSeconds(c.secondAfter);
    tweenText->duration = c.secondDuration;
    anim->Close();
    h.stepSeconds(3);
    EXPECT_EQ(label->text, c.finalText);
    EXPECT_FLOAT_EQ(label->alpha(), 1);  // the last fade-in to end brought it back
    h.scene().destroy(label->object());
    h.scene().destroy(anim->object());
    h.step();
  }
}

TEST_F(ButtonLook, OpenAndCloseSwapTheLabelWhileTheRingClosesAndReopens) {
  build();
  ASSERT_FLOAT_EQ(ring->AngleEnd(), 270);
  anim->OnText = "AN";
  anim->OffText = "AUS";

  for (const char* expected : {"AN", "AUS"}) {
    SCOPED_TRACE(expected);
    if (std::string(expected) == "AN")
      anim->Open();
    else
      anim->Close();
    bool closed = false;
    for (int f = 0; f < 16; ++f) {  // 0.8 s: every closing tween has ended by then
      h.step();
      closed |= ring->AngleEnd() == 0;
    }
    EXPECT_TRUE(closed) << "the ring never closed completely";
    EXPECT_FLOAT_EQ(ring->AngleBegin(), 0);
    h.stepSeconds(0.85f);  // 1.65 s: reopened
    EXPECT_FLOAT_EQ(ring->AngleEnd(), 270);
    EXPECT_EQ(label->text, expected);
    h.stepSeconds(0.4f);  // 2.05 s: the label is back
    EXPECT_FLOAT_EQ(label->alpha(), 1);
  }
}

TEST_F(ButtonLook, MissingLabelOrRingIsSkipped) {
  build();
  anim->tweenText = nullptr;
  anim->Open();  // the ring alone
  bool closed = false;
  for (int f = 0; f < 16; ++f) {
    h.step();
    closed |= ring->AngleEnd() == 0;
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(label->text, "OFF");

  anim->tweenText = tweenText;
  anim->ringMeshAnim = nullptr;
  h.stepSeconds(1);
  anim->Close();  // the label alone; the ring stays as it is
  h.stepSeconds(2.1f);
  EXPECT_FLOAT_EQ(ring->AngleEnd(), 270);
  EXPECT_FLOAT_EQ(label->alpha(), 1);

  // A TweenText with no label anywhere does nothing.
  auto* lonely = h.scene().createObject("Lonely").addComponent<TweenText>();
  h.step();
  lonely->TweenTo("ON");
  EXPECT_EQ(h.tweens().activeCount(), 0u);
}

}  // namespace
