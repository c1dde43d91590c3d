// Curves and gradients as scene files write them, and the forms refused.

#include "engine/scene/curve_codec.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Mixes a two-number key with a four-number one and lists the later time first, so the reader has
// to accept both lengths and sort.
TEST(CurveCodec, ReadsKeysWithAndWithoutTangents) {
  LoadContext ctx;
  AnimationCurve c;
  ASSERT_TRUE(FieldCodec<AnimationCurve>::read(nlohmann::json::parse("[[1, 3], [0, 1, 0, 0]]"), c, ctx)) << ctx.error();
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 0);  // sorted by time
  EXPECT_FLOAT_EQ(c.evaluate(1), 3);
}

TEST(CurveCodec, ReadsGradientKeysAndMode) {
  LoadContext ctx;
  Gradient g;
  ASSERT_TRUE(FieldCodec<Gradient>::read(
      nlohmann::json::parse(R"({"colorKeys": [[0, "#000000"], [1, [1, 1, 1]]], "alphaKeys": [[0, 0.5]], "mode": "Fixed"})"), g,
      ctx))
      << ctx.error();
  EXPECT_EQ(g.mode(), GradientMode::Fixed);
  // Fixed holds the next key's colour between keys: at 0.5, between black at 0 and white at 1, red
  // is 1 where blending would give 0.5. The lone alpha key applies away from its own time too.
  EXPECT_FLOAT_EQ(g.evaluate(0.5f).r, 1);
  EXPECT_FLOAT_EQ(g.evaluate(0.5f).a, 0.5f);
}

struct Bad {
  const char* what;
  const char* json;
  // A fragment to look for in the message, not the whole text.
  const char* error;
};

TEST(CurveCodec, RefusesMalformedCurvesAndGradientsWithOneReason) {
  // Declared ahead of the table because a case keeps its c_str(), which stays valid only while
  // this string lives unchanged.
  std::string manyKeys = "[";
  for (int i = 0; i < 300; ++i) manyKeys += std::string(i ? "," : "") + "[0, 0]";
  manyKeys += "]";
  // 1e300 parses as a JSON double but exceeds what a float can hold, so it tests the range check
  // apart from the type check.
  const Bad curves[] = {
      {"not an array", R"({"a": 1})", "expected an array of curve keys"},
      {"three numbers", "[[0, 1, 2]]", "expected a curve key"},
      {"string value", R"([[0, "x"]])", "expected a number"},
      {"huge value", "[[0, 1e300]]", "number out of range"},
      {"too many keys", manyKeys.c_str(), "too many curve keys"},
  };
  for (const Bad& b : curves) {
    // A fresh context per case keeps an earlier message from satisfying this one.
    LoadContext ctx;
    AnimationCurve c;
    EXPECT_FALSE(FieldCodec<AnimationCurve>::read(nlohmann::json::parse(b.json), c, ctx)) << b.what;
    EXPECT_NE(ctx.error().find(b.error), std::string::npos) << b.what << ": " << ctx.error();
  }
  const Bad gradients[] = {
      {"array", "[]", "expected a gradient"},
      {"unknown key", R"({"colours": []})", "unknown key \"colours\" of a gradient"},
      {"bad colour", R"({"colorKeys": [[0, "red"]]})", "expected a colour"},
      {"bad alpha key", R"({"alphaKeys": [[0]]})", "expected an alpha key"},
      {"bad mode", R"({"mode": "Smooth"})", "unknown value \"Smooth\""},
  };
  for (const Bad& b : gradients) {
    LoadContext ctx;
    Gradient g;
    EXPECT_FALSE(FieldCodec<Gradient>::read(nlohmann::json::parse(b.json), g, ctx)) << b.what;
    EXPECT_NE(ctx.error().find(b.error), std::string::npos) << b.what << ": " << ctx.error();
  }
}

}  // namespace
