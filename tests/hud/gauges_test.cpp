// The gauges' mappings from value to pose, read-outs, chains and the rules
// they share. Expected figures are worked out by hand from the mappings:
//   needle  angle = factor*v*(maxAngle-minAngle)/(maxValue-minValue) + angleOffSet + valueOffSet
//   pointer angle = minAngle + angleOffSet + |span ratio| * factorAngle * value
//   arrow   x     = offSetX + value*factorX*(maxX-minX)/(maxValue-minValue)
//   compass uv.x  = startX + factor*(headingOffSet+heading)/maxValue

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hud/gauges.h"
#include "hud/roll_digit.h"
#include "hud_gauge_test_support.h"

using namespace hudtest;
using engine::Node;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Fed to each gauge as a value that no mapping can turn into a pose.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// --- NeedleIndicator ---

struct NeedleCase {
  const char* what;
  float input;
  float expectedAngle;
  const char* expectedText;
  // A case lists just the leading fields it changes; the rest keep these values. They stand for
  // the plain gauge, whose needle covers 180 degrees from -90 to 90 over a value span of 2.
  float factor = 1, maxValue = 1, minValue = -1, angleOffSet = 0, valueOffSet = 0;
  bool clampAngle = true;
};

class NeedleTest : public HudScene {};

TEST_F(NeedleTest, TurnsThroughTheAngleOfItsValue) {
  // With the plain gauge, 0.5 * 180 / 2 = 45. Raising minValue to 0 halves the span, so 0.25 * 180
  // / 1 = 45 as well: minValue is not subtracted from the value. With factor 2, 7.4 gives 1332
  // degrees and clamps to 90, while the text still rounds the plain 7.4 to 007.
  const NeedleCase cases[] = {
      {"half of the top", 0.5f, 45, "001"},
      {"bottom of the span", -1, -90, "-001"},
      {"beyond the top clamps", 2, 90, "002"},
      {"unclamped", 2, 180, "002", 1, 1, -1, 0, 0, false},
      {"a value of 0 lands on the offsets", 0, 15, "000", 1, 1, -1, 10, 5},
      {"minValue sets only the slope", 0.25f, 45, "000", 1, 1, 0},
      {"the read-out shows the unscaled value", 7.4f, 90, "007", 2},
      {"factor scales the angle", 0.25f, 45, "000", 2},
  };
  for (const NeedleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node& needle = element("Needle");
    engine::Text& txt = text("Needle Text");
    auto& g = widget<NeedleIndicator>("Needle Gauge", [&](NeedleIndicator& n) {
      n.needle = &needle;
      n.valueTxt = &txt;
      n.factor = c.factor;
      n.maxValue = c.maxValue;
      n.minValue = c.minValue;
      n.angleOffSet = c.angleOffSet;
      n.valueOffSet = c.valueOffSet;
      n.clampAngle = c.clampAngle;
    });
    g.setValue(c.input);
    // The stored value is the input as given, even where the angle was clamped, so a 2 stays 2 on
    // a needle that stops at 90.
    EXPECT_FLOAT_EQ(g.value, c.input);
    EXPECT_FLOAT_EQ(g.currentAngle, c.expectedAngle);
    EXPECT_LT(degreesFrom(needle, {0, 0, c.expectedAngle}), 0.01f);
    EXPECT_EQ(txt.text, c.expectedText);
  }
}

// --- PointerIndicator ---

struct PointerCase {
  const char* what;
  float input;
  float expectedValue;
  float expectedAngle;
  // Degrees per unit of value, without a sign: 360 / 1 for the plain dial, 270 / 2 = 135 for the
  // 0..2 dial and 360 / 200 = 1.8 for the trip dial. The direction of turn comes from factorAngle.
  float expectedAPV;
  const char* expectedText;
  float factorValue = 1, valueOffSet = 0, factorAngle = -1, angleOffSet = 0;
  float maxValue = 1, minValue = 0, maxAngle = -360, minAngle = 0;
  bool clampAngle = true;
};

class PointerTest : public HudScene {
 public:
  // The pointer is assigned first, so set may still replace it. An empty std::function must be
  // tested before the call, because calling one throws.
  PointerIndicator& pointerGauge(const std::string& name, Node* pointer, const std::function<void(PointerIndicator&)>& set = {}) {
    return widget<PointerIndicator>(name, [&](PointerIndicator& p) {
      p.pointer = pointer;
      if (set) set(p);
    });
  }
};

TEST_F(PointerTest, TurnsAcrossItsDial) {
  // The trip dial turns 0.4 into 0.4 * 200 = 80, then 80 * 1.8 * -1 = -144 degrees. The dial from
  // -30 to 210 starts at -30 and adds 240 * 0.5, giving 90. An input of -0.3 would turn to 108 and
  // is held at 0, so the clamp has to work with maxAngle below minAngle.
  const PointerCase cases[] = {
      {"zero", 0, 0, 0, 360, "000"},
      {"half way turns clockwise", 0.5f, 0.5f, -180, 360, "001"},
      {"full scale", 1, 1, -360, 360, "001"},
      {"above full scale stops at the end", 1.2f, 1.2f, -360, 360, "001"},
      {"negative stops at the start", -0.3f, -0.3f, 0, 360, "000"},
      {"a 270 degree dial over 0..2", 1, 1, -135, 135, "001", 1, 0, -1, 0, 2, 0, -270, 0},
      {"counter-clockwise dial", 0.5f, 0.5f, 135, 270, "001", 1, 0, 1, 0, 1, 0, 270, 0},
      {"a dial that does not start at 0", 0.5f, 0.5f, 90, 240, "001", 1, 0, 1, 0, 1, 0, 210, -30},
      {"an offset past the end clamps", 0, 0, 0, 360, "000", 1, 0, -1, 30},
      {"an offset unclamped", 0, 0, 30, 360, "000", 1, 0, -1, 30, 1, 0, -360, 0, false},
      {"scaled value (trip dial)", 0.4f, 80, -144, 1.8f, "080", 200, 0, -1, 0, 200, 0, -360, 0},
      {"value offset", 0.25f, 0.5f, -180, 360, "001", 1, 0.25f},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node& pointer = element("Pointer");
    engine::Text& txt = text("Pointer Text");
    auto& g = pointerGauge("Pointer Gauge", &pointer, [&](PointerIndicator& p) {
      p.valueTxt = &txt;
      p.factorValue = c.factorValue;
      p.valueOffSet = c.valueOffSet;
      p.factorAngle = c.factorAngle;
      p.angleOffSet = c.angleOffSet;
      p.maxValue = c.maxValue;
      p.minValue = c.minValue;
      p.maxAngle = c.maxAngle;
      p.minAngle = c.minAngle;
      p.clampAngle = c.clampAngle;
    });
    g.setValue(c.input);
    EXPECT_FLOAT_EQ(g.rawValue, c.input);
    // Clamping applies to the angle and not to the value: 1.2 is kept as 1.2 although the pointer
    // stops at -360.
    EXPECT_FLOAT_EQ(g.value, c.expectedValue);
    EXPECT_FLOAT_EQ(g.APV, c.expectedAPV);
    // -360 and 0 are the same orientation on the node, so this stored angle is what tells full
    // scale from zero.
    EXPECT_NEAR(g.currentAngle, c.expectedAngle, 1e-4f);
    EXPECT_LT(degreesFrom(pointer, {0, 0, c.expectedAngle}), 0.01f);
    EXPECT_EQ(txt.text, c.expectedText);
  }
}

TEST_F(PointerTest, PassesTheRawOrTheScaledValueOn) {
  struct Case {
    bool sendRaw;
    float expectedRaw;
  };
  for (const Case c : {Case{true, 0.3f}, Case{false, 0.6f}}) {
    SCOPED_TRACE(c.sendRaw ? "raw" : "scaled");
    // The receiving gauge is built first, since the sender's set-up needs its address.
    Node& needleB = element("B");
    auto& b = pointerGauge("Second", &needleB);
    auto& a = pointerGauge("First", &element("A"), [&](PointerIndicator& p) {
      p.factorValue = 2;
      p.sendValueTo = true;
      p.sendRaw = c.sendRaw;
      p.toPointer = &b;
    });
    a.setValue(0.3f);
    // The sender scales 0.3 by 2 in both cases. What differs is the number handed over: 0.3 turns
    // the second pointer to -108 degrees, 0.6 to -216.
    EXPECT_FLOAT_EQ(a.value, 0.6f);
    EXPECT_FLOAT_EQ(b.rawValue, c.expectedRaw);
    EXPECT_NEAR(b.currentAngle, -360 * c.expectedRaw, 1e-4f);
    EXPECT_LT(degreesFrom(needleB, {0, 0, -360 * c.expectedRaw}), 0.01f);
  }
}

TEST_F(PointerTest, ChainStopsWhereItIsNotSentOrAPointerIsInactive) {
  // Built from the end of the chain back to its head, so each gauge can point at one that already
  // exists.
  auto& c = pointerGauge("Third", &element("C"));
  auto& b = pointerGauge("Second", &element("B"), [&](PointerIndicator& p) {
    p.sendValueTo = true;
    p.toPointer = &c;
  });
  auto& a = pointerGauge("First", &element("A"), [&](PointerIndicator& p) { p.toPointer = &b; });

  a.setValue(0.5f);  // sendValueTo is off
  EXPECT_EQ(b.rawValue, 0);

  a.sendValueTo = true;
  a.setValue(0.5f);
  EXPECT_FLOAT_EQ(b.rawValue, 0.5f);
  EXPECT_FLOAT_EQ(c.rawValue, 0.5f);

  // An inactive gauge drops the value it is handed and passes nothing on, so the gauge behind it
  // keeps 0.5 too, although that one is still active.
  b.isActive = false;
  a.setValue(0.75f);
  EXPECT_FLOAT_EQ(b.rawValue, 0.5f);
  EXPECT_FLOAT_EQ(c.rawValue, 0.5f);
}

TEST_F(PointerTest, ChainThatLoopsBackStopsAtTheFirstRepeatWithOneLogLine) {
  // A doubles the value it passes on; if the loop came back round, A would
  // end with the doubled value of its own input.
  auto& b = pointerGauge("Loop B", &element("B"), [](PointerIndicator& p) { p.sendValueTo = true; });
  auto& a = pointerGauge("Loop A", &element("A"), [&](PointerIndicator& p) {
    p.factorValue = 2;
    p.sendValueTo = true;
    p.toPointer = &b;
  });
  // The loop can be closed only now that both gauges exist. The self loop below is the shortest
  // case, a gauge that feeds itself.
  b.toPointer = &a;
  auto& self = pointerGauge("Loop Self", &element("S"), [](PointerIndicator& p) {
    p.factorValue = 2;
    p.sendValueTo = true;
  });
  self.toPointer = &self;

  // A turns 0.1 into 0.2 and B receives it; B would then hand 0.2 back to A. That A still holds a
  // raw value of 0.1 shows that the chain stopped before A was set a second time.
  a.setValue(0.1f);
  self.setValue(0.1f);
  EXPECT_FLOAT_EQ(a.rawValue, 0.1f);
  EXPECT_FLOAT_EQ(b.rawValue, 0.2f);
  EXPECT_FLOAT_EQ(self.rawValue, 0.1f);
  // One line for each of the two loops. It names the gauge whose link closes the loop first, then
  // the gauge it leads back to.
  EXPECT_EQ(h->log().count("loops back"), 2);
  EXPECT_TRUE(h->log().contains("Loop B: PointerIndicator.toPointer chain loops back to Loop A"));

  // Each step feeds the chain again: the line is not repeated.
  a.setValue(0.2f);
  EXPECT_FLOAT_EQ(b.rawValue, 0.4f);
  EXPECT_EQ(h->log().count("loops back"), 2);
}

// --- ArrowIndicator ---

struct ArrowCase {
  const char* what;
  float input;
  Vec3 expected;  // local position, from a start of (3, 7, 9)
  const char* expectedText;
  // By default the arrow moves along x alone with the clamp on. The cases are filled by position,
  // so a new field belongs at the end of the struct, or the figures of the existing cases shift.
  bool moveX = true, moveY = false, clampX = true;
  float factorY = 1, offSetX = 0, valueFactor = 1, valueOffSet = 0, minValue = -100;
};

class ArrowTest : public HudScene {};

TEST_F(ArrowTest, SlidesAlongItsAxes) {
  // The arrow runs from -115 to 115 over values from -100 to 100, which is 1.15 per unit: 50 gives
  // 57.5. With value scale and offset, 3.2 * 2 + 1 = 7.4 is what moves the arrow, to 8.51, and
  // what the text rounds to 007. With minValue 0 the slope doubles to 2.3 and 50 gives 115.
  const ArrowCase cases[] = {
      {"half the top", 50, {57.5f, 7, 9}, "050"},
      {"bottom of the span", -100, {-115, 7, 9}, "-100"},
      {"beyond the top clamps", 200, {115, 7, 9}, "200"},
      {"unclamped", 200, {230, 7, 9}, "200", true, false, false},
      {"both axes", 50, {57.5f, 57.5f, 9}, "050", true, true},
      {"y only, scaled", 50, {3, 115, 9}, "050", false, true, true, 2},
      {"x offset at zero", 0, {10, 7, 9}, "000", true, false, true, 1, 10},
      {"value scale and offset, read-out of the scaled value", 3.2f, {8.51f, 7, 9}, "007", true, false, true, 1, 0, 2, 1},
      {"minValue sets only the slope", 50, {115, 7, 9}, "050", true, false, true, 1, 0, 1, 0, 0},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node& arrow = element("Arrow");
    // Three different start coordinates show which axes were written: an axis that is switched off
    // must keep its 7 or its 3, and z its 9.
    arrow.setLocalPosition({3, 7, 9});
    engine::Text& txt = text("Arrow Text");
    auto& g = widget<ArrowIndicator>("Arrow Gauge", [&](ArrowIndicator& a) {
      a.arrow = &arrow;
      a.valueTxt = &txt;
      a.moveX = c.moveX;
      a.moveY = c.moveY;
      a.clampX = c.clampX;
      a.factorY = c.factorY;
      a.offSetX = c.offSetX;
      a.valueFactor = c.valueFactor;
      a.valueOffSet = c.valueOffSet;
      a.minValue = c.minValue;
    });
    g.setValue(c.input);
    const Vec3 p = arrow.localPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_EQ(p.z, c.expected.z);
    EXPECT_EQ(txt.text, c.expectedText);
  }
}

// --- CompassBar ---

struct CompassCase {
  const char* what;
  float heading;
  // The x of the tape is not wrapped: heading -90 gives 0.1 - 0.25 = -0.15, while the read-out for
  // the same heading is brought into one turn as 270.
  float expectedX;  // from a tape recorded at x 0.1
  const char* expectedText;
  float headingOffSet = 0, factor = 1, maxValue = 360;
};

class CompassTest : public HudScene {};

TEST_F(CompassTest, ScrollsTheTapeAndShowsTheHeading) {
  // With an offset of 45 and factor 2, heading 45 scrolls 2 * (45 + 45) / 360 = 0.5, to 0.6. The
  // read-out stays 045, so the offset shifts the tape but not the number shown.
  const CompassCase cases[] = {
      {"west of north wraps the read-out", -90, 0.1f - 0.25f, "270"},
      {"east", 90, 0.35f, "090"},
      {"offset and two tape widths per turn", 45, 0.6f, "045", 45, 2},
      {"half a turn per tape width", 90, 0.6f, "090", 0, 1, 180},
  };
  for (const CompassCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& tape = rawImage("Tape", {0.1f, 0.2f, 0.5f, 1});
    engine::Text& txt = text("Heading");
    auto& g = widget<CompassBar>("Compass", [&](CompassBar& b) {
      b.rawImg = &tape;
      b.headingTxt = &txt;
      b.headingOffSet = c.headingOffSet;
      b.factor = c.factor;
      b.maxValue = c.maxValue;
    });
    // The start rectangle is recorded by the first frame, so a frame has to run before startX can
    // be checked and the heading set.
    h->step();
    ASSERT_FLOAT_EQ(g.startX, 0.1f);
    g.setValue(c.heading);
    EXPECT_FLOAT_EQ(g.heading, c.heading);
    EXPECT_NEAR(tape.uvRect.x, c.expectedX, 1e-6f);
    EXPECT_EQ(tape.uvRect.y, 0.2f);
    EXPECT_EQ(tape.uvRect.width, 0.5f);
    EXPECT_EQ(tape.uvRect.height, 1);
    EXPECT_EQ(txt.text, c.expectedText);
  }
}

TEST_F(CompassTest, RecordsTheSceneStartRectangleBeforeApplyingAnOffset) {
  // Enabling at load re-applies heading 0 before the first frame; the start
  // recorded must still be the scene's rectangle, so the offset counts once.
  auto& tape = rawImage("Tape", {0.3f, 0.2f, 0.5f, 1});
  auto& g = widget<CompassBar>("Compass", [&](CompassBar& b) {
    b.rawImg = &tape;
    b.headingOffSet = 90;
  });
  h->step();
  EXPECT_FLOAT_EQ(g.startX, 0.3f);
  EXPECT_FLOAT_EQ(g.startY, 0.2f);
  EXPECT_FLOAT_EQ(g.startWidth, 0.5f);
  EXPECT_FLOAT_EQ(g.startHeight, 1);
  // 0.3 + 90 / 360 = 0.55; a start recorded after the offset had been applied would lead to 0.8.
  // Setting 0 again gives the same x, because the position is worked out from the start and not
  // added to the current one.
  EXPECT_FLOAT_EQ(tape.uvRect.x, 0.55f);
  g.setValue(0);
  EXPECT_FLOAT_EQ(tape.uvRect.x, 0.55f);
}

TEST_F(CompassTest, WithoutAutoStartScrollsFromItsOwnStartAndStillWithMoveXOff) {
  auto& tape = rawImage("Tape", {0.3f, 0.2f, 0.5f, 1});
  auto& g = widget<CompassBar>("Compass", [&](CompassBar& b) {
    b.rawImg = &tape;
    b.autoStart = false;
    b.startX = 0.5f;
  });
  // Set before any frame has run: with autoStart off, startX is used as given, and 0.5 + 36 / 360
  // = 0.6 ignores the tape's own 0.3. The frame that follows must not replace startX with the
  // tape's position.
  g.setValue(36);
  EXPECT_FLOAT_EQ(tape.uvRect.x, 0.6f);
  h->step();
  EXPECT_FLOAT_EQ(g.startX, 0.5f);

  // With moveX off the heading is still stored, but the tape stays at 0.6 where 72 degrees would
  // have taken it to 0.7.
  g.moveX = false;
  g.setValue(72);
  EXPECT_FLOAT_EQ(tape.uvRect.x, 0.6f);
  EXPECT_EQ(g.heading, 72);
}

// --- CircleIndicator ---

struct CircleCase {
  const char* what;
  Vec2 input;
  Vec2 expected;
  bool clampCircle = true, clampSquare = false;
  float factor = 1;
};

class CircleTest : public HudScene {};

TEST_F(CircleTest, MovesTheBallInsideItsBounds) {
  // The ball travels 80 per unit. The circle clamp shortens (3, 4), of length 5, to length 1,
  // which is (0.6, 0.8) and so (48, 64). The square clamp limits each axis to 1 by itself and
  // gives (80, 80), which changes the direction.
  const CircleCase cases[] = {
      {"inside the circle", {0.6f, 0.8f}, {48, 64}},
      {"outside: length clamped, direction kept", {3, 4}, {48, 64}},
      {"square clamp per axis", {3, 4}, {80, 80}, false, true},
      {"square clamp inside", {0.5f, -0.25f}, {40, -20}, false, true},
      {"unclamped", {3, 4}, {240, 320}, false, false},
      {"scaled", {0.6f, 0.8f}, {24, 32}, true, false, 0.5f},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node& ball = element("Ball");
    ball.setLocalPosition({1, 2, 5});
    auto& g = widget<CircleIndicator>("G Ball", [&](CircleIndicator& b) {
      b.ball = &ball;
      b.clampCircle = c.clampCircle;
      b.clampSquare = c.clampSquare;
      b.factor = c.factor;
    });
    g.setValue(c.input);
    // The value kept is scaled but not clamped: an input of 3 stays 3 even when the ball is held
    // at the rim.
    EXPECT_NEAR(g.value.x, c.factor * c.input.x, 1e-6f);
    const Vec3 p = ball.localPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    // Unlike the arrow, which keeps its z, the ball has z set to 0; it starts at 5 here so that
    // the write shows.
    EXPECT_EQ(p.z, 0);
  }
}

// --- Rules shared by every gauge (and the rolling digit) ---

/// One gauge seen through its stored value and one figure of its pose.
struct Probe {
  std::string name;
  std::function<engine::Behaviour*(HudScene&)> make;
  // Takes a fraction that each gauge scales to its own range: 0.5 becomes 50 for the arrow, 180
  // for the compass and 5 for the digit. One set of inputs thus suits every gauge.
  std::function<void(engine::Behaviour*, float)> feed;
  std::function<float(engine::Behaviour*)> stored;
  std::function<float(engine::Behaviour*)> pose;
  std::function<void(engine::Behaviour*)> disturb;  // moves the element elsewhere
  // Goes through a function because isActive is reached through the concrete gauge type, while the
  // tests hold a plain Behaviour pointer.
  std::function<void(engine::Behaviour*, bool)> setIsActive;
  // Left empty by the compass, the ball and the rolling digit, so it has to be tested before it is
  // called.
  std::function<void(engine::Behaviour*)> collapseSpan;  // equal value bounds, where the gauge has them
};

// Wraps functions written for one gauge type so that they take a Behaviour pointer, which lets
// gauges of different types share a list. The cast back is unchecked, so a probe may be used only
// with the object its own make returned.
template <class G>
Probe probe(std::string name, std::function<G*(HudScene&)> make, std::function<void(G&, float)> feed,
            std::function<float(G&)> stored, std::function<float(G&)> pose, std::function<void(G&)> disturb,
            std::function<void(G&)> collapseSpan = {}) {
  auto as = [](engine::Behaviour* b) -> G& { return *static_cast<G*>(b); };
  Probe p;
  p.name = std::move(name);
  p.make = [make](HudScene& s) -> engine::Behaviour* { return make(s); };
  p.feed = [feed, as](engine::Behaviour* b, float v) { feed(as(b), v); };
  p.stored = [stored, as](engine::Behaviour* b) { return stored(as(b)); };
  p.pose = [pose, as](engine::Behaviour* b) { return pose(as(b)); };
  p.disturb = [disturb, as](engine::Behaviour* b) { disturb(as(b)); };
  p.setIsActive = [as](engine::Behaviour* b, bool on) { as(b).isActive = on; };
  // Wrapping an empty function would give a non-empty one that throws when called, so the member
  // is set only if there is something to wrap.
  if (collapseSpan) p.collapseSpan = [collapseSpan, as](engine::Behaviour* b) { collapseSpan(as(b)); };
  return p;
}

float zOf(const engine::Ref<Node>& n) { return n->localEulerAngles().z; }

// Building the list creates nothing in the scene; an element and its gauge appear when make is
// called. A new gauge type joins the shared rules by being added here, with a disturb that puts
// the element well away from the pose for 0.5.
std::vector<Probe> allGauges() {
  return {
      probe<NeedleIndicator>(
          "needle",
          [](HudScene& s) {
            Node& n = s.element("Needle");
            return &s.widget<NeedleIndicator>("Needle Gauge", [&](NeedleIndicator& g) { g.needle = &n; });
          },
          [](NeedleIndicator& g, float v) { g.setValue(v); }, [](NeedleIndicator& g) { return g.value; },
          [](NeedleIndicator& g) { return zOf(g.needle); },
          [](NeedleIndicator& g) { g.needle->setLocalEulerAngles({0, 0, 7}); },
          [](NeedleIndicator& g) { g.minValue = g.maxValue; }),
      probe<PointerIndicator>(
          "pointer",
          [](HudScene& s) {
            Node& n = s.element("Pointer");
            return &s.widget<PointerIndicator>("Pointer Gauge", [&](PointerIndicator& g) { g.pointer = &n; });
          },
          [](PointerIndicator& g, float v) { g.setValue(v); }, [](PointerIndicator& g) { return g.rawValue; },
          [](PointerIndicator& g) { return zOf(g.pointer); },
          [](PointerIndicator& g) { g.pointer->setLocalEulerAngles({0, 0, 7}); },
          [](PointerIndicator& g) { g.minValue = g.maxValue; }),
      probe<ArrowIndicator>(
          "arrow",
          [](HudScene& s) {
            Node& n = s.element("Arrow");
            return &s.widget<ArrowIndicator>("Arrow Gauge", [&](ArrowIndicator& g) { g.arrow = &n; });
          },
          [](ArrowIndicator& g, float v) { g.setValue(100 * v); }, [](ArrowIndicator& g) { return g.value; },
          [](ArrowIndicator& g) { return g.arrow->localPosition().x; },
          [](ArrowIndicator& g) { g.arrow->setLocalPosition({-7, 0, 0}); },
          [](ArrowIndicator& g) { g.minValue = g.maxValue; }),
      probe<CompassBar>(
          "compass",
          [](HudScene& s) {
            auto& img = s.rawImage("Tape", {0, 0, 1, 1});
            return &s.widget<CompassBar>("Compass", [&](CompassBar& g) { g.rawImg = &img; });
          },
          [](CompassBar& g, float v) { g.setValue(360 * v); }, [](CompassBar& g) { return g.heading; },
          [](CompassBar& g) { return g.rawImg->uvRect.x; }, [](CompassBar& g) { g.rawImg->uvRect.x = -7; }),
      probe<CircleIndicator>(
          "G-force ball",
          [](HudScene& s) {
            Node& n = s.element("Ball");
            return &s.widget<CircleIndicator>("G Ball", [&](CircleIndicator& g) { g.ball = &n; });
          },
          [](CircleIndicator& g, float v) { g.setValue({v, 0}); }, [](CircleIndicator& g) { return g.value.x; },
          [](CircleIndicator& g) { return g.ball->localPosition().x; },
          [](CircleIndicator& g) { g.ball->setLocalPosition({-7, 0, 0}); }),
      probe<RollDigitIndicator>(
          "rolling digit",
          [](HudScene& s) {
            auto& img = s.rawImage("Strip", {0, 0, 1, 0.1f});
            return &s.widget<RollDigitIndicator>("Digit", [&](RollDigitIndicator& g) {
              g.rawImg = &img;
              g.continuousMode = true;
            });
          },
          [](RollDigitIndicator& g, float v) { g.setValue(10 * v); }, [](RollDigitIndicator& g) { return g.rawValue; },
          [](RollDigitIndicator& g) { return g.rawImg->uvRect.y; },
          [](RollDigitIndicator& g) { g.rawImg->uvRect.y = -7; }),
  };
}

class GaugeRules : public HudScene {
 public:
  // The pointer belongs to the scene object that make created and is not for the caller to delete.
  engine::Behaviour* build(const Probe& p) {
    engine::Behaviour* g = p.make(*this);
    h->step();  // the first frame records start rectangles
    return g;
  }
};

TEST_F(GaugeRules, InactiveGaugeIgnoresSetValueAndKeepsItsStoredValue) {
  for (const Probe& p : allGauges()) {
    SCOPED_TRACE(p.name);
    engine::Behaviour* g = build(p);
    p.feed(g, 0.5f);
    const float stored = p.stored(g);
    const float pose = p.pose(g);
    p.setIsActive(g, false);
    p.feed(g, 0.25f);
    EXPECT_EQ(p.stored(g), stored);
    EXPECT_EQ(p.pose(g), pose);

    // Switched on again and re-enabled, it shows the value it kept.
    p.setIsActive(g, true);
    // Moving the element away first makes the last check mean something: the pose can match again
    // only if enabling wrote it anew from the value kept, 0.5 and not the ignored 0.25.
    p.disturb(g);
    reenable(*g);
    EXPECT_EQ(p.stored(g), stored);
    EXPECT_NEAR(p.pose(g), pose, 1e-3f);
  }
}

TEST_F(GaugeRules, HiddenGaugeShownAgainReappliesItsValue) {
  for (const Probe& p : allGauges()) {
    SCOPED_TRACE(p.name);
    engine::Behaviour* g = build(p);
    p.feed(g, 0.5f);
    const float stored = p.stored(g);
    const float pose = p.pose(g);
    g->object().setActive(false);
    p.disturb(g);
    // If the disturbance landed near the expected pose, the check after showing the gauge again
    // would pass without any rewrite, so the test stops here in that case.
    ASSERT_GT(std::fabs(p.pose(g) - pose), 0.01f);
    g->object().setActive(true);
    EXPECT_NEAR(p.pose(g), pose, 1e-3f);
    // Scale 1 and offset 0: re-applying leaves the stored value as it was.
    EXPECT_EQ(p.stored(g), stored);
  }
}

TEST_F(GaugeRules, InactiveGaugeIsNotReappliedWhenEnabled) {
  for (const Probe& p : allGauges()) {
    SCOPED_TRACE(p.name);
    engine::Behaviour* g = build(p);
    p.feed(g, 0.5f);
    p.disturb(g);
    const float disturbed = p.pose(g);
    // Switched off before the re-enable, in contrast to the first rule's test. The element must
    // then stay exactly where it was put, hence the exact comparison.
    p.setIsActive(g, false);
    reenable(*g);
    EXPECT_EQ(p.pose(g), disturbed);
  }
}

TEST_F(GaugeRules, PoseThatIsNotANumberIsNotWritten) {
  for (const Probe& p : allGauges()) {
    SCOPED_TRACE(p.name);
    engine::Behaviour* g = build(p);
    p.feed(g, 0.5f);
    const float pose = p.pose(g);
    p.feed(g, kNaN);
    EXPECT_EQ(p.pose(g), pose);
    if (p.collapseSpan) {
      SCOPED_TRACE("equal value bounds");
      // Puts a finite value back while the span is still valid, so that what follows depends on
      // the collapsed span and not on the NaN fed before.
      p.feed(g, 0.5f);
      p.collapseSpan(g);
      // The two inputs fail in different ways: with a span of 0, the value 0 leads to 0 / 0, which
      // is NaN, and 0.25 leads to an infinity. Neither may reach the element, so the infinity is
      // not clamped to the end of the dial either.
      for (float v : {0.0f, 0.25f}) {
        p.feed(g, v);
        EXPECT_EQ(p.pose(g), pose);
      }
    }
  }
}

TEST_F(GaugeRules, RotationKeepsTheNodesXAndYAngles) {
  Node& needle = element("Needle");
  Node& pointer = element("Pointer");
  needle.setLocalEulerAngles({30, 40, 5});
  pointer.setLocalEulerAngles({20, 10, 5});
  auto& n = widget<NeedleIndicator>("Needle Gauge", [&](NeedleIndicator& g) { g.needle = &needle; });
  auto& p = widget<PointerIndicator>("Pointer Gauge", [&](PointerIndicator& g) { g.pointer = &pointer; });
  // The z angle is replaced and not added to: from a start of 5, the needle ends at 45 and the
  // pointer at -90, while the tilt about x and y stays as it was.
  n.setValue(0.5f);
  p.setValue(0.25f);
  EXPECT_LT(degreesFrom(needle, {30, 40, 45}), 0.01f);
  EXPECT_LT(degreesFrom(pointer, {20, 10, -90}), 0.01f);
}

// Each gauge here lacks the element it would move. The angle, the read-out and the hand-over to
// the next gauge must still happen, so a missing element may not end setValue early for the
// needle, the pointer or the compass.
TEST_F(GaugeRules, MissingElementsSkipOnlyTheirStep) {
  engine::Text& needleTxt = text("Needle Text");
  auto& needle = widget<NeedleIndicator>("Needle Gauge", [&](NeedleIndicator& g) { g.valueTxt = &needleTxt; });
  needle.setValue(0.5f);
  EXPECT_EQ(needle.currentAngle, 45);
  EXPECT_EQ(needleTxt.text, "001");

  auto& next = widget<PointerIndicator>("Next", [](PointerIndicator&) {});
  auto& pointer = widget<PointerIndicator>("Pointer Gauge", [&](PointerIndicator& g) {
    g.sendValueTo = true;
    g.toPointer = &next;
  });
  pointer.setValue(0.5f);
  EXPECT_EQ(pointer.currentAngle, -180);
  EXPECT_EQ(next.rawValue, 0.5f);

  engine::Text& headingTxt = text("Heading");
  auto& compass = widget<CompassBar>("Compass", [&](CompassBar& g) { g.headingTxt = &headingTxt; });
  h->step();
  compass.setValue(-10);
  EXPECT_EQ(headingTxt.text, "350");

  // The ball stores nothing without its ball.
  auto& ball = widget<CircleIndicator>("G Ball", [](CircleIndicator&) {});
  ball.setValue({0.5f, 0.5f});
  // The extra parentheses are needed: braces do not shield the comma inside Vec2{0, 0} from the
  // macro, which would otherwise see three arguments.
  EXPECT_EQ(ball.value, (Vec2{0, 0}));
}

}  // namespace
