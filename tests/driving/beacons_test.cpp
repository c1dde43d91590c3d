// The beacon bar: its 22-step cycle timed from both delays, lamps lit
// through the shared materials' "_EMISSION" keyword, and missing lamps.

#include "driving/beacons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/harness.h"

using namespace engine;

namespace {

/// The lit lamps after each step of the cycle and the delay that follows it
/// ('B' SftyDeily, 'Y' YellowDeily, '-' none).
struct After {
  const char* lit;
  char wait;
};
const std::vector<After> kCycle{
    {"B1", 'B'},    {"", 'B'},      {"B1", 'B'},    {"", 'B'},      {"B2", 'B'},    {"", 'B'},
    {"B2", 'B'},    {"", 'B'},      {"B1 B2", 'B'}, {"B1 B2", 'B'}, {"", 'Y'},      {"Y1", 'Y'},
    {"", 'Y'},      {"Y1", 'Y'},    {"", 'Y'},      {"Y2", 'Y'},    {"", 'Y'},      {"Y2", 'Y'},
    {"", 'Y'},      {"Y1 Y2", 'Y'}, {"Y1 Y2", 'Y'}, {"", '-'},
};

/// A stretch of time with one set of lamps lit; `waits` is the number of
/// delays that have run out before it starts.
struct LitRun {
  std::string lit;
  double from;
  int waits;
};

/// What should be lit from when, over `cycles` cycles from the first frame;
/// steps that change nothing visible merge into the run before them.
std::vector<LitRun> timeline(float blue, float yellow, int cycles) {
  std::vector<LitRun> out{{"", 0, 0}};
  double t = 0;
  int waits = 0;
  auto next = [&](const std::string& lit) {
    if (lit != out.back().lit) out.push_back({lit, t, waits});
  };
  for (int c = 0; c < cycles; ++c) {
    next("");  // the wait before each cycle
    t += blue;
    ++waits;
    for (const After& a : kCycle) {
      next(a.lit);
      if (a.wait == '-') continue;
      t += a.wait == 'B' ? blue : yellow;
      ++waits;
    }
  }
  return out;
}

class Beacon : public ::testing::Test {
 protected:
  Beacon() {
    for (auto* m : {&b1, &b2, &y1, &y2}) {
      *m = std::make_shared<Material>();
      (*m)->enableKeyword("_EMISSION");  // lit before the first frame
    }
  }
  SFTY* build(float blue, float yellow) {
    SceneObject& bar = h.scene().createObject("Bar");
    auto* s = bar.addComponent<SFTY>();
    s->Blue1 = b1;
    s->Blue2 = b2;
    s->Yelllow1 = y1;
    s->Yelllow2 = y2;
    s->SftyDeily = blue;
    s->YellowDeily = yellow;
    return s;
  }
  std::string lit() const {
    std::string out;
    auto add = [&](const std::shared_ptr<Material>& m, const char* name) {
      if (m->isKeywordEnabled("_EMISSION")) out += (out.empty() ? "" : " ") + std::string(name);
    };
    add(b1, "B1");
    add(b2, "B2");
    add(y1, "Y1");
    add(y2, "Y2");
    return out;
  }
  /// Runs `seconds` from the first frame on and compares what was lit, and
  /// from when, with `expected`. A wait ends at the first frame at or after
  /// its time, so each can add up to a frame.
  void follow(const std::vector<LitRun>& expected, double seconds) {
    h.step();  // the first frame darkens all four and starts the sequence
    const double start = h.runtime().time().time;
    std::vector<LitRun> seen{{lit(), 0, 0}};
    while (h.runtime().time().time - start < seconds) {
      h.step();
      if (lit() != seen.back().lit) seen.push_back({lit(), h.runtime().time().time - start, 0});
    }
    ASSERT_GE(seen.size(), 2u);
    const std::size_t n = std::min(seen.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE("run " + std::to_string(i) + " \"" + expected[i].lit + "\" from " + std::to_string(expected[i].from));
      EXPECT_EQ(seen[i].lit, expected[i].lit);
      EXPECT_GE(seen[i].from, expected[i].from - 1e-6);
      EXPECT_LE(seen[i].from, expected[i].from + expected[i].waits * h.frameDelta() + 1e-6);
    }
    EXPECT_GE(n + 1, expected.size()) << "the runs ended early";
  }

  Harness h{0.01f};
  std::shared_ptr<Material> b1, b2, y1, y2;
};

TEST_F(Beacon, BluePhaseTakesElevenBlueDelaysYellowPhaseElevenYellowOnes) {
  build(1, 0.2f);
  const std::vector<LitRun> runs = timeline(1, 0.2f, 2);
  // Blue: the wait and steps 1 to 10, 11 s; yellow: steps 11 to 21, 2.2 s.
  ASSERT_EQ(runs[9].lit, "B1 B2");
  ASSERT_EQ(runs[10].lit, "");
  ASSERT_NEAR(runs[10].from, 11, 1e-9);
  ASSERT_EQ(runs[19].lit, "Y1 Y2");
  ASSERT_NEAR(runs[20].from - runs[10].from, 2.2, 1e-6);
  follow(runs, 2 * 13.2 + 0.5);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0u);
}

TEST_F(Beacon, WithTheDefaultsACycleLastsElevenPointTwoTwoSeconds) {
  SFTY* s = build(0.51f, 0.51f);
  EXPECT_EQ(s->SftyDeily, 0.51f);
  EXPECT_EQ(SFTY().SftyDeily, 0.51f);
  EXPECT_EQ(SFTY().YellowDeily, 0.51f);
  const std::vector<LitRun> runs = timeline(0.51f, 0.51f, 3);
  ASSERT_NEAR(runs[20].from, 11.22, 1e-5);  // all dark again
  ASSERT_NEAR(runs[21].from, 11.73, 1e-5);  // the next cycle's first step
  follow(runs, 3 * 11.22 + 0.3);
}

TEST_F(Beacon, SharedLampMaterialsGlowOnEverySurfaceAtOnce) {
  build(1, 0.2f);
  std::vector<MeshRenderer*> renderers;
  for (int car = 0; car < 2; ++car) {
    auto* r = h.scene().createObject("Car" + std::to_string(car)).addComponent<MeshRenderer>();
    r->setSharedMaterial(b1);
    renderers.push_back(r);
  }
  h.step();
  h.stepSeconds(1.5f);  // step 1: Blue1 lit
  for (MeshRenderer* r : renderers) EXPECT_TRUE(r->materialForSubMesh(0)->isKeywordEnabled("_EMISSION"));
  h.stepSeconds(1);  // step 2: dark
  for (MeshRenderer* r : renderers) EXPECT_FALSE(r->materialForSubMesh(0)->isKeywordEnabled("_EMISSION"));
}

TEST_F(Beacon, AMissingLampEndsTheSequenceAtTheStepThatNeedsIt) {
  SFTY* s = build(1, 0.2f);
  s->Yelllow2 = nullptr;
  y2 = std::make_shared<Material>();  // stands in for the missing lamp: never lit
  h.step();
  EXPECT_EQ(h.log().count("Yelllow2 is not set"), 1u);  // the first frame's darkening
  h.stepSeconds(12.5f);  // step 16, at 12 s and a few frames, needs it
  EXPECT_EQ(h.log().count("Yelllow2 is not set"), 2u);
  EXPECT_EQ(lit(), "");
  h.stepSeconds(20);
  EXPECT_EQ(lit(), "") << "nothing blinks any more";
  EXPECT_EQ(h.log().count("Yelllow2 is not set"), 2u);
}

TEST_F(Beacon, WithoutBlue1ThereIsNoSequence) {
  SFTY* s = build(1, 0.2f);
  s->Blue1 = nullptr;
  b1 = std::make_shared<Material>();
  h.step();
  h.stepSeconds(5);
  EXPECT_EQ(h.log().count("Blue1"), 2u);  // the darkening and the guard
  EXPECT_EQ(lit(), "");
}

TEST_F(Beacon, ADeactivatedBarStopsBlinking) {
  SFTY* s = build(1, 0.2f);
  h.step();
  h.stepSeconds(1.5f);
  ASSERT_EQ(lit(), "B1");
  s->object().setActive(false);
  h.stepSeconds(5);
  EXPECT_EQ(lit(), "B1");
}

}  // namespace
