/*
 * Applies a chosen state to UI graphics: a colour or sprite picked by index, or a uniform scale.
 * The colour and scale widgets read their targets in OnCreate and can re-apply the stored state in
 * OnEnable, while ToogleImg acts only when called. Toggling and stepping start from the stored
 * index or scale, so the setters keep it up to date.
 */
#include "hud/state_widgets.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace {

bool inList(int index, const std::vector<engine::Color>& colors) {
  return index >= 0 && static_cast<std::size_t>(index) < colors.size();
}

template <class Widget>
void toogleColorOf(Widget& w) {
  // Index 0 goes to 1 and any other index to 0, so 3 in a longer list also returns to 0.
  if (w.colors.size() >= 2) w.setColor(w.indexColor != 0 ? 0 : 1);
}

}  // namespace

// --- ColorImg ---

void ColorImg::OnCreate() {
  if (!image) image = object().getComponent<engine::UIImage>();
  // The raw image is looked up only when there is no UI image, so the lookups never fill in both.
  if (!image && !rawImage) rawImage = object().getComponent<engine::RawImage>();
  // Follows the lookups because it reads the graphic they found; the UI image wins when both are
  // set.
  if (updateIndexZero && !colors.empty()) {
    if (image)
      colors[0] = image->color();
    else if (rawImage)
      colors[0] = rawImage->color();
  }
}

void ColorImg::OnEnable() {
  if (updateOnEnable) setColor(indexColor);
}

void ColorImg::setColor(int index) {
  if (!isActive || !inList(index, colors)) return;
  const engine::Color c = colors[static_cast<std::size_t>(index)];
  if (engine::UIImage* i = image.get()) {
    i->setColor(c);
    // Stored only once a graphic has taken the colour, so without one a toggle does not advance.
    indexColor = index;
  }
  if (engine::RawImage* r = rawImage.get()) {
    r->setColor(c);
    indexColor = index;
  }
}

void ColorImg::toogleColor() { toogleColorOf(*this); }

// --- ColorTxt ---

void ColorTxt::OnCreate() {
  if (!txt) txt = object().getComponent<engine::Text>();
  if (updateIndexZero && !colors.empty() && txt) colors[0] = txt->color();
}

void ColorTxt::OnEnable() {
  if (updateOnEnable) setColor(indexColor);
}

void ColorTxt::setColor(int index) {
  if (!isActive || !inList(index, colors)) return;
  if (engine::Text* t = txt.get()) {
    t->setColor(colors[static_cast<std::size_t>(index)]);
    indexColor = index;
  }
}

void ColorTxt::toogleColor() { toogleColorOf(*this); }

// --- ScaleTransform ---

engine::Node* ScaleTransform::target() const {
  if (engine::UIRect* r = rectTransform.get()) return &r->node();
  return objTransform.get();
}

void ScaleTransform::OnCreate() {
  const engine::Node* n = target();
  // Only x is read, so a node with unequal axes becomes uniform at the first setScale.
  currentScale = initialScale = n ? n->localScale().x : 1.0f;
}

void ScaleTransform::OnEnable() {
  if (updateOnEnable && isActive) setScale(currentScale);
}

void ScaleTransform::setScale(float v) {
  if (!isActive) return;
  // The remainder keeps the sign of v, so positive scales snap down. A step
  // of zero (or less) has no multiples: the scale is only clamped.
  const float snapped = scaleStep > 0 ? v - std::fmod(v, scaleStep) : v;
  // Clamping after snapping lets the limits be off the step grid. With the defaults, 0.9 snaps to
  // 0.75, while 0.1 snaps to 0 and is raised to 0.25.
  currentScale = engine::mathf::clamp(snapped, scaleMin, scaleMax);
  if (engine::Node* n = target()) n->setLocalScale({currentScale, currentScale, currentScale});
}

void ScaleTransform::scaleIn(float value) { setScale(currentScale + (value == 0 ? scaleStep : value)); }
// Snapping down affects small values: with a step of 0.25, 0.5 less 0.1 gives 0.4 and lands on
// 0.25.
void ScaleTransform::scaleOut(float value) { setScale(currentScale - (value == 0 ? scaleStep : value)); }
void ScaleTransform::scaleReset() { setScale(initialScale); }

// --- ToogleImg ---

void ToogleImg::setSprite(int index) {
  if (!isActive || !image) return;
  // The index is stored before the range check, so one outside the list is kept while the picture
  // stays unchanged.
  if (index != kKeepIndex) indexSprite = index;
  if (indexSprite < 0 || static_cast<std::size_t>(indexSprite) >= sprites.size()) return;
  if (const auto& sprite = sprites[static_cast<std::size_t>(indexSprite)]) image->sprite = sprite;
}

void ToogleImg::setSprite(const std::shared_ptr<engine::Texture>& customSprite) {
  if (isActive && image && customSprite) image->sprite = customSprite;
}

void ToogleImg::setSpriteNext() {
  // With no sprites there is nothing to step through (and no modulo of 0).
  if (!isActive || sprites.empty()) return;
  indexSprite = (indexSprite + 1) % static_cast<int>(sprites.size());
  setSprite(indexSprite);
}

void ToogleImg::setSpriteBack() {
  if (!isActive || sprites.empty()) return;
  indexSprite -= 1;
  // Wrapped before the call, since setSprite reads -1 as "keep the index". With three sprites, 0
  // steps back to 2.
  if (indexSprite < 0) indexSprite = static_cast<int>(sprites.size()) - 1;
  setSprite(indexSprite);
}

void ToogleImg::toogleImg() {
  if (isActive && image) image->setEnabled(!image->enabled());
}

void ToogleImg::setImg(bool setTo) {
  if (isActive && image) image->setEnabled(setTo);
}

void ToogleImg::toogleMask() {
  if (isActive && mask) mask->setEnabled(!mask->enabled());
}

void ToogleImg::setMask(bool enabled) {
  if (isActive && mask) mask->setEnabled(enabled);
}

void ToogleImg::toogleMaskGraph() {
  if (isActive && mask) mask->showMaskGraphic = !mask->showMaskGraphic;
}

void ToogleImg::setMaskGraph(bool shown) {
  if (isActive && mask) mask->showMaskGraphic = shown;
}
