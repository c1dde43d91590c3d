#pragma once
// The headlight show: lens flares that swoop in from far out to the
// headlights, flash up, then dim as the camera zooms out; switched off they
// flash, swoop back out and vanish.
//
//   LensFlareExtension  a brightness tween for lens flares
//   LightFlare          on the object holding the flares: answers the light
//                       and explode events
//   UILightFlare        the light button

#include <vector>

#include "engine/math/vec.h"
#include "engine/render/lighting.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween.h"
#include "showroom/button_anim.h"

namespace LensFlareExtension {
/// Tweens `flare`'s brightness from its value when the tween begins to
/// `endValue` over `duration` seconds (OutQuad). Callers add the delay.
engine::Tween DoBrightness(engine::LensFlare& flare, float endValue, float duration);
}  // namespace LensFlareExtension

/// Off: object inactive, flares out at their off positions. Turning on:
/// active, flares moving in and brightening. On: flares at the headlights,
/// brightness following the camera distance. Turning off: flashing, moving
/// out and dimming, until the last flare's height move ends.
class LightFlare : public engine::Behaviour {
 public:
  static constexpr float kMoveSeconds = 0.7f;       // each flare's swoop
  static constexpr float kStaggerSeconds = 0.05f;   // between one flare and the next
  static constexpr float kFlashSeconds = 0.2f;      // each brightness tween
  static constexpr float kOffLead = 0.2f;           // the flash before a flare leaves
  static constexpr float kArrivalFlashLead = 0.1f;  // a flare brightens this long before it arrives

 private:
  std::vector<engine::Ref<engine::LensFlare>> flares;  // found under this object on the first frame

 public:
  std::vector<engine::Ref<engine::Node>> children;  // entry i carries flare i; set in the scene

 private:
  std::vector<engine::Vec3> originalPoses;  // world positions of children on the first frame: the on positions
  int count = 0;                            // flares found
  float positionMultiply = 2.5f;            // off position = on position times this, about the world origin
  bool opened = false;                      // from switching on until a switch-off has finished

 public:
  float sizeMultiply = 20;  // brightness = sizeMultiply / camera distance

  /// Handler of UIEvent's light event.
  void LightFlareEvent(bool on);
  /// Handler of UIEvent's explode event: opening the exploded view switches
  /// the show off; closing it never switches it on.
  void ExplodeEvent(bool on);
  void TurnOn();
  void TurnOff();
  /// Puts every flare at its off position.
  void SetBeginState();

  bool isOpened() const { return opened; }

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void describe(engine::Describer<LightFlare>& d) {
    d.name("LightFlare")
        .inherits<engine::Behaviour>()
        .field("children", &LightFlare::children)
        .field("sizeMultiply", &LightFlare::sizeMultiply)
        .operation("LightFlareEvent", &LightFlare::LightFlareEvent)
        .operation("ExplodeEvent", &LightFlare::ExplodeEvent)
        .operation("TurnOn", &LightFlare::TurnOn)
        .operation("TurnOff", &LightFlare::TurnOff)
        .operation("SetBeginState", &LightFlare::SetBeginState);
  }

 private:
  /// The node that carries flare i, or null when the scene gave it none.
  engine::Node* carrier(int i) const;
  engine::Vec3 offPose(int i) const { return originalPoses[static_cast<std::size_t>(i)] * positionMultiply; }
  void finishTurnOff();
};

/// The light button. Keeps its own on/off state: an explode event that
/// switches the show off leaves the button showing "ON", so its next press
/// only turns the label back to "OFF".
class UILightFlare : public engine::Behaviour {
 public:
  engine::Ref<ButtonAnim> anim;  // the button's label and ring; set in the scene

  /// Bound to the light button: switches the show, animates the button,
  /// plays its sound and locks UI input for 4 seconds.
  void ClickButton();

  bool opened() const { return isOpened; }

  static void describe(engine::Describer<UILightFlare>& d) {
    d.name("UILightFlare")
        .inherits<engine::Behaviour>()
        .field("anim", &UILightFlare::anim)
        .operation("ClickButton", &UILightFlare::ClickButton);
  }

 private:
  bool isOpened = false;
};
