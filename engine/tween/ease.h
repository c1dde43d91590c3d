#pragma once
// Easing curves for tweens: the classic Penner set, each mapping progress
// 0..1 to an eased 0..1 (Back and Elastic overshoot in between).

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/field_codec.h"

namespace engine {

/// How a tween's progress is shaped over its duration.
enum class Ease : unsigned char {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,        ///< overshoot 1.70158
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// What a looping tween does at the end of each loop.
enum class LoopType : unsigned char {
  Restart,  ///< jump back to the start value and play forward again
  Yoyo,     ///< play backward to the start value, then forward, ...
};

/// The eased value of progress `t`; t is clamped to 0..1 and the ends map
/// exactly to 0 and 1.
float evaluateEase(Ease ease, float t);

template <>
struct EnumNames<Ease> {
  static constexpr std::array<std::pair<std::string_view, Ease>, 31> values{{
      {"Linear", Ease::Linear},
      {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
      {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
      {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
      {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
      {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
      {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
  }};
};

template <>
struct EnumNames<LoopType> {
  static constexpr std::array<std::pair<std::string_view, LoopType>, 2> values{{
      {"Restart", LoopType::Restart},
      {"Yoyo", LoopType::Yoyo},
  }};
};

}  // namespace engine
