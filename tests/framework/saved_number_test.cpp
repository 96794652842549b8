// The checked read of numbers in saved records: which saved values a field takes, which it
// refuses (keeping its default), and that one record's refusals make one log line.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/setting/saved_number.h"

namespace {

using fw::SavedNumber;

struct Lines {
  std::vector<std::string> text;
  int id = eng::Log::AddListener([this](const std::string& t, const std::string&, eng::LogType) { text.push_back(t); });
  ~Lines() { eng::Log::RemoveListener(id); }
};

TEST(SavedNumber, TakesWholeNumbersInRangeAndRefusesTheRest) {
  struct Case {
    const char* saved;  // JSON text of the member
    SavedNumber result;
    int64_t value;  // the field after the read (default 7)
  };
  // An int field from 0 up.
  const Case ints[] = {
      {"5", SavedNumber::Taken, 5},
      {"2147483647", SavedNumber::Taken, INT_MAX},
      {"3.0", SavedNumber::Taken, 3},
      {"2147483648", SavedNumber::Refused, 7},
      {"-1", SavedNumber::Refused, 7},
      {"1e300", SavedNumber::Refused, 7},
      {"-1e300", SavedNumber::Refused, 7},
      {"1.5", SavedNumber::Refused, 7},
      {"18446744073709551615", SavedNumber::Refused, 7},
      {"null", SavedNumber::Absent, 7},
      {"\"5\"", SavedNumber::WrongKind, 7},
      {"true", SavedNumber::WrongKind, 7},
      {"[5]", SavedNumber::WrongKind, 7},
  };
  for (const Case& c : ints) {
    int field = 7;
    EXPECT_EQ(fw::ReadWhole(nlohmann::json::parse(c.saved), "n", field), c.result) << c.saved;
    EXPECT_EQ(field, c.value) << c.saved;
  }
  // A 64-bit time: past the int range is a time like any other, past the 64-bit range is not.
  const Case times[] = {
      {"2147483648", SavedNumber::Taken, 2147483648LL},
      {"9223372036854775807", SavedNumber::Taken, INT64_MAX},
      {"9223372036854775808", SavedNumber::Refused, 7},
      {"9.3e18", SavedNumber::Refused, 7},
      {"-1", SavedNumber::Refused, 7},
  };
  for (const Case& c : times) {
    int64_t field = 7;
    EXPECT_EQ(fw::ReadWhole(nlohmann::ordered_json::parse(c.saved), "t", field, int64_t{0}), c.result) << c.saved;
    EXPECT_EQ(field, c.value) << c.saved;
  }
  // A range that allows -1 (a locked video's clip index).
  int idx = 0;
  EXPECT_EQ(fw::ReadWhole(nlohmann::json(-1), "i", idx, -1), SavedNumber::Taken);
  EXPECT_EQ(idx, -1);
  EXPECT_EQ(fw::ReadWhole(nlohmann::json(-2), "i", idx, -1), SavedNumber::Refused);
}

TEST(SavedNumber, OneRecordsRefusalsMakeOneLineNamingIt) {
  const auto j = nlohmann::ordered_json::parse(R"({"Level":-5,"Stars":9,"Ids":[1,2147483648,3],"Ok":2})");
  Lines log;
  std::vector<int> ids;
  int level = 1, stars = 0, ok = 0;
  {
    fw::SavedRecordCheck check("Rec_");
    EXPECT_EQ(fw::TakeWhole(j, "Level", level, 1), SavedNumber::Refused);
    EXPECT_EQ(fw::TakeWhole(j, "Stars", stars, 0, 3), SavedNumber::Refused);
    EXPECT_TRUE(fw::ReadWholeList(j["Ids"], "an id", ids));
    EXPECT_EQ(fw::TakeWhole(j, "Ok", ok), SavedNumber::Taken);
    EXPECT_EQ(check.Refused(), 3);
    EXPECT_TRUE(log.text.empty()) << "said once the record is read";
  }
  EXPECT_EQ(level, 1);
  EXPECT_EQ(stars, 0);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
  EXPECT_EQ(ok, 2);
  ASSERT_EQ(log.text.size(), 1u);
  for (const char* part : {"'Rec_'", "Level -5", "Stars 9", "2147483648"}) EXPECT_NE(log.text[0].find(part), std::string::npos) << log.text[0];
  // A record thrown away whole says nothing of its numbers: its reader says why it went.
  {
    fw::SavedRecordCheck check("Gone_");
    fw::TakeWhole(j, "Level", level, 1);
    check.Dismiss();
  }
  EXPECT_EQ(log.text.size(), 1u);
}

}  // namespace
