// Composite formatting with the invariant culture: placeholders, alignment, escapes, the
// standard and custom numeric formats the game uses ("N0", "F2", "D2", "X8", "0.00"), and errors.
#include <gtest/gtest.h>

#include "framework/utility/text.h"

using namespace fw;

// Every row's text is formatted while the array is being built, and the loop afterwards only
// compares. Because it uses EXPECT, one wrong row does not hide the others.
TEST(TextFormat, PlaceholdersAndNumberFormats) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  // "{{{0}}}" reads as an escaped brace, a placeholder and an escaped brace. A positive alignment
  // pads on the left and a negative one on the right. D3 counts digits without the sign, so -7
  // gives -007, and X shows a negative int in two's complement. A float is printed at its own
  // precision, so 0.1f stays 0.1, while the double sum 0.1 + 0.2 shows all its digits. After a
  // semicolon comes the pattern for negative values, which replaces the minus sign: -5 gives (5).
  const Case cases[] = {
      {"Day 3 of 7", text::Format("Day {0} of {1}", 3, 7)},
      {"b a b", text::Format("{1} {0} {1}", "a", "b")},
      {"{x}", text::Format("{{{0}}}", "x")},
      {"[   42][42   ]", text::Format("[{0,5}][{0,-5}]", 42)},
      {"1,234,567", text::Format("{0:N0}", 1234567)},
      {"-1,234.50", text::Format("{0:N2}", -1234.5)},
      {"3.14", text::Format("{0:F2}", 3.14159)},
      {"2.50", text::Format("{0:F2}", 2.5f)},
      {"05", text::Format("{0:D2}", 5)},
      {"-007", text::Format("{0:D3}", -7)},
      {"000000FF", text::Format("{0:X8}", 255)},
      {"FFFFFFFF", text::Format("{0:X}", -1)},
      {"ff", text::Format("{0:x}", 255u)},
      {"12.50 %", text::Format("{0:P2}", 0.125)},
      {"1.234560E+003", text::Format("{0:E}", 1234.56)},
      {"0.1", text::Format("{0}", 0.1f)},
      {"0.30000000000000004", text::Format("{0}", 0.1 + 0.2)},
      {"1E+15", text::Format("{0}", 1e15)},
      {"1E-05", text::Format("{0}", 0.00001)},
      {"True False", text::Format("{0} {1}", true, false)},
      {"3.50", text::Format("{0:0.00}", 3.5)},
      {"1,235", text::Format("{0:#,##0}", 1234.6)},
      {"007", text::Format("{0:000}", 7)},
      {"0.5", text::Format("{0:0.##}", 0.5)},
      {"50%", text::Format("{0:0%}", 0.5)},
      {"(5)", text::Format("{0:0;(0)}", -5)},
      {"A", text::Format("{0}", 'A')},
      {"", text::Format("{0}", nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// TryFormat answers false and fills in the error text, while Format hands back the format string
// itself, as the last check shows.
TEST(TextFormat, MalformedFormatsAreReportedNotThrown) {
  const FormatArg one[] = {FormatArg(1)};
  // With one argument supplied, index 1 is already out of range.
  const char* bad[] = {"{1}", "{0", "}", "{a}", "{0,x}", "{0:{}"};
  for (const char* f : bad) {
    std::string out, error;
    EXPECT_FALSE(text::TryFormat(f, one, out, &error)) << f;
    EXPECT_FALSE(error.empty()) << f;
  }
  EXPECT_EQ(text::Format("{2} left as is", 1), "{2} left as is");
}

TEST(TextParse, InvariantWholeTextOnly) {
  int i = 0;
  float f = 0;
  // Surrounding spaces and a leading plus are accepted, but trailing characters are not.
  EXPECT_TRUE(text::TryParseInt(" 42 ", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(text::TryParseInt("+7", i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(text::TryParseInt("4x", i));
  EXPECT_FALSE(text::TryParseInt("", i));
  EXPECT_TRUE(text::TryParseFloat("0.99", f));
  EXPECT_FLOAT_EQ(f, 0.99f);
  EXPECT_FALSE(text::TryParseFloat("0,99", f)) << "the decimal separator is always '.'";
  EXPECT_EQ(text::NormalizePath("a\\b//c"), "a/b/c");
}
