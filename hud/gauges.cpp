#include "hud/gauges.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "hud/number_text.h"

using engine::Vec2;
using engine::Vec3;

namespace {

/// lo if x < lo, else hi if x > hi, else x.
float clampTo(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

/// Turns a UI element about the screen normal: its x and y Euler angles stay.
void rotateTo(engine::Node* node, float angle) {
  if (!node || !std::isfinite(angle)) return;
  Vec3 euler = node->localEulerAngles();
  euler.z = angle;
  node->setLocalEulerAngles(euler);
}

/// Whether re-applying the stored value on enable is due.
bool reapplies(const engine::Behaviour& b, bool isActive) { return isActive && b.object().activeInHierarchy(); }

}  // namespace

// --- NeedleIndicator ---

void NeedleIndicator::setValue(float newValue) {
  if (!isActive) return;
  value = newValue;
  // Equal bounds give no slope: the needle keeps its pose.
  if (maxValue != minValue) {
    float angle = ((factor * newValue) * (maxAngle - minAngle)) / (maxValue - minValue);
    angle += angleOffSet;
    angle += valueOffSet;
    if (clampAngle) angle = clampTo(angle, minAngle, maxAngle);
    currentAngle = angle;
    rotateTo(needle.get(), currentAngle);
  }
  hud::showNumber(valueTxt.get(), value);
}

void NeedleIndicator::OnEnable() {
  if (reapplies(*this, isActive)) setValue(value);
}

// --- PointerIndicator ---

void PointerIndicator::setValue(float newValue) {
  if (!isActive) return;
  rawValue = newValue;
  value = valueOffSet + factorValue * newValue;
  // Equal bounds would make the degrees per unit infinite: the pointer keeps its pose.
  if (maxValue != minValue) {
    APV = std::fabs((maxAngle - minAngle) / (maxValue - minValue));
    // The target is taken at once: the controller smooths the value beforehand.
    currentAngle = minAngle + angleOffSet + APV * (factorAngle * value);
    // Either end of the span may be the smaller: dials run to negative angles.
    if (clampAngle) currentAngle = clampTo(currentAngle, std::min(minAngle, maxAngle), std::max(minAngle, maxAngle));
    rotateTo(pointer.get(), currentAngle);
  }
  hud::showNumber(valueTxt.get(), value);
  if (sendValueTo) passOn();
}

void PointerIndicator::passOn() {
  PointerIndicator* next = toPointer.get();
  if (!next) return;
  passingOn_ = true;
  if (next->passingOn_) {
    // The chain has come round to a pointer it already set: stop here.
    if (!loopReported_) {
      loopReported_ = true;
      engine::Log::warningf("{}: PointerIndicator.toPointer chain loops back to {}; the value stops there",
                            object().name, next->object().name);
    }
  } else {
    next->setValue(sendRaw ? rawValue : value);
  }
  passingOn_ = false;
}

void PointerIndicator::OnEnable() {
  if (reapplies(*this, isActive)) setValue(rawValue);
}

// --- ArrowIndicator ---

void ArrowIndicator::setValue(float newValue) {
  if (!isActive) return;
  value = valueOffSet + valueFactor * newValue;
  const float valueSpan = maxValue - minValue;
  // Equal bounds give no slope: the arrow keeps its place.
  if (valueSpan != 0) {
    engine::Node* node = arrow.get();
    if (moveX) {
      currentX = offSetX + ((value * factorX) * (maxX - minX)) / valueSpan;
      if (clampX) currentX = clampTo(currentX, minX, maxX);
      if (node && std::isfinite(currentX)) {
        const Vec3 p = node->localPosition();
        node->setLocalPosition({currentX, p.y, p.z});
      }
    }
    // After x, so with both axes on the x just written stays.
    if (moveY) {
      currentY = offSetY + ((factorY * value) * (maxY - minY)) / valueSpan;
      if (clampY) currentY = clampTo(currentY, minY, maxY);
      if (node && std::isfinite(currentY)) {
        const Vec3 p = node->localPosition();
        node->setLocalPosition({p.x, currentY, p.z});
      }
    }
  }
  hud::showNumber(valueTxt.get(), value);
}

void ArrowIndicator::OnEnable() {
  if (reapplies(*this, isActive)) setValue(value);
}

// --- CompassBar ---

void CompassBar::setValue(float value) {
  if (!isActive) return;
  heading = value;
  scrollTape();
  if (engine::Text* text = headingTxt.get()) hud::showNumber(text, heading < 0 ? heading + 360 : heading);
}

void CompassBar::scrollTape() {
  engine::RawImage* img = rawImg.get();
  if (!moveX || !img || (autoStart && !startRecorded_)) return;
  // One maxValue of degrees scrolls the tape by `factor` texture widths.
  const float x = startX + (factor * (headingOffSet + heading)) / maxValue;
  if (std::isfinite(x)) img->uvRect.x = x;
}

void CompassBar::OnEnable() {
  if (reapplies(*this, isActive)) setValue(heading);
}

void CompassBar::OnFirstFrame() {
  if (!autoStart) return;
  if (const engine::RawImage* img = rawImg.get()) {
    startX = img->uvRect.x;
    startY = img->uvRect.y;
    startWidth = img->uvRect.width;
    startHeight = img->uvRect.height;
  }
  startRecorded_ = true;
  // Now that the start is known, show the heading the gauge already holds.
  if (isActive) scrollTape();
}

// --- CircleIndicator ---

void CircleIndicator::setValue(Vec2 newValue) {
  engine::Node* node = ball.get();
  if (!isActive || !node) return;
  value = factor * newValue;
  Vec2 p = value * maxDistance;
  if (clampCircle) {
    const float len = engine::length(p);
    if (len > maxDistance && len > 0) p = p * (maxDistance / len);  // direction kept
  } else if (clampSquare) {
    p = {clampTo(p.x, -maxDistance, maxDistance), clampTo(p.y, -maxDistance, maxDistance)};
  }
  if (std::isfinite(p.x) && std::isfinite(p.y)) node->setLocalPosition({p.x, p.y, 0});
}

void CircleIndicator::OnEnable() {
  if (reapplies(*this, isActive)) setValue(value);
}
