// The shared UTF-8 writer, hex digit reader and percent decoder: every boundary of the encoding,
// what passes through unchecked, and how malformed escapes come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf8.h"

using namespace std::string_literals;

namespace {

std::string Utf8(char32_t cp) {
  std::string s;
  eng::AppendUtf8(s, cp);
  return s;
}

TEST(Utf8Test, AppendsEachLengthAtItsBoundaries) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {0x00, "\0"s},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // Not checked, so leniently read text writes back as it came: lone surrogates keep their
      // three-byte pattern, and values past the last code point their four-byte one.
      {0xD800, "\xED\xA0\x80"},
      {0xDFFF, "\xED\xBF\xBF"},
      {0x110000, "\xF4\x90\x80\x80"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.cp), c.bytes) << uint32_t(c.cp);

  std::string s = "a";
  eng::AppendUtf8(s, 0xE9);
  eng::AppendUtf8(s, 0x4E2D);
  EXPECT_EQ(s, "a\xC3\xA9\xE4\xB8\xAD") << "appends, never replaces";
}

TEST(Utf8Test, HexDigitValues) {
  const std::string digits = "0123456789abcdef", upper = "ABCDEF";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(eng::HexDigitValue(digits[size_t(i)]), i) << digits[size_t(i)];
  for (int i = 0; i < 6; ++i) EXPECT_EQ(eng::HexDigitValue(upper[size_t(i)]), 10 + i) << upper[size_t(i)];
  for (char c : "gG/:@`xX %+-\x80\xFF"s) EXPECT_EQ(eng::HexDigitValue(c), -1) << int(c);
}

TEST(Utf8Test, PercentDecodeKeepsMalformedEscapesAsText) {
  struct Case {
    std::string in, literalPlus, plusAsSpace;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"plain", "plain", "plain"},
      {"%41%62", "Ab", "Ab"},
      {"%c3%A9", "\xC3\xA9", "\xC3\xA9"},  // either case of hex, bytes as they are
      {"%00", "\0"s, "\0"s},
      {"%FF%fe", "\xFF\xFE", "\xFF\xFE"},  // bytes, not necessarily UTF-8
      {"a+b", "a+b", "a b"},
      {"%2B+", "++", "+ "},                // an escaped plus stays a plus in a form body
      {"100%", "100%", "100%"},             // truncated at the end
      {"%4", "%4", "%4"},
      {"%4%41", "%4A", "%4A"},              // the broken escape is text; the next one decodes
      {"%zz%g1%1g", "%zz%g1%1g", "%zz%g1%1g"},
      {"%%41", "%A", "%A"},
      {"%+41", "%+41", "% 41"},
      {"%2541", "%41", "%41"},              // decoded once, not twice
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::PercentDecode(c.in), c.literalPlus) << c.in;
    EXPECT_EQ(eng::PercentDecode(c.in, eng::PlusSign::Space), c.plusAsSpace) << c.in;
  }
}

}  // namespace
