#include "showroom/button_anim.h"

#include <utility>

#include "engine/tween/tween.h"

using engine::Color;
using engine::Text;

// --- TweenText ---

void TweenText::OnFirstFrame() { label(); }

Text* TweenText::label() {
  if (!uiText) uiText = object().getComponent<Text>();
  return uiText.get();
}

void TweenText::TweenTo(const std::string& text) {
  Text* t = label();
  if (!t) return;  // no label to change
  const float half = duration * 0.5f;
  auto& tweens = engine::TweenSystem::of(runtime());
  auto get = [t] { return t->color(); };
  auto set = [t](Color c) { t->setColor(c); };
  // The label is the tweens' owner: if it goes, they end without the swap,
  // so the raw pointer is never used after it.
  tweens.tweenAlpha(t, get, set, 0.0f, half).onComplete([t, swapped = text]() mutable { t->text = std::move(swapped); });
  // Reads its start alpha after the delay, once the fade-out has reached 0.
  tweens.tweenAlpha(t, get, set, 1.0f, half).setDelay(half);
}

// --- ButtonAnim ---

void ButtonAnim::Open() { animateTo(OnText); }

void ButtonAnim::Close() { animateTo(OffText); }

void ButtonAnim::animateTo(const std::string& text) {
  if (TweenText* label = tweenText.get()) label->TweenTo(text);
  if (RingMeshAnim* ring = ringMeshAnim.get()) ring->StartAnimToAndBack();
}
