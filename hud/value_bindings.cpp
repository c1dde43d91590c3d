/*
 * Pushes values from one UI element into others, on a direct call or from the enable and per-frame
 * steps, which alone check isActive and their own flag. Fill updates go through setters and ignore
 * re-entrant calls; text is assigned straight into the target's field. With no live source, fill
 * targets keep their values, whereas a text target is emptied unless the custom string is in use.
 */
#include "hud/value_bindings.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

// --- UpdateFill ---

void UpdateFill::updateFill() {
  if (filling_) return;
  filling_ = true;
  // The fill source goes last, so with both sources set it wins.
  if (!toSliders.empty()) {
    if (const engine::Slider* from = fromSlider.get())
      for (const auto& to : toSliders)
        if (engine::Slider* s = to.get()) s->setValue(from->value());
    if (const engine::UIImage* from = fromFill.get())
      for (const auto& to : toSliders)
        if (engine::Slider* s = to.get()) s->setValue(from->fillAmount());
  }
  if (!toFills.empty()) {
    // The slider's value goes over unscaled: 0.4 is passed as 0.4, with no division by a slider
    // range here.
    if (const engine::Slider* from = fromSlider.get())
      for (const auto& to : toFills)
        if (engine::UIImage* img = to.get()) img->setFillAmount(from->value());
    if (const engine::UIImage* from = fromFill.get())
      for (const auto& to : toFills)
        if (engine::UIImage* img = to.get()) img->setFillAmount(from->fillAmount());
  }
  filling_ = false;
}

void UpdateFill::OnEnable() {
  if (object().activeInHierarchy() && isActive && onEnable) updateFill();
}

void UpdateFill::OnUpdate() {
  if (isActive && update) updateFill();
}

// --- UpdateString ---

void UpdateString::OnCreate() {
  // A target already set is kept; if no Text is found either, updateString logs its warning on
  // every call.
  if (!toString) toString = object().getComponent<engine::Text>();
}

void UpdateString::updateString() {
  engine::Text* to = toString.get();
  if (!to) {
    engine::Log::warning(object().name + " : null toString!");
    return;
  }
  // Assigning into the target reuses its storage: no allocation per frame.
  if (useCustomString) {
    to->text = customString;
  } else if (const engine::Text* from = fromString.get()) {
    to->text = from->text;
  } else {
    to->text.clear();
  }
}

void UpdateString::OnEnable() {
  if (object().activeInHierarchy() && isActive && onEnable) updateString();
}

void UpdateString::OnUpdate() {
  if (isActive && update) updateString();
}
