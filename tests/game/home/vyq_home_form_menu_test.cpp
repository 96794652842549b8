// The home menu of a returning player, through the whole start chain and real taps: which feature
// buttons show at which level (with and without the link channel), the offer queue that the
// entrance walks (one popup at a time, in its order), the limited video pack window on the game
// clock, the picture ladder's one invitation, and where Play leads.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <map>
#include <set>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "engine/video/video_player.h"
#include "home/form/vyq_home_form.h"
#include "home/video/vyq_video_service.h"
#include "play/guide/vyq_guide_service.h"
#include "home/image/vyq_image_service.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/vyq_video_node.h"
#include "home/level/vyq_level_service.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_service.h"
#include "home/step/vyq_level_step_suggest_form.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "home/vyq_home_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/start_chain_fixture.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_reddot.h"

namespace {

constexpr int64_t kMorning = 1773129600000;  // 2026-03-10 08:00 UTC
constexpr int64_t kMinute = 60000;

struct HomeMenu : gametest::StartChainTest {
  void SetUp() override { StartEngine(/*handOverToPreload=*/true); }
  void TearDown() override { StopEngine(); }

  static VYQImageInfo FirstPicture() {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt");
    VYQImageInfo row;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("\t1\t", 0) == 0) {
        EXPECT_TRUE(row.ParseDataRow(line, {}));
        break;
      }
    return row;
  }
  /// A returning player with `level` waiting; the start runs until the home form's entrance ended.
  VYQHomeForm* Start(int level) {
    VYQLevelPlayData saved;
    saved.CurLevel = level;
    saved.CurLevelData = VYQLevelService::MakeLevelData(FirstPicture(), level);
    nlohmann::ordered_json json;
    to_json(json, saved);
    eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
    eng::PlayerPrefs::SetString("Setting.Language", "English");
    setenv("SORVANE_COMMON_URL", "", 1);
    scene = BuildStartScene({"http://127.0.0.1:9/", false});
    EXPECT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000)) << "the home form did not open";
    engine->RunFrames(40);  // the entrance slide
    return VYQHomeForm::Current();
  }
  /// Back to the home screen, as after a level: the form closes and opens again, and its entrance
  /// runs.
  VYQHomeForm* Reopen() {
    fw::UIComponent* ui = VYQGameEntryBase::UI();
    UIExtension::CloseUIForm(ui, VYQHomeForm::FormId);
    engine->RunFrames(2);
    UIExtension::OpenUIForm(ui, VYQHomeForm::FormId);
    EXPECT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 600));
    engine->RunFrames(40);
    return VYQHomeForm::Current();
  }
  void SetPlayer(int level, bool sin) {
    VYQLevelService::Instance()->PlayData().CurLevel = level;
    VYQPlayerService::Instance()->SetSinChannel(sin ? 1 : 0);
  }
  bool Shown(VYQHomeForm* home, const std::string& path) {
    eng::GameObject* go = home->gameObject()->Find("Content/" + path);
    EXPECT_NE(go, nullptr) << path;
    return go && go->activeInHierarchy();
  }
  void Tap(eng::GameObject* go) {
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(go->GetComponent<eng::RectTransform>());
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    engine->RunFrames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    engine->RunFrames(1);
  }
  void WalkQueue() { VYQNotification::PushNow(this, VYQHomeForm::kHomeChannel, "RefreshSuggest_"); }
  bool GoldStepShown() { return VYQGameEntryBase::Setting()->GetBool(VYQHomeForm::kShowGoldStepKey, false); }
  static bool IsOpen(int formId) { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), formId); }
  void CloseForm(int formId) {
    if (!IsOpen(formId)) return;
    UIExtension::CloseUIForm(VYQGameEntryBase::UI(), formId);
    EXPECT_TRUE(FramesUntil([formId] { return !IsOpen(formId); }, 120)) << formId;
  }

  StartScene scene;
};

TEST_F(HomeMenu, FeatureButtonsShowByLevelAndChannel) {
  VYQHomeForm* home = Start(3);  // a player on level 1 starts in the level itself
  ASSERT_NE(home, nullptr);
  const std::vector<std::string> buttons = {
      "Left/ButtonVideo",    "Left/ButtonVipPack",          "Left/ButtonGoldStep", "Right/ButtonDailyReward",
      "Right/ButtonLimitVideoPack", "Right/ButtonSteps", "Center/BtnNodes/ButtonBeauty"};
  struct Case {
    int level;
    bool sin;
    std::set<std::string> shown;
  };
  const Case cases[] = {
      {1, false, {}},
      {5, false, {}},
      {6, false, {"Right/ButtonDailyReward"}},
      {8, false, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty"}},
      // Link-channel features stay hidden for everyone else; the ladder button leads them to the
      // picture ladder.
      {21, false, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty"}},
      {25, false, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Right/ButtonSteps"}},
      {30, false, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonGoldStep", "Right/ButtonSteps"}},
      {5, true, {}},
      {14, true, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty"}},
      {15, true, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonVideo"}},
      {18, true, {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonVideo", "Right/ButtonLimitVideoPack"}},
      {20, true,
       {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonVideo", "Right/ButtonLimitVideoPack",
        "Left/ButtonVipPack"}},
      {22, true,
       {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonVideo", "Right/ButtonLimitVideoPack",
        "Left/ButtonVipPack", "Right/ButtonSteps"}},
      {30, true,
       {"Right/ButtonDailyReward", "Center/BtnNodes/ButtonBeauty", "Left/ButtonVideo", "Right/ButtonLimitVideoPack",
        "Left/ButtonVipPack", "Right/ButtonSteps", "Left/ButtonGoldStep"}},
  };
  for (const Case& c : cases) {
    SetPlayer(c.level, c.sin);
    home->RefreshUI();
    for (const std::string& b : buttons)
      EXPECT_EQ(Shown(home, b), c.shown.count(b) == 1) << b << " at level " << c.level << (c.sin ? " (link)" : "");
    EXPECT_TRUE(Shown(home, "Center/BtnNodes/ButtonLevel"));
    // The ladder button names the ladder it opens.
    auto* label = home->gameObject()->Find("Content/Right/ButtonSteps")->GetComponentInChildren<VYQUILocalization>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Key(), c.sin ? "HomeBtnSteps" : "HomeBtnPictureSteps") << "at level " << c.level;
  }
}

// The entrance opens the first offer that applies and marks the queue busy; a walk while busy
// shows nothing, the next walk after half a second shows the next offer, one per walk, in order.
TEST_F(HomeMenu, TheOfferQueueShowsOnePopupAtATimeInItsOrder) {
  ASSERT_NE(Start(3), nullptr);
  ASSERT_FALSE(VYQPlayerService::Instance()->StartInFirstLevel);
  SetPlayer(30, true);
  // This player has been through the home guides, which would go before every offer.
  VYQGameEntryBase::Setting()->SetString(VYQGuideService::SaveKey, R"({"CurIdx":11,"ModuleIdxList":[1004,1005,1006]})");
  VYQGuideService::Instance()->Init();
  VYQVideoService::Instance()->SuggestShown = true;  // and has had this run's video suggestion
  VYQVipService* vip = VYQVipService::Instance();
  ASSERT_TRUE(vip->PopupPending);
  ASSERT_TRUE(VYQGameEntryBase::Setting()->GetBool(VYQHomeForm::kOpenNewbeeKey, true)) << "level 3 is below the pack's level";
  VYQHomeForm* home = Reopen();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(IsOpen(11024)) << "the beginner pack is the first offer that applies";
  EXPECT_FALSE(VYQGameEntryBase::Setting()->GetBool(VYQHomeForm::kOpenNewbeeKey, true));
  EXPECT_TRUE(vip->PopupPending);

  engine->RunFrames(5);
  ASSERT_TRUE(home->SuggestBusy());
  WalkQueue();
  EXPECT_TRUE(vip->PopupPending) << "a walk within half a second of a popup shows nothing";

  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  EXPECT_FALSE(vip->PopupPending) << "the VIP pack offer comes next";
  EXPECT_FALSE(GoldStepShown());

  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  EXPECT_TRUE(GoldStepShown()) << "the gold ladder comes next";

  // Two offers apply at once: the limited pack (after a finished level) goes before the ladder
  // suggestion, and each walk shows one.
  VYQHomeService::Instance()->ShowLimitVideoPopup = true;
  VYQPlayerService::Instance()->FinishedLevelCount = 1;
  VYQLevelStepVideoService::Instance()->SuggestPending = true;
  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  EXPECT_FALSE(VYQHomeService::Instance()->ShowLimitVideoPopup);
  EXPECT_TRUE(VYQLevelStepVideoService::Instance()->SuggestPending);
  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  EXPECT_FALSE(VYQLevelStepVideoService::Instance()->SuggestPending);
  // Everything shown: a later walk finds nothing and the queue stays free.
  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  EXPECT_FALSE(home->SuggestBusy());
}

// Coming back from a level started on another screen: the entrance only clears the return target
// (the tab bar takes the player there), so no offer pops.
TEST_F(HomeMenu, AReturnTargetOnEntranceIsOnlyReset) {
  ASSERT_NE(Start(3), nullptr);
  SetPlayer(30, true);
  VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Photo;
  VYQHomeForm* home = Reopen();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::None);
  EXPECT_TRUE(VYQVipService::Instance()->PopupPending);
  EXPECT_EQ(home->SuggestCount(), 0u);
  EXPECT_FALSE(home->SuggestBusy());
  WalkQueue();
  EXPECT_TRUE(VYQVipService::Instance()->PopupPending) << "an empty queue shows nothing";
}

// The limited video pack window on the game clock: ten minutes from the first look, then hidden
// for the rest of that UTC day, then a new window; a damaged saved end starts a window; with every
// pack bought the button never shows.
TEST_F(HomeMenu, TheLimitedVideoPackWindowRunsTenMinutesADay) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  SetPlayer(18, true);
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  eng::GameObject* button = home->gameObject()->Find("Content/Right/ButtonLimitVideoPack");
  eng::GameObject* label = button->Find("NameBg/Text");
  auto at = [&](int64_t now) {
    // The game clock runs on from the time it is given by the time since start-up.
    VYQTimeUtils::SetNetTimeMillis(0);
    VYQTimeUtils::SetNetTimeMillis(now - VYQTimeUtils::CurrentTimeMillis());
    EXPECT_EQ(VYQTimeUtils::CurrentTimeMillis(), now);
    home->RefreshLimitVideoPackButton();
    return button->activeSelf();
  };
  auto text = [&] { return label->GetComponent<eng::Text>()->text(); };
  setting->RemoveSetting(VYQHomeForm::kLimitVideoTimeKey);

  EXPECT_TRUE(at(kMorning));
  EXPECT_EQ(setting->GetString(VYQHomeForm::kLimitVideoTimeKey, ""), std::to_string(kMorning + 10 * kMinute));
  EXPECT_EQ(text(), "10:00");
  EXPECT_TRUE(at(kMorning + 5 * kMinute + 3000));
  EXPECT_EQ(text(), "04:57");
  EXPECT_FALSE(at(kMorning + 10 * kMinute));
  EXPECT_FALSE(at(kMorning + 15 * 60 * kMinute)) << "the same UTC day (23:00) gets no second window";
  const int64_t nextDay = kMorning + 17 * 60 * kMinute;  // 01:00 the next day
  EXPECT_TRUE(at(nextDay));
  EXPECT_EQ(setting->GetString(VYQHomeForm::kLimitVideoTimeKey, ""), std::to_string(nextDay + 10 * kMinute));

  for (const char* damaged : {"soon", "12x", "99999999999999999999999"}) {
    setting->SetString(VYQHomeForm::kLimitVideoTimeKey, damaged);
    playtest::LogCapture log;
    EXPECT_TRUE(at(kMorning)) << damaged;
    EXPECT_EQ(setting->GetString(VYQHomeForm::kLimitVideoTimeKey, ""), std::to_string(kMorning + 10 * kMinute));
    EXPECT_TRUE(log.Contains(VYQHomeForm::kLimitVideoTimeKey)) << "the damaged value is named";
  }

  for (int id : VYQLimitVideoPackService::PackIds) VYQLimitVideoPackService::Instance()->MarkBought(id);
  ASSERT_EQ(VYQLimitVideoPackService::Instance()->CurPackId, -1);
  EXPECT_FALSE(at(nextDay + 2 * 24 * 60 * kMinute));
  // Every frame checks it again, so a bought-out offer stays hidden.
  engine->RunFrames(3);
  EXPECT_FALSE(button->activeSelf());
}

// While the drawing screen is open nothing pops over it; once it is closed the next walk shows the
// offer that waited.
TEST_F(HomeMenu, AWalkWhileTheDrawingFormIsOpenShowsNothing) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  SetPlayer(30, true);
  home->RefreshUI();
  CloseForm(11024);  // the beginner pack may have popped on entrance; its close walks the queue
  engine->RunFrames(3);
  VYQLevelStepVideoService* steps = VYQLevelStepVideoService::Instance();
  steps->SuggestPending = true;
  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  Tap(home->gameObject()->Find("Content/Center/BtnNodes/ButtonBeauty"));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(11019); }, 120)) << "the drawing button opens the drawing form";
  WalkQueue();
  EXPECT_TRUE(steps->SuggestPending);
  CloseForm(11019);
  engine->RunFrames(3);
  WalkQueue();
  EXPECT_FALSE(steps->SuggestPending) << "the waiting suggestion shows once the drawing form is closed";
}

// The beginner pack button shows from its row's level until the pack is bought; "PayReloadData"
// opens its form once per installation as soon as the button shows.
TEST_F(HomeMenu, TheBeginnerPackOpensOnceAndGoesWhenBought) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(VYQHomeForm::kNewbeeShopId);
  ASSERT_NE(row, nullptr);
  ASSERT_GE(row->LimitNum(), 1);
  SetPlayer(row->UnlockLevel() - 1, false);
  home->RefreshUI();
  EXPECT_FALSE(Shown(home, "Right/ButtonNewbeePack"));
  SetPlayer(row->UnlockLevel(), false);
  home->RefreshUI();
  EXPECT_TRUE(Shown(home, "Right/ButtonNewbeePack"));

  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  setting->SetBool(VYQHomeForm::kOpenNewbeeKey, true);
  CloseForm(11024);
  VYQNotification::PushNow(this, VYQHomeForm::kPayChannel, "PayReloadData");
  EXPECT_TRUE(FramesUntil([] { return IsOpen(11024); }, 60));
  EXPECT_FALSE(setting->GetBool(VYQHomeForm::kOpenNewbeeKey, true));
  CloseForm(11024);
  VYQNotification::PushNow(this, VYQHomeForm::kPayChannel, "PayReloadData");
  engine->RunFrames(5);
  EXPECT_FALSE(IsOpen(11024)) << "once per installation";

  for (int i = 0; i < row->LimitNum(); ++i) VYQShopService::Instance()->AddBuyCount(row);
  home->RefreshUI();
  EXPECT_FALSE(Shown(home, "Right/ButtonNewbeePack"));
}

TEST_F(HomeMenu, PlayAtAVipLevelOpensTheVipLevelForm) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  SetPlayer(10, true);
  ASSERT_EQ(VYQLevelService::Instance()->GetVipLevelIndex(), 0);
  CloseForm(11024);  // the beginner pack may have popped on entrance
  CloseForm(11026);
  Tap(home->gameObject()->Find("Content/Center/BtnNodes/ButtonLevel"));
  EXPECT_TRUE(FramesUntil([] { return IsOpen(11037); }, 120));
  EXPECT_FALSE(IsOpen(VYQHomeForm::kGameLoadFormId)) << "no level starts yet";
}

// The home picture plays as the background clip, and the loading layer goes as the form opens.
TEST_F(HomeMenu, TheHomePictureIsTheBackgroundClip) {
  const VYQImageInfo picture = FirstPicture();
  VYQImageData record;
  record.Id = 1;
  record.InfoId = picture.Id();
  record.ImageName = picture.ImageName;
  nlohmann::ordered_json json;
  to_json(json, record);
  eng::PlayerPrefs::SetString(VYQImageService::HomeImageKey, json.dump());
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  eng::GameObject* bg = home->gameObject()->Find("BgVideo");
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->activeSelf());
  VYQVideoNode* node = bg->GetComponent<VYQVideoNode>();
  auto playing = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the decoder keeps up with the clock
    eng::VideoPlayer* p = node->GetPlayer();
    return p && p->isPrepared() && p->isPlaying();
  };
  EXPECT_TRUE(FramesUntil(playing, 600)) << "the clip of picture " << picture.Id() << " does not play";
}

TEST_F(HomeMenu, PlayWithoutAChosenLevelOpensTheLevelSelect) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  VYQLevelService::Instance()->PlayData().CurLevelData.Level = 0;
  ASSERT_FALSE(VYQLevelService::Instance()->HasCurrentLevel());
  CloseForm(11024);  // the beginner pack may have popped on entrance
  Tap(home->gameObject()->Find("Content/Center/BtnNodes/ButtonLevel"));
  EXPECT_TRUE(FramesUntil([] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), 11007); }, 120));
  EXPECT_NE(VYQHomeForm::Current(), nullptr) << "no level started";
}

// The ladder button of a player off the link channel leads to the picture ladder; its front card's
// Play starts the step's level, the win moves the ladder on through the level flow, the hub brings
// the ladder back (its row slides), and the ladder reads back after a restart of its services.
TEST_F(HomeMenu, TheLadderButtonLeadsToThePictureLadderAndAWonStepMovesItOn) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  SetPlayer(25, false);
  home->RefreshUI();
  for (int popup : {11024, 11026, 11016, 13001, 11025}) CloseForm(popup);
  engine->RunFrames(5);  // the shown button is laid out
  VYQLevelStepService* steps = VYQLevelStepService::Instance();
  ASSERT_EQ(steps->List().size(), 6u) << "the start chain built the ladder";
  ASSERT_EQ(steps->List()[0].StepStatus(), VYQLevelStepStatus::Current);

  Tap(home->gameObject()->Find("Content/Right/ButtonSteps"));
  const bool opened = FramesUntil([] { return IsOpen(VYQLevelStepForm::FormId); }, 120);
  if (!opened)
    for (int id = 10001; id < 13100; ++id)
      if (IsOpen(id)) ADD_FAILURE() << "open: " << id << " button " << Shown(home, "Right/ButtonSteps");
  ASSERT_TRUE(opened);
  EXPECT_FALSE(IsOpen(11034)) << "not the video ladder";
  UGuiForm* ladder = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQLevelStepForm::FormId);
  ASSERT_NE(ladder, nullptr);
  engine->RunFrames(30);  // the form's opening animation
  Tap(ladder->gameObject()->Find("Content/Center/Layout/VYQLevelStepItem1/ButtonPlay"));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQHomeForm::kGameLoadFormId); }, 120)) << "the step's level starts";
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::LevelStep);
  EXPECT_EQ(VYQLevelService::Instance()->PendingLoadLevel().InfoId, steps->List()[0].InfoId);
  CloseForm(VYQHomeForm::kGameLoadFormId);

  // The win, as the level flow reports it.
  const VYQLevelData won = VYQLevelService::MakeLevelData(steps->List()[0].GetImageInfo(), 1);
  VYQGameService::Instance()->StartLevel(won);
  VYQGameService::Instance()->FinishGame(true, ReviveEnum::None);
  ASSERT_EQ(steps->List().size(), 7u) << "a new step joined";
  EXPECT_EQ(steps->List()[0].StepStatus(), VYQLevelStepStatus::Passed);

  for (int id : {12001, 12005, 12006, 12007, 12012}) CloseForm(id);
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQHomeHubForm::FormId);
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQLevelStepForm::FormId); }, 120)) << "the hub brings the ladder back";
  ASSERT_TRUE(FramesUntil([&] { return steps->List().size() == 6u; }, 240)) << "the slide ends in the front dropped";
  EXPECT_EQ(steps->List()[0].Idx, 2);
  EXPECT_EQ(steps->List()[0].StepStatus(), VYQLevelStepStatus::Current);

  const std::string saved = VYQGameEntryBase::Setting()->GetString(VYQLevelStepService::DataKey, "");
  steps->ResetForTests();
  steps->Init();
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(VYQLevelStepService::DataKey, ""), saved);
  ASSERT_EQ(steps->List().size(), 6u);
  EXPECT_EQ(steps->List()[0].Idx, 2);
  EXPECT_EQ(steps->List()[0].StepStatus(), VYQLevelStepStatus::Current);
}

// The picture ladder's invitation pops once per player, on the first walk of the queue after its
// button shows, and never for a link-channel player (the video ladder has its own); Continue leads
// to the ladder.
TEST_F(HomeMenu, ThePictureLadderInvitesOnceWhenItsButtonFirstShows) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  setting->SetBool(VYQHomeForm::kOpenNewbeeKey, false);
  setting->SetBool(VYQHomeForm::kShowGoldStepKey, true);
  CloseForm(11024);
  constexpr int kInvite = VYQLevelStepSuggestForm::FormId;
  // Walks the queue until it has nothing more to show, closing each popup; true when the
  // invitation was among them.
  auto invited = [&] {
    bool seen = false;
    for (int walk = 0; walk < 12; ++walk) {
      EXPECT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
      WalkQueue();
      engine->RunFrames(3);
      if (!home->SuggestBusy()) break;
      seen = seen || IsOpen(kInvite);
      for (int popup : {11033, 11035, 11030, 11029, 11016, 11024, 11026, 11036, 13001, kInvite}) CloseForm(popup);
    }
    return seen;
  };
  struct Case {
    const char* what;
    int level;
    bool sin;
    bool shownBefore;
    bool invites;
  } cases[] = {
      {"the ladder is not open yet", 21, false, false, false},
      {"a link-channel player", 30, true, false, false},
      {"shown before", 30, false, true, false},
      {"its button shows", 25, false, false, true},
      {"the next walk", 25, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shownBefore) setting->SetBool(VYQLevelStepSuggestForm::kShownKey, true);
    else setting->RemoveSetting(VYQLevelStepSuggestForm::kShownKey);
    SetPlayer(c.level, c.sin);
    home->RefreshUI();
    EXPECT_EQ(invited(), c.invites);
    EXPECT_EQ(setting->GetBool(VYQLevelStepSuggestForm::kShownKey, false), c.shownBefore || c.invites);
  }

  // The invitation shows the ladder's front step, and Continue opens the ladder.
  setting->RemoveSetting(VYQLevelStepSuggestForm::kShownKey);
  ASSERT_TRUE(FramesUntil([&] { return !home->SuggestBusy(); }, 120));
  WalkQueue();
  ASSERT_TRUE(FramesUntil([] { return IsOpen(kInvite); }, 60));
  UGuiForm* invite = UIExtension::GetUIForm(VYQGameEntryBase::UI(), kInvite);
  ASSERT_NE(invite, nullptr);
  auto* picture = invite->gameObject()->Find("ContentBase/Center/Mask/Image")->GetComponent<VYQImageNode>();
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(VYQLevelStepService::Instance()->List().empty());
  EXPECT_EQ(picture->ImageName(), VYQLevelStepService::Instance()->List().front().ImageName);
  engine->RunFrames(30);
  Tap(invite->gameObject()->Find("ContentBase/Center/ButtonContinue"));
  EXPECT_TRUE(FramesUntil([] { return IsOpen(VYQLevelStepForm::FormId) && !IsOpen(kInvite); }, 120));
}

}  // namespace

// The gold ladder and both packs, reached from their home buttons by taps: the ladder button
// carries the red dot of the reached steps, a tapped free step pays once and the ladder shows the
// claim when it is opened again; the beginner pack and the limited video pack sell through the
// simulated store, and the bought beginner pack's button goes.
TEST_F(HomeMenu, TheGoldLadderAndThePacksOpenFromTheirButtons) {
  VYQHomeForm* home = Start(3);
  ASSERT_NE(home, nullptr);
  SetPlayer(30, true);
  VYQGoldStepPayService::Instance()->RefreshReddot();  // start-up counted at level 3
  home->RefreshUI();
  // Closing a popup walks the home queue, which may show the next offer over the buttons.
  auto closePopups = [&] {
    // The queue waits a moment before its next popup; the gold ladder button takes a tap 1.5 s
    // after the last.
    for (bool closed = true; closed;) {
      engine->RunFrames(100);
      closed = false;
      for (int popup : {11024, 11026, 11016, 13001, 11025, 11030, 11035, 11036})
        if (IsOpen(popup)) {
          CloseForm(popup);
          closed = true;
        }
    }
  };
  closePopups();
  std::vector<std::string> tracked;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string&) { tracked.push_back(id); };
  auto prop = [](int id) { return VYQPropsService::Instance()->GetPropNum(id); };

  eng::GameObject* ladderButton = home->gameObject()->Find("Content/Left/ButtonGoldStep");
  auto* dot = ladderButton->GetComponentInChildren<VYQReddot>(true);
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->IsShown()) << "steps up to level 30 wait on the free tier";
  const int gold = prop(101);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Tap(ladderButton);
    ASSERT_TRUE(FramesUntil([] { return IsOpen(13001); }, 120));
    engine->RunFrames(12);  // the list jumps to its row after 0.1 s
    UGuiForm* ladder = UIExtension::GetUIForm(VYQGameEntryBase::UI(), 13001);
    eng::GameObject* content = ladder->gameObject()->Find("Content/Center/Scroll View/Viewport/Content");
    eng::GameObject* row0 = nullptr;
    for (eng::GameObject* cell : content->children())
      if (cell->activeSelf() && cell->name() == "0") row0 = cell;
    ASSERT_NE(row0, nullptr) << "the first claimable row is in view";
    EXPECT_EQ(row0->Find("Box/Tier0/Get")->activeSelf(), round == 1) << "claimed in the first opening";
    if (round == 0) {
      Tap(row0->Find("Box/Tier0"));
      EXPECT_GT(prop(101), gold);
    }
    Tap(ladder->gameObject()->Find("Content/Top/ButtonBack"));
    ASSERT_TRUE(FramesUntil([] { return !IsOpen(13001); }, 60));
    closePopups();
  }
  const int claimed = prop(101);
  EXPECT_GT(claimed, gold);

  const auto* newbee = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(VYQHomeForm::kNewbeeShopId);
  ASSERT_NE(newbee, nullptr);
  ASSERT_TRUE(Shown(home, "Right/ButtonNewbeePack"));
  Tap(home->gameObject()->Find("Content/Right/ButtonNewbeePack"));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(11024); }, 120));
  engine->RunFrames(30);  // the entrance
  Tap(UIExtension::GetUIForm(VYQGameEntryBase::UI(), 11024)->gameObject()->Find("Content/ButtonBuy"));
  ASSERT_TRUE(FramesUntil([] { return !IsOpen(11024); }, 300)) << "a paid pack closes its form";
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "beginner_pac_buy_success"), 1);
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(newbee), 1);
  EXPECT_TRUE(FramesUntil([] { return IsOpen(VYQPropsService::kRewardFormId); }, 60)) << "the pack's rewards are shown";
  EXPECT_EQ(prop(101), claimed + VYQPropsService::Instance()->GetRewardPropNum(newbee->RewardId(), 101));
  CloseForm(VYQPropsService::kRewardFormId);
  closePopups();
  home->RefreshUI();
  EXPECT_FALSE(Shown(home, "Right/ButtonNewbeePack")) << "bought once, offered no more";

  VYQLimitVideoPackService* packs = VYQLimitVideoPackService::Instance();
  const int pack = packs->CurPackId;
  ASSERT_TRUE(Shown(home, "Right/ButtonLimitVideoPack"));
  Tap(home->gameObject()->Find("Content/Right/ButtonLimitVideoPack"));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(11033); }, 120));
  engine->RunFrames(30);
  Tap(UIExtension::GetUIForm(VYQGameEntryBase::UI(), 11033)->gameObject()->Find("Content/ButtonBuy"));
  ASSERT_TRUE(FramesUntil([] { return !IsOpen(11033); }, 300));
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "limitvideo_pac_buy_success"), 1);
  EXPECT_NE(packs->CurPackId, pack) << "the next pack is on offer";
  CloseForm(VYQPropsService::kRewardFormId);
  home->RefreshUI();
  EXPECT_FALSE(Shown(home, "Right/ButtonLimitVideoPack")) << "the day's window ended with the purchase";
  VYQAnalyticsBase::OnTracked = nullptr;
}
