// The home screen's three offers, bought through the simulated store: the VIP pack (the permanent
// tier, every picture pack and paid video, then the album showing them off), the video pack (every
// paid video) and the limited video pack (its videos under the day's countdown; a purchase grants
// the pack, moves the offer on and ends the window). A failed or cancelled purchase changes nothing
// and the form stays; closing a popup asks the home screen for its next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/time/vyq_time_utils.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_pack_form.h"
#include "home/vyq_limit_video_pack_form.h"
#include "home/vyq_limit_video_pack_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_video_node.h"
#include "progression/vip/vyq_vip_pack_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/offer_forms_fixture.h"
#include "tests/game/support/platform_probe.h"

namespace playtest {
namespace {

// Puts the offers through the same three store answers and compares what the player owns, which
// forms are open and what the home screen was told. A purchase test sets the answer with
// StoreAnswers, clicks the buy button, waits for StoreAnswered and runs a few frames before it
// looks, with the paid flag as the expected result. LimitPackForm adds a fixed clock and a saved
// window end, so that countdown texts can be compared exactly.
struct Outcome {
  const char* what;
  int status;
  bool paid;
};
// Keep the paid outcome last: the tests run these on one open form, and after a paid purchase the
// form is closed or its buy button hidden.
constexpr Outcome kOutcomes[] = {{"failed", CALL_FALIED, false}, {"cancelled", CALL_CANCEL, false}, {"paid", CALL_SUCCESS, true}};

TEST_F(OfferForms, TheVipPackGivesThePermanentTierAndEveryPaidVideoOnlyWhenPaid) {
  VYQVipService* vip = VYQVipService::Instance();
  // Checked before opening, since opening the form is what clears the flag.
  ASSERT_TRUE(vip->PopupPending);
  ASSERT_TRUE(OpenForm(VYQVipPackForm::FormId));
  EXPECT_FALSE(vip->PopupPending) << "the offer shows once a run";
  EXPECT_EQ(TextAt(VYQVipPackForm::FormId, "Content/ButtonBuy/TextPrice"), "$29.99");
  for (const Outcome& c : kOutcomes) {
    SCOPED_TRACE(c.what);
    StoreAnswers(c.status);
    // Emptied per outcome, so Pushed counts the events of this purchase alone.
    home.clear();
    Click(VYQVipPackForm::FormId, "Content/ButtonBuy");
    ASSERT_TRUE(StoreAnswered());
    Frames(2);
    // Tier 4 is the permanent one; 0 means that no tier is active, which is what a failed or
    // cancelled purchase must leave.
    EXPECT_EQ(vip->GetActiveVipId(), c.paid ? 4 : 0);
    EXPECT_EQ(PaidVideosOpen(), c.paid);
    EXPECT_EQ(Shown(VYQVipPackForm::FormId, "Content/ButtonBuy"), !c.paid);
    EXPECT_TRUE(Open(VYQVipPackForm::FormId)) << "the pack form stays until closed";
    EXPECT_EQ(Open(VYQVideoForm::FormId), c.paid);
    EXPECT_EQ(Pushed("RefreshUI_"), c.paid ? 1 : 0);
  }
  // The album was opened by the paid outcome at the end of the loop, not by the test.
  auto* album = Logic<VYQVideoForm>(VYQVideoForm::FormId);
  ASSERT_NE(album, nullptr);
  EXPECT_TRUE(album->ShowAll()) << "the album opens on the videos just bought";
  EXPECT_TRUE(WaitOpen(VYQMsgDialog::kFormId, 10)) << "and says every video is open";

  home.clear();
  Click(VYQVipPackForm::FormId, "Content/ButtonClose");
  Frames(3);
  EXPECT_FALSE(Open(VYQVipPackForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);
}

TEST_F(OfferForms, TheVideoPackOpensEveryPaidVideoAndShowsThemOff) {
  ASSERT_TRUE(OpenForm(VYQVideoPackForm::FormId));
  EXPECT_EQ(TextAt(VYQVideoPackForm::FormId, "Content/ButtonBuy/TextPrice"), "$4.99");
  for (const Outcome& c : kOutcomes) {
    SCOPED_TRACE(c.what);
    StoreAnswers(c.status);
    home.clear();
    Click(VYQVideoPackForm::FormId, "Content/ButtonBuy");
    ASSERT_TRUE(StoreAnswered());
    Frames(3);
    EXPECT_EQ(PaidVideosOpen(), c.paid);
    EXPECT_EQ(Open(VYQVideoPackForm::FormId), !c.paid);
    EXPECT_EQ(Pushed("RefreshUI_"), c.paid ? 1 : 0);
    // The paid outcome closes this form too, yet the request for the next popup belongs to the
    // close button, as the second half of the test shows.
    EXPECT_EQ(Pushed("RefreshSuggest_"), 0) << "a purchase is not a close";
  }
  ASSERT_TRUE(Open(VYQVideoForm::FormId));
  EXPECT_TRUE(Logic<VYQVideoForm>(VYQVideoForm::FormId)->ShowAll());

  // Closed by its button, it hands over to the next popup.
  CloseForm(VYQVideoForm::FormId);
  // Opened again after the purchase, because the paid outcome closed it and the close button has
  // yet to be tried.
  ASSERT_TRUE(OpenForm(VYQVideoPackForm::FormId));
  home.clear();
  Click(VYQVideoPackForm::FormId, "Content/ButtonClose");
  Frames(3);
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);
}

// Fixes the time at kNow before the pack service starts, so that a window end can be written as
// kNow plus a number of milliseconds.
struct LimitPackForm : OfferForms {
  static constexpr int64_t kNow = 1767225600000;  // 2026-01-01 00:00 UTC
  void SetUp() override {
    OfferForms::SetUp();
    gametest::SetNowMillis(kNow);
    VYQLimitVideoPackService::Instance()->Init();
  }
  void TearDown() override {
    // The test clock is dropped first, so the CheckNowTime after it no longer reads the fixed time
    // and later tests do not inherit it.
    eng::Clock::SetSource(nullptr);
    VYQTimeUtils::CheckNowTime();
    OfferForms::TearDown();
  }
  // Takes text rather than a number so that a test can also store an empty or unreadable end. Set
  // it before opening the form.
  void SetWindowEnd(const std::string& value) { Settings()->SetString(VYQLimitVideoPackForm::kWindowKey, value); }
  std::string Countdown() { return TextAt(VYQLimitVideoPackForm::FormId, "Content/Title/Image/TextTime"); }
};

TEST_F(LimitPackForm, CountsDownTheWindowSellsThePackAndMovesTheOfferOn) {
  VYQLimitVideoPackService* packs = VYQLimitVideoPackService::Instance();
  // Remembered now because a paid purchase changes CurPackId, and the checks below compare against
  // the pack that was on offer.
  const int first = packs->CurPackId;
  ASSERT_GT(first, 0);
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(first);
  ASSERT_NE(row, nullptr);
  SetWindowEnd(std::to_string(kNow + 600000));
  ASSERT_TRUE(OpenForm(VYQLimitVideoPackForm::FormId));
  EXPECT_EQ(Countdown(), "09:59") << "a moment after opening, just under ten minutes are left";
  // Of the 600000 ms, 538500 are left: 8 minutes and 58.5 seconds, shown as 08:58 because the half
  // second is dropped.
  gametest::SetNowMillis(kNow + 61500);
  Frames(1);
  EXPECT_EQ(Countdown(), "08:58");
  EXPECT_EQ(TextAt(VYQLimitVideoPackForm::FormId, "Content/ButtonBuy/Text"), "$2.99");
  // The form has six slots and this pack four videos, so slots 5 and 6 must be hidden.
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(Shown(VYQLimitVideoPackForm::FormId, "Content/Layout/Item" + std::to_string(n)), n <= 4) << "a slot per video, slot " << n;

  // The clock stays at kNow + 61500 throughout, well before the window end, so when the form
  // closes it is the purchase that closed it and not the countdown.
  for (const Outcome& c : kOutcomes) {
    SCOPED_TRACE(c.what);
    StoreAnswers(c.status);
    home.clear();
    const int gold = Gold();
    Click(VYQLimitVideoPackForm::FormId, "Content/ButtonBuy");
    ASSERT_TRUE(StoreAnswered());
    Frames(3);
    EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(row), c.paid ? 1 : 0);
    EXPECT_EQ(Gold() > gold, c.paid) << "the pack's gold";
    EXPECT_EQ(packs->CurPackId != first, c.paid) << "the offer moves on";
    // The bought pack is recorded exactly once, and the unpaid outcomes before it leave the list
    // empty.
    EXPECT_EQ(packs->BoughtIds(), c.paid ? std::vector<int>{first} : std::vector<int>{});
    if (c.paid)
      EXPECT_LE(VYQLimitVideoPackForm::WindowEnd(), VYQTimeUtils::CurrentTimeMillis()) << "the day's window ends with it";
    else
      EXPECT_EQ(VYQLimitVideoPackForm::WindowEnd(), kNow + 600000);
    EXPECT_EQ(Open(VYQLimitVideoPackForm::FormId), !c.paid);
    EXPECT_EQ(Pushed("RefreshSuggest_"), 0);
  }
}

TEST_F(LimitPackForm, TheFormClosesWhenTheWindowEndsAndReadsADamagedEndAsNone) {
  // The two readable ends are kNow + 60000, a minute that already shows as 00:59, and kNow itself,
  // where nothing is left and the form must not stay.
  struct Case {
    const char* stored;
    bool stays;
    std::string text;
  } cases[] = {{"ten minutes", true, "10:00"}, {"", true, "10:00"}, {"1767225660000", true, "00:59"}, {"1767225600000", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetWindowEnd(c.stored);
    // Opened directly, without requiring that it is open afterwards, because the last case expects
    // it to have closed itself within these frames.
    UIExtension::OpenUIForm(UI(), VYQLimitVideoPackForm::FormId);
    Frames(3);
    EXPECT_EQ(Open(VYQLimitVideoPackForm::FormId), c.stays);
    if (c.stays) {
      EXPECT_EQ(Countdown(), c.text) << "a missing or damaged end leaves the text of the form asset";
      CloseForm(VYQLimitVideoPackForm::FormId);
    }
  }
}

TEST_F(LimitPackForm, OnALowMemoryDeviceOneVideoPlaysAtATimeInTurn) {
  // Set before the form opens; the check on LowMemory below confirms that the form took it over.
  VYQLimitVideoPackService::Instance()->IsLowMemory = true;
  SetWindowEnd(std::to_string(kNow + 600000));
  ASSERT_TRUE(OpenForm(VYQLimitVideoPackForm::FormId));
  auto* form = Logic<VYQLimitVideoPackForm>(VYQLimitVideoPackForm::FormId);
  ASSERT_TRUE(form->LowMemory());
  std::vector<int> order{form->PlayingSlot()};
  // PlayNextVideo is called by hand in place of a video reaching its end. Four calls from slot 0
  // give 1, 2, 3 and then 0 again.
  for (int i = 0; i < 4; ++i) {
    form->PlayNextVideo();
    order.push_back(form->PlayingSlot());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0})) << "the fourth video is followed by the first";
}

// A pack of seven videos fills the six slots: on a low-memory device only the first plays and each
// end hands over to the next, the sixth back to the first; elsewhere all six play and loop.
TEST_F(LimitPackForm, APackOfMoreVideosThanSlotsFillsAllSixInEitherMemoryMode) {
  VYQLimitVideoPackService* packs = VYQLimitVideoPackService::Instance();
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(packs->CurPackId);
  ASSERT_NE(row, nullptr);
  auto rewards = VYQPropsService::Instance()->GetRewardList(row->RewardId());
  ASSERT_TRUE(rewards.has_value());
  // The picture reward's gid is also the id of its row in the image reward table, which is how the
  // test finds the row to replace.
  int pool = 0;
  for (const VYQPropRewardData& e : *rewards)
    if (e.gid > 10000) pool = e.gid;
  ASSERT_GT(pool, 0);
  auto* table = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQImageRewardInfo>();
  ASSERT_NE(table, nullptr);
  // The old row goes first because the new one takes the same id.
  table->RemoveDataRow(pool);
  // Seven entries made from six pictures: 401 stands at both ends, which is enough to exceed the
  // six slots.
  ASSERT_TRUE(table->AddDataRow("\t" + std::to_string(pool) + "\tseven\t401|402|403|404|405|406|401\tProps/ImageReward", {}));
  SetWindowEnd(std::to_string(kNow + 600000));

  // The form is closed and opened again for the second mode, so both are checked on the same
  // seven-video row.
  for (bool low : {true, false}) {
    SCOPED_TRACE(low ? "low memory" : "enough memory");
    packs->IsLowMemory = low;
    ASSERT_TRUE(OpenForm(VYQLimitVideoPackForm::FormId));
    auto* form = Logic<VYQLimitVideoPackForm>(VYQLimitVideoPackForm::FormId);
    ASSERT_EQ(form->LowMemory(), low);
    for (int n = 1; n <= 6; ++n) {
      const std::string slot = "Content/Layout/Item" + std::to_string(n);
      EXPECT_TRUE(Shown(VYQLimitVideoPackForm::FormId, slot)) << slot;
      auto* video = FormRoot(VYQLimitVideoPackForm::FormId)->Find(slot + "/Mask/Video")->GetComponent<VYQVideoNode>();
      ASSERT_NE(video, nullptr);
      // With low memory slot 1 plays and slots 2 to 6 wait; otherwise the condition is true for
      // all six.
      EXPECT_EQ(video->PlayWhenReady, !low || n == 1) << slot;
      EXPECT_EQ(video->ReplayAtEnd, !low) << slot;
      // Looping and handing over exclude each other: OnFinished is set just where ReplayAtEnd is
      // off, since the end of one video is what starts the next.
      EXPECT_EQ(bool(video->OnFinished), low) << slot;
    }
    if (low) {
      std::vector<int> order{form->PlayingSlot()};
      // Six calls lead back to slot 0, so the turn wraps at the number of slots and not at the
      // seven videos of the pack.
      for (int i = 0; i < 6; ++i) {
        form->PlayNextVideo();
        order.push_back(form->PlayingSlot());
      }
      EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
    }
    CloseForm(VYQLimitVideoPackForm::FormId);
    // Gives the closed form time to go away before the next mode opens it again.
    Frames(30);
  }
}

}  // namespace
}  // namespace playtest
