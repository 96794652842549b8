// Random draws, weighted picks, invariant number parsing and unit-letter number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math/vyq_math.h"
#include "core/math/number_text.h"

TEST(RandomDraws, RangesAndTheirEnds) {
  // A fixed seed makes the draws the same on every run, so a failure can be repeated.
  Random::InitState(7);
  bool sawFloatMax = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound of an integer range is excluded, so (0, 1) can give only 0. Equal bounds
    // would then leave nothing to draw, and the bound itself is returned.
    EXPECT_EQ(VYQMath::RandomRange(0, 1), 0);
    EXPECT_EQ(VYQMath::RandomRange(5, 5), 5);
    int r = VYQMath::RandomRange(-3, 4);
    EXPECT_GE(r, -3);
    EXPECT_LT(r, 4);
    int s = VYQMath::RandomRange(4, -3);  // reversed bounds: (max, min]
    EXPECT_GT(s, -3);
    EXPECT_LE(s, 4);
    float f = VYQMath::RandomFloatRange(2.0f, 3.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 3.0f);
  }
  // The top of a float range is reachable: with 2^24+1 steps it shows up in a few million draws.
  Random::InitState(1);
  // The loop ends at the first hit, and the limit only stops a range whose top is never reached.
  // If all of the roughly 16.8 million steps are equally likely, 60 million draws hit the top
  // about 3.6 times.
  for (int i = 0; i < 60'000'000 && !sawFloatMax; ++i) sawFloatMax = VYQMath::RandomFloatRange(0.0f, 1.0f) == 1.0f;
  EXPECT_TRUE(sawFloatMax);
}

TEST(RandomDraws, SeedRepeatsTheSequence) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(VYQMath::RandomRange(0, 1000));
  // Seeding again rewinds the generator. The state is shared by all draws, so any extra draw
  // between the seeding and the loop would shift the sequence and break the comparison.
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(VYQMath::RandomRange(0, 1000), a[size_t(i)]);
}

TEST(WeightedPick, FollowsTheWeightsAndNeverPicksZero) {
  Random::InitState(3);
  // The weights add up to 4, so index 1 should win about 30,000 of the 40,000 draws and index 3
  // about 10,000, a ratio of 3. Random spread in that ratio is about 0.035, well inside the
  // tolerance of 0.25.
  const std::vector<int> w = {0, 3, 0, 1};
  int hits[4] = {};
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    int k = VYQMath::WeightRandom(w);
    // This must stop the test before the count below, because a result of -1 would index outside
    // hits.
    ASSERT_TRUE(k == 1 || k == 3) << k;
    ++hits[k];
  }
  EXPECT_NEAR(double(hits[1]) / hits[3], 3.0, 0.25);

  const std::vector<float> wf = {0.0f, 3.0f, 0.0f, 1.0f};
  for (int i = 0; i < n; ++i) {
    int k = VYQMath::WeightRandom(wf);
    ASSERT_TRUE(k == 1 || k == 3) << k;
  }
}

TEST(WeightedPick, NoPositiveWeightGivesMinusOne) {
  // Covers empty lists, lists of zeros, and lists without a usable weight. NaN belongs to the last
  // kind because every comparison with it is false, so it never counts as greater than zero.
  struct Case {
    std::vector<int> ints;
    std::vector<float> floats;
  } cases[] = {{{}, {}}, {{0, 0, 0}, {0, 0}}, {{-2, 0}, {-1.0f, NAN}}};
  for (const Case& c : cases) {
    EXPECT_EQ(VYQMath::WeightRandom(c.ints), -1);
    EXPECT_EQ(VYQMath::WeightRandom(c.floats), -1);
  }
  // One positive weight among zero and negative ones is always chosen, also for the float draw
  // that lands exactly on the total.
  for (int i = 0; i < 1000; ++i) {
    // The negative weight must be ignored, not summed: 0 - 5 + 2 would make a total of -3 and
    // leave nothing to pick, although index 2 has a valid weight.
    EXPECT_EQ(VYQMath::WeightRandom(std::vector<int>{0, -5, 2}), 2);
    EXPECT_EQ(VYQMath::WeightRandom(std::vector<float>{0.0f, 1e-30f, 0.0f}), 1);
  }
}

TEST(WeightedPick, SelectorFormsBorrowTheirListFromThePool) {
  struct Item {
    int w;
    float f;
  };
  std::vector<Item> items = {{0, 0.0f}, {0, 0.0f}, {5, 2.5f}};
  // Empties the pool first, so the counts below come from this test alone. After the second pick
  // the count is still 1; a list made anew would have raised it to 2.
  VYQListPool<int>::Recycle();
  EXPECT_EQ(VYQMath::WeightRandom(items, [](const Item& i) { return i.w; }), 2);
  EXPECT_EQ(VYQListPool<int>::Count(), 1) << "the weight list went back";
  EXPECT_EQ(VYQMath::WeightRandomPI(items, [](const Item& i) { return i.w; }), 2);
  EXPECT_EQ(VYQListPool<int>::Count(), 1) << "and was reused";
  EXPECT_EQ(VYQWeightRandomUtility::WeightRandom(items, [](const Item& i) { return i.f; }), 2);
}

TEST(NumberText, StylesTable) {
  // The style decides what is accepted around the digits. Under Any, parentheses or a trailing
  // minus make the number negative and commas may group digits, while Float refuses both "1,5" and
  // "12-".
  struct Case {
    const char* text;
    NumberStyles styles;
    bool ok;
    double value;
  } cases[] = {
      {"42", NumberStyles::Any, true, 42},
      {"  -1,234.5  ", NumberStyles::Any, true, -1234.5},
      {"1,234.5", NumberStyles::Any, true, 1234.5},
      {"(12)", NumberStyles::Any, true, -12},
      {"12-", NumberStyles::Any, true, -12},
      {"\xC2\xA4" "3.5", NumberStyles::Any, true, 3.5},
      {"1e3", NumberStyles::Any, true, 1000},
      {"2.5E-1", NumberStyles::Any, true, 0.25},
      {".5", NumberStyles::Any, true, 0.5},
      {"5.", NumberStyles::Any, true, 5},
      {"1e", NumberStyles::Any, false, 0},
      {",5", NumberStyles::Any, false, 0},
      {"1.2.3", NumberStyles::Any, false, 0},
      {"(12", NumberStyles::Any, false, 0},
      {"--1", NumberStyles::Any, false, 0},
      {"abc", NumberStyles::Any, false, 0},
      {"", NumberStyles::Any, false, 0},
      {"1,5", NumberStyles::Float, false, 0},
      {"12-", NumberStyles::Float, false, 0},
      {" 7 ", NumberStyles::Integer, true, 7},
      {"1.5", NumberStyles::Integer, false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(NumberText::TryParseDouble(c.text, c.styles, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberText, IntegersAndRange) {
  // Overflow and Format are separate results: 2147483648 is a well-formed number just one above
  // INT32_MAX, while "abc" is no number at all.
  struct Case {
    const char* text;
    NumberText::ParseResult r;
    int32_t value;
  } cases[] = {
      {" +12 ", NumberText::ParseResult::Ok, 12},
      {"-2147483648", NumberText::ParseResult::Ok, INT32_MIN},
      {"2147483647", NumberText::ParseResult::Ok, INT32_MAX},
      {"2147483648", NumberText::ParseResult::Overflow, 0},
      {"99999999999999999999999", NumberText::ParseResult::Overflow, 0},
      {"abc", NumberText::ParseResult::Format, 0},
      {"12.5", NumberText::ParseResult::Format, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    // The style lets a decimal point through, yet "12.5" is still a Format error and is not cut to
    // 12.
    EXPECT_EQ(NumberText::ParseInt32(c.text, NumberStyles::Integer | NumberStyles::AllowDecimalPoint, v), c.r)
        << c.text;
    if (c.r == NumberText::ParseResult::Ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(NumberText, MathParsers) {
  double d = -1;
  // Plain "42" is refused although it is a number: the text needs a point or an exponent to count
  // as a double here. The start value of -1 shows that a refusal also sets the output to 0.
  EXPECT_FALSE(VYQMath::TryDoubleNumber("42", d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(VYQMath::TryDoubleNumber("42.0", d));
  EXPECT_EQ(d, 42);
  EXPECT_TRUE(VYQMath::TryDoubleNumber("1e3", d));
  EXPECT_EQ(d, 1000);
  EXPECT_FALSE(VYQMath::TryDoubleNumber("x.y", d));
  EXPECT_EQ(d, 0);
  EXPECT_DOUBLE_EQ(VYQMath::DoubleNumber("1,234.5"), 1234.5);
  EXPECT_EQ(VYQMath::DoubleNumber("nope"), 0);
  EXPECT_FLOAT_EQ(VYQMath::FloatNumber(" 0.5 "), 0.5f);
  float f = 1;
  EXPECT_FALSE(VYQMath::TryFloatNumber("1..", f));
  EXPECT_EQ(f, 0);
}

TEST(Geometry, DistanceAndAngle) {
  EXPECT_FLOAT_EQ(VYQMath::Distance({0, 0, 0}, {3, 4, 0}), 5);
  std::vector<eng::Vector3> path = {{0, 0, 0}, {3, 4, 0}, {3, 4, 2}};
  // The length of a path is the sum of its segments, here 5 + 2. A single point has no segment, so
  // its length is 0.
  EXPECT_FLOAT_EQ(VYQMath::Distance(path), 7);
  EXPECT_EQ(VYQMath::Distance(std::span<const eng::Vector3>(path.data(), 1)), 0);
  // The angle is that of the line from the first point to the second, in degrees. From (1, 1) to
  // (0, 1) the step is (-1, 0), which gives 180. The z of 5 in the last check has no effect.
  EXPECT_NEAR(VYQMath::Atan2({0, 0, 0}, {0, 1, 0}), 90, 1e-4);
  EXPECT_NEAR(VYQMath::Atan2({1, 1, 0}, {0, 1, 0}), 180, 1e-4);
  EXPECT_NEAR(VYQMath::Atan2({0, 0, 0}, {1, -1, 5}), -45, 1e-4);
}

TEST(UnitNumbers, FormattedDataTable) {
  // The digit column is the number of three-digit groups to keep; the rest are cut and replaced by
  // a unit. 1234567 keeps "1" with M for one group, or "1,234" with K for two.
  struct Case {
    const char* value;
    int digit;
    const char* out;
  } cases[] = {
      {"999", 1, "999"},
      {"1234", 1, "1K"},
      {"1234567", 1, "1M"},
      {"1234567", 2, "1,234K"},
      {"390011", 2, "390,011"},
      {"1234567890", 1, "1B"},
      {"1234567890123456789012345678901", 1, "1aa"},
      {"1.5e+30", 1, "1aa"},
      {"-1234567", 1, "-1M"},
      {"12345.67", 1, "12K"},
  };
  for (const Case& c : cases) EXPECT_EQ(VYQMathUtils::GetFormattedData(c.value, c.digit, ","), c.out) << c.value;
  // The point is the group separator here, so "1.234K" stands for 1,234 thousands and not for
  // 1.234 thousand.
  EXPECT_EQ(VYQMathUtils::GetFormattedData(1234567.0, 2, "."), "1.234K");
  // Double letters start at 9 and the second letter changes fastest: 26 names take "aa" to "az"
  // from 9 to 34, so 35 moves the first letter on to "ba".
  EXPECT_EQ(VYQMathUtils::UnitName(9), "aa");
  EXPECT_EQ(VYQMathUtils::UnitName(10), "ab");
  EXPECT_EQ(VYQMathUtils::UnitName(34), "az");
  EXPECT_EQ(VYQMathUtils::UnitName(35), "ba");
}

TEST(UnitNumbers, PlainDigitsAndUnitReads) {
  // The exponent moves the point and zeros fill the gap: 1.2345E+20 uses four places for its
  // decimals and adds 16 zeros. Any fraction left over is dropped, so 5E-3 becomes "0".
  struct Case {
    const char* text;
    const char* digits;
  } cases[] = {
      {"1.2345E+20", "123450000000000000000"},
      {"1E+20", "100000000000000000000"},
      {"1234.56", "1234"},
      {"1234", "1234"},
      {"-2.5E+3", "-2500"},
      {"5E-3", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(VYQMathUtils::ScientificNotationByString(c.text), c.digits) << c.text;
  // A double holds only about 17 significant digits, so these 101 exact digits have to be built
  // from the text.
  EXPECT_EQ(VYQMathUtils::ScientificNotationByString("1.5E+100"), "15" + std::string(99, '0'));
  EXPECT_EQ(VYQMathUtils::ScientificNotation(1.2345e20), "123450000000000000000");

  // The argument type picks the direction: a double is written out as digits, while a string_view
  // with a unit letter is read into a number. An unknown letter such as Q gives NaN, which equals
  // nothing, hence isnan.
  EXPECT_EQ(VYQMathUtils::ScientificNotation(std::string_view("1.5K")), 1500);
  EXPECT_EQ(VYQMathUtils::ScientificNotation(std::string_view("2M")), 2e6);
  EXPECT_EQ(VYQMathUtils::ScientificNotation(std::string_view("42")), 42);
  EXPECT_TRUE(std::isnan(VYQMathUtils::ScientificNotation(std::string_view("2Q"))));
  EXPECT_EQ(VYQMathUtils::UnitToDouble("2.5M"), 2.5e6);
  EXPECT_EQ(VYQMathUtils::UnitToDouble("42"), 42);
}

TEST(UnitNumbers, DoubleToUnitAndCents) {
  // In DoubleToUnit the digit is the number of decimals, not of groups as in GetFormattedData.
  // 1234567 with 2 gives 1.23M, and 2000 with 1 gives "2K" because a zero decimal is left out.
  struct Case {
    float value;
    int digit;
    const char* out;
  } cases[] = {
      {1500, 1, "1.5K"}, {2000, 1, "2K"}, {1234567, 2, "1.23M"}, {500, 1, "500"}, {999999, 3, "999.999K"},
  };
  for (const Case& c : cases) EXPECT_EQ(VYQMathUtils::DoubleToUnit(c.value, c.digit), c.out) << c.value;
  EXPECT_EQ(VYQMathUtils::StringToUnit("1500", 1), "1.5K");
  // The amount is divided by 100, so 5 cents need the padding zero in "0.05", while 1000 cents
  // come out as "10" without decimals.
  EXPECT_EQ(VYQMathUtils::CentToDollarString(199), "1.99");
  EXPECT_EQ(VYQMathUtils::CentToDollarString(1999), "19.99");
  EXPECT_EQ(VYQMathUtils::CentToDollarString(1000), "10");
  EXPECT_EQ(VYQMathUtils::CentToDollarString(5), "0.05");
  EXPECT_DOUBLE_EQ(VYQMathUtils::CentToDollar(250), 2.5);
  EXPECT_EQ(VYQMathUtils::GetMaxValue(std::vector<int>{3, 9, -1}), 9);
  std::vector<int> v = {3, 9, -1};
  EXPECT_EQ(VYQMathUtils::GetMinValue(v), -1);
  // An empty list gives 0, which a caller cannot tell from a list whose largest value is 0.
  EXPECT_EQ(VYQMathUtils::GetMaxValue(std::vector<int>{}), 0);
}
