// Easing curves against their closed forms, and the constant-speed path sampler.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/path.h"

using namespace eng;

namespace {

// Compares Easing::Evaluate with formulas written out here in double precision, and TweenPath with
// lengths and points that can be worked out by hand. One table of eases drives two tests: the
// first compares values inside the range, the second checks both ends and input outside 0..1. They
// are kept apart because some closed forms miss the ends slightly; OutExpo, for example, gives 1 -
// 2^-10 at t = 1. The path tests build a path before reading it by fraction of its length.
constexpr double kPi = 3.14159265358979323846;

// Four parabolas that meet at height 1. Since 2.75 squared is 7.5625, the first reaches n / d^2 =
// 1 at t = 1/d. Each later arc is centred between its breakpoints and its added constant is its
// lowest point: the second gives n * (0.5/d)^2 + 0.75 = 0.25 + 0.75 = 1 at both edges. Changing
// one constant alone opens a jump between arcs.
double OutBounce(double t) {
  const double n = 7.5625, d = 2.75;
  auto sq = [](double x) { return x * x; };
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * sq(t - 1.5 / d) + 0.75;
  if (t < 2.5 / d) return n * sq(t - 2.25 / d) + 0.9375;
  return n * sq(t - 2.625 / d) + 0.984375;
}

// Phase shift that makes a * sin(-s * 2 * kPi / p) equal -1, so that OutElastic gives 0 at t = 0.
// asin(1 / a) has no real value for a below 1, hence the branch; at a = 1 the two agree, because
// asin(1) is kPi / 2 and the result is p / 4.
double ElasticShift(double a, double p) { return a < 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a); }
double OutElastic(double t, double a, double p) {
  double s = ElasticShift(a, p);
  // The p / 4 shift belongs to an amplitude of 1. A smaller one left as it is would start the
  // curve at 1 - a instead of 0.
  a = std::max(a, 1.0);
  return a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
double InElastic(double t, double a, double p) {
  double s = ElasticShift(a, p);
  a = std::max(a, 1.0);
  return -a * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p);
}

struct EaseCase {
  const char* name;
  Ease ease;
  // Overshoot in param1 for the Back eases, amplitude and period for the Elastic ones. A period of
  // 0 in the table is expected to act as the 0.3 or 0.45 used by the closed forms.
  float param1, param2;
  std::function<double(double)> closed;
};

std::vector<EaseCase> Cases() {
  const double s = 1.70158;
  auto inBack = [](double c) { return [c](double t) { return (c + 1) * t * t * t - c * t * t; }; };
  auto outBack = [](double c) {
    return [c](double t) { return 1 + (c + 1) * std::pow(t - 1, 3) + c * std::pow(t - 1, 2); };
  };
  return {
      {"Linear", Ease::Linear, s, 0, [](double t) { return t; }},
      {"InSine", Ease::InSine, s, 0, [](double t) { return 1 - std::cos(t * kPi / 2); }},
      {"OutSine", Ease::OutSine, s, 0, [](double t) { return std::sin(t * kPi / 2); }},
      {"InOutSine", Ease::InOutSine, s, 0, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
      {"InQuad", Ease::InQuad, s, 0, [](double t) { return t * t; }},
      {"OutQuad", Ease::OutQuad, s, 0, [](double t) { return 1 - (1 - t) * (1 - t); }},
      {"InOutQuad", Ease::InOutQuad, s, 0,
       [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
      {"InCubic", Ease::InCubic, s, 0, [](double t) { return t * t * t; }},
      {"OutCubic", Ease::OutCubic, s, 0, [](double t) { return 1 - std::pow(1 - t, 3); }},
      {"InOutCubic", Ease::InOutCubic, s, 0,
       [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
      {"InQuart", Ease::InQuart, s, 0, [](double t) { return std::pow(t, 4); }},
      {"OutQuart", Ease::OutQuart, s, 0, [](double t) { return 1 - std::pow(1 - t, 4); }},
      {"InOutQuart", Ease::InOutQuart, s, 0,
       [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
      {"InQuint", Ease::InQuint, s, 0, [](double t) { return std::pow(t, 5); }},
      {"OutQuint", Ease::OutQuint, s, 0, [](double t) { return 1 - std::pow(1 - t, 5); }},
      {"InOutQuint", Ease::InOutQuint, s, 0,
       [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
      {"InExpo", Ease::InExpo, s, 0, [](double t) { return std::pow(2, 10 * t - 10); }},
      {"OutExpo", Ease::OutExpo, s, 0, [](double t) { return 1 - std::pow(2, -10 * t); }},
      {"InOutExpo", Ease::InOutExpo, s, 0,
       [](double t) { return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2; }},
      {"InCirc", Ease::InCirc, s, 0, [](double t) { return 1 - std::sqrt(1 - t * t); }},
      {"OutCirc", Ease::OutCirc, s, 0, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
      {"InOutCirc", Ease::InOutCirc, s, 0,
       [](double t) {
         // Each root is real only on its own half: 1 - 4 * t * t turns negative above t = 0.5.
         // Both halves give 0.5 in the middle.
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
       }},
      {"InBack", Ease::InBack, s, 0, inBack(s)},
      {"OutBack", Ease::OutBack, s, 0, outBack(s)},
      {"OutBack overshoot 2", Ease::OutBack, 2, 0, outBack(2)},
      {"OutBack overshoot 1.2", Ease::OutBack, 1.2f, 0.5f, outBack(1.2)},
      {"InOutBack", Ease::InOutBack, s, 0,
       [s](double t) {
         double c = s * 1.525;
         return t < 0.5 ? std::pow(2 * t, 2) * ((c + 1) * 2 * t - c) / 2
                        : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
       }},
      {"InElastic", Ease::InElastic, s, 0, [s](double t) { return InElastic(t, s, 0.3); }},
      {"OutElastic", Ease::OutElastic, s, 0, [s](double t) { return OutElastic(t, s, 0.3); }},
      {"OutElastic amplitude 3 period 0.1", Ease::OutElastic, 3, 0.1f,
       [](double t) { return OutElastic(t, 3, 0.1); }},
      {"OutElastic amplitude below 1", Ease::OutElastic, 0.5f, 0.4f,
       [](double t) { return OutElastic(t, 0.5, 0.4); }},
      {"InOutElastic", Ease::InOutElastic, s, 0,
       [s](double t) {
         // u runs from -1 to 1 and is 0 in the middle, where the sine is -1 / s and the second
         // branch gives -0.5 + 1 = 0.5. The amplitude needs no clamp because s is above 1.
         double p = 0.45, sh = ElasticShift(s, p), u = 2 * t - 1;
         return u < 0 ? -0.5 * s * std::pow(2, 10 * u) * std::sin((u - sh) * 2 * kPi / p)
                      : 0.5 * s * std::pow(2, -10 * u) * std::sin((u - sh) * 2 * kPi / p) + 1;
       }},
      {"InBounce", Ease::InBounce, s, 0, [](double t) { return 1 - OutBounce(1 - t); }},
      {"OutBounce", Ease::OutBounce, s, 0, [](double t) { return OutBounce(t); }},
      {"InOutBounce", Ease::InOutBounce, s, 0,
       [](double t) { return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
  };
}

}  // namespace

TEST(TweenEase, MatchesClosedFormsAtSamplePoints) {
  // The samples stay off 0 and 1 and reach all four bounce arcs, whose breaks lie near 0.364,
  // 0.727 and 0.909.
  const double samples[] = {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.97};
  for (const EaseCase& c : Cases()) {
    for (double t : samples) {
      double want = c.closed(t);
      float got = Easing::Evaluate(c.ease, float(t), c.param1, c.param2);
      EXPECT_NEAR(got, want, 2e-5) << c.name << " at t=" << t;
    }
  }
}

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (const EaseCase& c : Cases()) {
    // Looser than the check at the end, since the InExpo formula still gives 2^-10, about 0.00098,
    // at t = 0.
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0, c.param1, c.param2), 0.0f, 1e-3f) << c.name;
    EXPECT_NEAR(Easing::Evaluate(c.ease, 1, c.param1, c.param2), 1.0f, 1e-6f) << c.name;
    EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, -2, c.param1, c.param2), Easing::Evaluate(c.ease, 0, c.param1, c.param2))
        << c.name;
    EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, 3, c.param1, c.param2), Easing::Evaluate(c.ease, 1, c.param1, c.param2))
        << c.name;
  }
}

TEST(TweenEase, OvershootingEasesLeaveTheUnitRange) {
  // A larger overshoot goes further past the end.
  float peak12 = 0, peak2 = 0;
  for (int i = 0; i <= 100; ++i) {
    // For overshoot c the peak is 1 + 4c^3 / (27(c + 1)^2), about 1.053 for 1.2 and 1.132 for 2.
    peak12 = std::max(peak12, Easing::Evaluate(Ease::OutBack, i / 100.0f, 1.2f));
    peak2 = std::max(peak2, Easing::Evaluate(Ease::OutBack, i / 100.0f, 2.0f));
  }
  EXPECT_GT(peak12, 1.0f);
  EXPECT_GT(peak2, peak12);
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST(TweenEase, NamesRoundTrip) {
  Ease e = Ease::Linear;
  ASSERT_TRUE(EnumFromName("OutBack", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_STREQ(EnumToName(Ease::InOutBounce), "InOutBounce");
  EXPECT_FALSE(EnumFromName("NoSuchEase", e));
}

// ---- paths ---------------------------------------------------------------------------------------

TEST(TweenPathSampling, CatmullRomPassesThroughEveryPointAtConstantSpeed) {
  TweenPath path;
  std::vector<Vector3> pts = {{0, 0, 0}, {1, 3, 0}, {5, 3, 2}, {6, -1, 0}};
  path.Build(pts, PathType::CatmullRom, 10);
  ASSERT_EQ(path.segments(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(path.PointAt(float(i)), pts[size_t(i)]) << i;
  EXPECT_EQ(path.Evaluate(0), pts.front());
  EXPECT_EQ(path.Evaluate(1), pts.back());

  // Equal steps of the fraction cover equal lengths of the sampled curve.
  const int steps = 40;
  std::vector<float> stepLen;
  Vector3 prev = path.Evaluate(0);
  float total = 0;
  for (int i = 1; i <= steps; ++i) {
    Vector3 p = path.Evaluate(float(i) / steps);
    stepLen.push_back(Vector3::Distance(prev, p));
    total += stepLen.back();
    prev = p;
  }
  EXPECT_NEAR(total, path.length(), path.length() * 0.01f);
  // The chords between the given points are about 3.2, 4.5 and 4.6 long, so steps equal in curve
  // parameter rather than in length would miss the 5% margin.
  for (float l : stepLen) EXPECT_NEAR(l, path.length() / steps, path.length() / steps * 0.05f);
}

TEST(TweenPathSampling, LengthComesFromTheSamples) {
  TweenPath line;
  // The legs are 5 and 10 long. A third of 15 ends on the middle point; two thirds is 10, which
  // lies 5 into the second leg, at z = 5.
  line.Build({{0, 0, 0}, {3, 4, 0}, {3, 4, 10}}, PathType::Linear, 10);
  EXPECT_FLOAT_EQ(line.length(), 15.0f);
  EXPECT_EQ(line.Evaluate(1.0f / 3.0f), Vector3(3, 4, 0));
  EXPECT_EQ(line.Evaluate(2.0f / 3.0f), Vector3(3, 4, 5));

  // A curve is longer than its chord; coarse sampling measures it shorter than fine sampling.
  TweenPath coarse, fine;
  std::vector<Vector3> bend = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
  coarse.Build(bend, PathType::CatmullRom, 1);
  fine.Build(bend, PathType::CatmullRom, 10);
  EXPECT_NEAR(coarse.length(), 2 * std::sqrt(8.0f), 1e-5f);
  EXPECT_GT(fine.length(), coarse.length());
}

TEST(TweenPathSampling, DegeneratePathsStayPut) {
  TweenPath empty, single, still;
  empty.Build({}, PathType::CatmullRom, 10);
  single.Build({{1, 2, 3}}, PathType::CatmullRom, 10);
  // Two equal points give a length of 0, so a fraction of the length cannot be found by dividing
  // by it.
  still.Build({{1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, 10);
  EXPECT_EQ(empty.Evaluate(0.5f), Vector3::zero());
  EXPECT_EQ(single.Evaluate(0.5f), Vector3(1, 2, 3));
  EXPECT_EQ(still.Evaluate(0.5f), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(still.length(), 0.0f);
}
