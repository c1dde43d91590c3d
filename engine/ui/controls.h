#pragma once
// Controls the pointer works: buttons, sliders and toggles. Each sits on an
// object whose graphic (or a child's) takes the hits; the event system hands
// the pointer events up to the control.

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class UIRect;

/// The base of the controls: the interactable switch.
class Selectable : public Behaviour {
 public:
  bool interactable = true;

  /// Interactable, active and enabled, and allowed by every canvas group above.
  bool isInteractable() const;

  static void describe(Describer<Selectable>& d) {
    d.name("Selectable").inherits<Behaviour>().field("interactable", &Selectable::interactable);
  }
};

/// Calls its onClick list when clicked (pressed and released over it).
class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;

  /// Calls onClick as a click would, interactable or not.
  void Press() { onClick.invoke(); }

  void onPointerClick(PointerEvent& e) override;

  static void describe(Describer<Button>& d) {
    d.name("Button").inherits<Selectable>().field("onClick", &Button::onClick).operation("Press", &Button::Press);
  }
};

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array<std::pair<std::string_view, SliderDirection>, 4> values{{
      {"LeftToRight", SliderDirection::LeftToRight},
      {"RightToLeft", SliderDirection::RightToLeft},
      {"BottomToTop", SliderDirection::BottomToTop},
      {"TopToBottom", SliderDirection::TopToBottom},
  }};
};

/// A value between minValue and maxValue, set by pressing or dragging on it.
/// The pointer is measured along the handle area: the parent rect of
/// handleRect, else of fillRect, else the slider's own rect. A press jumps
/// the value to the pointer (there is no grab offset on the handle).
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  ///< values are rounded to whole numbers
  Ref<UIRect> fillRect;       ///< stretched from the start to the value (optional)
  Ref<UIRect> handleRect;     ///< moved to the value (optional)
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds, for whole numbers); calls onValueChanged on a change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  /// The value as 0..1 between minValue and maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  /// The value the pointer at this pixel stands for; false when the handle
  /// area has no width along the slider.
  bool valueAtScreenPoint(Vec2 pixels, float& out) const;

  void OnEnable() override;
  void onPointerDown(PointerEvent& e) override;
  void onDrag(PointerEvent& e) override;

  static void describe(Describer<Slider>& d) {
    d.name("Slider")
        .inherits<Selectable>()
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        // Setting it from a scene file calls no listener.
        .property("value", &Slider::value, &Slider::setValueWithoutNotify)
        .field("onValueChanged", &Slider::onValueChanged)
        .operation("SetValue", &Slider::setValue);
  }

 private:
  float clampValue(float v) const;
  UIRect* handleArea() const;
  void updateVisuals();
  void followPointer(const PointerEvent& e);

  float value_ = 0;
};

/// On or off, flipped by a click; its graphic (a check mark) shows while on.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  Ref<Graphic> graphic;  ///< enabled while on (optional)
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Calls onValueChanged on a change.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void onPointerClick(PointerEvent& e) override;

  static void describe(Describer<Toggle>& d) {
    d.name("Toggle")
        .inherits<Selectable>()
        .field("graphic", &Toggle::graphic)
        .property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
        .field("onValueChanged", &Toggle::onValueChanged)
        .operation("SetIsOn", &Toggle::setIsOn);
  }

 private:
  void updateVisuals();
  bool isOn_ = true;
};

}  // namespace engine
