#pragma once
// The pointer input as the showcase camera's records read it. Input is
// gathered per frame but the records may step in physics steps, of which a
// frame has zero or several: a frame without one keeps its taps, wheel
// notches and pointer movement for the next step, and only the first step of
// a frame reads that frame's, so no tap is lost and no notch counts twice.
// Held buttons and keys are states and are read from the input directly.

#include <optional>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/vec.h"
#include "engine/runtime/time.h"

class StepInput {
 public:
  /// At the start of each physics step, before the records step.
  void beginPhysicsStep(const engine::Time& time);
  /// After the records stepped in a physics step.
  void endPhysicsStep();
  /// Once per frame, after the frame's physics steps: a frame that had none
  /// keeps its input for the next one. Nothing is kept while game time stands.
  void endFrameSteps(const engine::Input& in, const engine::Time& time);
  /// Forgets what was kept.
  void clear() { kept = {}; }

  /// "Mouse X", "Mouse Y" or "Mouse ScrollWheel" for the current step; other
  /// axes read as the input has them.
  float axis(const engine::Input& in, const engine::Time& time, std::string_view name) const;
  /// Where a tap is this step: the first finger down, else the pointer if
  /// "Fire1" went down, else a tap kept from a frame without a physics step.
  std::optional<engine::Vec2> tapPoint(const engine::Input& in, const engine::Time& time) const;

 private:
  struct Kept {
    engine::Vec2 pointer;  // "Mouse X", "Mouse Y"
    float wheel = 0;       // "Mouse ScrollWheel"
    std::optional<engine::Vec2> tap;
  };
  /// True when the frame's own movement and presses belong to this moment.
  bool readsFrame(const engine::Time& time) const { return !time.inPhysicsStep || firstStepOfFrame; }

  Kept kept;
  int lastStepFrame = -1;  // frame count of the latest physics step
  bool firstStepOfFrame = false;
};
