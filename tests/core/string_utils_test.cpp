// String helpers: composite formatting, time and size texts, version comparison, names, stack
// traces, separated-text parsers and URL escaping, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/vyq_string.h"
#include "core_fixture.h"

// Pins the exact output of the text helpers, mostly through tables whose rows hold a call's result
// or input next to the wanted value. Several helpers exist in more than one class with different
// answers for the same input, so the class named in a check matters. Where a helper reports bad
// input through the log, a LogCapture opened just before the calls counts the entries, and the
// order of calls around it decides what is counted.
TEST(StringFormatTest, CompositeFormats) {
  struct Case {
    std::string got, want;
  };
  // The float 1.005f lies slightly below 1.005 and so rounds to 1.00. A positive width pads on the
  // left, a negative one on the right, and doubled braces give literal ones.
  const Case cases[] = {
      {VYQString::Format("{0:D2}", 7), "07"},
      {VYQString::Format("{0:D2}", 123), "123"},
      {VYQString::Format("{0:F2}", 1.005f), "1.00"},
      {VYQString::Format("{0:F2}", 2.5), "2.50"},
      {VYQString::Format("{0:N0}", 1234567), "1,234,567"},
      {VYQString::Format("{0:N0}", -9876.6), "-9,877"},
      {VYQString::Format("[{0,5}]", 42), "[   42]"},
      {VYQString::Format("[{0,-5}]", "ab"), "[ab   ]"},
      {VYQString::Format("{0}{1}.action", "http://127.0.0.1:8080/", "login"), "http://127.0.0.1:8080/login.action"},
      {VYQString::Format("lifetime_{0}min", 30), "lifetime_30min"},
      {VYQString::Format("{1}-{0}", "a", "b"), "b-a"},
      {VYQString::Format("{{0}} {0}", 1), "{0} 1"},
      {VYQString::Format("{0} and {1}", 1), "{0} and {1}"},  // missing argument: the format as it is
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // One argument may be used several times: index 0 fills both ends of the result.
  const fw::FormatArg args[] = {fw::FormatArg(3), fw::FormatArg("x")};
  EXPECT_EQ(VYQString::FormatArray("{0}{1}{0}", args), "3x3");
}

TEST(StringFormatTest, TimeTexts) {
  struct Case {
    std::string got, want;
  };
  // Hours do not wrap into days: 360000 seconds are 100 hours. GetMinAndSec drops whole hours, so
  // 3700 seconds (1 h 1 min 40 s) give 01:40. 90061 is one day plus 3661 seconds. Negative input
  // counts as zero.
  const Case cases[] = {
      {VYQString::GetHourAndMinAndSec(0), "00:00:00"},
      {VYQString::GetHourAndMinAndSec(-5), "00:00:00"},
      {VYQString::GetHourAndMinAndSec(3661), "01:01:01"},
      {VYQString::GetHourAndMinAndSec(360000), "100:00:00"},
      {VYQString::GetMinAndSec(3700), "01:40"},
      {VYQString::GetMinAndSec(59), "00:59"},
      {VYQString::GetDayAndHourAndMinAndSec(90061), "1D 01:01:01"},
      {VYQString::GetDayAndHourAndMinAndSec(90061, "天"), "1天 01:01:01"},
      {VYQString::GetDay(90061, "D"), "1D "},
      {VYQStringUtils::GetMinAndSec(125), "02:05"},
      {VYQString::FormatYYYYMMDD(DateTime::Make(2024, 5, 7, 23, 1, 2)), "2024-05-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StringFormatTest, SizeTexts) {
  struct Case {
    int64_t bytes;
    const char* want;
  };
  // The unit is chosen before rounding: 1048575 bytes are still below one megabyte, so they stay
  // in KB and 1023.999 is shown as 1024.00. The last size does not fit 32 bits.
  const Case cases[] = {{0, "0 B"},           {1023, "1023 B"},          {1024, "1.00 KB"},
                        {1536, "1.50 KB"},    {1048575, "1024.00 KB"},   {1048576, "1.00 MB"},
                        {5767168, "5.50 MB"}, {1073741824, "1.00 GB"},   {3221225472, "3.00 GB"}};
  for (const Case& c : cases) EXPECT_EQ(VYQStringUtils::GetLengthString(c.bytes), c.want) << c.bytes;
}

TEST(StringUtilsTest, CompareVersionNumbersAsNumbers) {
  struct Case {
    const char *a, *b;
    bool newerOrSame;
  };
  // 1.10 beats 1.9 because 10 is greater than 9, where comparing text would say the opposite, and
  // 1.02 equals 1.2. The 20-digit parts exceed 64 bits and must still compare exactly.
  const Case cases[] = {
      {"1.10", "1.9", true},  {"1.9", "1.10", false}, {"1.0.0", "1.0.0", true}, {"1.0", "1", true},
      {"1", "1.0.1", false},  {"2.0.0", "10.0.0", false}, {"1.02", "1.2", true}, {"", "", true},
      {"", "1.0", false},     {"1.0b", "1.0a", true},     {"1.0a", "1.0b", false},  // not numbers: ordinal
      {"99999999999999999999.1", "99999999999999999998.9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(VYQStringUtils::CompareVersion(c.a, c.b), c.newerOrSame) << c.a << " vs " << c.b;
}

TEST(StringUtilsTest, NamesNumbersAndEscapes) {
  struct NameCase {
    const char* text;
    bool legal;
  };
  // A single line break at the very end is accepted if a legal name stands before it; a second
  // one, or a break alone, is not. Full-width letters are refused although Chinese characters
  // pass.
  const NameCase names[] = {{"Player1", true}, {"玩家abc", true}, {"", false},     {"a b", false},
                            {"a!", false},     {"ok\n", true},     {"ok\n\n", false}, {"\n", false},
                            {"ｆｕｌｌ", false}};
  for (const NameCase& c : names) EXPECT_EQ(VYQStringUtils::IsLegalName(c.text), c.legal) << c.text;

  EXPECT_EQ(VYQStringUtils::GetNumbers("Level12"), 12);
  EXPECT_EQ(VYQStringUtils::GetNumbers("ab-3cd"), -3);
  // Opened after the two good calls, so the count of 2 below belongs to "none" and "3-4".
  coretest::LogCapture log;
  EXPECT_EQ(VYQStringUtils::GetNumbers("none"), 0);
  EXPECT_EQ(VYQStringUtils::GetNumbers("3-4"), 0) << "a minus inside the number";
  EXPECT_EQ(log.Count(eng::LogType::Error), 2);

  // The raw literal holds a backslash and an n as two characters, which become one real line
  // break.
  EXPECT_EQ(VYQStringExt::ToWrap(R"(a\nb)"), "a\nb");
  EXPECT_EQ(VYQStringUtils::SpecialCharacters(R"(a\u3000b\n)"), "a\u3000b\n");
  // U+3000, the ideographic space, counts as whitespace too.
  EXPECT_EQ(VYQStringExt::RemoveWhitespace(" a\tb \u3000c\n"), "abc");
  // Neighbouring separators are reported one by one, hence both 3 and 4.
  EXPECT_EQ(VYQStringExt::AllIndexOf("a,b,,c", ','), (std::vector<int>{1, 3, 4}));
  // The cast selects the pointer overload, which has to accept null.
  EXPECT_TRUE(VYQStringExt::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(VYQStringExt::IsNullOrEmpty(std::string()));
  EXPECT_FALSE(VYQStringExt::IsNullOrEmpty("x"));

  const std::string raw = "a b/c?d=é&e~f_g.h-i+";
  // Escaping works on UTF-8 bytes, so é becomes two escapes. A blank turns into %20 and a plus
  // into %2B, which keeps the two apart on the way back.
  EXPECT_EQ(VYQWebUtility::EscapeString(raw), "a%20b%2Fc%3Fd%3D%C3%A9%26e~f_g.h-i%2B");
  EXPECT_EQ(VYQWebUtility::UnescapeString(VYQWebUtility::EscapeString(raw)), raw);
  EXPECT_EQ(VYQWebUtility::UnescapeString("100%"), "100%") << "a broken escape is kept";
}

TEST(StringTest, MessagePartsAndStackTraces) {
  auto p = VYQString::GetMessageParts("NullReferenceException: Object reference not set");
  EXPECT_EQ(p[0], "NullReferenceException");
  EXPECT_EQ(p[1], "Object reference not set");
  p = VYQString::GetMessageParts("no colon here");
  // Text without a colon gets the general type "Exception" and stays whole as the message.
  EXPECT_EQ(p[0], "Exception");
  EXPECT_EQ(p[1], "no colon here");

  EXPECT_TRUE(VYQString::ParseStackTraceString("").empty());
  const std::string withFiles =
      "VYQLogic.VYQGameService.Win () (at Assets/Scripts/Game/VYQGameService.cs:120)\n"
      "VYQLogic.VYQMapEntity.OnBlockOut (VYQLogic.VYQBlock block) (at Assets/Scripts/Map.cs:42)\n"
      "VYQLogic.Loop.Tick ()\n";
  // One pattern is chosen for the whole trace. Two lines here carry file information, so the
  // third, which has none, does not fit.
  auto frames = VYQString::ParseStackTraceString(withFiles);
  ASSERT_EQ(frames.size(), 2u) << "lines that do not fit the chosen pattern are left out";
  // The folder is cut from the path, and the line number stays text.
  EXPECT_EQ(frames[0], (StackFrame{"VYQLogic.VYQGameService", "Win", "VYQGameService.cs", "120"}));
  EXPECT_EQ(frames[1], (StackFrame{"VYQLogic.VYQMapEntity", "OnBlockOut", "Map.cs", "42"}));
  auto unknown = VYQString::ParseFrameString(VYQString::FrameRegexWithFileInfo,
                                             "VYQLogic.Loop.Tick () (at ./<filename unknown>:7)");
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(*unknown, (StackFrame{"VYQLogic.Loop", "Tick", "VYQLogic.Loop", "0"})) << "unknown file: the class";

  auto bare = VYQString::ParseStackTraceString("VYQLogic.Foo.Bar (int x)\nVYQLogic.Foo.Baz ()");
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_EQ(bare[1], (StackFrame{"VYQLogic.Foo", "Baz", "VYQLogic.Foo", "0"})) << "no file information";
  EXPECT_TRUE(VYQString::ParseStackTraceString("just some words\nwithout frames\nat all").empty());
}

TEST(StringTest, SeparatedTextParsers) {
  std::pair<int, int> kv;
  EXPECT_TRUE(VYQString::TryGetKeyVal("3|5", kv));
  EXPECT_EQ(kv, std::make_pair(3, 5));
  {
    coretest::LogCapture log;
    EXPECT_FALSE(VYQString::TryGetKeyVal("3", kv));
    // A failed parse overwrites the 3 and 5 left by the call before, so callers never see old
    // values.
    EXPECT_EQ(kv, std::make_pair(0, 0));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "VYQString.TryGetKeyVal.keyValue.count is error");
    EXPECT_FALSE(VYQStringUtils::TryGetKeyVal("1|2|3", kv));
    EXPECT_EQ(log.entries.back().text, "VYQStringUtils.GetArray.keyValue.count is error");
  }
  auto pairs = VYQString::ToKeyValArray<int, std::string>("101|gold&bad&110|freeze");
  // The middle piece "bad" has no bar between key and value and is skipped without ending the
  // parse.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1], std::make_pair(110, std::string("freeze")));

  auto dict = VYQString::ToDictionary<std::string>("a,b,c", ',');
  // Each piece maps to its position counted from 1, so "c" gives 3.
  EXPECT_EQ(dict.at("a"), 1);
  EXPECT_EQ(dict.at("c"), 3);
  EXPECT_TRUE(VYQString::ToDictionary<int>("", ',').empty());

  EXPECT_FALSE(VYQString::ToArray<int>("", ',').has_value()) << "empty text: nothing";
  EXPECT_EQ(*VYQString::ToArray<int>("1,-2,3", ','), (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(*VYQStringUtils::GetArray<float>("0.5;2", ';'), (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(*VYQString::ToArray<bool>("True,false", ','), (std::vector<bool>{true, false}));
  coretest::LogCapture log;
  // This variant returns a plain vector and cannot say "nothing", unlike VYQString::ToArray above.
  EXPECT_EQ(VYQStringExt::ToArray<int>("", ','), (std::vector<int>{0})) << "one empty piece, read as the default";
  EXPECT_EQ(*VYQString::ToArray<int>("1,x", ','), (std::vector<int>{1, 0}));
  // One error comes from the empty piece and one from "x"; each puts a 0 in its place, so later
  // pieces keep their index.
  EXPECT_EQ(log.Count(eng::LogType::Error), 2) << "bad pieces are logged, never thrown";
}

TEST(StringTest, JsonTextOfRecords) {
  // The ordered type keeps insertion order; the library's default object type would sort "a"
  // before "z".
  nlohmann::ordered_json j = {{"z", 1}, {"a", "x"}};
  EXPECT_EQ(VYQString::ToJson(j), R"({"z":1,"a":"x"})") << "field order kept";
  EXPECT_EQ(VYQString::ToObject<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
  coretest::LogCapture log;
  EXPECT_TRUE(VYQString::ToObject<std::vector<int>>("{oops").empty()) << "bad text: a default record";
  // The capture starts after the good parse, so the one warning belongs to the broken text.
  EXPECT_EQ(log.Count(eng::LogType::Warning), 1);
}
