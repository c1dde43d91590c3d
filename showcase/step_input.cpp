/*
 * Carries pointer input from frames without a physics step over to the next step. Comparing
 * lastStepFrame with the frame count tells whether a step is its frame's first and, in
 * endFrameSteps, whether the frame had one at all. Reads in a physics step belong between
 * beginPhysicsStep and endPhysicsStep.
 */
#include "showcase/step_input.h"

using engine::Input;
using engine::Time;
using engine::Vec2;

void StepInput::beginPhysicsStep(const Time& time) {
  firstStepOfFrame = time.frameCount != lastStepFrame;
  lastStepFrame = time.frameCount;
}

void StepInput::endPhysicsStep() {
  // Dropped only after the records have read it, so they all see the same kept input.
  if (firstStepOfFrame) kept = {};
  firstStepOfFrame = false;
}

void StepInput::endFrameSteps(const Input& in, const Time& time) {
  if (lastStepFrame == time.frameCount || time.deltaTime <= 0) return;
  // Only drags move the camera; hovering before a press is not kept.
  if (in.getMouseButton(0) || in.getMouseButton(2)) kept.pointer += Vec2{in.getAxis("Mouse X"), in.getAxis("Mouse Y")};
  // Wheel and movement add up over several such frames, while a newer tap replaces the older one.
  kept.wheel += in.getAxis("Mouse ScrollWheel");
  if (in.touchCount() > 0)
    kept.tap = in.getTouch(0).position;
  else if (in.getButtonDown("Fire1"))
    kept.tap = in.mousePosition();
}

float StepInput::axis(const Input& in, const Time& time, std::string_view name) const {
  float extra = 0;
  if (name == "Mouse X")
    extra = kept.pointer.x;
  else if (name == "Mouse Y")
    extra = kept.pointer.y;
  else if (name == "Mouse ScrollWheel")
    extra = kept.wheel;
  else
    return in.getAxis(name);
  if (!time.inPhysicsStep) return in.getAxis(name);
  if (!firstStepOfFrame) return 0;  // the frame's movement went to its first step
  // Two stepless frames of 0.1 and a current 0.1 read as 0.3.
  return in.getAxis(name) + extra;
}

std::optional<Vec2> StepInput::tapPoint(const Input& in, const Time& time) const {
  // A finger held down taps at every step.
  if (in.touchCount() > 0) return in.getTouch(0).position;
  if (!readsFrame(time)) return std::nullopt;
  if (in.getButtonDown("Fire1")) return in.mousePosition();
  if (time.inPhysicsStep) return kept.tap;
  return std::nullopt;
}
