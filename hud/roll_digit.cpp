#include "hud/roll_digit.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

// The 9, 0.9 and 10 below belong to the ten-cell strip.

void RollDigitIndicator::setValue(float newValue) {
  if (!isActive) return;
  rawValue = newValue;
  // fmod keeps the dividend's sign: a negative input gives a negative digit.
  value = std::fmod(factor * (valueOffSet + newValue), maxValue);
  if (!continuousMode) value = std::trunc(value);
  // The magnitude's digits: counters show no sign.
  fraction = std::fabs(std::fmod(value / maxValue, 1.0f));
  if (sendValueToNext) feedNext();
  moveStrip();
}

void RollDigitIndicator::feedNext() {
  RollDigitIndicator* next = nextDigit.get();
  if (!next) return;
  feeding_ = true;
  if (next->feeding_) {
    // The chain has come round to a digit it already set: stop here.
    if (!loopReported_) {
      loopReported_ = true;
      engine::Log::warningf("{}: RollDigitIndicator.nextDigit chain loops back to {}; the value stops there",
                            object().name, next->object().name);
    }
  } else {
    if (continuousMode) {
      // While this digit travels its last tenth, from 9 to 10, the next rolls the same share of a step.
      next->rollOverFactor = value > 9 ? (fraction - 0.9f) * 10 : 0;
    } else {
      // A 9 carries on the roll of the digit below, as a counter carries through nines.
      next->rollOverFactor = value >= 9 ? rollOverFactor : 0;
    }
    next->setValue(sendRaw ? rawValue : value);
  }
  feeding_ = false;
}

void RollDigitIndicator::moveStrip() {
  engine::RawImage* img = rawImg.get();
  if (!img || (autoStartXY && !startRecorded_)) return;
  const float offset = continuousMode ? fraction : fraction + rollOverFactor / 10;
  if (!std::isfinite(offset)) return;  // a modulus of 0 leaves the strip where it is
  if (moveX) img->uvRect.x = startX + offset;
  if (moveY) img->uvRect.y = startY + offset;
}

void RollDigitIndicator::OnEnable() {
  if (isActive && object().activeInHierarchy()) setValue(rawValue);
}

void RollDigitIndicator::OnFirstFrame() {
  if (autoStartXY) {
    if (const engine::RawImage* img = rawImg.get()) {
      startX = img->uvRect.x;
      startY = img->uvRect.y;
    }
    startRecorded_ = true;
    // Now that the start is known, show the digit it already holds.
    if (isActive) moveStrip();
  }
}

void RollDigitIndicator::OnUpdate() {
  if (debugUpdate) setValue(rawValue);
}
