/*
 * Turns pointer events into clicks and value changes, and keeps the controls' visuals in step.
 * Pointer handlers ask isInteractable first, while the setters act regardless. Slider and Toggle
 * setters store through their WithoutNotify variant, which also refreshes the visuals, and then
 * notify only if the stored value differs. A slider works through a 0 to 1 fraction both ways,
 * from pointer to value and from value to anchors.
 */
#include "engine/ui/ui_detail.h"
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(object());
}

// --- Button ---

void Button::onPointerClick(PointerEvent&) {
  if (isInteractable()) Press();
}

// --- Slider ---

namespace {
bool horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::clampValue(float v) const {
  // minValue may be the larger one: with 10 and 0 the limits passed to clamp are still 0 and 10.
  const float lo = std::fmin(minValue, maxValue);
  const float hi = std::fmax(minValue, maxValue);
  v = mathf::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  const float before = value_;
  setValueWithoutNotify(v);
  // Compares the stored value, not the argument: setting 5 on a 0 to 1 slider already at 1 calls
  // nobody.
  if (value_ != before) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  updateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below. A descending range works: from 10 to 0, the value 3
  // gives -7 / -10 = 0.7.
  if (maxValue == minValue) return 0;
  return mathf::clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * mathf::clamp01(t)); }

UIRect* Slider::handleArea() const {
  for (UIRect* r : {handleRect.get(), fillRect.get()}) {
    if (!r) continue;
    // A rect whose parent has no UIRect is passed over, and the next candidate is tried.
    if (Node* p = r->node().parent())
      if (UIRect* area = detail::uiComponent<UIRect>(p->object())) return area;
  }
  return detail::uiComponent<UIRect>(object());
}

bool Slider::valueAtScreenPoint(Vec2 pixels, float& out) const {
  const UIRect* area = handleArea();
  Vec2 local;
  if (!area || !area->screenPointToLocal(pixels, local)) return false;
  const Rect r = area->rect();
  const bool h = horizontal(direction);
  const float extent = h ? r.width : r.height;
  if (extent <= 0) return false;
  // With xMin -100, width 200 and local x 50 the fraction is 0.75; a RightToLeft slider turns that
  // into 0.25.
  float t = h ? (local.x - r.xMin()) / extent : (local.y - r.yMin()) / extent;
  t = mathf::clamp01(t);
  if (reversed(direction)) t = 1 - t;
  out = clampValue(minValue + (maxValue - minValue) * t);
  return true;
}

void Slider::followPointer(const PointerEvent& e) {
  if (!isInteractable()) return;
  float v;
  // v is uninitialised until valueAtScreenPoint returns true, so it must not be read otherwise.
  if (valueAtScreenPoint(e.position, v)) setValue(v);
}

void Slider::onPointerDown(PointerEvent& e) { followPointer(e); }
void Slider::onDrag(PointerEvent& e) { followPointer(e); }

// Clamps again, as the public limits may have changed since the value was stored, and refreshes
// the rects without calling listeners.
void Slider::OnEnable() { setValueWithoutNotify(value_); }

void Slider::updateVisuals() {
  // While a file is read the rects are not resolved yet: nothing happens.
  const int axis = horizontal(direction) ? 0 : 1;
  const bool rev = reversed(direction);
  const float t = normalizedValue();
  if (UIRect* fill = fillRect.get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // Only the anchors along the slider change. At t = 0.25 a reversed fill spans 0.75 to 1, and
    // the handle sits at 0.75.
    lo[axis] = rev ? 1 - t : 0;
    hi[axis] = rev ? 1 : t;
    fill->setAnchors(lo, hi);
  }
  if (UIRect* handle = handleRect.get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = rev ? 1 - t : t;
    handle->setAnchors(lo, hi);
  }
}

// --- Toggle ---

void Toggle::setIsOn(bool on) {
  const bool before = isOn_;
  setIsOnWithoutNotify(on);
  if (isOn_ != before) onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  updateVisuals();
}

void Toggle::OnEnable() { updateVisuals(); }

void Toggle::onPointerClick(PointerEvent&) {
  // Uses the notifying setter, so a click reaches the listeners.
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::updateVisuals() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

}  // namespace engine
