/*
 * Looks up group alpha, rect and canvas from the object on each call and stores none of them, so
 * changes in the hierarchy need no notification here.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/ui_detail.h"

#include "engine/math/mathf.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine {

Color Graphic::effectiveColor() const {
  Color c = color_;
  c.a *= CanvasGroup::alphaOf(object());
  return c;
}

UIRect* Graphic::rectTransform() const { return detail::uiComponent<UIRect>(object()); }

Canvas* Graphic::canvas() const { return Canvas::of(object()); }

bool Graphic::raycast(Vec2 pixels) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  // An object without a live UIRect gives null and counts as a miss.
  const UIRect* r = rectTransform();
  return r && r->containsScreenPoint(pixels);
}

void UIImage::setFillAmount(float f) { fillAmount_ = mathf::clamp01(f); }

}  // namespace engine
