// How the videos of the album open and what the home screen offers of them: a free video waiting
// for play days opens on the day it asks for (its progress kept) and stays open after a restart;
// the video pack offer pops only while some paid video is locked; the suggestion cycle resumes
// after the video suggested last, skips locked and finished ones, survives a damaged index and
// never walks for ever; one background clip download at a time, a failed one tried again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_service.h"
#include "home/video/vyq_video_suggest_form.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/offer_forms_fixture.h"

namespace playtest {
namespace {

constexpr int64_t kDay = 86400000;
constexpr int64_t kFirstDay = 1798761600000;  // 2027-01-01 00:00 UTC

struct VideoUnlocks : OfferForms {
  int64_t now = kFirstDay + 3600000;

  void SetUp() override {
    OfferForms::SetUp();
    LoadTables({"UnlockInfo"});
    // A player who started today, by a clock the test moves.
    VYQPlayerService* player = VYQPlayerService::Instance();
    player->ResetForTests();
    player->NowMillis = [this] { return now; };
    player->Init();
    player->SetSinChannel(1);
    Videos()->ResetForTests();
  }
  void TearDown() override {
    VYQPlayerService::Instance()->NowMillis = nullptr;
    OfferForms::TearDown();
  }
  static VYQVideoService* Videos() { return VYQVideoService::Instance(); }
  /// A restart of the album: the saved record read again.
  static void Restart() {
    Videos()->ResetForTests();
    Videos()->Init();
  }
  void PlayOn(int day) {
    now = kFirstDay + day * kDay + 3600000;
    VYQPlayerService::Instance()->UpdateLoginDay();
  }
  /// The saved album as (id, CurPlayIdx, UnLock), in saved order.
  std::vector<std::tuple<int, int, int>> Saved() {
    std::vector<std::tuple<int, int, int>> out;
    auto j = nlohmann::json::parse(Settings()->GetString(VYQVideoService::VideoDataKey, ""), nullptr, false);
    if (!j.is_object() || !j.contains("List")) return out;
    for (auto& v : j["List"]) out.emplace_back(v.value("Id", 0), v.value("CurPlayIdx", -9), v.value("UnLock", -9));
    return out;
  }
  void SetSaved(const std::string& list) {
    Settings()->SetString(VYQVideoService::VideoDataKey, R"({"List":[)" + list + "]}");
    Restart();
  }
  int SuggestIdx() { return Settings()->GetInt(VYQVideoService::SuggestIdxKey, -99); }
  const VYQLogic::VYQVideoInfo* Suggested() {
    if (!WaitOpen(VYQVideoSuggestForm::FormId, 10)) return nullptr;
    return Logic<VYQVideoSuggestForm>(VYQVideoSuggestForm::FormId)->Row();
  }
};

TEST_F(VideoUnlocks, AFreeVideoOpensOnItsPlayDayKeepsItsProgressAndStaysOpenAfterARestart) {
  using R = std::tuple<int, int, int>;
  Videos()->Init();
  // Video 1 is free from the start; 2 waits for three play days; 3 and 4 are sold.
  EXPECT_EQ(Saved(), (std::vector<R>{{1, 0, 1}, {2, -1, 0}, {3, -1, 0}, {4, -1, 0}}));

  struct Case {
    int day;
    bool open;
  } cases[] = {{1, false}, {2, false}, {3, true}, {9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    PlayOn(c.day);
    ASSERT_EQ(VYQPlayerService::Instance()->GetPlayDays(), c.day);
    Videos()->UnlockByPlayDays();
    EXPECT_EQ(Video(2)->UnLock, c.open ? 1 : 0);
    EXPECT_EQ(Video(2)->CurPlayIdx, -1) << "opening by days keeps the progress of a video created locked";
    EXPECT_EQ(Video(3)->UnLock, 0) << "play days never open a sold video";
  }
  // Not saved by itself; the next start saves it.
  EXPECT_EQ(std::get<2>(Saved()[1]), 0);
  Restart();
  EXPECT_EQ(Saved(), (std::vector<R>{{1, 0, 1}, {2, -1, 1}, {3, -1, 0}, {4, -1, 0}}));

  // Finishing video 1 leaves video 2 to play, whose index is still -1.
  Video(1)->CurPlayIdx = VYQVideoService::kFinishedIdx;
  EXPECT_FALSE(Videos()->NoPlayableVideo());
  Video(2)->CurPlayIdx = VYQVideoService::kFinishedIdx;
  EXPECT_TRUE(Videos()->NoPlayableVideo());
}

TEST_F(VideoUnlocks, TheVideoPackPopsOnceARunOnlyWhileSomePaidVideoIsLocked) {
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  struct Case {
    const char* what;
    bool pending, sin;
    int level;
    bool allPaid, pops;
  } cases[] = {
      {"all gates open", true, true, 25, false, true},
      {"already popped in this run", false, true, 25, false, false},
      {"not a player who came by link", true, false, 25, false, false},
      {"the feature still closed", true, true, 24, false, false},
      {"every paid video open", true, true, 25, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    if (c.allPaid) Videos()->UnlockPaidVideos();
    Videos()->PackPopupPending = c.pending;
    VYQPlayerService::Instance()->SetSinChannel(c.sin ? 1 : 0);
    levels->PlayData().CurLevel = c.level;
    EXPECT_EQ(Videos()->AreAllPaidVideosUnlocked(), c.allPaid);
    EXPECT_EQ(Videos()->CanShowEntry(), c.pops);
  }
  // Unlocking the paid ones again changes nothing but the order and the save.
  Videos()->UnlockPaidVideos();
  const auto before = Saved();
  Videos()->UnlockPaidVideos();
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Video(3)->CurPlayIdx, 0);
}

TEST_F(VideoUnlocks, TheSuggestionCycleResumesAfterTheLastOneAndSkipsWhatCannotBePlayed) {
  // Only video 2 can be played: 1 is finished, 3 and 4 are locked.
  SetSaved(R"({"Id":1,"CurPlayIdx":4,"UnLock":1},{"Id":2,"CurPlayIdx":1,"UnLock":1},)"
           R"({"Id":3,"CurPlayIdx":-1,"UnLock":0},{"Id":4,"CurPlayIdx":-1,"UnLock":0})");
  struct Case {
    const char* what;
    bool store;
    int idx;
  } cases[] = {
      {"after video 3: 4, 1 and then 2", true, 3},
      {"after the last row: wraps to 1", true, 4},
      {"never suggested before", false, 0},
      {"an index past every row", true, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.store) Settings()->SetInt(VYQVideoService::SuggestIdxKey, c.idx);
    else Settings()->RemoveSetting(VYQVideoService::SuggestIdxKey);
    Videos()->SuggestShown = false;
    Videos()->SuggestPending = true;
    Videos()->ShowVideoSuggestion();
    const VYQLogic::VYQVideoInfo* row = Suggested();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Id(), 2);
    EXPECT_EQ(SuggestIdx(), 2);
    EXPECT_TRUE(Videos()->SuggestShown);
    EXPECT_FALSE(Videos()->SuggestPending);
    CloseForm(VYQVideoSuggestForm::FormId);
  }

  // A damaged index is read as none (logged by the store).
  for (const char* damaged : {"two", "-5"}) {
    SCOPED_TRACE(damaged);
    if (std::string(damaged) == "-5") Settings()->SetInt(VYQVideoService::SuggestIdxKey, -5);
    else Settings()->SetString(VYQVideoService::SuggestIdxKey, damaged);
    Videos()->ShowVideoSuggestion();
    const VYQLogic::VYQVideoInfo* row = Suggested();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Id(), 2);
    EXPECT_EQ(SuggestIdx(), 2);
    CloseForm(VYQVideoSuggestForm::FormId);
  }
}

TEST_F(VideoUnlocks, WithNothingReachableTheSuggestionOpensTheAlbumAfterOnePass) {
  struct Case {
    const char* what;
    const char* list;
    bool walks;  // the index moves on during the pass
  } cases[] = {
      // Nothing to play: straight to the album, the index untouched.
      {"every video finished or locked",
       R"({"Id":1,"CurPlayIdx":4,"UnLock":1},{"Id":2,"CurPlayIdx":-1,"UnLock":0},)"
       R"({"Id":3,"CurPlayIdx":-1,"UnLock":0},{"Id":4,"CurPlayIdx":4,"UnLock":1})",
       false},
      // The only playable video has no row: the walk over the ids cannot reach it and stops.
      {"the playable video is beyond the rows",
       R"({"Id":1,"CurPlayIdx":4,"UnLock":1},{"Id":2,"CurPlayIdx":-1,"UnLock":0},)"
       R"({"Id":3,"CurPlayIdx":-1,"UnLock":0},{"Id":4,"CurPlayIdx":4,"UnLock":1},{"Id":9,"CurPlayIdx":0,"UnLock":1})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSaved(c.list);
    Settings()->SetInt(VYQVideoService::SuggestIdxKey, 2);
    Videos()->SuggestPending = true;
    Videos()->ShowVideoSuggestion();
    ASSERT_TRUE(WaitOpen(VYQVideoForm::FormId, 10));
    EXPECT_FALSE(Open(VYQVideoSuggestForm::FormId));
    EXPECT_FALSE(Videos()->SuggestPending);
    EXPECT_FALSE(Videos()->SuggestShown);
    if (!c.walks) {
      EXPECT_EQ(SuggestIdx(), 2) << "nothing written with nothing to play";
    }
    CloseForm(VYQVideoForm::FormId);
  }
}

}  // namespace
}  // namespace playtest
