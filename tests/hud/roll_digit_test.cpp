// Rolling digits: the odometer counter of a units digit (continuous), a tens
// and a hundreds digit (discrete), the carry through nines, start positions
// and chains. Offsets are worked out by hand: a digit d sits at d/10 on its
// strip; a discrete digit adds a tenth of the roll passed up to it, and a
// continuous units digit between 9 and 10 passes up (fraction - 0.9) * 10.

#include <gtest/gtest.h>

#include "hud/roll_digit.h"
#include "hud_gauge_test_support.h"

using namespace hudtest;
using engine::Rect;

namespace {

class RollDigitTest : public HudScene {
 public:
  RollDigitIndicator& digit(const std::string& name, engine::RawImage* strip,
                            const std::function<void(RollDigitIndicator&)>& set = {}) {
    return widget<RollDigitIndicator>(name, [&](RollDigitIndicator& d) {
      d.rawImg = strip;
      if (set) set(d);
    });
  }
};

/// A three-digit trip counter: units continuous, tens and hundreds discrete,
/// each strip starting at y 0.
class TripCounter : public RollDigitTest {
 public:
  engine::RawImage& unitsStrip = rawImage("Units Strip", {0, 0, 1, 0.1f});
  engine::RawImage& tensStrip = rawImage("Tens Strip", {0, 0, 1, 0.1f});
  engine::RawImage& hundredsStrip = rawImage("Hundreds Strip", {0, 0, 1, 0.1f});
  RollDigitIndicator& hundreds = digit("Hundreds", &hundredsStrip, [](RollDigitIndicator& d) { d.factor = 0.01f; });
  RollDigitIndicator& tens = digit("Tens", &tensStrip, [&](RollDigitIndicator& d) {
    d.factor = 0.1f;
    d.sendValueToNext = true;
    d.sendRaw = true;
    d.nextDigit = &hundreds;
  });
  RollDigitIndicator& units = digit("Units", &unitsStrip, [&](RollDigitIndicator& d) {
    d.continuousMode = true;
    d.sendValueToNext = true;
    d.sendRaw = true;
    d.nextDigit = &tens;
  });

  TripCounter() { h->step(); }
};

TEST_F(TripCounter, RollsLikeAMechanicalCounter) {
  struct Case {
    float input;
    float units, tens, hundreds;  // strip offsets
    float tensRoll;
  };
  const Case cases[] = {
      {129.4f, 0.94f, 0.24f, 0.1f, 0.4f},  // tens 40 % of the way from 2 to 3
      {199.4f, 0.94f, 0.94f, 0.14f, 0.4f},  // the tens 9 carries the roll to the hundreds
      {123.0f, 0.3f, 0.2f, 0.1f, 0},        // nothing rolls
      {999.5f, 0.95f, 0.95f, 0.95f, 0.5f},  // carried through two nines
      {1099.5f, 0.95f, 0.95f, 0.05f, 0.5f},  // hundreds 0 rolling toward 1
      {109.0f, 0.9f, 0.0f, 0.1f, 0},        // at 9 exactly the roll has not begun
      {190.0f, 0.0f, 0.9f, 0.1f, 0},        // a 9 with nothing rolling below it stays put
      {-23.0f, 0.3f, 0.2f, 0.0f, 0},        // the digits of the magnitude, no sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    units.setValue(c.input);
    EXPECT_NEAR(unitsStrip.uvRect.y, c.units, 1e-4f);
    EXPECT_NEAR(tensStrip.uvRect.y, c.tens, 1e-4f);
    EXPECT_NEAR(hundredsStrip.uvRect.y, c.hundreds, 1e-4f);
    EXPECT_NEAR(tens.rollOverFactor, c.tensRoll, 1e-4f);
    EXPECT_EQ(unitsStrip.uvRect.x, 0);  // moveX is off
    EXPECT_FLOAT_EQ(unitsStrip.uvRect.height, 0.1f);
  }
}

TEST_F(TripCounter, DigitsHoldTheirOwnValues) {
  units.setValue(129.4f);
  EXPECT_NEAR(units.value, 9.4f, 1e-4f);
  EXPECT_NEAR(units.fraction, 0.94f, 1e-4f);
  EXPECT_EQ(tens.value, 2);
  EXPECT_FLOAT_EQ(tens.rawValue, 129.4f);
  EXPECT_EQ(hundreds.value, 1);
  EXPECT_EQ(hundreds.rollOverFactor, 0);

  units.setValue(-23);
  EXPECT_EQ(units.value, -3);
  EXPECT_EQ(tens.value, -2);
}

TEST_F(RollDigitTest, ContinuousDigitStartsTheNextRollingOnlyAboveNine) {
  struct Case {
    float input;
    float offset;
    float nextRoll;
  };
  for (const Case c : {Case{9.5f, 0.95f, 0.5f}, Case{9.0f, 0.9f, 0}, Case{9.99f, 0.999f, 0.99f}, Case{3.7f, 0.37f, 0}}) {
    SCOPED_TRACE(c.input);
    auto& nextStrip = rawImage("Next Strip", {0, 0, 1, 0.1f});
    auto& strip = rawImage("Strip", {0, 0, 1, 0.1f});
    auto& next = digit("Next", &nextStrip);
    auto& d = digit("Digit", &strip, [&](RollDigitIndicator& x) {
      x.continuousMode = true;
      x.sendValueToNext = true;
      x.nextDigit = &next;
    });
    h->step();
    d.setValue(c.input);
    EXPECT_NEAR(strip.uvRect.y, c.offset, 1e-4f);
    EXPECT_NEAR(next.rollOverFactor, c.nextRoll, 1e-4f);
  }
}

TEST_F(RollDigitTest, DiscreteDigitSnapsAndPassesOnTheRollItReceivedOnlyAtNine) {
  struct Case {
    float input;
    float offset;    // with a received roll of 0.3
    float nextRoll;
  };
  for (const Case c : {Case{9, 0.93f, 0.3f}, Case{8.99f, 0.83f, 0}, Case{3.7f, 0.33f, 0}}) {
    SCOPED_TRACE(c.input);
    auto& nextStrip = rawImage("Next Strip", {0, 0, 1, 0.1f});
    auto& strip = rawImage("Strip", {0, 0, 1, 0.1f});
    auto& next = digit("Next", &nextStrip);
    auto& d = digit("Digit", &strip, [&](RollDigitIndicator& x) {
      x.sendValueToNext = true;
      x.nextDigit = &next;
    });
    h->step();
    d.rollOverFactor = 0.3f;
    d.setValue(c.input);
    EXPECT_NEAR(strip.uvRect.y, c.offset, 1e-5f);
    EXPECT_NEAR(next.rollOverFactor, c.nextRoll, 1e-6f);

    // Without a roll the strip snaps to whole tenths.
    d.rollOverFactor = 0;
    d.setValue(c.input);
    EXPECT_NEAR(strip.uvRect.y, std::trunc(c.input) / 10, 1e-6f);
  }
}

TEST_F(RollDigitTest, NextDigitGetsThisDigitsValueUnlessSentRaw) {
  auto& next = digit("Next", nullptr, [](RollDigitIndicator& d) { d.continuousMode = true; });
  auto& d = digit("Digit", nullptr, [&](RollDigitIndicator& x) {
    x.factor = 0.1f;
    x.sendValueToNext = true;
    x.nextDigit = &next;
  });
  d.setValue(47);
  EXPECT_EQ(d.value, 4);
  EXPECT_EQ(next.rawValue, 4);
  d.sendRaw = true;
  d.setValue(47);
  EXPECT_EQ(next.rawValue, 47);
  d.sendValueToNext = false;
  d.setValue(58);
  EXPECT_EQ(next.rawValue, 47);
}

TEST_F(RollDigitTest, AutoStartRecordsTheScenesStripPlaceAsTheDigitZero) {
  struct Case {
    const char* what;
    bool autoStartXY, moveX, moveY;
    Rect expected;  // after the first frame and setValue(3)
  };
  const Case cases[] = {
      {"recorded, y", true, false, true, {0.2f, 0.35f, 1, 0.1f}},
      {"recorded, x", true, true, false, {0.5f, 0.05f, 1, 0.1f}},
      {"recorded, both", true, true, true, {0.5f, 0.35f, 1, 0.1f}},
      {"own start fields", false, false, true, {0.2f, 0.8f, 1, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& strip = rawImage("Strip", {0.2f, 0.05f, 1, 0.1f});
    auto& d = digit("Digit", &strip, [&](RollDigitIndicator& x) {
      x.continuousMode = true;
      x.autoStartXY = c.autoStartXY;
      x.moveX = c.moveX;
      x.moveY = c.moveY;
      x.startX = 0.1f;
      x.startY = 0.5f;
    });
    h->step();
    if (c.autoStartXY) {
      // Enabling at load showed the stored 0 without moving the strip first.
      EXPECT_FLOAT_EQ(d.startX, 0.2f);
      EXPECT_FLOAT_EQ(d.startY, 0.05f);
    }
    d.setValue(3);
    EXPECT_NEAR(strip.uvRect.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(strip.uvRect.y, c.expected.y, 1e-6f);
    EXPECT_EQ(strip.uvRect.width, c.expected.width);
    EXPECT_EQ(strip.uvRect.height, c.expected.height);
  }
}

TEST_F(RollDigitTest, ValueGivenBeforeTheFirstFrameShowsOnceTheStartIsRecorded) {
  auto& strip = rawImage("Strip", {0, 0.05f, 1, 0.1f});
  auto& d = digit("Digit", &strip, [](RollDigitIndicator& x) {
    x.continuousMode = true;
    x.rawValue = 4;  // as a scene file sets it
  });
  EXPECT_FLOAT_EQ(strip.uvRect.y, 0.05f);  // not moved before the start is known
  h->step();
  EXPECT_FLOAT_EQ(d.startY, 0.05f);
  EXPECT_NEAR(strip.uvRect.y, 0.45f, 1e-6f);
}

TEST_F(RollDigitTest, DebugUpdateReappliesTheRawValueEachFrame) {
  auto& strip = rawImage("Strip", {0, 0, 1, 0.1f});
  auto& d = digit("Digit", &strip, [](RollDigitIndicator& x) { x.continuousMode = true; });
  h->step();
  d.rawValue = 6;  // edited live
  h->step();
  EXPECT_EQ(strip.uvRect.y, 0);
  d.debugUpdate = true;
  h->step();
  EXPECT_NEAR(strip.uvRect.y, 0.6f, 1e-6f);
}

TEST_F(RollDigitTest, ChainThatLoopsBackStopsAtTheFirstRepeatWithOneLogLine) {
  auto& stripA = rawImage("Strip A", {0, 0, 1, 0.1f});
  auto& b = digit("Digit B", nullptr, [](RollDigitIndicator& x) {
    x.continuousMode = true;
    x.sendValueToNext = true;
  });
  auto& a = digit("Digit A", &stripA, [&](RollDigitIndicator& x) {
    x.continuousMode = true;
    x.sendValueToNext = true;
    x.factor = 0.5f;
    x.nextDigit = &b;
  });
  b.nextDigit = &a;
  h->step();
  a.setValue(9.8f);
  // A gives B 4.9; had B fed A again, A would hold 4.9 and sit at 0.245.
  EXPECT_FLOAT_EQ(a.rawValue, 9.8f);
  EXPECT_FLOAT_EQ(b.rawValue, 4.9f);
  EXPECT_NEAR(stripA.uvRect.y, 0.49f, 1e-6f);
  EXPECT_EQ(a.rollOverFactor, 0);  // B did not write it either
  a.setValue(9.8f);
  EXPECT_EQ(h->log().count("RollDigitIndicator.nextDigit chain loops back"), 1);
  EXPECT_TRUE(h->log().contains("Digit B: RollDigitIndicator.nextDigit chain loops back to Digit A"));
}

TEST_F(RollDigitTest, InactiveDigitInAChainStopsTheCarry) {
  auto& top = digit("Top", nullptr);
  auto& mid = digit("Mid", nullptr, [&](RollDigitIndicator& x) {
    x.sendValueToNext = true;
    x.sendRaw = true;
    x.nextDigit = &top;
    x.isActive = false;
  });
  auto& low = digit("Low", nullptr, [&](RollDigitIndicator& x) {
    x.continuousMode = true;
    x.sendValueToNext = true;
    x.sendRaw = true;
    x.nextDigit = &mid;
  });
  low.setValue(19.5f);
  EXPECT_EQ(mid.rawValue, 0);
  EXPECT_EQ(top.rawValue, 0);
  // The roll share is the sender's to write; the inactive digit just ignores its value.
  EXPECT_NEAR(mid.rollOverFactor, 0.5f, 1e-5f);
}

}  // namespace
