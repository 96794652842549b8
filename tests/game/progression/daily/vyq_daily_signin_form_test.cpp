// The daily sign-in form through real taps on an injected game clock: today's claim grants the
// day's reward and marks its cell, a doubled claim by advert doubles it, a missed day is offered
// only through an advert (a failed one grants nothing), the form closes itself when nothing is left
// to claim (after the seventh day under the reward form of the claim) and tells the home form to go
// on with its queue, and a linked player sees the normal rewards but is granted their own row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/setting_component.h"
#include "progression/daily/vyq_daily_signin_form.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "tests/game/support/popup_forms_fixture.h"
#include "tests/game/support/scripted_ads.h"

namespace playtest {
namespace {

// Milliseconds, the unit SetNow takes. Adding whole days to kD keeps 15:00, so a step of kDay
// lands on the next game date.
constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// 2026-03-10 15:00 on the game clock (UTC+8).
constexpr int64_t kD = 1773100800000 + 7 * kHour;
constexpr int kForm = VYQDailySigninForm::FormId;
constexpr const char* kContinue = "Content/NodeButton/ButtonContinue";
constexpr const char* kAd = "Content/NodeButton/ButtonAd";

// Drives the form and the sign-in service together: SetNow picks the date, a claim is made by a
// tap or directly on the service, and the outcome is read from the form's nodes, the prop counts
// and the IsGet flags. The services are singletons, so SetUp has to clear what an earlier test
// left in them.
struct SigninForm : PopupForms {
  int suggests = 0;
  // Kept as a member because TearDown has to hand the same handler back to RemoveNotification.
  fw::EventHandler heard;
  void SetUp() override {
    PopupForms::SetUp();
    LoadTables({"DailySigninInfo", "RewardInfo", "PropInfo", "AdsInfo"});
    VYQVipService::Instance()->SetVipState(false, false);
    VYQPlayerService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->Init();
    props()->Init();
    // The clock is set before InitDays, which dates day 1 from the current game time and the later
    // days one kDay apart.
    SetNow(kD);
    // The saved record goes before ResetForTests. Otherwise the service would read the old week
    // back, and InitDays does not lay out a week that already exists.
    VYQGameEntryBase::Setting()->RemoveSetting(VYQDailySigninService::kDataKey);
    signin()->ResetForTests();
    signin()->InitDays();
    heard = fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      // Other events on the channel are passed over, so suggests counts only the form's own
      // signal. The cast relies on the channel carrying VYQEventArgs.
      if (static_cast<const VYQEventArgs&>(e).EventType == VYQDailySigninForm::kSuggestEvent) ++suggests;
    });
    VYQNotification::AddNotification(VYQDailySigninForm::kHomeChannel, heard);
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(VYQDailySigninForm::kHomeChannel, heard);
    signin()->ResetForTests();
    VYQTimeUtils::CheckNowTime();
    PopupForms::TearDown();
  }
  /// The game clock at that moment (the network time the server would give).
  static void SetNow(int64_t ms) {
    VYQTimeUtils::CheckNowTime();
    VYQTimeUtils::SetNetTimeMillis(ms);
  }
  static VYQDailySigninService* signin() { return VYQDailySigninService::Instance(); }
  static VYQPropsService* props() { return VYQPropsService::Instance(); }
  // Days count from 1 and the list from 0, so day 1 reads entry 0. The index is unchecked: the
  // week must be laid out and day must lie in 1 to 7.
  static bool Claimed(int day) { return signin()->GetDays()[size_t(day - 1)].IsGet; }
  // Day 2 with "Mask" becomes "Content/RewardNode/Nodes/Day2/Mask", looked up in the sign-in form,
  // which must therefore be open.
  eng::GameObject* CellPart(int day, const std::string& path) {
    return Part(kForm, "Content/RewardNode/Nodes/Day" + std::to_string(day) + "/" + path);
  }
  /// The count texts of a day's shown reward lines, in order.
  std::vector<std::string> Counts(int day) {
    std::vector<std::string> texts;
    // A line that is switched off is left out, while a shown line with a hidden count gives "-".
    // The size of the result is thus the number of shown lines.
    for (eng::GameObject* line : CellPart(day, "Content")->children())
      if (line->activeSelf()) texts.push_back(Active(line->Find("CountText")) ? TextOf(line->Find("CountText")) : "-");
    return texts;
  }
  bool GlowOn(int day) {
    eng::GameObject* line = CellPart(day, "Content/PropItem");
    return Active(line ? line->Find("Effect") : nullptr);
  }
  /// Taps and runs until the reward form of the claim shows; then closes it.
  bool TapAndTakeReward(const char* button) {
    TapPart(kForm, button);
    return CloseRewardForm();
  }
  // Also needed after a direct ClaimToday, since the claim itself brings up the reward form. It
  // gives false when the form has not shown within 60 frames, so callers assert on it before going
  // on.
  bool CloseRewardForm() {
    if (!FramesUntil([&] { return Shown(VYQRewardForm::FormId); }, 60)) return false;
    UIExtension::CloseUIForm(UI(), VYQRewardForm::FormId);
    Frames(3);
    return true;
  }
  bool ClosesItself() { return FramesUntil([&] { return !Open(kForm); }, 60); }
};

TEST_F(SigninForm, TodaysClaimGrantsTheRewardMarksTheDayAndADoubledOneDoubles) {
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  // Day 1 is on offer and glows; the others are still to come.
  EXPECT_TRUE(Active(CellPart(1, "SelectMask")));
  EXPECT_TRUE(GlowOn(1));
  EXPECT_FALSE(Active(CellPart(1, "AdNode")));
  EXPECT_EQ(TextOf(CellPart(1, "Title")), "Day 1");
  EXPECT_EQ(Counts(1), std::vector<std::string>{"x 50"});
  for (int day = 2; day <= 7; ++day) {
    EXPECT_FALSE(Active(CellPart(day, "SelectMask"))) << day;
    EXPECT_FALSE(Active(CellPart(day, "Mask"))) << day;
    EXPECT_FALSE(Active(CellPart(day, "AdNode"))) << day;
    EXPECT_FALSE(GlowOn(day)) << day;
  }
  EXPECT_TRUE(Active(CellPart(7, "Bg2")));
  EXPECT_FALSE(Active(CellPart(7, "Bg1")));
  EXPECT_EQ(Counts(7), (std::vector<std::string>{"x 300", "x 2", "x 2", "x 2"})) << "the seventh day's four lines";
  EXPECT_TRUE(Active(Part(kForm, kContinue)));
  EXPECT_TRUE(Active(Part(kForm, kAd)));
  EXPECT_EQ(TextOf(Part(kForm, "Content/NodeButton/ButtonAd/Layout/Text")), Localized("20045"));

  // Read before the tap, so that the check is on the difference and does not depend on how much
  // gold a new player starts with.
  const int gold = props()->GetPropNum(101);
  ASSERT_TRUE(TapAndTakeReward(kContinue)) << "the claim shows its reward";
  EXPECT_EQ(props()->GetPropNum(101), gold + 50);
  EXPECT_TRUE(Claimed(1));
  // Day 2 is dated tomorrow and no day was missed, so nothing is left to offer.
  EXPECT_TRUE(ClosesItself()) << "nothing more to claim today";
  Frames(2);
  EXPECT_EQ(suggests, 1) << "the home form goes on with its queue";

  // The next day: the doubled claim by advert.
  SetNow(kD + kDay);
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  EXPECT_TRUE(Active(CellPart(1, "Mask")));
  EXPECT_TRUE(Active(CellPart(1, "SelectIcon")));
  EXPECT_FALSE(Active(CellPart(1, "SelectMask")));
  EXPECT_TRUE(Active(CellPart(2, "SelectMask")));
  const int freezes = props()->GetPropNum(110);
  ScriptedAds ads;
  // The outcome is scripted before the tap. The form learns it while Answer runs, and the count
  // Answer returns shows that exactly one advert was asked for.
  ads.status = CALL_SUCCESS;
  ads.Prepare();
  TapPart(kForm, kAd);
  EXPECT_EQ(ads.Answer([&] { Frames(); }), 1) << "the advert is asked for";
  // Today's doubling and a missed day use different advert ids, so the id tells which route the
  // form took.
  EXPECT_EQ(ads.shown, std::vector<int>{VYQDailySigninForm::kTodayAdId});
  ASSERT_TRUE(CloseRewardForm());
  EXPECT_EQ(props()->GetPropNum(110), freezes + 2) << "day 2's one freeze, doubled";
  EXPECT_TRUE(Claimed(2));
  EXPECT_TRUE(ClosesItself());
}

TEST_F(SigninForm, AMissedDayIsOfferedOnlyThroughAnAdvertAndAFailedOneGrantsNothing) {
  // Claimed on the service without opening the sign-in form, so suggests and the form's closing
  // play no part here.
  signin()->ClaimToday(false);  // day 1 on its day
  ASSERT_TRUE(CloseRewardForm());
  // Day 7 is dated kD + 6 days, so at kD + 7 days even the last day is past and no day can be
  // claimed for free.
  SetNow(kD + 7 * kDay);        // a week later: days 2 to 7 all missed
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  EXPECT_TRUE(Active(CellPart(2, "SelectMask"))) << "the first missed day is on offer";
  for (int day = 2; day <= 7; ++day) {
    EXPECT_TRUE(Active(CellPart(day, "AdNode"))) << day;
    for (const std::string& count : Counts(day)) EXPECT_EQ(count, "-") << "a missed day hides its counts: " << day;
  }
  EXPECT_FALSE(Active(Part(kForm, kContinue)));
  EXPECT_TRUE(Active(Part(kForm, kAd)));
  EXPECT_EQ(TextOf(Part(kForm, "Content/NodeButton/ButtonAd/Layout/Text")), Localized("S1002"));

  const int freezes = props()->GetPropNum(110);
  ScriptedAds ads;
  // The failed advert must leave the day unclaimed and the form open, because the second tap below
  // retries on the same form.
  ads.status = CALL_FALIED;
  ads.Prepare();
  TapPart(kForm, kAd);
  EXPECT_EQ(ads.Answer([&] { Frames(); }), 1);
  EXPECT_EQ(ads.shown, std::vector<int>{VYQDailySigninForm::kMissedAdId});
  EXPECT_EQ(Tip(), Localized("20022"));
  EXPECT_FALSE(Claimed(2));
  EXPECT_EQ(props()->GetPropNum(110), freezes);

  ads.status = CALL_SUCCESS;
  ads.Prepare();
  TapPart(kForm, kAd);
  EXPECT_EQ(ads.Answer([&] { Frames(); }), 1);
  ASSERT_TRUE(CloseRewardForm());
  EXPECT_TRUE(Claimed(2));
  EXPECT_EQ(props()->GetPropNum(110), freezes + 2) << "a re-claim is granted doubled";
  // Unlike after a claim with nothing left to offer, the form stays and moves its offer on to day
  // 3.
  EXPECT_TRUE(Open(kForm)) << "days 3 to 7 are still offered";
  EXPECT_TRUE(Active(CellPart(3, "SelectMask")));
  EXPECT_TRUE(Active(CellPart(2, "Mask")));
  EXPECT_FALSE(Active(CellPart(2, "AdNode")));
}

TEST_F(SigninForm, AllSevenClaimedHidesTheButtonsAndMarksEveryDay) {
  // Step 0 claims day 1 on kD and step 6 claims day 7 on kD + 6 days. The reward form is closed
  // after each claim so that none is left over when the sign-in form opens.
  for (int day = 0; day < 7; ++day) {
    SetNow(kD + day * kDay);
    signin()->ClaimToday(false);
    ASSERT_TRUE(CloseRewardForm());
  }
  ASSERT_TRUE(signin()->IsAllClaimed());
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  // The parent node of both buttons is hidden, not the buttons one by one.
  EXPECT_FALSE(Active(Part(kForm, "Content/NodeButton")));
  for (int day = 1; day <= 7; ++day) {
    EXPECT_TRUE(Active(CellPart(day, "Mask"))) << day;
    EXPECT_TRUE(Active(CellPart(day, "SelectIcon"))) << day;
    EXPECT_FALSE(Active(CellPart(day, "SelectMask"))) << day;
  }
  // No claim is made while this form is open, so it has to be closed by hand. The home form must
  // still be told once, and the seven direct claims must not have added to that count.
  TapPart(kForm, "Content/ButtonClose");
  EXPECT_TRUE(FramesUntil([&] { return !Open(kForm); }, 30));
  Frames(2);
  EXPECT_EQ(suggests, 1);
}

TEST_F(SigninForm, TheSeventhClaimClosesTheFormUnderItsRewardForm) {
  // Six claims leave only day 7, which falls on its own date at kD + 6 days.
  for (int day = 0; day < 6; ++day) {
    SetNow(kD + day * kDay);
    signin()->ClaimToday(false);
    ASSERT_TRUE(CloseRewardForm());
  }
  SetNow(kD + 6 * kDay);
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  EXPECT_TRUE(Active(CellPart(7, "SelectMask")));
  EXPECT_TRUE(GlowOn(7));
  const int gold = props()->GetPropNum(101);
  // TapAndTakeReward would close the reward form, and this test needs it to stay up while the
  // sign-in form goes away beneath it.
  TapPart(kForm, kContinue);
  ASSERT_TRUE(FramesUntil([&] { return Shown(VYQRewardForm::FormId); }, 60));
  EXPECT_TRUE(ClosesItself()) << "the week is over";
  EXPECT_TRUE(Shown(VYQRewardForm::FormId)) << "the reward of the last day stays on screen";
  EXPECT_EQ(props()->GetPropNum(101), gold + 300);
  EXPECT_TRUE(signin()->IsAllClaimed());
  Frames(2);
  EXPECT_EQ(suggests, 1);
}

TEST_F(SigninForm, ALinkedPlayerSeesTheNormalRewardsButIsGrantedTheirOwnRow) {
  // Linked before the form opens, so the cells are built for a linked player and must still show
  // the ordinary 50.
  VYQPlayerService::Instance()->SetSinChannel(1);
  ASSERT_NE(OpenForm<VYQDailySigninForm>(kForm), nullptr);
  EXPECT_EQ(Counts(1), std::vector<std::string>{"x 50"});
  const int gold = props()->GetPropNum(101);
  ASSERT_TRUE(TapAndTakeReward(kContinue));
  EXPECT_EQ(props()->GetPropNum(101), gold + props()->GetRewardPropNum(211, 101));
  // Keeps the check above meaningful: if row 211 also gave 50 gold, the grant would look the same
  // whichever row was used.
  EXPECT_GT(props()->GetRewardPropNum(211, 101), 50);
}

}  // namespace
}  // namespace playtest
