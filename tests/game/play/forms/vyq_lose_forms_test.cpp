// The lose forms at the end of a level: the time-up form and what its gold, ad, pack and close
// buttons do, every revive restarting what lost the level (also from the resurrection form), the
// final lose form's replay and way out, and the revive form's texts, VIP icon and ad.
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "home/level/vyq_level_service.h"
#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "platform/ads/vyq_ad_service.h"
#include "play/forms/vyq_win_forms.h"
#include "tests/game/support/scripted_ads.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/result_forms_fixture.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace playtest {
namespace {

// ---- losing ---------------------------------------------------------------------------------------

TEST_F(ResultForms, TimeUpSellsSixtySecondsForGoldOrAnAdAndRefusesWithTheirMessages) {
  // None stands for a loss by time-out. All the attempts below are made against this one loss, so
  // each refusal has to leave the form open and the status at GameLose for the next attempt to
  // start from.
  LoseMap2(GameRestartType::None);
  auto* game = VYQJGameService::Instance();
  eng::GameObject* root = FormRoot(VYQGameTimeForm::FormId);
  EXPECT_EQ(root->Find("Content/ContentBase/ImagBigBg/ImageSmallBg/TextTime")->GetComponent<eng::Text>()->text(), "+60s");
  EXPECT_EQ(root->Find("Content/ContentBase/ImagBigBg/ButtonDiamond/Layout/Text")->GetComponent<eng::Text>()->text(), "x120");

  // One gold short of the 120 on the button, the closest balance that must still be refused. The
  // 119 has to survive this click and the failed ad after it.
  SetGold(119);
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonDiamond");
  EXPECT_EQ(Gold(), 119) << "nothing is spent";
  EXPECT_TRUE(Open(VYQGameTimeForm::FormId));
  EXPECT_TRUE(WaitOpen(VYQMsgDialog::kFormId, 5)) << "the tip 20021 shows";
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);

  // The tip of the gold refusal has to be gone first. The ad refusal shows its tip in the same
  // dialog, and the text read below must be the new one.
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQMsgDialog::kFormId); }, 300));
  ads->status = CALL_FALIED;
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonAd");
  // The whole list is compared, so an ad shown by the earlier gold click would fail this as well
  // as a wrong id.
  EXPECT_EQ(ads->shown, std::vector<int>{14});
  EXPECT_TRUE(Open(VYQGameTimeForm::FormId)) << "a failed ad leaves the form";
  EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(Gold(), 119);

  // Exactly the price: 120 - 120 leaves 0, so a balance equal to the price has to be accepted. The
  // scripted ad result is still the failing one, which shows that the gold button does not depend
  // on it.
  SetGold(120);
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonDiamond");
  EXPECT_EQ(Gold(), 0);
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying);
  EXPECT_FLOAT_EQ(game->TimeLeft(), 60) << "60 s even though map 2's own limit differs";
}

TEST_F(ResultForms, EveryRevivePaidAfterALossRestartsWhatLostIt) {
  struct Case {
    GameRestartType lost;
    const char* event;  // pushed by the revive; none for a time-out
    const char* button;
  };
  // Both ways to pay are spread over the causes: gold for the bomb, an ad for the time-out and the
  // door.
  const Case cases[] = {
      {GameRestartType::None, nullptr, "Content/ContentBase/ImagBigBg/ButtonAd"},
      {GameRestartType::BombLose, "Game_BombRevive", "Content/ContentBase/ImagBigBg/ButtonDiamond"},
      {GameRestartType::DoorCloseLose, "Game_DoorRevive", "Content/ContentBase/ImagBigBg/ButtonAd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.lost));
    // Refilled each round, so that the row paying 120 gold does not depend on what earlier rounds
    // left.
    SetGold(500);
    LoseMap2(c.lost);
    // A new counter each round, made after the loss, so the counts belong to this revive and
    // nothing carries over from the previous cause.
    GameEvents events;
    Click(VYQGameTimeForm::FormId, c.button);
    Frames(2);
    EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
    // Both names are checked for each cause, so a wrong event fails as well as a missing one: the
    // bomb expects 1 and 0, the door 0 and 1, the time-out 0 and 0. For the time-out the null
    // event stops the condition before a std::string would be built from it.
    for (const char* name : {"Game_BombRevive", "Game_DoorRevive"})
      EXPECT_EQ(events.Count(name), c.event && std::string(c.event) == name ? 1 : 0) << name;
  }
  // The resurrection form revives the same way, for 100 gold.
  SetGold(100);
  LoseMap2(GameRestartType::DoorCloseLose);
  // The loss has opened the time-up form. It is closed by hand so that only the resurrection form
  // is left to pay for the revive.
  UIExtension::CloseUIForm(UI(), VYQGameTimeForm::FormId);
  // The form is handed Rivive although the door lost the level. Game_DoorRevive is still expected
  // below, so what restarts follows from the recorded loss and not from the value passed here.
  UIExtension::OpenUIForm(UI(), VYQResurrectionForm::FormId, fw::UserData(GameRestartType::Rivive));
  ASSERT_TRUE(WaitOpen(VYQResurrectionForm::FormId));
  GameEvents events;
  Click(VYQResurrectionForm::FormId, "Content/Layout/ButtonGold");
  Frames(2);
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(events.Count("Game_DoorRevive"), 1);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
}

TEST_F(ResultForms, TheTimeUpAdIsRefusedWhileAnotherAdShowsUntilItsLockIsThirtySecondsOld) {
  LoseMap2(GameRestartType::None);
  auto* game = VYQJGameService::Instance();
  const int64_t start = VYQTimeUtils::CurrentTimeMillis();
  // The net time is pinned so that the test decides how old the lock is, without waiting: heldMs
  // is added to this start, and 10000 stays under the 30 s limit while 31000 is past it.
  VYQTimeUtils::SetNetTimeMillis(start);
  // Another full-screen ad is on screen and has not ended.
  std::vector<int> other;
  VYQAdService::Instance()->ShowAd(WinRewardFormBase::kDoubleAdId,
                                   VYQAdService::AdCallBack([&other](const VYQAdData& r) { other.push_back(r.mStatus); }),
                                   true);
  // Makes sure the first ad is still unanswered. Without a pending ad no lock would be held, and
  // the refusal below would prove nothing.
  ASSERT_EQ(ScriptedAds::Waiting(), std::vector<int>{WinRewardFormBase::kDoubleAdId});
  // The refused row has to come first: the other one revives the level and closes the form that
  // both rows click.
  struct Case {
    int64_t heldMs;
    bool refused;
  } cases[] = {{10000, true}, {31000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldMs);
    // Both ages count from the same start, because the first row sets the clock back before it
    // takes the lock again. The second lock is therefore 31000 ms old here, not 21000.
    VYQTimeUtils::SetNetTimeMillis(start + c.heldMs);
    Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonAd");
    if (c.refused) {
      EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
      EXPECT_TRUE(Open(VYQGameTimeForm::FormId));
      EXPECT_EQ(game->Status(), GameEnumStatus::GameLose) << "no time is given";
      ASSERT_TRUE(FramesUntil([&] { return !Open(VYQMsgDialog::kFormId); }, 300));
      // Hold the lock again from the start for the next case: the other ad's answer released it.
      VYQTimeUtils::SetNetTimeMillis(start);
      other.clear();
      VYQAdService::Instance()->ShowAd(WinRewardFormBase::kDoubleAdId,
                                       VYQAdService::AdCallBack([&other](const VYQAdData& r) { other.push_back(r.mStatus); }),
                                       true);
    } else {
      EXPECT_FALSE(Open(VYQGameTimeForm::FormId)) << "past 30 s the lock breaks and the ad shows";
      EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying);
    }
  }
}

TEST_F(ResultForms, PackOfferFollowsTheUnlockLevelAndTheLimitAndItsPurchaseRevives) {
  auto* levels = VYQLevelService::Instance();
  // Set before the loss, since LoseMap2 opens the form and the offer is expected to be there as
  // soon as it is open.
  levels->PlayData().CurLevel = 5;
  const auto* pack = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(1001);
  ASSERT_NE(pack, nullptr);
  // The second half needs the pack sold out after one purchase. With a limit of 2 the offer would
  // rightly stay, and the checks at the end would fail for another reason.
  ASSERT_EQ(pack->LimitNum(), 1);
  LoseMap2(GameRestartType::None);
  eng::GameObject* root = FormRoot(VYQGameTimeForm::FormId);
  auto* bg = dynamic_cast<eng::RectTransform*>(root->Find("Content/ContentBase/ImagBigBg")->transform());
  // Kept as a plain number, because the form closes with the purchase and the panel of the next
  // opening is compared with it.
  const float offeredY = bg->anchoredPosition().y;
  EXPECT_TRUE(root->Find("Content/ContentBase/PayNode")->activeSelf());
  const int gold = Gold();
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/PayNode/PackItem/ButtonBuy");
  // The store answers a moment later.
  EXPECT_TRUE(ScriptedAds::Until([&] { return Gold() == gold + 500; }, [this] { Frames(); })) << "the pack's rewards";
  // One purchase now equals the limit of 1, which takes the offer away at the next loss. The
  // purchase also closes the form and revives, just as the gold and ad buttons do.
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(pack), 1);
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);

  // Bought up to its limit: no offer, and the panel moves down by 130.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameLose);
  // The purchase brought the level back to GamePlaying, so the request for GameLose is a new loss
  // and opens the form again.
  ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
  // The earlier pointers belong to the opening that ended with the purchase, so root and panel are
  // looked up again.
  root = FormRoot(VYQGameTimeForm::FormId);
  bg = dynamic_cast<eng::RectTransform*>(root->Find("Content/ContentBase/ImagBigBg")->transform());
  EXPECT_FALSE(root->Find("Content/ContentBase/PayNode")->activeSelf());
  EXPECT_FLOAT_EQ(bg->anchoredPosition().y, offeredY - 130);
  EXPECT_TRUE(VYQGameTimeForm::EligiblePacks().empty());
}

TEST_F(ResultForms, ClosingTheTimeUpFormLeadsToTheLoseFormWhoseReplayGivesAFreshBoard) {
  LoseMap2(GameRestartType::None);
  // The id is remembered and not the pointer, since a new entity could be given the address of the
  // old one. 0 means there was no map.
  const int before = VYQMapEntity::Current() ? VYQMapEntity::Current()->GetInstanceID() : 0;
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  ASSERT_TRUE(WaitOpen(VYQGameDeadForm::FormId));
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  Click(VYQGameDeadForm::FormId, "Content/ContentBase/ImagBigBg/ButtonReplay");
  EXPECT_FALSE(Open(VYQGameDeadForm::FormId));
  // All three conditions have to hold in the same frame: there is a map, it is not the lost one,
  // and the level is ready. Without the id check the old map could pass for the new one.
  ASSERT_TRUE(FramesUntil([&] {
    return VYQMapEntity::Current() && VYQMapEntity::Current()->GetInstanceID() != before &&
           VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady;
  }, 200));
  // The new board starts with the level's full time; nothing of the expired clock is kept.
  EXPECT_FLOAT_EQ(VYQJGameService::Instance()->TimeLeft(), VYQJGameService::Instance()->LevelTime());

  // Its close leaves the level (the load form covers the way out).
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  // The replay left the level at GameReady, so it was set playing first and is lost here from a
  // running state, as in a real game.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameLose);
  ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  ASSERT_TRUE(WaitOpen(VYQGameDeadForm::FormId));
  Click(VYQGameDeadForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  EXPECT_FALSE(Open(VYQGameDeadForm::FormId));
  EXPECT_TRUE(WaitOpen(VYQGameLoadForm::FormId, 5));
}

TEST_F(ResultForms, ReviveFormTextsVipIconAndAnAdThatRevivesTheLevel) {
  ASSERT_TRUE(PlayMap(2));
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  // The loop value has two jobs: it is the ReviveEnum passed on, and it equals the number of
  // revives made so far, since each round adds exactly one. So the count goes from 0 to 1, 1 to 2
  // and 2 to 3, and the rounds must run in this order.
  for (int choice : {0, 1, 2}) {
    SCOPED_TRACE(choice);
    // Later rounds arrive already playing from the revive before. Asking again gives each round
    // the same start.
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
    game->RequestGameStatus(GameEnumStatus::GameLose);
    ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
    // The loss opens the time-up form by itself. It is closed because the revive form under test
    // comes from FinishGame below.
    UIExtension::CloseUIForm(UI(), VYQGameTimeForm::FormId);
    // The flow has a play state of its own beside the level's status. It is set to Playing so that
    // FinishGame ends a running game while the level stays at GameLose; the revive has to bring
    // both back.
    flow->SetPlayState(GameStatus::Playing);
    flow->FinishGame(false, ReviveEnum(choice));
    ASSERT_TRUE(WaitOpen(VYQReviveForm::FormId));
    eng::GameObject* root = FormRoot(VYQReviveForm::FormId);
    const std::string desc = root->Find("ContentBase/ImagBigBg/ImageSmallBg/TextDesc")->GetComponent<eng::Text>()->text();
    // Only choice 1 has its own text, 20014; choices 0 and 2 share 20013.
    EXPECT_EQ(desc, PlayForms::Text(choice == 1 ? "20014" : "20013")) << choice;
    eng::GameObject* adIcon = root->Find("ContentBase/ImagBigBg/Layout/ButtonRevive/Image");
    EXPECT_TRUE(adIcon->activeSelf());
    // Failure and success are tried on the same open form. The ad result stays at CALL_SUCCESS
    // afterwards, and the last round relies on that.
    if (choice == 0) {
      ads->status = CALL_FALIED;
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
      EXPECT_EQ(ads->shown, std::vector<int>{VYQReviveForm::kAdId});
      EXPECT_TRUE(Open(VYQReviveForm::FormId)) << "a failed ad leaves it open";
      EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
      EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);
      EXPECT_EQ(flow->ReviveCount(), choice) << "no revive";
      ads->status = CALL_SUCCESS;
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
    } else if (choice == 1) {
      // A free-revive tier hides the icon when its reload arrives, and revives without an ad.
      VYQVipService::Instance()->SetVipState(true, false);
      VYQVipService::Instance()->SetVipTier(3);
      // The form was already open when the tier changed, so this notification is what tells it.
      // The icon, still visible a moment ago, has to go without the form being opened again.
      VYQNotification::PushNow(this, VYQReviveForm::kVipChannel, "VIPReloadData");
      EXPECT_FALSE(adIcon->activeSelf());
      // The list still holds the ids of the first round; emptied, it shows only what this click
      // does.
      ads->shown.clear();
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
      EXPECT_TRUE(ads->shown.empty());
      // Taken back for the last round, which expects the ad icon to be visible again when the form
      // opens.
      VYQVipService::Instance()->SetVipState(false, false);
    } else {
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
    }
    EXPECT_FALSE(Open(VYQReviveForm::FormId));
    EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying) << "the level itself comes back";
    EXPECT_EQ(flow->PlayState(), GameStatus::Playing);
    EXPECT_EQ(flow->ReviveCount(), choice + 1);
  }
}

}  // namespace
}  // namespace playtest
