#pragma once
// The colour wheel: a ring of colour swatches that opens at a body tap, pops
// its swatches up one after another, and reports the swatch tapped.

#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/pointer_event.h"

/// Grows and shrinks the swatches, one after another.
class ColorWheelAnim : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  static constexpr float kStepDuration = 0.08f;  // one swatch's grow or shrink
  static constexpr float kStepDelay = 0.04f;     // between one swatch's start and the next

  /// Every node to scale 0.
  void SetBeginState(const std::vector<engine::Ref<engine::Node>>& targetTfs);
  /// Node i grows to scale 1 after i x 0.04 s, in 0.08 s (OutQuad).
  void PlayForward(const std::vector<engine::Ref<engine::Node>>& targetTfs);
  /// Node i shrinks to scale 0 after i x 0.04 s, in 0.08 s (OutQuad); the
  /// last node's tween calls `callback` when it completes. No nodes: no call.
  void PlayBackward(const std::vector<engine::Ref<engine::Node>>& targetTfs, Callback callback);

  static void describe(engine::Describer<ColorWheelAnim>& d) {
    d.name("ColorWheelAnim").inherits<engine::Behaviour>();
  }
};

/// The paint picker. Hidden (root inactive, swatches at scale 0), Open
/// (root active, swatches growing or grown), or Closing (root active,
/// swatches shrinking until the close callback hides the root).
class ColorWheel : public engine::Behaviour {
 public:
  // --- set in the scene ---
  /// The swatches in animation order; each one's object is named with the
  /// decimal index of its colour in `colors`.
  std::vector<engine::Ref<engine::Node>> colorTfs;
  /// The wheel's root: its object is active only while shown or closing.
  engine::Ref<engine::Node> rootTransform;

 private:
  friend struct ColorWheelCloseCallback;
  bool isOpened = false;  // open or opening

 public:
  engine::Ref<ColorWheelAnim> anim;
  std::vector<engine::Color> colors;

  /// Makes every swatch tappable.
  void InitColliderAddListeners();
  /// Hides the wheel at once.
  void SetBeginState();
  /// Handler of ConfigEvent's body tap: opens or closes, and locks the UI
  /// controls for the lock's length either way.
  void ClickBodyEvent(bool click);
  /// Moves the root to the pointer, in canvas units of 1920 / screen width.
  void SetPosition();
  /// Plays the open (with its sound) or the close animation.
  void ShowColorWheel(bool show);
  /// Click handler of every swatch: reports the swatch's colour and closes.
  void OnClickChild(engine::SceneObject& go, const engine::PointerEvent& eventData);

  void OnFirstFrame() override;
  void OnDestroy() override;

  static void describe(engine::Describer<ColorWheel>& d) {
    d.name("ColorWheel")
        .inherits<engine::Behaviour>()
        .field("colorTfs", &ColorWheel::colorTfs)
        .field("rootTransform", &ColorWheel::rootTransform)
        .field("anim", &ColorWheel::anim)
        .field("colors", &ColorWheel::colors)
        .operation("InitColliderAddListeners", &ColorWheel::InitColliderAddListeners)
        .operation("SetBeginState", &ColorWheel::SetBeginState)
        .operation("ClickBodyEvent", &ColorWheel::ClickBodyEvent)
        .operation("SetPosition", &ColorWheel::SetPosition)
        .operation("ShowColorWheel", &ColorWheel::ShowColorWheel);
  }
};

/// The close animation's end: sets the wheel root's object active state to
/// `show`. Holds the wheel weakly, so a wheel gone meanwhile is skipped. A
/// wheel opened again while it was closing stays shown: hiding it then would
/// leave it marked open but invisible until a further tap.
struct ColorWheelCloseCallback {
  engine::Ref<ColorWheel> wheel;
  bool show = false;

  void operator()() const;
};
