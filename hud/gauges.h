#pragma once
// The dashboard's gauges: each turns a number (or, for the G-force ball, a
// 2-component vector) into the pose of one UI element. The HUD controller
// feeds them every physics step through setValue; they smooth nothing and
// keep only their last input and pose.
//
// Shared rules: while isActive is false setValue changes nothing, not even
// the stored value; when enabled, a gauge re-applies its stored value so a
// gauge that was hidden comes back in the right pose; a missing UI reference
// skips the step that uses it; read-outs use the "000" number pattern. A pose
// that would not be a finite number (equal value bounds, a NaN input) is not
// written: the element keeps its last pose.

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"

/// Rotates a needle through an angle proportional to the value.
class NeedleIndicator : public engine::Behaviour {
 public:
  bool isActive = true;
  engine::Ref<engine::Node> needle;  // the rotated needle
  float value = 0;                   // last input, unscaled; re-applied when enabled
  float valueOffSet = 0;             // degrees added to the angle
  float factor = 1;                  // multiplies the value
  float maxValue = 1;                // the value span sets the slope only:
  float minValue = -1;               //   a value of 0 always lands on the offsets
  float currentAngle = 0;            // last computed angle
  float angleOffSet = 0;             // degrees added to the angle
  bool clampAngle = true;            // clamp the angle to [minAngle, maxAngle]
  float maxAngle = 90;
  float minAngle = -90;
  engine::Ref<engine::Text> valueTxt;  // optional read-out of value

  void setValue(float newValue);

  void OnEnable() override;

  static void describe(engine::Describer<NeedleIndicator>& d) {
    d.name("NeedleIndicator")
        .inherits<engine::Behaviour>()
        .field("isActive", &NeedleIndicator::isActive)
        .field("needle", &NeedleIndicator::needle)
        .field("value", &NeedleIndicator::value)
        .field("valueOffSet", &NeedleIndicator::valueOffSet)
        .field("factor", &NeedleIndicator::factor)
        .field("maxValue", &NeedleIndicator::maxValue)
        .field("minValue", &NeedleIndicator::minValue)
        .field("currentAngle", &NeedleIndicator::currentAngle)
        .field("angleOffSet", &NeedleIndicator::angleOffSet)
        .field("clampAngle", &NeedleIndicator::clampAngle)
        .field("maxAngle", &NeedleIndicator::maxAngle)
        .field("minAngle", &NeedleIndicator::minAngle)
        .field("valueTxt", &NeedleIndicator::valueTxt)
        .operation("setValue", &NeedleIndicator::setValue);
  }
};

/// Rotates a pointer on a dial, shows the value and can pass it on to the
/// next pointer of a chain (toPointer).
class PointerIndicator : public engine::Behaviour {
 public:
  bool isActive = true;
  engine::Ref<engine::Node> pointer;   // the rotated pointer
  engine::Ref<engine::Text> valueTxt;  // optional read-out of value
  float rawValue = 0;                  // last input; re-applied when enabled
  float value = 0;                     // valueOffSet + factorValue * rawValue
  float currentAngle = 0;              // last angle
  float factorValue = 1;
  float valueOffSet = 0;               // value units
  float factorAngle = -1;              // sign and scale of the angle: -1 turns clockwise
  float angleOffSet = 0;               // degrees
  float maxValue = 1;                  // the value span, mapped onto the angle span
  float minValue = 0;
  float maxAngle = -360;               // angle at the top of the span
  float minAngle = 0;                  // angle at the bottom of the span
  bool clampAngle = true;              // keep the angle between minAngle and maxAngle
  float APV = 1;                       // degrees per value unit, recomputed by setValue
  bool sendValueTo = false;            // pass the value on to toPointer
  bool sendRaw = false;                // pass rawValue (true) or value (false)
  engine::Ref<PointerIndicator> toPointer;  // next pointer of the chain

  void setValue(float newValue);

  void OnEnable() override;

  static void describe(engine::Describer<PointerIndicator>& d) {
    d.name("PointerIndicator")
        .inherits<engine::Behaviour>()
        .field("isActive", &PointerIndicator::isActive)
        .field("pointer", &PointerIndicator::pointer)
        .field("valueTxt", &PointerIndicator::valueTxt)
        .field("rawValue", &PointerIndicator::rawValue)
        .field("value", &PointerIndicator::value)
        .field("currentAngle", &PointerIndicator::currentAngle)
        .field("factorValue", &PointerIndicator::factorValue)
        .field("valueOffSet", &PointerIndicator::valueOffSet)
        .field("factorAngle", &PointerIndicator::factorAngle)
        .field("angleOffSet", &PointerIndicator::angleOffSet)
        .field("maxValue", &PointerIndicator::maxValue)
        .field("minValue", &PointerIndicator::minValue)
        .field("maxAngle", &PointerIndicator::maxAngle)
        .field("minAngle", &PointerIndicator::minAngle)
        .field("clampAngle", &PointerIndicator::clampAngle)
        .field("APV", &PointerIndicator::APV)
        .field("sendValueTo", &PointerIndicator::sendValueTo)
        .field("sendRaw", &PointerIndicator::sendRaw)
        .field("toPointer", &PointerIndicator::toPointer)
        .operation("setValue", &PointerIndicator::setValue);
  }

 private:
  void passOn();

  bool passingOn_ = false;     // inside passOn: a chain that reaches us again loops
  bool loopReported_ = false;  // the loop's log line is written once
};

/// Slides an arrow along the x and/or y axis of its parent.
class ArrowIndicator : public engine::Behaviour {
 public:
  bool isActive = true;
  engine::Ref<engine::Node> arrow;  // the moved arrow
  float value = 0;                  // scaled value; re-applied (and so rescaled) when enabled
  float valueFactor = 1;
  float valueOffSet = 0;
  float maxValue = 100;             // the value span sets the slope only
  float minValue = -100;
  bool moveX = true;
  float currentX = 0;               // last x
  float factorX = 1;
  float offSetX = 0;
  float maxX = 115;
  float minX = -115;
  bool clampX = true;               // clamp x to [minX, maxX]
  bool moveY = false;
  float currentY = 0;               // last y
  float factorY = 1;
  float offSetY = 0;
  float maxY = 115;
  float minY = -115;
  bool clampY = true;               // clamp y to [minY, maxY]
  engine::Ref<engine::Text> valueTxt;  // optional read-out of value

  void setValue(float newValue);

  void OnEnable() override;

  static void describe(engine::Describer<ArrowIndicator>& d) {
    d.name("ArrowIndicator")
        .inherits<engine::Behaviour>()
        .field("isActive", &ArrowIndicator::isActive)
        .field("arrow", &ArrowIndicator::arrow)
        .field("value", &ArrowIndicator::value)
        .field("valueFactor", &ArrowIndicator::valueFactor)
        .field("valueOffSet", &ArrowIndicator::valueOffSet)
        .field("maxValue", &ArrowIndicator::maxValue)
        .field("minValue", &ArrowIndicator::minValue)
        .field("moveX", &ArrowIndicator::moveX)
        .field("currentX", &ArrowIndicator::currentX)
        .field("factorX", &ArrowIndicator::factorX)
        .field("offSetX", &ArrowIndicator::offSetX)
        .field("maxX", &ArrowIndicator::maxX)
        .field("minX", &ArrowIndicator::minX)
        .field("clampX", &ArrowIndicator::clampX)
        .field("moveY", &ArrowIndicator::moveY)
        .field("currentY", &ArrowIndicator::currentY)
        .field("factorY", &ArrowIndicator::factorY)
        .field("offSetY", &ArrowIndicator::offSetY)
        .field("maxY", &ArrowIndicator::maxY)
        .field("minY", &ArrowIndicator::minY)
        .field("clampY", &ArrowIndicator::clampY)
        .field("valueTxt", &ArrowIndicator::valueTxt)
        .operation("setValue", &ArrowIndicator::setValue);
  }
};

/// Scrolls a compass tape (a horizontally repeating texture on a raw image)
/// and shows the heading.
class CompassBar : public engine::Behaviour {
 public:
  engine::Ref<engine::RawImage> rawImg;   // the tape, scrolled through its UV rectangle
  engine::Ref<engine::Text> headingTxt;   // optional heading read-out
  float heading = 0;                      // last heading, degrees; re-applied when enabled
  float headingOffSet = 0;                // added to the heading before scrolling
  float factor = 1;                       // tape widths per maxValue degrees
  float maxValue = 360;
  bool isActive = true;
  bool moveX = true;                      // scroll the tape
  bool autoStart = true;                  // record the start rectangle on the first frame
  float startX = 0;                       // UV x at heading -headingOffSet
  float startY = 0;
  float startWidth = 0;
  float startHeight = 0;

  void setValue(float value);

  void OnEnable() override;
  void OnFirstFrame() override;

  static void describe(engine::Describer<CompassBar>& d) {
    d.name("CompassBar")
        .inherits<engine::Behaviour>()
        .field("rawImg", &CompassBar::rawImg)
        .field("headingTxt", &CompassBar::headingTxt)
        .field("heading", &CompassBar::heading)
        .field("headingOffSet", &CompassBar::headingOffSet)
        .field("factor", &CompassBar::factor)
        .field("maxValue", &CompassBar::maxValue)
        .field("isActive", &CompassBar::isActive)
        .field("moveX", &CompassBar::moveX)
        .field("autoStart", &CompassBar::autoStart)
        .field("startX", &CompassBar::startX)
        .field("startY", &CompassBar::startY)
        .field("startWidth", &CompassBar::startWidth)
        .field("startHeight", &CompassBar::startHeight)
        .operation("setValue", &CompassBar::setValue);
  }

 private:
  void scrollTape();

  // With autoStart the tape stays where the scene put it until the first
  // frame has recorded that place as the start; scrolling it earlier (the
  // re-apply when enabled at load) would record a scrolled start.
  bool startRecorded_ = false;
};

/// Moves a ball inside a circle or a square (the G-force ball).
class CircleIndicator : public engine::Behaviour {
 public:
  bool isActive = true;
  engine::Ref<engine::Node> ball;  // the moved ball
  engine::Vec2 value;              // scaled value; re-applied (and so rescaled) when enabled
  float factor = 1;
  bool clampCircle = true;         // keep the ball within maxDistance of the centre
  bool clampSquare = false;        // keep it in a square of half-side maxDistance (without clampCircle)
  float maxDistance = 80;          // position units for a value of 1, and the clamp size

  void setValue(engine::Vec2 newValue);

  void OnEnable() override;

  static void describe(engine::Describer<CircleIndicator>& d) {
    d.name("CircleIndicator")
        .inherits<engine::Behaviour>()
        .field("isActive", &CircleIndicator::isActive)
        .field("ball", &CircleIndicator::ball)
        .field("value", &CircleIndicator::value)
        .field("factor", &CircleIndicator::factor)
        .field("clampCircle", &CircleIndicator::clampCircle)
        .field("clampSquare", &CircleIndicator::clampSquare)
        .field("maxDistance", &CircleIndicator::maxDistance);
    // setValue takes a vector, which scene bindings cannot pass: code calls it.
  }
};
