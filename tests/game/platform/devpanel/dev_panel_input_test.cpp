// What the developer panel's three text fields accept: a table of good and bad texts per field,
// with the value taken and, for a refused text, the message the tester sees.
#include <gtest/gtest.h>

#include <string>

#include "platform/devpanel/dev_panel_input.h"

namespace {

using namespace DevPanelInput;

// Both parsers read the same text, and the two expected values show where they part: "9999" passes
// both, while "10000" is past the level range but a good count, and counts stop at "99999999".
// Spaces around the number are dropped, but a sign, a point, an exponent or a space inside refuses
// the text.
TEST(DevPanelInput, LevelTargetsAndCountsAreWholeNumbersInTheirRange) {
  struct Case {
    const char* text;
    // Zero can stand for a refusal because "0" is itself refused by both parsers.
    int level;  // 0: refused
    int count;  // 0: refused
  };
  const Case cases[] = {
      {"20", 20, 20},
      {" 7 ", 7, 7},  // spaces around are a slip of the keyboard
      {"1", 1, 1},
      {"9999", 9999, 9999},
      {"10000", 0, 10000},
      {"99999999", 0, 99999999},
      {"100000000", 0, 0},
      {"0", 0, 0},
      {"-3", 0, 0},
      {"+3", 0, 0},
      {"3.5", 0, 0},
      {"1e3", 0, 0},
      {"12abc", 0, 0},
      {"1 2", 0, 0},
      {"99999999999999999999", 0, 0},  // would overflow
      {"", 0, 0},
      {"٣", 0, 0},  // a digit of another script
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto level = LevelTarget(c.text);
    // An absent value and an accepted 0 look the same after value_or(0), so the key comparison
    // below it is what tells a refusal apart.
    EXPECT_EQ(level.value.value_or(0), c.level);
    EXPECT_EQ(level.errorKey, c.level ? "" : kBadLevel);
    const auto count = Count(c.text);
    EXPECT_EQ(count.value.value_or(0), c.count);
    EXPECT_EQ(count.errorKey, c.count ? "" : kBadCount);
  }
}

// Spaces are dropped only at the ends: " 112#1 " gives 112 and 1, but "110 # 5" is refused. Id and
// count must both be above zero.
TEST(DevPanelInput, APropIsAnIdAndACountAroundOneHash) {
  struct Case {
    const char* text;
    int id, count;  // 0, 0: refused
  };
  const Case cases[] = {
      {"110#5", 110, 5},
      {"101#500", 101, 500},
      {" 112#1 ", 112, 1},
      {"110", 0, 0},
      {"#5", 0, 0},
      {"110#", 0, 0},
      {"110#5#2", 0, 0},
      {"110 # 5", 0, 0},
      {"110#-5", 0, 0},
      {"-110#5", 0, 0},
      {"10000#5", 0, 0},  // picture rewards are not props
      {"0#5", 0, 0},
      {"110#0", 0, 0},
      {"a#b", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto prop = Prop(c.text);
    // The assertion ends the whole test on a mismatch, so the dereferences below never touch an
    // empty optional.
    ASSERT_EQ(prop.value.has_value(), c.id != 0);
    if (c.id) {
      EXPECT_EQ(prop.value->id, c.id);
      EXPECT_EQ(prop.value->count, c.count);
    } else {
      EXPECT_EQ(prop.errorKey, kBadProp);
    }
  }
}

TEST(DevPanelInput, AContentAddressIsAnHttpAddressOnTheLoopback) {
  struct Case {
    const char* text;
    const char* taken;  // null: refused
  };
  const Case cases[] = {
      {"http://127.0.0.1:18404/", "http://127.0.0.1:18404/"},
      {"http://127.0.0.1:18404", "http://127.0.0.1:18404/"},
      {"https://127.0.0.1/content", "https://127.0.0.1/content/"},
      {"HTTP://127.0.0.1:8080/a/b-c_d.e/", "HTTP://127.0.0.1:8080/a/b-c_d.e/"},
      {"http://127.0.0.1", "http://127.0.0.1/"},
      {"ftp://127.0.0.1/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"127.0.0.1:18404/", nullptr},
      {"httpx://127.0.0.1/", nullptr},
      {"http://example.com/", nullptr},
      {"http://10.0.0.1/", nullptr},
      {"http://localhost/", nullptr},
      {"http://127.0.0.1.example.com/", nullptr},
      {"http://127.0.0.1@example.com/", nullptr},
      {"http://127.0.0.1:0/", nullptr},
      {"http://127.0.0.1:65536/", nullptr},
      {"http://127.0.0.1:/", nullptr},
      {"http://127.0.0.1:80x/", nullptr},
      {"http://127.0.0.1/../../secret/", nullptr},
      {"http://127.0.0.1/a/..", nullptr},
      {"http://127.0.0.1/a?b=1", nullptr},
      {"http://127.0.0.1/a#top", nullptr},
      {"http://127.0.0.1/a b/", nullptr},
      {"http://127.0.0.1/a;rm -rf/", nullptr},
      {"http://127.0.0.1/%2e%2e/", nullptr},
      {"http://127.0.0.1/\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = ContentUrl(c.text);
    if (c.taken) {
      ASSERT_TRUE(url.value.has_value());
      EXPECT_EQ(*url.value, c.taken);
    } else {
      // The streamed dereference is evaluated only when the expectation fails, which is when a
      // value exists.
      EXPECT_FALSE(url.value.has_value()) << *url.value;
      EXPECT_EQ(url.errorKey, kBadUrl);
    }
  }
}

}  // namespace
