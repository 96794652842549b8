// The end of a level through the real frame loop: the time-up form and what its gold, ad, pack
// and close buttons do, the final lose form's replay, the revive and resurrection forms, the win
// reward forms' gold, ad double and stars, the picture form's ways out and its placeholder, and a
// first guided level played by its script from the guide finger to the win form.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/game/support/clip_loader.h"
#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_ui_service_hooks.h"
#include "platform/ads/vyq_ad_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "core/entry/vyq_notification.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_play_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"

namespace playtest {
namespace {

/// An ad layer that answers every request at once with the status it is given.
struct ScriptedAds : IVYQAdPlayer {
  // Tests change this between clicks, so one open form can be refused an ad and then granted it.
  int status = CALL_SUCCESS;
  // Ad ids in the order they were asked for. Tests clear it before a step that must show a known
  // list or none.
  std::vector<int> shown;
  // The callback runs before this returns, so whatever the ad leads to can be checked straight
  // after the click, with no frames in between.
  void ShowRewardedAd(int adId, std::function<void(const VYQAdData&)> done) override {
    shown.push_back(adId);
    VYQAdData r;
    r.mStatus = status;
    done(r);
  }
};

// Shared ground for the result form tests: a player without VIP, purchases, guide or pending prop
// popups, and ads that answer as told. The helpers bring a level to its end and press the buttons
// of the form that follows.
class ResultForms : public PlayFixture {
 protected:
  // Shared with the ad service, so a test can still change the status after handing it over.
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();

  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    // VIP doubles the win gold and a free-revive tier skips the ad, so both are put back to a
    // known state for each test.
    VYQVipService::Instance()->SetVipState(false, false);
    VYQVipService::Instance()->SetVipTier(1);
    // A pack bought in an earlier test would count against its limit and hide the offer.
    VYQShopService::Instance()->ResetForTests();
    VYQAdService::Instance()->SetAdPlayer(ads);
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    // Marks the three prop popups as already seen; otherwise one could open at the start of a
    // level and hold it up.
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    LoadTables({"PropInfo", "ShopInfo", "RewardInfo", "GuideInfo"});
  }
  void TearDown() override {
    // The ad player and the loader are taken out of the shared services before the base fixture is
    // torn down.
    VYQAdService::Instance()->SetAdPlayer(nullptr);
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }

  // Starts the loads and then runs frames until one success event per name has come. A table that
  // fails to load sends no success, so the wait runs out after 60 frames and the count check
  // fails.
  void LoadTables(std::initializer_list<const char*> names) {
    int loaded = 0;
    auto* events = VYQGameEntryBase::Event();
    // Holds a reference to a local variable, so it must be unsubscribed before this method
    // returns.
    auto done = [&loaded](const void*, const fw::GameEventArgs&) { ++loaded; };
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    for (const char* name : names)
      VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name,
                                                  VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), this);
    FramesUntil([&] { return loaded == int(names.size()); }, 60);
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    // Comes after the unsubscribe on purpose: a failing ASSERT returns at once and would otherwise
    // leave the handler behind.
    ASSERT_EQ(loaded, int(names.size()));
  }

  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  // Tells that the UI has the form, not that its opening has run; use WaitOpen before reading or
  // pressing anything on it.
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  /// Until the form has run its opening.
  bool WaitOpen(int id, int frames = 60) {
    return FramesUntil([&] {
      // Looked up again each frame, because the form may not exist yet when the wait begins.
      UGuiForm* f = UIExtension::GetUIForm(UI(), id);
      return f && f->available();
    }, frames);
  }
  eng::GameObject* FormRoot(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    // Null when the form is not there, so callers that go on to use the root wait for the form
    // first.
    return f ? f->gameObject() : nullptr;
  }
  template <class T>
  T* Logic(int id) {
    // Null both when the form is missing and when it is of another type.
    return dynamic_cast<T*>(UIExtension::GetUIForm(UI(), id));
  }
  void Click(int id, const char* path) {
    eng::GameObject* root = FormRoot(id);
    // The ASSERT macros return from the function they stand in, so this helper is void and a
    // failure leaves just the helper.
    ASSERT_NE(root, nullptr) << id;
    eng::GameObject* go = root->Find(path);
    ASSERT_NE(go, nullptr) << path;
    // Fires the button's event directly, past input and hit testing. A passing click therefore
    // says nothing about whether a player could reach the button.
    go->GetComponent<eng::Button>()->onClick.Invoke();
  }
  int Gold() { return VYQPropsService::Instance()->GetPropNum(101); }
  // Adds the difference, which is negative when the balance has to fall: from 500 to 119 it adds
  // -381.
  void SetGold(int n) { VYQPropsService::Instance()->AddProp(101, n - Gold(), false); }

  // Takes a level through the load form until its board is ready, not yet playing. The map number
  // counts only when no level is given, that is when its Level is 0.
  bool PlayMap(int map, VYQLevelData level = {}) {
    if (level.Level == 0) level = VYQGameLoadForm::LevelDataForMap(map);
    VYQGameLoadData data;
    data.LevelData = level;
    if (!VYQGameLoadForm::OpenGameLoad(data)) {
      // ADD_FAILURE with a return, since ASSERT cannot be used in a function that returns a value.
      ADD_FAILURE() << "the load form did not open";
      return false;
    }
    // A new board: the one of a level played before may still be ready.
    VYQMapEntity* before = VYQMapEntity::Current();
    // The ready status alone would also hold for the previous board, so the current one must
    // differ from it. The old pointer is compared, not followed.
    return FramesUntil([before] {
      return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current() &&
             VYQMapEntity::Current() != before;
    }, 200);
  }
  /// Plays map 2 and loses it the given way; the time-up form is open afterwards.
  void LoseMap2(GameRestartType how) {
    ASSERT_TRUE(PlayMap(2));
    auto* game = VYQJGameService::Instance();
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
    // With None the clock itself loses the level, after 0.05 s of play. Any other reason gets 30
    // s, so that time cannot run out before the loss is requested.
    game->SetTimeLeft(how == GameRestartType::None ? 0.05f : 30.0f);
    if (how != GameRestartType::None) game->RequestGameStatus(GameEnumStatus::GameLose, fw::UserData(how));
    ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
    ASSERT_EQ(game->Status(), GameEnumStatus::GameLose);
  }
  /// A picture row of the level (source type 1 gives stars), bound to the map.
  VYQLevelData PictureLevel(int level, int pictureId, int isPass = 0) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    // The table is made on first use, so callers need not load it.
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    // An id that is already there keeps its row, so asking twice for 9101 gives the same picture;
    // only the level data returned differs.
    if (!table->GetDataRow(pictureId)) {
      auto row = std::make_unique<VYQImageInfo>(VYQImageInfo::Make(pictureId, "pic" + std::to_string(pictureId), "LVGP", 0, 1));
      // Its clip is on the device, so a load form that picks it as the next level does not wait.
      const std::string clip = VYQVideoService::GetVideoCachePath(*row);
      // The path is taken from the row before the row is moved into the table.
      std::filesystem::create_directories(std::filesystem::path(clip).parent_path());
      // The temporary stream closes at the end of this statement, so the file is complete on disk
      // at once. Its content is plain text, enough to exist but not to play.
      std::ofstream(clip) << "clip";
      table->AddDataRow(std::move(row));
    }
    VYQLevelData d;
    d.Level = level;
    d.InfoId = pictureId;
    // Marks a level that was won before; the win forms treat it as a replay.
    d.IsPass = isPass;
    return d;
  }
};

// ---- losing ---------------------------------------------------------------------------------------

TEST_F(ResultForms, TimeUpSellsSixtySecondsForGoldOrAnAdAndRefusesWithTheirMessages) {
  LoseMap2(GameRestartType::None);
  auto* game = VYQJGameService::Instance();
  eng::GameObject* root = FormRoot(VYQGameTimeForm::FormId);
  EXPECT_EQ(root->Find("Content/ContentBase/ImagBigBg/ImageSmallBg/TextTime")->GetComponent<eng::Text>()->text(), "+60s");
  EXPECT_EQ(root->Find("Content/ContentBase/ImagBigBg/ButtonDiamond/Layout/Text")->GetComponent<eng::Text>()->text(), "x120");

  // One below the price of 120, the highest balance that must still be refused.
  SetGold(119);
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonDiamond");
  EXPECT_EQ(Gold(), 119) << "nothing is spent";
  EXPECT_TRUE(Open(VYQGameTimeForm::FormId));
  EXPECT_TRUE(WaitOpen(VYQMsgDialog::kFormId, 5)) << "the tip 20021 shows";
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);

  ads->status = CALL_FALIED;
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonAd");
  // Exactly one request, so the gold button pressed before it asked for no ad.
  EXPECT_EQ(ads->shown, std::vector<int>{14});
  EXPECT_TRUE(Open(VYQGameTimeForm::FormId)) << "a failed ad leaves the form with its tip 20022";
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);

  // Exactly the price: the purchase must go through and leave 0.
  SetGold(120);
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonDiamond");
  EXPECT_EQ(Gold(), 0);
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying);
  // No frame has run since the click, so the clock has not moved and the value can be compared as
  // it was set.
  EXPECT_FLOAT_EQ(game->TimeLeft(), 60) << "60 s even though map 2's own limit differs";
}

// Plays and loses map 2 once per reason. Ads and gold are spread over the cases, so both ways to
// pay are covered.
TEST_F(ResultForms, EveryRevivePaidAfterALossRestartsWhatLostIt) {
  struct Case {
    GameRestartType lost;
    const char* event;  // pushed by the revive; none for a time-out
    const char* button;
  };
  const Case cases[] = {
      {GameRestartType::None, nullptr, "Content/ContentBase/ImagBigBg/ButtonAd"},
      {GameRestartType::BombLose, "Game_BombRevive", "Content/ContentBase/ImagBigBg/ButtonDiamond"},
      {GameRestartType::DoorCloseLose, "Game_DoorRevive", "Content/ContentBase/ImagBigBg/ButtonAd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.lost));
    // More than the 120 the gold button takes, whichever case runs.
    SetGold(500);
    LoseMap2(c.lost);
    // Made after the loss and just before the click, so that the counts are about the revive.
    GameEvents events;
    Click(VYQGameTimeForm::FormId, c.button);
    Frames(2);
    EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
    // Both names are checked in each case: a bomb loss must give 1 and 0, a time-out 0 and 0. The
    // null test comes first because a std::string cannot be built from a null pointer.
    for (const char* name : {"Game_BombRevive", "Game_DoorRevive"})
      EXPECT_EQ(events.Count(name), c.event && std::string(c.event) == name ? 1 : 0) << name;
  }
  // The resurrection form revives the same way, for 100 gold.
  SetGold(100);
  // The level is lost to a door, yet the form is opened with another reason. The door event
  // expected below shows that the reason kept from the loss decides what is revived.
  LoseMap2(GameRestartType::DoorCloseLose);
  UIExtension::CloseUIForm(UI(), VYQGameTimeForm::FormId);
  UIExtension::OpenUIForm(UI(), VYQResurrectionForm::FormId, fw::UserData(GameRestartType::Rivive));
  ASSERT_TRUE(WaitOpen(VYQResurrectionForm::FormId));
  GameEvents events;
  Click(VYQResurrectionForm::FormId, "Content/Layout/ButtonGold");
  Frames(2);
  // The whole 100 is spent, which fixes this form's price apart from the 120 of the time-up form.
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(events.Count("Game_DoorRevive"), 1);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
}

TEST_F(ResultForms, PackOfferFollowsTheUnlockLevelAndTheLimitAndItsPurchaseRevives) {
  auto* levels = VYQLevelService::Instance();
  // Set before the loss, because the offer is chosen when the time-up form opens.
  levels->PlayData().CurLevel = 5;
  const auto* pack = VYQLogic::VYQDataTables::Row<VYQLogic::VYQShopInfo>(1001);
  ASSERT_NE(pack, nullptr);
  // The second half needs one purchase to use up the pack; with a higher limit the offer would
  // still stand.
  ASSERT_EQ(pack->LimitNum(), 1);
  LoseMap2(GameRestartType::None);
  eng::GameObject* root = FormRoot(VYQGameTimeForm::FormId);
  auto* bg = dynamic_cast<eng::RectTransform*>(root->Find("Content/ContentBase/ImagBigBg")->transform());
  // Where the panel sits with the offer showing, kept to measure the later shift against.
  const float offeredY = bg->anchoredPosition().y;
  EXPECT_TRUE(root->Find("Content/ContentBase/PayNode")->activeSelf());
  const int gold = Gold();
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/PayNode/PackItem/ButtonBuy");
  EXPECT_EQ(Gold(), gold + 500) << "the pack's rewards";
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(pack), 1);
  // Buying the pack acts as a revive of its own: the form goes and the level runs on without a
  // further click.
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);

  // Bought up to its limit: no offer, and the panel moves down by 130.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameLose);
  ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
  // The form was closed and opened again, so the root and panel are fetched anew and not taken
  // from the first opening.
  root = FormRoot(VYQGameTimeForm::FormId);
  bg = dynamic_cast<eng::RectTransform*>(root->Find("Content/ContentBase/ImagBigBg")->transform());
  EXPECT_FALSE(root->Find("Content/ContentBase/PayNode")->activeSelf());
  // A smaller anchored y is lower on the screen, so moving down by 130 is a subtraction.
  EXPECT_FLOAT_EQ(bg->anchoredPosition().y, offeredY - 130);
  EXPECT_TRUE(VYQGameTimeForm::EligiblePacks().empty());
}

TEST_F(ResultForms, ClosingTheTimeUpFormLeadsToTheLoseFormWhoseReplayGivesAFreshBoard) {
  LoseMap2(GameRestartType::None);
  // Remembered so that the replay can be told from the lost board, which stays current until the
  // new one is made.
  VYQMapEntity* before = VYQMapEntity::Current();
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  ASSERT_TRUE(WaitOpen(VYQGameDeadForm::FormId));
  EXPECT_FALSE(Open(VYQGameTimeForm::FormId));
  Click(VYQGameDeadForm::FormId, "Content/ContentBase/ImagBigBg/ButtonReplay");
  EXPECT_FALSE(Open(VYQGameDeadForm::FormId));
  ASSERT_TRUE(FramesUntil([&] {
    return VYQMapEntity::Current() && VYQMapEntity::Current() != before && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady;
  }, 200));
  // The replay stops at GameReady, before play begins, so the clock must still show the full level
  // time.
  EXPECT_FLOAT_EQ(VYQJGameService::Instance()->TimeLeft(), VYQJGameService::Instance()->LevelTime());

  // Its close leaves the level (the load form covers the way out).
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  // The replay left the level merely ready, so it was set playing first; this request then loses
  // it a second time.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GameLose);
  ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
  Click(VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  ASSERT_TRUE(WaitOpen(VYQGameDeadForm::FormId));
  Click(VYQGameDeadForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose");
  EXPECT_FALSE(Open(VYQGameDeadForm::FormId));
  EXPECT_TRUE(WaitOpen(VYQGameLoadForm::FormId, 5));
}

// One board is lost and revived three times, once per revive choice, paying by ad, by VIP tier and
// by ad again. The rounds depend on each other: the ad status and the revive count carry over.
TEST_F(ResultForms, ReviveFormTextsVipIconAndAnAdThatRevivesTheLevel) {
  ASSERT_TRUE(PlayMap(2));
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  for (int choice : {0, 1, 2}) {
    SCOPED_TRACE(choice);
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
    game->RequestGameStatus(GameEnumStatus::GameLose);
    ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
    // The loss brings up the time-up form by itself; it is closed so that the revive form opened
    // through FinishGame is the one in play.
    UIExtension::CloseUIForm(UI(), VYQGameTimeForm::FormId);
    // The flow service keeps a play state of its own beside the game status, so it is set to
    // playing before it is told that the level is finished.
    flow->SetPlayState(GameStatus::Playing);
    flow->FinishGame(false, ReviveEnum(choice));
    ASSERT_TRUE(WaitOpen(VYQReviveForm::FormId));
    eng::GameObject* root = FormRoot(VYQReviveForm::FormId);
    const std::string desc = root->Find("ContentBase/ImagBigBg/ImageSmallBg/TextDesc")->GetComponent<eng::Text>()->text();
    // Choice 1 has its own text; choices 0 and 2 share the other.
    EXPECT_EQ(desc, VYQPlayForms::Text(choice == 1 ? "20014" : "20013")) << choice;
    eng::GameObject* adIcon = root->Find("ContentBase/ImagBigBg/Layout/ButtonRevive/Image");
    EXPECT_TRUE(adIcon->activeSelf());
    if (choice == 0) {
      // The first round tries a refused ad and then a granted one on the same open form.
      ads->status = CALL_FALIED;
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
      EXPECT_TRUE(Open(VYQReviveForm::FormId)) << "a failed ad leaves it open";
      EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);
      ads->status = CALL_SUCCESS;
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
    } else if (choice == 1) {
      // A free-revive tier hides the icon when its reload arrives, and revives without an ad.
      VYQVipService::Instance()->SetVipState(true, false);
      VYQVipService::Instance()->SetVipTier(3);
      // The form reacts within this call, so the icon can be checked on the next line without
      // running a frame.
      VYQNotification::PushNow(this, VYQReviveForm::kVipChannel, "VIPReloadData");
      EXPECT_FALSE(adIcon->activeSelf());
      // The first round left two requests in the list; it must be empty for the check that VIP
      // asks for none.
      ads->shown.clear();
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
      EXPECT_TRUE(ads->shown.empty());
      // Taken back before the last round, which expects the ad icon again.
      VYQVipService::Instance()->SetVipState(false, false);
    } else {
      // The ad status is still the success set in the first round.
      Click(VYQReviveForm::FormId, "ContentBase/ImagBigBg/Layout/ButtonRevive");
    }
    EXPECT_FALSE(Open(VYQReviveForm::FormId));
    EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying) << "the level itself comes back";
    EXPECT_EQ(flow->PlayState(), GameStatus::Playing);
    // The count adds up over the losses of one level: 1, 2 and 3 after the three rounds.
    EXPECT_EQ(flow->ReviveCount(), choice + 1);
  }
}

// ---- winning --------------------------------------------------------------------------------------

TEST_F(ResultForms, WinGoldIsSixToNineAndEvenTwelveToEighteenForVip) {
  // Comparing whole sets checks that no value falls outside and that none is missing. If the four
  // values are equally likely, 400 rolls miss one with a chance of about 4 × 0.75^400, which is
  // practically zero.
  std::set<int> plain, vip;
  for (int i = 0; i < 400; ++i) plain.insert(VYQWinForms::RollGold());
  VYQVipService::Instance()->SetVipState(true, false);
  for (int i = 0; i < 400; ++i) vip.insert(VYQWinForms::RollGold());
  EXPECT_EQ(plain, (std::set<int>{6, 7, 8, 9}));
  // Double the plain roll, 6 to 9 giving 12 to 18, so odd amounts must not turn up.
  EXPECT_EQ(vip, (std::set<int>{12, 14, 16, 18}));
}

TEST_F(ResultForms, WinFormPaysOnceTheAdPaysAgainAndAReplayPaysNothing) {
  ASSERT_TRUE(PlayMap(2));
  // Starting from 0 makes the balance equal to what the form has paid.
  SetGold(0);
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  auto* win = Logic<VYQWinForm>(VYQWinForm::FormId);
  const int amount = win->GoldAmount();
  EXPECT_GE(amount, 6);
  EXPECT_LE(amount, 9);
  // Opening the form is what pays; no button has been pressed yet.
  EXPECT_EQ(Gold(), amount);
  EXPECT_EQ(win->ShownCells(), 1u);
  ads->status = CALL_FALIED;
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonAd");
  EXPECT_EQ(Gold(), amount) << "a failed ad keeps the first payment only";
  EXPECT_TRUE(Open(VYQWinForm::FormId));
  ads->status = CALL_SUCCESS;
  // Drops the failed request, so the list below holds just the ad that was granted.
  ads->shown.clear();
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonAd");
  EXPECT_EQ(ads->shown, std::vector<int>{4});
  // The ad pays the same amount once more and does not roll again: a win of 7 ends at 14.
  EXPECT_EQ(Gold(), 2 * amount);
  EXPECT_FALSE(Open(VYQWinForm::FormId));
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId)) << "the ad continues like Continue";
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);

  // A replay: no gold, the note instead of rewards, no ad; the next first win shows them again.
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101, 1)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  eng::GameObject* root = FormRoot(VYQWinForm::FormId);
  win = Logic<VYQWinForm>(VYQWinForm::FormId);
  // Opening the replay adds nothing to the earlier two payments.
  EXPECT_EQ(Gold(), 2 * amount);
  EXPECT_TRUE(root->Find("Content/RewardNode/GetTipNode")->activeSelf());
  EXPECT_FALSE(root->Find("Content/ButtonNode/ButtonAd")->activeSelf());
  EXPECT_EQ(win->ShownCells(), 0u);
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonContinue");
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
  // A third opening, now as a first win, checks that what the replay hid is switched back on and
  // does not stay hidden.
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  root = FormRoot(VYQWinForm::FormId);
  win = Logic<VYQWinForm>(VYQWinForm::FormId);
  EXPECT_FALSE(root->Find("Content/RewardNode/GetTipNode")->activeSelf());
  EXPECT_TRUE(root->Find("Content/ButtonNode/ButtonAd")->activeSelf());
  EXPECT_EQ(win->ShownCells(), 1u);
}

TEST_F(ResultForms, StarFormLightsItsStarsAndAddsThemToTheBrushesWhenItsAnimationEnds) {
  ASSERT_TRUE(PlayMap(2));
  auto* game = VYQJGameService::Instance();
  const VYQLevelData level = PictureLevel(2, 9102);
  VYQGameService::Instance()->StartLevel(level);
  // Two stars: the lower threshold of the time left, not the upper one.
  game->SetTimeLeft(game->LevelTime() * (game->StarLow() + game->StarHigh()) / 2);
  // The time left was set halfway between the two thresholds, which are shares of the level time.
  // With shares of 0.2 and 0.6, for example, it would be 0.4: past the lower and short of the
  // upper.
  ASSERT_EQ(VYQGameService::Instance()->GetStarCount(), 2);
  const int brushes = VYQPropsService::Instance()->GetPropNum(102);
  UIExtension::OpenUIForm(UI(), VYQWinStarForm::FormId, fw::UserData(level));
  // A short wait on purpose: the stars must be lit while the animation is still running and
  // nothing has been added.
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  auto* form = Logic<VYQWinStarForm>(VYQWinStarForm::FormId);
  EXPECT_EQ(form->LitStars(), 2);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(102), brushes) << "not before the animation ends";
  eng::GameObject* root = FormRoot(VYQWinStarForm::FormId);
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageWinGold/Layout/TextGold")->GetComponent<eng::Text>()->text(),
            std::to_string(form->GoldAmount()));
  // Long enough for the animation to end, which is what adds the two stars to the prop.
  Frames(150);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(102), brushes + 2);
  // Chosen to tell cutting from rounding: 59.9 s must read "00:59", while rounding would give
  // "01:00".
  game->SetTimeLeft(59.9f);
  UIExtension::CloseUIForm(UI(), VYQWinStarForm::FormId);
  UIExtension::OpenUIForm(UI(), VYQWinStarForm::FormId, fw::UserData(level));
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  root = FormRoot(VYQWinStarForm::FormId);
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageTime/TextTime")->GetComponent<eng::Text>()->text(), "00:59");
}

TEST_F(ResultForms, PictureFormContinuesToTheLevelChoiceOnlyAfterFirstWinsOfLevelsOneToFive) {
  struct Case {
    int level;
    int isPass;
    bool choice;
  };
  // Level 3 as a first win, level 6 just past the range, level 3 again as a replay, and a level
  // far above it.
  for (const Case& c : {Case{3, 0, true}, Case{6, 0, false}, Case{3, 1, false}, Case{14, 0, false}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(PlayMap(2));
    // A new capture per case, so a message logged by an earlier case cannot count for this one.
    LogCapture log;
    // The picture id follows the level, 9203 for level 3, so both level 3 cases share a row and
    // differ just in the pass mark.
    UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(PictureLevel(c.level, 9200 + c.level, c.isPass)));
    ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
    Click(VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue");
    // The level choice is observed through the log: asking for form 11007 leaves this message, and
    // its absence means the form was not asked for.
    EXPECT_EQ(log.Contains("11007 is not yet available"), c.choice);
    EXPECT_FALSE(Open(VYQWinDownForm::FormId));
    EXPECT_TRUE(WaitOpen(VYQGameLoadForm::FormId, 5)) << "the level is left";
    // The way out ends with "GameExit": the in-game form goes.
    EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 300));
    // The load form may already have closed by itself; if not, it is removed so the next case can
    // start its own.
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
  }
}

TEST_F(ResultForms, PictureFormShowsOurPlaceholderWhileItsPictureLoadsAndWhenItCannotBeHad) {
  VYQInstallUIServices();
  ASSERT_TRUE(PlayMap(2));
  // No content server: picture 9301 (just won) is neither on the device nor to be had, and its clip
  // is damaged.
  const VYQLevelData won = PictureLevel(3, 9301);
  VYQImageService::Instance()->OnLevelPassed(won);
  LogCapture log;
  UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(won));
  // Filled inside the wait below and used again after it, up to the end of the test.
  VYQImageNode* node = nullptr;
  eng::Image* image = nullptr;
  int whiteFrames = 0;
  ASSERT_TRUE(FramesUntil([&] {
    // The form may take some frames to appear, so the card is looked up each time and the checks
    // wait until it is there.
    if (eng::GameObject* root = FormRoot(VYQWinDownForm::FormId)) {
      eng::GameObject* card = root->Find("Content/NodeImage/ImageBg2/Mask/Image");
      node = card ? card->GetComponent<VYQImageNode>() : nullptr;
      image = card ? card->GetComponent<eng::Image>() : nullptr;
    }
    // Shown with nothing to draw, an image is a plain white box.
    if (image && image->enabled() && image->gameObject()->activeInHierarchy() && !image->sprite()) ++whiteFrames;
    return node && node->LoadFailed();
  }, 600));
  // Counted over every frame of the wait, so even a single frame without a sprite fails, not just
  // the final state.
  EXPECT_EQ(whiteFrames, 0);
  std::shared_ptr<eng::SpriteAtlas> home;
  // The atlas may arrive later through the callback, hence the wait for it before its sprite is
  // compared.
  UIUtils::ReplaceAtlasByRootName("Home", [&](const std::shared_ptr<eng::SpriteAtlas>& a) { home = a; }, "Modules");
  ASSERT_TRUE(FramesUntil([&] { return home != nullptr; }, 60));
  Frames(2);
  EXPECT_EQ(image->sprite(), home->GetSprite("ui_select_box_1")) << "our own placeholder art";
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(log.Contains("could not be loaded; the placeholder stays"));
  eng::GameObject* video = FormRoot(VYQWinDownForm::FormId)->Find("Content/NodeImage/ImageBg2/Mask/Video");
  EXPECT_TRUE(video->activeInHierarchy());
  // The clip file written by PictureLevel holds plain text, so it cannot be played and the video's
  // image must be switched off.
  EXPECT_TRUE(FramesUntil([&] { return !video->GetComponent<eng::RawImage>()->enabled(); }, 120))
      << "a clip that cannot play does not cover the card";

  // Once the picture is on the device the same form shows it.
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
  Frames(2);
  auto* loader = dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
  ASSERT_NE(loader, nullptr);
  const VYQImageInfo* row = FindImageInfo(9301);
  // Asks the loader itself for the cache path, so the file written here lies exactly where the
  // form's load will look.
  const std::string file =
      loader->imageLoader()->DiskCachePath(VYQImageService::Instance()->GetRemotePath(row, false, "", false), ResType::Image);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string jpg;
  // The width of 16 serves as a mark: further down it shows that this picture is drawn and not the
  // placeholder.
  ASSERT_TRUE(eng::Texture::Create(16, 24, {40, 120, 200, 255})->EncodeToJPG(jpg));
  // Binary mode keeps the JPEG bytes as they are, and the temporary stream closes the file before
  // the form opens.
  std::ofstream(file, std::ios::binary) << jpg;
  UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(won));
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
  // Ends on success and on failure alike, so a failed load is reported by the next check and not
  // as a timeout.
  ASSERT_TRUE(FramesUntil([&] { return !node->Loading() || node->LoadFailed(); }, 300));
  EXPECT_FALSE(node->LoadFailed());
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->texture->width(), 16);
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
}

// ---- a whole guided level ------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ResultForms, FirstGuidedLevelPlaysFromTheGuideFingerToTheWinForm) {
  // SetUp turned the guide off, so it is turned on again before the level loads.
  VYQJGameService::Instance()->GameData().SetIsGuide(true);
  LogCapture log;
  ASSERT_TRUE(PlayMap(1));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return form->Node("GuideNode")->activeSelf(); }, 60)) << "the finger leads";
  EXPECT_FALSE(Open(10004)) << "the first guide's steps open no guide form";

  std::istringstream in(ReadFile(std::string(SORVANE_FIXTURES) + "/game/levels/level_1.input"));
  std::ostringstream shifted;
  std::string line;
  // The script counts its frames from its own start, while the engine counts from launch. Reading
  // the count after the finger shows starts the script at that moment, however long the loading
  // took.
  const int offset = eng::Time::frameCount();
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int frame;
    // Skips blank lines, comment lines and lines that do not begin with a frame number.
    if (line.empty() || line[0] == '#' || !(ls >> frame)) continue;
    std::string rest;
    std::getline(ls, rest);
    // With an offset of 300, a line starting with 12 now starts with 312. The rest keeps its
    // leading space, because reading the number stops in front of it.
    shifted << frame + offset << rest << '\n';
  }
  auto script = std::make_unique<eng::InputScript>();
  std::string error;
  ASSERT_TRUE(script->LoadText(shifted.str(), 1920, &error)) << error;
  // Read before the script is moved into the engine, since the pointer is empty afterwards.
  const int last = script->lastFrame();
  engine->SetInputScript(std::move(script));
  const int gold = Gold();
  // Allows the script's remaining frames plus 600 for the win to show: with a last frame of 900 at
  // frame 300, that is 1200. Either win form will do.
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQWinForm::FormId) || Open(VYQWinStarForm::FormId); }, last - eng::Time::frameCount() + 600));
  EXPECT_FALSE(VYQJGameService::Instance()->GameData().IsGuide()) << "winning ends the guide for good";
  EXPECT_GT(Gold(), gold);
  EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
}  // namespace playtest
