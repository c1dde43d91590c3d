#pragma once
// The exploded view: the button that takes the car apart and puts it back,
// and the behaviour that flies the parts out from the world origin and
// shrinks them away (and back again).

#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "showroom/button_anim.h"

/// Helpers that extend 3-component vectors.
struct Vector3Extension {
  /// The component-wise product of the two vectors.
  static engine::Vec3 MultiplayEachElement(engine::Vec3 sourceVector3, engine::Vec3 targetVector3);
};

/// Moves the direct children of its node (the parts) outward and shrinks
/// them on an explode event with true; grows them back and returns them on
/// false. Always works from the poses and scales recorded on its first
/// frame, so repeated presses never drift.
class Explode : public engine::Behaviour {
 public:
  // --- set in the scene ---
  float distance = 0;                 // how far parts fly out, as a multiple of their own position
  engine::Vec3 offsetAxis{0, 0, 0};   // per-axis weight of the outward move

  /// Handler of UIEvent's explode event: true takes apart, false puts back.
  void StartExplode(bool on);
  void Disassamble();
  void Assamble();

  void OnFirstFrame() override;
  void OnDestroy() override;

  static void describe(engine::Describer<Explode>& d) {
    d.name("Explode")
        .inherits<engine::Behaviour>()
        .field("distance", &Explode::distance)
        .field("offsetAxis", &Explode::offsetAxis)
        .operation("StartExplode", &Explode::StartExplode)
        .operation("Disassamble", &Explode::Disassamble)
        .operation("Assamble", &Explode::Assamble);
  }

 private:
  std::vector<engine::Ref<engine::Node>> children;  // the parts, in child order
  engine::Ref<engine::Node> cacheTransform;         // own node
  std::vector<engine::Vec3> originalPoses;          // world positions on the first frame
  std::vector<engine::Vec3> originalSclaes;         // local scales on the first frame
  int childCount = 0;
};

/// The explode button. Each press alternates between opening the exploded
/// view (with its callouts) and closing it, animates the button, locks UI
/// input for the length of the show and plays the explode sound.
class UIExplode : public engine::Behaviour {
 public:
  engine::Ref<ButtonAnim> anim;  // the button's ring and label animation; set in the scene

  /// Bound to the explode button.
  void ClickButton();
  /// Raise the two events only: the button's state, animation, lock and
  /// sound stay as they are.
  void Open();
  void Close();

  static void describe(engine::Describer<UIExplode>& d) {
    d.name("UIExplode")
        .inherits<engine::Behaviour>()
        .field("anim", &UIExplode::anim)
        .operation("ClickButton", &UIExplode::ClickButton)
        .operation("Open", &UIExplode::Open)
        .operation("Close", &UIExplode::Close);
  }

 private:
  bool isOpened = false;  // whether the button has taken the car apart
};
