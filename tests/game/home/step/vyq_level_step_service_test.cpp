// The two step ladders on picture and rule tables of their own: building the first six steps,
// the rule row of a step number, the status machine (wins, trimming the front, a bought group)
// as a table of scripted cases, saved lists read back after a restart and damaged ones rebuilt,
// and the catalogue never offering a picture a ladder already shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "home/step/vyq_level_step_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/pictures_fixture.h"

namespace gametest {
namespace {

using VYQLogic::VYQStepInfo;
using VYQLogic::VYQStepVideoInfo;
constexpr int kFree = 1, kAd = 2, kPay = 3;

// A row holds from step `id` up to the next row's id: {1, kFree}, {3, kAd} makes steps 1 and 2
// free and the steps from 3 on advert steps.
struct Rule {
  int id, type;
};

struct Ladders : Pictures {
  std::vector<std::string> tracked;  // "event idx type"

  void SetUp() override {
    Pictures::SetUp();
    ResetLadders();
    // The hook is static and captures this fixture, so TearDown must clear it before the fixture
    // is destroyed.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      // A prefix test, so it keeps both "bncounter" and "bncounter_video" and drops other events.
      if (id.rfind("bncounter", 0) != 0) return;
      // With exceptions off, text that is not JSON gives a discarded value; it is no object, so
      // both fields are recorded as "?" instead of the parse throwing.
      const auto j = nlohmann::json::parse(json, nullptr, false);
      const auto value = [&](const char* k) {
        if (!j.is_object() || !j.contains(k)) return std::string("?");
        // Strings are taken bare and other values are dumped, so 1 and "1" give the same entry.
        return j[k].is_string() ? j[k].get<std::string>() : j[k].dump();
      };
      tracked.push_back(id + " " + value("counter_level") + " " + value("method"));
    };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    ResetLadders();
    Pictures::TearDown();
  }
  static void ResetLadders() {
    VYQLevelStepService::Instance()->ResetForTests();
    VYQLevelStepVideoService::Instance()->ResetForTests();
  }
  template <class R>
  void Rules(const std::vector<Rule>& rules) {
    // The old table is destroyed first, so a second call within a test leaves no rows of the first
    // behind.
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    if (tables->GetDataTable<R>()) tables->DestroyDataTable<R>();
    auto* table = tables->CreateDataTable<R>();
    // Paid rows alone get a pay id, made from the row id: {3, kPay} becomes Make(3, 903, 3), while
    // a free row 1 becomes Make(1, 0, 1).
    for (const Rule& r : rules) table->AddDataRow(std::make_unique<R>(R::Make(r.id, r.type == kPay ? 900 + r.id : 0, r.type)));
  }
  /// `count` "STEP" pictures (ids from 1001) under picture rules `rules`.
  void PictureLadder(int count, const std::vector<Rule>& rules) {
    Rows("STEP", 1001, count, 5);
    Rules<VYQStepInfo>(rules);
  }
  VYQLevelStepService* steps() { return VYQLevelStepService::Instance(); }
  VYQLevelStepVideoService* videoSteps() { return VYQLevelStepVideoService::Instance(); }

  /// The ladder as "Idx:Id:status" with status N, U, C or P.
  template <class L>
  static std::string Show(const L& list) {
    std::string out;
    for (const auto& s : list) {
      // "3:1N" reads as step 3 under rule row 1, not yet opened. A status outside the four known
      // values shows as "?" and so fails the comparison.
      const char* st = s.Status == 0 ? "N" : s.Status == 11 ? "U" : s.Status == 12 ? "C" : s.Status == 13 ? "P" : "?";
      out += (out.empty() ? "" : " ") + std::to_string(s.Idx) + ":" + std::to_string(s.Id) + st;
    }
    return out;
  }
  /// Wins the picture of the step numbered `idx` (it need not be in the list any more).
  void Win(int idx) {
    // Returns at once after the win, because OnLevelPassed may append to the list this loop is
    // walking.
    for (const auto& s : steps()->List())
      if (s.Idx == idx) {
        const VYQLevelData level = VYQLevelService::MakeLevelData(s.GetImageInfo(), 1);
        images()->OnLevelPassed(level);  // the catalogue records the win first, as the level flow does
        steps()->OnLevelPassed(level);
        return;
      }
    ADD_FAILURE() << "no step " << idx;
  }
  // A missing key reads as "", which lets a test remove the key and then see whether anything was
  // saved.
  std::string Saved(const char* key) { return setting->GetString(key, ""); }
};

TEST_F(Ladders, TheRuleRowOfAStepNumber) {
  Rules<VYQStepInfo>({{1, kFree}, {3, kAd}, {6, kPay}});
  const struct {
    int idx, row;
  } cases[] = {{1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 6}, {7, 6}, {100, 6}, {0, 6} /* below the first row: the last */};
  for (const auto& c : cases) {
    // The expected row is the one with the highest id not above the step: step 5 lies between rows
    // 3 and 6 and takes 3.
    const VYQStepInfo* row = steps()->GetStepInfoForIdx(c.idx);
    ASSERT_NE(row, nullptr) << c.idx;
    EXPECT_EQ(row->Id(), c.row) << "step " << c.idx;
  }
  Rules<VYQStepInfo>({{2, kAd}});
  EXPECT_EQ(steps()->GetStepInfoForIdx(1)->Id(), 2) << "a step below the only row takes it";
}

TEST_F(Ladders, AFirstStartBuildsUpToSixStepsWithDistinctPictures) {
  const struct {
    const char* name;
    int pictures;
    std::vector<Rule> rules;
    std::string ladder;
    std::vector<std::string> tracked;
  } cases[] = {
      {"free first row", 8, {{1, kFree}, {3, kAd}, {6, kPay}}, "1:1C 2:1N 3:3N 4:3N 5:3N 6:6N", {"bncounter 1 1"}},
      {"advert first row", 8, {{1, kAd}, {4, kFree}}, "1:1N 2:1N 3:1N 4:4N 5:4N 6:4N", {}},
      {"three pictures", 3, {{1, kFree}}, "1:1C 2:1N 3:1N", {"bncounter 1 1"}},
      {"no pictures", 0, {{1, kFree}}, "", {}},
  };
  // The saved text has to go as well as the services' state, or Init would read the previous
  // case's ladder back instead of building one. Tables are filled last, just before Init builds
  // from them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    images()->ResetForTests();
    if (auto* t = VYQGameEntryBase::DataTable()->GetDataTable<VYQImageInfo>()) t->RemoveAllDataRows();
    ResetLadders();
    setting->RemoveSetting(VYQLevelStepService::DataKey);
    tracked.clear();
    PictureLadder(c.pictures, c.rules);
    steps()->Init();
    EXPECT_EQ(Show(steps()->List()), c.ladder);
    // An event is expected where a free first step becomes current at once: "bncounter 1 1" is
    // step 1 with method 1. An advert front or an empty ladder sends none.
    EXPECT_EQ(tracked, c.tracked);
    for (size_t i = 0; i < steps()->List().size(); ++i) {
      EXPECT_EQ(steps()->List()[i].InfoId, 1001 + int(i)) << "pictures in table order, each once";
      // Step numbers start at 1, so the entry at index i is checked against the rule row of step i
      // + 1.
      EXPECT_EQ(steps()->List()[i].Type, steps()->GetStepInfoForIdx(int(i) + 1)->StepType());
    }
    // Holds for the case without pictures too: an empty ladder still leaves text in the store.
    EXPECT_FALSE(Saved(VYQLevelStepService::DataKey).empty()) << "saved at once";
  }
}

// Each case builds a ladder of `pictures` STEP pictures, runs its script and reads the ladder.
// Script: "W3" wins step 3's picture, "A" advances (the ladder form's refresh), "S5" buys the
// group of step 5.
TEST_F(Ladders, TheStatusMachine) {
  const struct {
    const char* name;
    int pictures;
    std::vector<Rule> rules;
    // The operations run from left to right on one ladder. Wins need not follow the ladder's
    // order: "W6" passes step 6 while step 1 is still the front.
    std::vector<std::string> script;
    // In {"W1", "W2", "A"} the two wins append steps 7 and 8, then the advance drops step 1 alone.
    // Step 2 was passed, but as a free front it is set to current, hence "2:1C". A step that joins
    // a paid group follows the group's last member: after unlocked it is unlocked, after passed it
    // is passed, after waiting it waits.
    std::string ladder;
  } cases[] = {
      {"a win appends one step; advancing drops the front only", 10, {{1, kFree}},
       {"W1"}, "1:1P 2:1N 3:1N 4:1N 5:1N 6:1N 7:1N"},
      {"the new front is current when free", 10, {{1, kFree}}, {"W1", "A"}, "2:1C 3:1N 4:1N 5:1N 6:1N 7:1N"},
      {"one drop per advance; a free front is made current", 10, {{1, kFree}}, {"W1", "W2", "A"},
       "2:1C 3:1N 4:1N 5:1N 6:1N 7:1N 8:1N"},
      {"an advert front waits for its advert", 10, {{1, kFree}, {2, kAd}}, {"W1", "A"},
       "2:2N 3:2N 4:2N 5:2N 6:2N 7:2N"},
      {"no picture left: a win passes, nothing joins, nothing moves", 6, {{1, kFree}}, {"W1", "A"},
       "1:1P 2:1N 3:1N 4:1N 5:1N 6:1N"},
      {"a bought group: the chosen one current, the others unlocked", 6, {{1, kPay}, {4, kFree}}, {"S1"},
       "1:1C 2:1U 3:1U 4:4N 5:4N 6:4N"},
      {"after the chosen one is won the next member's turn comes", 6, {{1, kPay}, {4, kFree}}, {"S1", "W1", "A"},
       "1:1P 2:1C 3:1U 4:4N 5:4N 6:4N"},
      {"the same with a seventh step: the unlocked front becomes current", 8, {{1, kPay}, {4, kFree}},
       {"S1", "W1", "A"}, "2:1C 3:1U 4:4N 5:4N 6:4N 7:4N"},
      {"buying a group in the middle", 8, {{1, kFree}, {3, kPay}}, {"S3"}, "1:1C 2:1N 3:3C 4:3U 5:3U 6:3U"},
      {"a member joining a bought group is born unlocked", 8, {{1, kFree}, {3, kPay}}, {"S3", "W1"},
       "1:1P 2:1N 3:3C 4:3U 5:3U 6:3U 7:3U"},
      {"a member joining a group whose last member is passed is born passed", 8, {{1, kFree}, {2, kPay}}, {"W6"},
       "1:1C 2:2N 3:2N 4:2N 5:2N 6:2P 7:2P"},
      {"a member joining an unbought group waits", 8, {{1, kFree}, {2, kPay}}, {"W1"},
       "1:1P 2:2N 3:2N 4:2N 5:2N 6:2N 7:2N"},
      {"advancing keeps a current step", 6, {{1, kFree}, {2, kPay}}, {"A", "A"}, "1:1C 2:2N 3:2N 4:2N 5:2N 6:2N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    images()->ResetForTests();
    if (auto* t = VYQGameEntryBase::DataTable()->GetDataTable<VYQImageInfo>()) t->RemoveAllDataRows();
    ResetLadders();
    setting->RemoveSetting(VYQLevelStepService::DataKey);
    PictureLadder(c.pictures, c.rules);
    steps()->Init();
    for (const std::string& op : c.script) {
      if (op[0] == 'W') Win(std::stoi(op.substr(1)));
      if (op[0] == 'A') steps()->AdvanceStep();
      if (op[0] == 'S')
        for (const auto& s : steps()->List())
          if (s.Idx == std::stoi(op.substr(1))) {
            // A copy, because SelectStep changes the statuses in the list `s` refers to; the break
            // then leaves the loop without using the list again.
            const VYQLevelStepData chosen = s;
            steps()->SelectStep(&chosen);
            break;
          }
    }
    EXPECT_EQ(Show(steps()->List()), c.ladder);
  }
}

TEST_F(Ladders, OnlyTheLaddersOwnPicturesMoveIt) {
  PictureLadder(8, {{1, kFree}});
  Rows("STEPVIDEO", 2001, 8, 7);
  Rows("LVGP", 1, 2, 1);
  Rules<VYQStepVideoInfo>({{1, kFree}});
  steps()->Init();
  videoSteps()->Init();
  const std::string pictures = Saved(VYQLevelStepService::DataKey), videos = Saved(VYQLevelStepVideoService::DataKey);
  // With the key gone, even a save of an unchanged ladder would show, which comparing the texts
  // could not reveal.
  setting->RemoveSetting(VYQLevelStepService::DataKey);
  // Three passes that must not count: no level at all, a picture of another group, and a clip of
  // the other ladder.
  steps()->OnLevelPassed(nullptr);
  steps()->OnLevelPassed(Record(1, 1));
  steps()->OnLevelPassed(Record(2001, 1));
  EXPECT_EQ(Show(steps()->List()), "1:1C 2:1N 3:1N 4:1N 5:1N 6:1N");
  EXPECT_EQ(Saved(VYQLevelStepService::DataKey), "") << "nothing saved";

  // Drops the events sent while both ladders were built, so the list compared at the end holds
  // just what the video ladder's advance sends.
  tracked.clear();
  videoSteps()->OnLevelPassed(Record(1001, 1));
  EXPECT_EQ(Saved(VYQLevelStepVideoService::DataKey), videos) << "a picture step is not the video ladder's";
  videoSteps()->OnLevelPassed(Record(2001, 1));
  EXPECT_EQ(Show(videoSteps()->List()), "1:1P 2:1N 3:1N 4:1N 5:1N 6:1N 7:1N");
  videoSteps()->AdvanceStep();
  EXPECT_EQ(tracked, std::vector<std::string>{"bncounter_video 2 1"});
  (void)pictures;
}

TEST_F(Ladders, TheCatalogueNeverOffersAPictureALadderShows) {
  PictureLadder(8, {{1, kFree}});
  Rows("STEPVIDEO", 2001, 7, 7);
  Rules<VYQStepVideoInfo>({{1, kFree}});
  // Before any ladder exists the first picture is on offer. Init then takes 1001 to 1006 and
  // leaves 1007; the win takes 1007 and leaves 1008.
  ASSERT_EQ(images()->PickUnownedImage("STEP")->Id(), 1001);
  steps()->Init();
  videoSteps()->Init();
  EXPECT_EQ(images()->PickUnownedImage("STEP")->Id(), 1007);
  EXPECT_EQ(images()->PickUnownedImage("STEPVIDEO")->Id(), 2007);
  Win(1);  // the seventh picture joins the ladder
  EXPECT_EQ(images()->PickUnownedImage("STEP")->Id(), 1008);
}

TEST_F(Ladders, ASavedLadderReadsBackAfterARestart) {
  PictureLadder(9, {{1, kFree}, {3, kPay}});
  steps()->Init();
  Win(1);
  // Index 2 is step 3, the first of the paid group. The win has already added step 7, so the
  // purchase unlocks steps 4 to 7. The copy keeps the argument apart from the list being changed.
  const VYQLevelStepData chosen = steps()->List()[2];
  steps()->SelectStep(&chosen);
  const std::string before = Show(steps()->List());
  ASSERT_EQ(before, "1:1P 2:1N 3:3C 4:3U 5:3U 6:3U 7:3U");
  // ordered_json keeps the fields in their stored order, so the dump can be compared as text;
  // plain json would sort the keys.
  const auto j = nlohmann::ordered_json::parse(Saved(VYQLevelStepService::DataKey));
  ASSERT_TRUE(j["List"].is_array());
  EXPECT_EQ(j["List"][0].dump(), R"({"Id":1,"Idx":1,"InfoId":1001,"ImageName":"STEP_1","Type":1,"Status":13})");

  ResetLadders();  // a new run: the services start empty and read the store
  steps()->Init();
  EXPECT_EQ(Show(steps()->List()), before);
  // Show leaves out the picture's name, so one is checked separately.
  EXPECT_EQ(steps()->List()[3].ImageName, "STEP_4");
}

TEST_F(Ladders, AWonLadderStartsAgainOnlyWhenAFreshPictureWaits) {
  PictureLadder(7, {{1, kFree}});
  steps()->Init();
  // No advance runs, so the won steps stay in the list. The first win takes the seventh and last
  // picture; the later wins find none to append.
  for (int i = 1; i <= 6; ++i) Win(i);
  EXPECT_EQ(Show(steps()->List()), "1:1P 2:1P 3:1P 4:1P 5:1P 6:1P 7:1N");
  Win(7);  // all seven won, none left
  const std::string won = Show(steps()->List());
  ResetLadders();
  steps()->Init();
  EXPECT_EQ(Show(steps()->List()), won) << "nothing left to build with: the list stays";

  for (int id : {1101, 1102})  // a data update brings two more pictures
    VYQGameEntryBase::DataTable()->GetDataTable<VYQImageInfo>()->AddDataRow(
        std::make_unique<VYQImageInfo>(VYQImageInfo::Make(id, "new_" + std::to_string(id), "STEP", 0, 5)));
  // The store is left alone, so Init reads the fully won ladder and replaces it now that two
  // pictures wait. Numbering begins again at 1, with two steps for two pictures.
  ResetLadders();
  steps()->Init();
  EXPECT_EQ(Show(steps()->List()), "1:1C 2:1N");
  EXPECT_EQ(steps()->List()[0].InfoId, 1101);
}

TEST_F(Ladders, ADamagedSavedLadderIsLoggedAndBuiltAgain) {
  PictureLadder(8, {{1, kFree}});
  const std::string good = R"({"Id":1,"Idx":1,"InfoId":1001,"ImageName":"STEP_1","Type":1,"Status":13})";
  // Each text breaks one rule of a saved ladder: it must be JSON, an object with an array under
  // List, known Status and Type values, a numeric Idx, a picture that exists in the tables, step
  // numbers without gaps (1 then 3 is refused), and an ImageName.
  const char* damaged[] = {
      "not json",
      R"({"List":3})",
      R"([1,2])",
      R"({"List":[{"Id":1,"Idx":1,"InfoId":1001,"ImageName":"STEP_1","Type":1,"Status":5}]})",
      R"({"List":[{"Id":1,"Idx":1,"InfoId":1001,"ImageName":"STEP_1","Type":9,"Status":0}]})",
      R"({"List":[{"Id":1,"Idx":"1","InfoId":1001,"ImageName":"STEP_1","Type":1,"Status":0}]})",
      R"({"List":[{"Id":1,"Idx":1,"InfoId":77,"ImageName":"gone","Type":1,"Status":0}]})",
      R"({"List":[{"Id":1,"Idx":1,"InfoId":1001,"ImageName":"STEP_1","Type":1,"Status":12},)"
      R"({"Id":1,"Idx":3,"InfoId":1002,"ImageName":"STEP_2","Type":1,"Status":0}]})",
      R"({"List":[{"Id":1,"Idx":1,"InfoId":1001,"Type":1,"Status":0}]})",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    ResetLadders();
    // Overwrites the ladder that the previous round's Init built and saved.
    setting->SetString(VYQLevelStepService::DataKey, text);
    // Created anew in each round and before Init, so a message from an earlier text cannot satisfy
    // the check.
    LogCapture log;
    steps()->Init();
    EXPECT_TRUE(log.Contains("'VYQLevelStepData_' is damaged"));
    EXPECT_EQ(Show(steps()->List()), "1:1C 2:1N 3:1N 4:1N 5:1N 6:1N") << "treated as no ladder";
  }
  ResetLadders();
  // The same kind of entry without damage: its single step has status 13, passed, so the ladder
  // counts as won and is built afresh because pictures are waiting.
  setting->SetString(VYQLevelStepService::DataKey, std::string(R"({"List":[)") + good + "]}");
  steps()->Init();
  EXPECT_EQ(Show(steps()->List()), "1:1C 2:1N 3:1N 4:1N 5:1N 6:1N") << "a whole won ladder with fresh pictures";
}

}  // namespace
}  // namespace gametest
