#pragma once
// What a canvas shows: texts, images, raw images with UV rectangles, and
// masks that clip their children. Every graphic fills its object's UIRect
// and can be the target of pointer hits.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vec.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"

namespace engine {

class UIRect;
class Canvas;

/// The base of everything drawn on a canvas.
class Graphic : public Behaviour {
 public:
  bool raycastTarget = true;  ///< false: the pointer passes through to what lies behind

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  /// The colour's alpha alone (what alpha tweens animate).
  float alpha() const { return color_.a; }
  void setAlpha(float a) { color_.a = a; }
  /// The colour as drawn: its alpha times the canvas groups' above.
  Color effectiveColor() const;
  float effectiveAlpha() const { return effectiveColor().a; }

  /// The rect the graphic fills (the UIRect of its object), or null.
  UIRect* rectTransform() const;
  Canvas* canvas() const;
  /// Whether a pointer at this pixel hits the graphic, ignoring masks and
  /// groups (the event system applies those): a raycast target, active and
  /// enabled, with the pixel on its rect. The event system tests the same.
  bool raycast(Vec2 pixels) const;

  static void describe(Describer<Graphic>& d) {
    d.name("Graphic")
        .inherits<Behaviour>()
        .property("color", &Graphic::color, &Graphic::setColor)
        .field("raycastTarget", &Graphic::raycastTarget);
  }

 protected:
  Color color_ = Color::white();
};

/// Where text sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> values{{
      {"UpperLeft", TextAnchor::UpperLeft},
      {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},
      {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter},
      {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},
      {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight},
  }};
};

/// A line (or lines) of text.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  ///< canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;  ///< content name of the font; empty: the default font

  static void describe(Describer<Text>& d) {
    d.name("Text")
        .inherits<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("font", &Text::font);
  }
};

/// How a UIImage draws its sprite.
enum class ImageType { Simple, Filled };
/// Which way a Filled image fills.
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::pair<std::string_view, ImageType>, 2> values{{
      {"Simple", ImageType::Simple},
      {"Filled", ImageType::Filled},
  }};
};
template <>
struct EnumNames<ImageFillMethod> {
  static constexpr std::array<std::pair<std::string_view, ImageFillMethod>, 3> values{{
      {"Horizontal", ImageFillMethod::Horizontal},
      {"Vertical", ImageFillMethod::Vertical},
      {"Radial360", ImageFillMethod::Radial360},
  }};
};

/// A sprite, drawn whole or in part (gauges, bars). Named "Image" in scene
/// files; the C++ name keeps clear of the pixel buffer engine::Image.
class UIImage : public Graphic {
 public:
  std::shared_ptr<Texture> sprite;  ///< null: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  ImageFillMethod fillMethod = ImageFillMethod::Radial360;
  /// Horizontal and Vertical: 0 fills from the left / bottom, 1 from the right / top.
  /// Radial360: the start edge, 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  ///< Radial360 only
  bool preserveAspect = false;

  /// The drawn share, 0..1 (Filled only); set values are clamped.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);

  static void describe(Describer<UIImage>& d) {
    d.name("Image")
        .inherits<Graphic>()
        .field("sprite", &UIImage::sprite)
        .field("type", &UIImage::type)
        .field("fillMethod", &UIImage::fillMethod)
        .property("fillAmount", &UIImage::fillAmount, &UIImage::setFillAmount)
        .field("fillOrigin", &UIImage::fillOrigin)
        .field("fillClockwise", &UIImage::fillClockwise)
        .field("preserveAspect", &UIImage::preserveAspect);
  }

 private:
  float fillAmount_ = 1;
};

/// A texture shown through a UV rectangle (digit strips scroll it), or what
/// a camera drew into a render texture (map and mirror views).
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  std::shared_ptr<RenderTexture> renderTexture;  ///< shown instead of `texture` when set
  Rect uvRect{0, 0, 1, 1};  ///< x, y, width, height in UV units; may run past 1 on repeating textures

  static void describe(Describer<RawImage>& d) {
    d.name("RawImage")
        .inherits<Graphic>()
        .field("texture", &RawImage::texture)
        .field("renderTexture", &RawImage::renderTexture)
        .field("uvRect", &RawImage::uvRect);
  }
};

/// Clips its object's children to its rect, for drawing and for pointer hits.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;  ///< draw the object's own graphic, or only clip with it

  static void describe(Describer<Mask>& d) {
    d.name("Mask").inherits<Behaviour>().field("showMaskGraphic", &Mask::showMaskGraphic);
  }
};

}  // namespace engine
