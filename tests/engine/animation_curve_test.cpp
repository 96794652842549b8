// Curve evaluation: Hermite tangents, steps, weighted Bezier segments, wraps, key editing and the
// prefab forms of a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/animation_curve.h"

using namespace eng;

namespace {

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

AnimationCurve WithWraps(AnimationCurve c, WrapMode pre, WrapMode post) {
  c.preWrapMode = pre;
  c.postWrapMode = post;
  return c;
}

// The arch of the text warp: rises steeply, peaks at 0.25 in the middle, falls back symmetrically.
AnimationCurve Arch() {
  return AnimationCurve({Keyframe(0, 0, 0, 30, 0, 0.01f), Keyframe(0.5f, 0.25f), Keyframe(1, 0, -30, 0, 0.01f, 0)});
}

}  // namespace

TEST(AnimationCurve, EvaluatesTheTableOfCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve unit = AnimationCurve::Linear(0, 0, 1, 1);
  Keyframe heavyOut(0, 0, 0, 0);
  heavyOut.outWeight = 1;
  heavyOut.weightedMode = WeightedMode::Out;
  Keyframe heavyIn(1, 1, 0, 0);
  heavyIn.inWeight = 1;
  heavyIn.weightedMode = WeightedMode::In;
  const std::vector<CurveCase> cases = {
      {"no keys reads 0", AnimationCurve(), 3, 0},
      {"one key everywhere", AnimationCurve({Keyframe(2, 7)}), -5, 7},
      {"linear middle", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
      {"linear clamps before", AnimationCurve::Linear(0, 0, 2, 10), -1, 0},
      {"linear clamps after", AnimationCurve::Linear(0, 0, 2, 10), 9, 10},
      {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out quarter (3p^2 - 2p^3)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"ease over a longer span", AnimationCurve::EaseInOut(1, 2, 3, 6), 1.5f, 2.0f + 4 * 0.15625f},
      {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3},
      // Hermite with slope 2 leaving the first key: 0.125*2 + 0.5*1 at the middle.
      {"out tangent", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1)}), 0.5f, 0.75f},
      {"in tangent", AnimationCurve({Keyframe(0, 0), Keyframe(1, 1, 2, 0)}), 0.5f, 0.25f},
      {"tangent scales with the segment length", AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(2, 0)}), 1, 0.25f},
      {"infinite out tangent holds", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5)}), 0.99f, 1},
      {"infinite in tangent holds", AnimationCurve({Keyframe(0, 1), Keyframe(1, 5, inf, 0)}), 0.5f, 1},
      {"step reaches the next key on it", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5)}), 1, 5},
      {"three keys, second segment", AnimationCurve({Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 0)}), 1.5f, 5},
      {"exactly on a middle key", AnimationCurve({Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 0)}), 1, 10},
      // Weights of 1 push both control points to the far ends: x = 3s(1-s)^2 + s^3 = 0.25 at
      // s = 0.10315, where y = 3(1-s)s^2 + s^3.
      {"weighted both sides", AnimationCurve({heavyOut, heavyIn}), 0.25f, 0.0297246f},
      {"weighted, symmetric middle", AnimationCurve({heavyOut, heavyIn}), 0.5f, 0.5f},
      {"arch peak", Arch(), 0.5f, 0.25f},
      // out weight 0.01 at slope 30 against an unweighted (1/3) in side, solved independently.
      {"arch first quarter", Arch(), 0.25f, 0.2040584f},
      {"arch last quarter mirrors", Arch(), 0.75f, 0.2040584f},
      {"loop after", WithWraps(unit, WrapMode::Clamp, WrapMode::Loop), 1.25f, 0.25f},
      {"loop far after", WithWraps(unit, WrapMode::Clamp, WrapMode::Loop), 3.5f, 0.5f},
      {"loop before", WithWraps(unit, WrapMode::Loop, WrapMode::Clamp), -0.25f, 0.75f},
      {"loop does not wrap inside", WithWraps(unit, WrapMode::Loop, WrapMode::Loop), 0.4f, 0.4f},
      {"ping-pong after comes back", WithWraps(unit, WrapMode::Clamp, WrapMode::PingPong), 1.25f, 0.75f},
      {"ping-pong second pass goes out", WithWraps(unit, WrapMode::Clamp, WrapMode::PingPong), 2.25f, 0.25f},
      {"ping-pong before", WithWraps(unit, WrapMode::PingPong, WrapMode::Clamp), -0.25f, 0.25f},
      {"clamp-forever clamps", WithWraps(unit, WrapMode::ClampForever, WrapMode::ClampForever), 4, 1},
      {"loop over a shifted span", WithWraps(AnimationCurve::Linear(1, 0, 3, 2), WrapMode::Loop, WrapMode::Loop), 3.5f,
       0.5f},
  };
  for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 2e-5f) << c.what;
}

TEST(AnimationCurve, DefaultWeightsMatchTheHermiteSegment) {
  AnimationCurve hermite({Keyframe(0, 1, 0, -3), Keyframe(2, 4, 5, 0)});
  Keyframe a(0, 1, 0, -3), b(2, 4, 5, 0);
  a.weightedMode = b.weightedMode = WeightedMode::Both;  // weights stay at 1/3
  AnimationCurve weighted({a, b});
  for (float t = 0; t <= 2.0f; t += 0.125f) EXPECT_NEAR(weighted.Evaluate(t), hermite.Evaluate(t), 1e-4f) << t;
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
  AnimationCurve c({Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10), Keyframe(1, 99)});
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c[1].value, 10);  // the first of two keys at one time wins
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  EXPECT_EQ(c.AddKey(0.5f, 6), -1);
  EXPECT_EQ(c.length(), 4);
  // Moving a key past another re-sorts the keys.
  EXPECT_EQ(c.MoveKey(1, Keyframe(3, 30)), 3);
  EXPECT_EQ(c.lastTime(), 3);
  EXPECT_EQ(c.MoveKey(9, Keyframe(4, 4)), -1);
  c.RemoveKey(0);
  EXPECT_EQ(c.firstTime(), 1);
  c.ClearKeys();
  EXPECT_EQ(c.Evaluate(1), 0);
}

TEST(AnimationCurve, ReadsAndWritesPrefabJson) {
  LoadContext ctx;
  AnimationCurve c;
  FieldTraits<AnimationCurve>::Read(Json::parse(R"({
      "keys": [[0, 0], {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}, [2, 0, 0, 0, 0.2, 0.8]],
      "preWrapMode": "PingPong", "postWrapMode": "Loop"})"),
                                   c, ctx);
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.preWrapMode, WrapMode::PingPong);
  EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
  EXPECT_EQ(c[0].weightedMode, WeightedMode::None);
  EXPECT_EQ(c[2].weightedMode, WeightedMode::Both);
  EXPECT_FLOAT_EQ(c[2].outWeight, 0.8f);
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);

  // Weights written without a mode are used.
  AnimationCurve w;
  FieldTraits<AnimationCurve>::Read(Json::parse(R"({"keys": [{"time": 0, "value": 0, "outWeight": 1}, [1, 1]]})"), w,
                                   ctx);
  EXPECT_EQ(w[0].weightedMode, WeightedMode::Out);

  // Round trip through the written form.
  Json out;
  FieldTraits<AnimationCurve>::Write(c, out, SaveContext{});
  AnimationCurve back;
  FieldTraits<AnimationCurve>::Read(out, back, ctx);
  ASSERT_EQ(back.length(), 3);
  for (float t = -1; t < 5; t += 0.25f) EXPECT_FLOAT_EQ(back.Evaluate(t), c.Evaluate(t)) << t;

  // Bad keys are reported and leave the field alone.
  AnimationCurve bad = AnimationCurve::Linear(0, 0, 1, 1);
  FieldTraits<AnimationCurve>::Read(Json::parse(R"({"keys": [[0], "x", [1, 2, 3, 4, 5, 6, 7]]})"), bad, ctx);
  EXPECT_EQ(bad.length(), 1);  // one default key survives from three bad entries
}
