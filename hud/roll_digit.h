#pragma once
// One digit of a mechanical (odometer style) counter: a strip of the digits
// 0 to 9 scrolled behind a window through a raw image's UV rectangle.
//
// Digits chain from the least significant upward (nextDigit). Each passes
// the number on, and tells the next digit how far to roll while it is itself
// about to wrap from 9 to 0; a discrete 9 passes on the roll it received, so
// the carry travels through a row of nines. The whole chain above a digit is
// updated before the digit moves its own strip.
//
// The strip holds the ten digits one per 0.1 of UV, in increasing order, 0 at
// startX/startY, and repeats (a continuous digit near 10 shows both ends).

#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

class RollDigitIndicator : public engine::Behaviour {
 public:
  bool isActive = true;                  // while false, setValue changes nothing
  engine::Ref<engine::RawImage> rawImg;  // the digit strip
  float rawValue = 0;                    // last input; re-applied when enabled
  float value = 0;                       // this digit's value, |value| < maxValue
  float factor = 1;                      // place value: 1 units, 0.1 tens, 0.01 hundreds...
  float valueOffSet = 0;                 // added to the input before factor
  bool continuousMode = false;           // follow the fraction smoothly (the lowest digit), or snap to whole steps
  bool moveX = false;                    // scroll along UV x
  bool moveY = true;                     // scroll along UV y
  bool autoStartXY = true;               // record startX and startY on the first frame
  float startX = 0;                      // UV place of the digit 0
  float startY = 0;
  bool sendValueToNext = false;          // feed nextDigit
  bool sendRaw = false;                  // feed it rawValue (true) or value (false)
  engine::Ref<RollDigitIndicator> nextDigit;  // the next more significant digit
  float maxValue = 10;                   // modulus of the digit
  float fraction = 0;                    // place on the strip, 0..1 (one digit is 0.1)
  float rollOverFactor = 0;              // 0..1 of a step rolled toward the next digit; written by the digit below
  bool debugUpdate = false;              // re-apply rawValue each frame

  void setValue(float newValue);

  void OnEnable() override;
  void OnFirstFrame() override;
  void OnUpdate() override;

  static void describe(engine::Describer<RollDigitIndicator>& d) {
    d.name("RollDigitIndicator")
        .inherits<engine::Behaviour>()
        .field("isActive", &RollDigitIndicator::isActive)
        .field("rawImg", &RollDigitIndicator::rawImg)
        .field("rawValue", &RollDigitIndicator::rawValue)
        .field("value", &RollDigitIndicator::value)
        .field("factor", &RollDigitIndicator::factor)
        .field("valueOffSet", &RollDigitIndicator::valueOffSet)
        .field("continuousMode", &RollDigitIndicator::continuousMode)
        .field("moveX", &RollDigitIndicator::moveX)
        .field("moveY", &RollDigitIndicator::moveY)
        .field("autoStartXY", &RollDigitIndicator::autoStartXY)
        .field("startX", &RollDigitIndicator::startX)
        .field("startY", &RollDigitIndicator::startY)
        .field("sendValueToNext", &RollDigitIndicator::sendValueToNext)
        .field("sendRaw", &RollDigitIndicator::sendRaw)
        .field("nextDigit", &RollDigitIndicator::nextDigit)
        .field("maxValue", &RollDigitIndicator::maxValue)
        .field("fraction", &RollDigitIndicator::fraction)
        .field("rollOverFactor", &RollDigitIndicator::rollOverFactor)
        .field("debugUpdate", &RollDigitIndicator::debugUpdate)
        .operation("setValue", &RollDigitIndicator::setValue);
  }

 private:
  void feedNext();
  void moveStrip();

  // With autoStartXY the strip stays where the scene put it until the first
  // frame has recorded that place as the start (see CompassBar).
  bool startRecorded_ = false;
  bool feeding_ = false;        // inside feedNext: a chain that reaches us again loops
  bool loopReported_ = false;   // the loop's log line is written once
};
