/*
 * Wraps the inline easeCurve in an ordinary function for other callers.
 */
#include "engine/tween/ease.h"

#include "engine/tween/ease_curves.h"

namespace engine {

float evaluateEase(Ease ease, float t) { return easeCurve(ease, t); }

}  // namespace engine
