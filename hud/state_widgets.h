#pragma once
// Small HUD widgets that show a state: a colour out of a list (images,
// texts), a scale in fixed steps, and a picture out of a list with its image
// and mask switched on and off. Their operations are bound to UI controls.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

/// Gives a UI image (or raw image) one colour of its list, by index.
class ColorImg : public engine::Behaviour {
 public:
  bool isActive = true;                       // off: setColor does nothing
  engine::Ref<engine::UIImage> image;         // default: the image of its object
  engine::Ref<engine::RawImage> rawImage;     // default, without an image: the raw image of its object
  bool updateOnEnable = false;                // re-apply indexColor when enabled
  bool updateIndexZero = false;               // on creation, colour 0 becomes the graphic's own
  int indexColor = 0;                         // the colour last applied
  std::vector<engine::Color> colors{engine::Color::clear(), engine::Color::clear()};

  void OnCreate() override;
  void OnEnable() override;

  /// Applies colour `index` to every graphic set; an index outside the list changes nothing.
  void setColor(int index);
  /// Colour 0 when indexColor is not 0, else colour 1; nothing with fewer than two colours.
  void toogleColor();

  static void describe(engine::Describer<ColorImg>& d) {
    d.name("ColorImg")
        .inherits<engine::Behaviour>()
        .field("isActive", &ColorImg::isActive)
        .field("image", &ColorImg::image)
        .field("rawImage", &ColorImg::rawImage)
        .field("updateOnEnable", &ColorImg::updateOnEnable)
        .field("updateIndexZero", &ColorImg::updateIndexZero)
        .field("indexColor", &ColorImg::indexColor)
        .field("colors", &ColorImg::colors)
        .operation("setColor", &ColorImg::setColor)
        .operation("toogleColor", &ColorImg::toogleColor);
  }
};

/// Gives a UI text one colour of its list, by index.
class ColorTxt : public engine::Behaviour {
 public:
  bool isActive = true;            // off: setColor does nothing
  engine::Ref<engine::Text> txt;   // default: the text of its object
  bool updateOnEnable = false;     // re-apply indexColor when enabled
  bool updateIndexZero = false;    // on creation, colour 0 becomes the text's own
  int indexColor = 0;              // the colour last applied
  std::vector<engine::Color> colors{engine::Color::clear(), engine::Color::clear()};

  void OnCreate() override;
  void OnEnable() override;

  void setColor(int index);
  void toogleColor();

  static void describe(engine::Describer<ColorTxt>& d) {
    d.name("ColorTxt")
        .inherits<engine::Behaviour>()
        .field("isActive", &ColorTxt::isActive)
        .field("txt", &ColorTxt::txt)
        .field("updateOnEnable", &ColorTxt::updateOnEnable)
        .field("updateIndexZero", &ColorTxt::updateIndexZero)
        .field("indexColor", &ColorTxt::indexColor)
        .field("colors", &ColorTxt::colors)
        .operation("setColor", &ColorTxt::setColor)
        .operation("toogleColor", &ColorTxt::toogleColor);
  }
};

/// Scales a node uniformly in fixed steps between a minimum and a maximum.
class ScaleTransform : public engine::Behaviour {
 public:
  bool isActive = true;                       // off: setScale does nothing
  engine::Ref<engine::UIRect> rectTransform;  // the scaled node (preferred)
  engine::Ref<engine::Node> objTransform;     // the scaled node without a rectTransform
  bool updateOnEnable = false;                // re-apply currentScale when enabled
  float currentScale = 1;
  float scaleStep = 0.25f;                    // scales snap down to multiples of it
  float scaleMin = 0.25f;
  float scaleMax = 1;
  float initialScale = 1;                     // read on creation; scaleReset returns to it

  void OnCreate() override;
  void OnEnable() override;

  /// Snaps `setScale` down to a multiple of scaleStep, clamps it and applies it.
  void setScale(float setScale);
  /// By `value`, or by scaleStep when `value` is 0.
  void scaleIn(float value);
  void scaleOut(float value);
  void scaleReset();

  static void describe(engine::Describer<ScaleTransform>& d) {
    d.name("ScaleTransform")
        .inherits<engine::Behaviour>()
        .field("isActive", &ScaleTransform::isActive)
        .field("rectTransform", &ScaleTransform::rectTransform)
        .field("objTransform", &ScaleTransform::objTransform)
        .field("updateOnEnable", &ScaleTransform::updateOnEnable)
        .field("currentScale", &ScaleTransform::currentScale)
        .field("scaleStep", &ScaleTransform::scaleStep)
        .field("scaleMin", &ScaleTransform::scaleMin)
        .field("scaleMax", &ScaleTransform::scaleMax)
        .field("initialScale", &ScaleTransform::initialScale)
        .operation("setScale", &ScaleTransform::setScale)
        .operation("scaleIn", &ScaleTransform::scaleIn)
        .operation("scaleOut", &ScaleTransform::scaleOut)
        .operation("scaleReset", &ScaleTransform::scaleReset);
  }

 private:
  engine::Node* target() const;
};

/// Switches a UI image's picture among a list of sprites, and switches the
/// image or its mask on and off. Every operation does nothing while isActive is off.
class ToogleImg : public engine::Behaviour {
 public:
  bool isActive = true;
  engine::Ref<engine::UIImage> image;  // set in the scene
  int indexSprite = 0;                 // the current sprite
  std::vector<std::shared_ptr<engine::Texture>> sprites;
  engine::Ref<engine::Mask> mask;      // set in the scene

  /// Shows sprite indexSprite.
  void setSprite() { setSprite(kKeepIndex); }
  /// Stores `index` (unless it is -1, which keeps indexSprite), then shows
  /// that sprite when it is in the list and set.
  void setSprite(int index);
  /// Shows `customSprite`; indexSprite is unchanged.
  void setSprite(const std::shared_ptr<engine::Texture>& customSprite);
  void setSpriteNext();
  void setSpriteBack();

  void toogleImg();
  void enableImg() { setImg(true); }
  void disableImg() { setImg(false); }
  void setImg(bool setTo);

  void toogleMask();
  void enableMask() { setMask(true); }
  void disableMask() { setMask(false); }
  void toogleMaskGraph();
  void enableMaskGraph() { setMaskGraph(true); }
  void disableMaskGraph() { setMaskGraph(false); }

  static constexpr int kKeepIndex = -1;

  static void describe(engine::Describer<ToogleImg>& d) {
    d.name("ToogleImg")
        .inherits<engine::Behaviour>()
        .field("isActive", &ToogleImg::isActive)
        .field("image", &ToogleImg::image)
        .field("indexSprite", &ToogleImg::indexSprite)
        .field("sprites", &ToogleImg::sprites)
        .field("mask", &ToogleImg::mask)
        // One name for both: a binding with an index stores it, one without
        // shows the stored sprite.
        .operation("setSprite", static_cast<void (ToogleImg::*)(int)>(&ToogleImg::setSprite))
        .operation("setSprite", static_cast<void (ToogleImg::*)()>(&ToogleImg::setSprite))
        .operation("setSpriteNext", &ToogleImg::setSpriteNext)
        .operation("setSpriteBack", &ToogleImg::setSpriteBack)
        .operation("toogleImg", &ToogleImg::toogleImg)
        .operation("enableImg", &ToogleImg::enableImg)
        .operation("disableImg", &ToogleImg::disableImg)
        .operation("setImg", &ToogleImg::setImg)
        .operation("toogleMask", &ToogleImg::toogleMask)
        .operation("enableMask", &ToogleImg::enableMask)
        .operation("disableMask", &ToogleImg::disableMask)
        .operation("toogleMaskGraph", &ToogleImg::toogleMaskGraph)
        .operation("enableMaskGraph", &ToogleImg::enableMaskGraph)
        .operation("disableMaskGraph", &ToogleImg::disableMaskGraph);
  }

 private:
  void setMask(bool enabled);
  void setMaskGraph(bool shown);
};
