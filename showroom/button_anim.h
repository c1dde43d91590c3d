#pragma once
// The look shared by the showroom's on/off buttons: the ring around the
// button closes and opens again while the label fades out, swaps between
// its two texts and fades back in.

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "uimesh/mesh_anim.h"

/// A label's fade-and-swap: fades out over half the duration, takes the new
/// text when the fade-out ends, fades in over the second half.
class TweenText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> uiText;  // the label; the Text on this object if unset
  float duration = 2;                // seconds for the whole change

  /// Changes the label to `text` with a fade out and in. Only the alpha is
  /// animated; red, green and blue stay.
  void TweenTo(const std::string& text);

  void OnFirstFrame() override;

  static void describe(engine::Describer<TweenText>& d) {
    d.name("TweenText")
        .inherits<engine::Behaviour>()
        .field("uiText", &TweenText::uiText)
        .field("duration", &TweenText::duration)
        .operation("TweenTo", &TweenText::TweenTo);
  }

 private:
  engine::Text* label();
};

/// Animates an on/off button: label to OnText or OffText, ring closed and
/// reopened. Decides nothing itself; the buttons call it.
class ButtonAnim : public engine::Behaviour {
 public:
  engine::Ref<TweenText> tweenText;        // the label animator; set in the scene
  engine::Ref<RingMeshAnim> ringMeshAnim;  // the ring animator; set in the scene
  std::string OnText = "ON";               // label shown after Open
  std::string OffText = "OFF";             // label shown after Close

  void Open();
  void Close();

  static void describe(engine::Describer<ButtonAnim>& d) {
    d.name("ButtonAnim")
        .inherits<engine::Behaviour>()
        .field("tweenText", &ButtonAnim::tweenText)
        .field("ringMeshAnim", &ButtonAnim::ringMeshAnim)
        .field("OnText", &ButtonAnim::OnText)
        .field("OffText", &ButtonAnim::OffText)
        .operation("Open", &ButtonAnim::Open)
        .operation("Close", &ButtonAnim::Close);
  }

 private:
  void animateTo(const std::string& text);
};
