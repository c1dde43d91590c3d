/*
 * Maps a tween's progress to its eased value, one stateless formula per curve. easeCurve settles
 * input at or past the ends first, so its switch sees t strictly between 0 and 1. The polynomial
 * Out curves are their In curves mirrored through u = 1 - t, and each InOut curve passes 0.5 at t
 * = 0.5, where its halves meet.
 */
#pragma once
// The ease curves themselves, inline so the tween step can expand them in
// its inner loop; everyone else calls evaluateEase (ease.h).

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/tween/ease.h"

namespace engine {
namespace ease_detail {

constexpr float kPi = mathf::kPi;
constexpr float kBack = 1.70158f;          // Penner's overshoot: about 10 % past the end
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f;    // period 0.3
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;  // period 0.45

inline float pow5(float x) { return x * x * x * x * x; }

// Four parabolas with vertices at 0, 0.75, 0.9375 and 0.984375. As n = d * d, neighbours meet at
// exactly 1: at t = 1/d the first gives 1, and the second gives 0.25 + 0.75. Changing n or d alone
// opens gaps.
inline float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace ease_detail

/// The body of evaluateEase, inline for the tween step's inner loop.
[[gnu::always_inline]] inline float easeCurve(Ease ease, float t) {
  using namespace ease_detail;
  // Exact ends whatever the curve's rounding: a finished tween must land on
  // its end value.
  if (!(t > 0.0f)) return 0.0f;
  // NaN has already returned 0 through the negated test above.
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;  // time left, mirrored for the Out curves
  switch (ease) {
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;

    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    // The factor 4 makes each half reach 0.5 at the middle: 4 * 0.125.
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;

    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;

    case Ease::InQuint: return pow5(t);
    case Ease::OutQuint: return 1.0f - pow5(u);
    case Ease::InOutQuint: return t < 0.5f ? 16.0f * pow5(t) : 1.0f - 16.0f * pow5(u);

    // Starts near 2^-10, about 0.001, rather than 0; the early return supplies the exact start.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;

    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - 4.0f * u * u) + 1.0f) * 0.5f;

    // Dips below 0 first: t = 0.5 gives about -0.088.
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.0f - (kBack + 1.0f) * u * u * u + kBack * u * u;
    case Ease::InOutBack: {
      const float s = 2.0f * t;
      if (t < 0.5f) return s * s * ((kBackInOut + 1.0f) * s - kBackInOut) * 0.5f;
      const float r = s - 2.0f;
      return (r * r * ((kBackInOut + 1.0f) * r + kBackInOut) + 2.0f) * 0.5f;
    }

    case Ease::InElastic: return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
    // The 0.75 shift puts the sine at -1 when t = 0, so the curve starts from 0.
    case Ease::OutElastic: return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic: {
      // At t = 0.5 this sine is -1, so both branches give 0.5.
      const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    }

    case Ease::InBounce: return 1.0f - outBounce(u);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

}  // namespace engine
