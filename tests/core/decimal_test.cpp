// Exact decimal arithmetic (scales, rounding to 28 decimals, overflow) and the designer's
// rising-chance expectation calculator built on it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/math/decimal.h"
#include "core/math/vyq_grow_chance.h"
#include "core_fixture.h"

namespace {

// Checks decimal arithmetic as text and then a chance calculator that takes its rates as text too.
// D turns a literal into a Decimal; a literal that does not parse fails the test and yields zero,
// so the test goes on without reading an empty optional. The calculator tests fill the component's
// fields through Set, call CalculateExpectation, and read the result from its fields and the
// captured log.
Decimal D(const char* text) {
  auto d = Decimal::Parse(text);
  EXPECT_TRUE(d) << text;
  return d.value_or(Decimal());
}

// The number of decimals is part of the result. Addition keeps the longer scale (1.50 + 1 = 2.50),
// multiplication adds the scales (1.0 * 0.50 = 0.500), and division drops trailing zeros (1.00 / 2
// = 0.5).
TEST(DecimalTest, ArithmeticTable) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  } cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"1.50", '+', "1", "2.50"},
      {"1", '-', "0.25", "0.75"},
      {"0.25", '-', "1", "-0.75"},
      {"0.5", '*', "0.5", "0.25"},
      {"1.0", '*', "0.50", "0.500"},
      {"-2", '*', "0.5", "-1.0"},
      {"1", '/', "4", "0.25"},
      {"1.00", '/', "2", "0.5"},
      {"3", '/', "1.5", "2"},
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"10", '/', "3", "3.3333333333333333333333333333"},
      {"1", '/', "1.50", "0.6666666666666666666666666667"},
      {"0.0000000000000001", '*', "0.0000000000000001", "0.0000000000000000000000000000"},
      {"0.00000000000000015", '*', "0.0000000000001", "0.0000000000000000000000000000"},
      {"0.0000000000000025", '*', "0.000000000001", "0.0000000000000000000000000025"},
  };
  for (const Case& c : cases) {
    Decimal a = D(c.a), b = D(c.b), r;
    switch (c.op) {
      case '+': r = a + b; break;
      case '-': r = a - b; break;
      case '*': r = a * b; break;
      default: r = a / b; break;
    }
    // Compared as text because == ignores the scale: 1.5 equals 1.50.
    EXPECT_EQ(r.ToString(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(DecimalTest, ParsingComparingAndLimits) {
  EXPECT_EQ(D(" -1,234.50 ").ToString(), "-1234.50");
  EXPECT_EQ(D("+7").ToString(), "7");
  // The 29th decimal is an exact half and the digit before it, 8, is even, so it is dropped.
  EXPECT_EQ(D("0.12345678901234567890123456785").ToString(), "0.1234567890123456789012345678") << "half to even";
  for (const char* bad : {"", "-", ".", "1e3", "abc", "1.2.3", ",5", "99999999999999999999999999999999"})
    EXPECT_FALSE(Decimal::Parse(bad)) << bad;

  EXPECT_EQ(D("1.5"), D("1.50"));
  EXPECT_LT(D("-2"), D("0.1"));
  EXPECT_GT(D("1.01"), Decimal(1));
  // Zero loses its sign but keeps its scale.
  EXPECT_EQ(D("-0.0").ToString(), "0.0");

  // This is 2^96 - 1, the largest value, so adding 1 already overflows.
  Decimal big = D("79228162514264337593543950335");
  EXPECT_THROW(big + Decimal(1), std::overflow_error);
  EXPECT_THROW(big * Decimal(2), std::overflow_error);
  EXPECT_THROW(Decimal(1) / Decimal(0), std::domain_error);
}

struct CalculatorTest : coretest::CoreFixture {
  // Not owned here: the component belongs to its game object and goes with the engine in TearDown.
  VYQGrowChanceExpectationCalculater* calc = nullptr;
  void SetUp() override {
    // The engine must exist before a game object can be created.
    CoreFixture::SetUp();
    calc = eng::GameObject::Create("Calculator")->AddComponent<VYQGrowChanceExpectationCalculater>();
  }
  void Set(const char* grow, const char* min, const char* max, int times) {
    calc->SGrowRate = grow;
    calc->SMinRate = min;
    calc->SMaxRate = max;
    calc->MaxCaculateTimes = times;
  }
};

TEST_F(CalculatorTest, ExpectationOfARisingChance) {
  coretest::LogCapture log;
  Set("0.5", "0.5", "1", 10);
  calc->CalculateExpectation();
  // The first try succeeds with chance 0.5 and adds 1 * 0.5. The second has chance 1 and is
  // reached half the time, adding 2 * 0.5, for 1.5 in all. The logged probability is 1 / 1.5.
  EXPECT_EQ(calc->Expectation, D("1.5"));
  EXPECT_EQ(calc->SExpectation, "1.50");
  EXPECT_TRUE(log.Contains("Expected number of times:1.50"));
  EXPECT_TRUE(log.Contains("Expected probability:0.6666666666666666666666666667"));

  // A maximum above 1 is cut to 1; a fixed chance of a tenth over 3 tries: 0.1 + 2*0.09 + 3*0.081.
  Set("0", "0.1", "5", 3);
  calc->CalculateExpectation();
  EXPECT_EQ(calc->MaxRate, Decimal(1));
  // The 0.729 chance that all three tries fail adds nothing to the sum.
  EXPECT_EQ(calc->Expectation, D("0.523"));
}

TEST_F(CalculatorTest, BadTextOrNoTriesChangeNothingHarmful) {
  Set("0.5", "0.5", "1", 10);
  calc->CalculateExpectation();
  Set("x", "0.5", "1", 10);
  calc->CalculateExpectation();
  EXPECT_EQ(calc->SExpectation, "1.50") << "a rate that does not parse stops without a change";

  // Created only now, so the probability line of the first calculation cannot upset the last
  // check.
  coretest::LogCapture log;
  Set("0.5", "0.5", "1", 0);
  calc->CalculateExpectation();
  EXPECT_EQ(calc->SExpectation, "0");
  EXPECT_TRUE(log.Contains("Expected number of times:0"));
  EXPECT_FALSE(log.Contains("Expected probability")) << "no inverse of a zero expectation";
}

}  // namespace
