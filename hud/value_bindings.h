#pragma once
// Bindings placed in the scene to mirror one UI element onto others, when
// enabled and/or each frame: a slider value or image fill onto sliders and
// images, a text (or a fixed string) onto a text.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

/// Copies a slider's value or an image's fill amount to other sliders and images.
class UpdateFill : public engine::Behaviour {
 public:
  bool isActive = true;                        // master switch
  bool onEnable = false;                       // copy once when enabled
  bool update = true;                          // copy each frame
  engine::Ref<engine::Slider> fromSlider;      // source: a slider's value
  engine::Ref<engine::UIImage> fromFill;       // source: a fill amount; wins over fromSlider
  std::vector<engine::Ref<engine::Slider>> toSliders;  // targets whose value is set
  std::vector<engine::Ref<engine::UIImage>> toFills;   // targets whose fill amount is set

  void updateFill();

  void OnEnable() override;
  void OnUpdate() override;

  static void describe(engine::Describer<UpdateFill>& d) {
    d.name("UpdateFill")
        .inherits<engine::Behaviour>()
        .field("isActive", &UpdateFill::isActive)
        .field("onEnable", &UpdateFill::onEnable)
        .field("update", &UpdateFill::update)
        .field("fromSlider", &UpdateFill::fromSlider)
        .field("fromFill", &UpdateFill::fromFill)
        .field("toSliders", &UpdateFill::toSliders)
        .field("toFills", &UpdateFill::toFills)
        .operation("updateFill", &UpdateFill::updateFill);
  }

 private:
  // A target slider whose change is bound back to updateFill would call it
  // again from inside; with both sources set the two values would chase each
  // other without end. The inner call is skipped: the outer one still ends
  // with the fill source.
  bool filling_ = false;
};

/// Copies the text of one UI text to another, or writes a fixed string into it.
class UpdateString : public engine::Behaviour {
 public:
  bool isActive = true;                  // master switch
  bool onEnable = false;                 // copy once when enabled
  bool update = true;                    // copy each frame
  engine::Ref<engine::Text> toString;    // target; the Text on this object if unset
  engine::Ref<engine::Text> fromString;  // source
  bool useCustomString = false;          // write customString instead of copying
  std::string customString;              // fixed text

  void updateString();

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  static void describe(engine::Describer<UpdateString>& d) {
    d.name("UpdateString")
        .inherits<engine::Behaviour>()
        .field("isActive", &UpdateString::isActive)
        .field("onEnable", &UpdateString::onEnable)
        .field("update", &UpdateString::update)
        .field("toString", &UpdateString::toString)
        .field("fromString", &UpdateString::fromString)
        .field("useCustomString", &UpdateString::useCustomString)
        .field("customString", &UpdateString::customString)
        .operation("updateString", &UpdateString::updateString);
  }
};
