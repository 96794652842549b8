// The level forms through the real frame loop: the level load form opens the in-game form, which
// starts the level; its clock, star marks, props, pause, replay and exit; the element and prop
// popups; and a level whose layout first has to come from the content server.
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include "tests/game/support/clip_loader.h"
#include "core/config/vyq_asset_utility.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/controls/button.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "framework/resource/resource_component.h"
#include "framework/resource/resource_files.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_video_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_hud_widgets.h"
#include "play/forms/vyq_pause_form.h"
#include "play/forms/vyq_play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "core/data/vyq_data_table_extension.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "framework/sound/sound_component.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

/// Frames a level may take to show its board, or to end its win show, in the game's own scene:
/// the rig's background reveal (at most 6 s, then 1 s) and the win's video close (at most 7 s).
constexpr int kLevelShown = 900;


class LevelForms : public PlayFixture {
 protected:
  void TearDown() override {
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    VYQVipService::Instance()->SetVipState(false, false);
    VYQDownloadResourceService::Instance()->ResetForTests();
    // Past the tutorial unless a test says otherwise.
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    // The prop first-use popups are shown, for every test that does not look at them.
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    // The prop rows the popups and the icon flight read.
    bool loaded = false;
    auto* events = VYQGameEntryBase::Event();
    auto done = [&loaded](const void*, const fw::GameEventArgs&) { loaded = true; };
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "PropInfo",
                                                VYQAssetUtility::GetDataTableAsset("PropInfo", VYQLoadType::Text), this);
    FramesUntil([&] { return loaded; }, 60);
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    ASSERT_TRUE(loaded);
  }

  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int formId) { return UIExtension::HasUIForm(UI(), formId); }

  /// Opens the load form for a map and runs until the in-game form has the board ready.
  bool PlayThroughLoadForm(int map, VYQLevelData level = {}) {
    if (level.Level == 0) level = VYQGameLoadForm::LevelDataForMap(map);
    VYQGameLoadData data;
    data.LevelData = level;
    if (!VYQGameLoadForm::OpenGameLoad(data)) return false;
    // The level camera rig shows the level's background first (a clip that never plays is given
    // up after its reveal time).
    return FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, kLevelShown);
  }

  /// A picture row for the level, with its clip on the device or not.
  VYQLevelData PictureLevel(int map, int pictureId, bool clipThere, int isLocal = 0) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    auto row = std::make_unique<VYQImageInfo>(VYQImageInfo::Make(pictureId, "pic" + std::to_string(pictureId), "LVGP", isLocal));
    const std::string clip = VYQVideoService::GetVideoCachePath(*row);
    table->AddDataRow(std::move(row));
    if (clipThere) WriteClip(clip);
    else fs::remove(clip);
    VYQImageService::Instance()->SetImageMapId(pictureId, map);
    VYQLevelData level;
    level.Level = map;
    level.InfoId = pictureId;
    return level;
  }
  static void WriteClip(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "clip";
  }

  static void ClickButton(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root->Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* b = go->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->onClick.Invoke();
  }
};

// ---- the clock -------------------------------------------------------------------------------------

TEST_F(LevelForms, ClockShowsWholeSecondsAndPulsesOnlyInTheLastMinute) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  struct Case {
    float t;
    const char* text;
    bool pulse;
  } cases[] = {{3725, "02:05", false}, {61.5f, "01:01", false}, {60.2f, "01:00", false}, {59.9f, "00:59", true},
               {59.1f, "00:59", false}, {12.9f, "00:12", true},   {0.4f, "00:00", true},   {0.1f, "00:00", false}};
  for (const Case& c : cases) {
    const int before = form->PulseCount();
    form->UpdateTimeBar(c.t, 120);
    EXPECT_EQ(form->ClockText(), c.text) << c.t;
    EXPECT_EQ(form->PulseCount() - before, c.pulse ? 1 : 0) << c.t;
  }
}

TEST_F(LevelForms, ClockRunsWithTheBombsExceptInAFreezeAndOnTheVipClock) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* game = VYQJGameService::Instance();
  float bombSeconds = 0;
  const int id = VYQJGameService::BombTick.AddListener([&](float dt) { bombSeconds += dt; });
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  game->SetTimeLeft(30);
  Frames(60);
  EXPECT_NEAR(game->TimeLeft(), 29, 0.02f);
  EXPECT_NEAR(bombSeconds, 1, 0.02f);

  // A freeze holds both, also on the frame it runs out.
  VYQGameService::Instance()->SelectProp(VYQLevelProps::Freeze);
  Frames(1);
  const float frozenAt = game->TimeLeft();
  bombSeconds = 0;
  Frames(60);
  EXPECT_EQ(game->TimeLeft(), frozenAt);
  EXPECT_EQ(bombSeconds, 0);
  EXPECT_TRUE(VYQGameForm::Current()->Node("IceNode")->activeSelf());
  FramesUntil([] { return !VYQGameService::Instance()->HasFreezeTime(); }, 400);
  EXPECT_EQ(game->TimeLeft(), frozenAt);
  Frames(2);
  EXPECT_LT(game->TimeLeft(), frozenAt);
  EXPECT_FALSE(VYQGameForm::Current()->Node("IceNode")->activeSelf());

  // The guide keeps the clock still but the bombs run.
  game->GameData().SetIsGuide(true);
  const float still = game->TimeLeft();
  bombSeconds = 0;
  Frames(30);
  EXPECT_EQ(game->TimeLeft(), still);
  EXPECT_NEAR(bombSeconds, 0.5f, 0.02f);
  game->GameData().SetIsGuide(false);
  VYQJGameService::BombTick.RemoveListener(id);

  // A top VIP plays without a clock: the infinite sign shows and neither time nor bombs run.
  VYQVipService::Instance()->SetVipState(true, true);
  game->QuitGame();
  ASSERT_TRUE(PlayThroughLoadForm(3));
  VYQGameForm* form = VYQGameForm::Current();
  EXPECT_TRUE(form->Node("Content/Top/TimeNode/InfiniteTimeNode")->activeSelf());
  EXPECT_FALSE(form->Node("Content/Top/TimeNode/TextTime")->activeSelf());
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  const float full = game->TimeLeft();
  bombSeconds = 0;
  const int id2 = VYQJGameService::BombTick.AddListener([&](float dt) { bombSeconds += dt; });
  Frames(60);
  EXPECT_EQ(game->TimeLeft(), full);
  EXPECT_EQ(bombSeconds, 0);
  VYQJGameService::BombTick.RemoveListener(id2);
}

TEST_F(LevelForms, TimeRunningOutLosesWithTheBombsTickedOnThatFrame) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  // Sound 14 plays a clip the game ships, so its start can be seen.
  fw::DataTableBase* sounds =
      VYQGameEntryBase::DataTable()->GetDataTable(VYQLogic::DataTableExtension::RowClassPrefix() + "SoundInfo", "");
  ASSERT_NE(sounds, nullptr);
  ASSERT_TRUE(sounds->AddDataRow(std::string_view("\t14\tTime out\tui_click\t1\t2\t0\tFalse"), {}));
  SoundExtension::Reset();  // the row cache is built again from the table
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  auto started = [&] { return sound->loadingCount() + sound->GetSoundGroup("Sound")->playingCount(); };
  auto* game = VYQJGameService::Instance();
  int ticks = 0;
  const int id = VYQJGameService::BombTick.AddListener([&](float) { ++ticks; });
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  game->SetTimeLeft(0.04f);
  const int before = started();
  Frames(2);
  EXPECT_EQ(started(), before) << "no sound while time is left";
  Frames(1);
  EXPECT_EQ(started(), before + 1) << "sound 14 on the frame the time runs out";
  Frames(3);
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(ticks, 3) << "the frames before and the frame that ran out tick the bombs, none after";
  EXPECT_EQ(VYQGameForm::Current()->ClockText(), "00:00");
  SoundExtension::Reset();  // later tests read their own sound table
  VYQJGameService::BombTick.RemoveListener(id);
}

// ---- star bar ---------------------------------------------------------------------------------------

TEST_F(LevelForms, StarMarksFadeAtTheThresholdsAndComeBack) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* form = VYQGameForm::Current();
  auto* game = VYQJGameService::Instance();
  const float a = game->StarLow(), b = game->StarHigh(), T = 100;
  ASSERT_TRUE(form->Node("Content/Top/SliderNode")->activeInHierarchy());
  // Marks stand where the thresholds are on the bar.
  EXPECT_NEAR(form->StarItemX(1) - form->StarItemX(0), a * (form->StarItemX(2) - form->StarItemX(0)) / b, 0.5f);
  struct Case {
    float ratio;
    StarProgressType state;
    float mark1, mark2;
  } cases[] = {
      {1.0f, StarProgressType::ThreeStars, 1, 1}, {b, StarProgressType::ThreeStars, 1, 1},
      {b - 0.01f, StarProgressType::TwoStars, 1, 0}, {a, StarProgressType::TwoStars, 1, 0},
      {a - 0.01f, StarProgressType::OneStar, 0, 0},  {b + 0.1f, StarProgressType::ThreeStars, 1, 1},
  };
  for (const Case& c : cases) {
    form->UpdateTimeBar(c.ratio * T, T);
    Frames(40);  // the fades take 0.5 s
    EXPECT_EQ(form->StarProgress(), c.state) << c.ratio;
    EXPECT_NEAR(form->MarkAlpha(0), 1, 0.01f) << c.ratio;
    EXPECT_NEAR(form->MarkAlpha(1), c.mark1, 0.01f) << c.ratio;
    EXPECT_NEAR(form->MarkAlpha(2), c.mark2, 0.01f) << c.ratio;
  }
}

// ---- props -----------------------------------------------------------------------------------------

TEST_F(LevelForms, HammerShowsItsTipUntilUsedOrClosedWhileTheFreezeKeepsTheButtons) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* form = VYQGameForm::Current();
  auto* flow = VYQGameService::Instance();
  eng::GameObject* tip = form->Node("Content/Bottom/PropTipNode");
  eng::GameObject* buttons = form->Node("Content/Bottom/NodeBtns");
  flow->SelectProp(VYQLevelProps::Hammer);
  Frames(2);
  EXPECT_TRUE(tip->activeSelf());
  EXPECT_FALSE(buttons->activeSelf());
  ClickButton(form->gameObject(), "Content/Bottom/PropTipNode/ButtonClose");
  EXPECT_FALSE(tip->activeSelf());
  EXPECT_TRUE(buttons->activeSelf());
  EXPECT_EQ(flow->ArmedProp(), 0);

  struct Case {
    int prop;
    bool buttonsShown;
  } uses[] = {{VYQLevelProps::Freeze, true}, {VYQLevelProps::Hammer, false}, {VYQLevelProps::Cleaner, false}};
  for (const Case& c : uses) {
    VYQNotification::PushNow(this, kGameChannel, "Game_UseProp", fw::UserData(PropUseData(c.prop, {}, BlockColor::Red)));
    EXPECT_EQ(buttons->activeSelf(), c.buttonsShown) << c.prop;
    EXPECT_FALSE(tip->activeSelf()) << c.prop;
    VYQNotification::PushNow(this, kGameChannel, "Game_UsePropEnd");
    EXPECT_TRUE(buttons->activeSelf()) << c.prop;
  }
}

TEST_F(LevelForms, PropPopupOpensOncePerPropBeforePlayAndFliesTheIcon) {
  for (int p : {110, 111, 112}) Settings()->RemoveSetting(VYQPropUseItem::GuideKey + std::to_string(p));
  ASSERT_TRUE(PlayThroughLoadForm(2));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropPopForm::FormId); }, 30));
  auto* pop = dynamic_cast<VYQGamePropPopForm*>(UIExtension::GetUIForm(UI(), VYQGamePropPopForm::FormId));
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->Prop(), VYQLevelProps::Freeze) << "the first button asked opens its popup, the others wait";
  EXPECT_EQ(pop->Title()->text(), VYQPlayForms::Text("GuideFreezeTitle"));
  EXPECT_EQ(pop->Description()->text(), VYQPlayForms::Text("PropTip110"));
  EXPECT_TRUE(VYQJGameService::Instance()->PopupOpen()) << "no drag while it is up";
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GameReady);

  GameEvents events;
  pop->OnOkClick();
  EXPECT_FALSE(VYQJGameService::Instance()->PopupOpen());
  Frames(2);
  EXPECT_EQ(events.Count("Game_PropPopAni"), 1);
  // The icon flies to the freeze button, whose effect ends with every button usable.
  VYQGameForm* form = VYQGameForm::Current();
  form->SetButtonsInteractable(false);
  form->PlayPropPopFly(VYQLevelProps::Freeze);
  Frames(90);
  EXPECT_TRUE(form->PropButton(VYQLevelProps::Hammer)->Interactable());
  EXPECT_EQ(form->PropButton(VYQLevelProps::Freeze)->transform()->childCount(), 3) << "the flying copy is gone";

  // The next level start asks again: the freeze popup is done, the hammer's comes.
  VYQJGameService::Instance()->QuitGame();
  ASSERT_TRUE(PlayThroughLoadForm(3));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropPopForm::FormId); }, 30));
  pop = dynamic_cast<VYQGamePropPopForm*>(UIExtension::GetUIForm(UI(), VYQGamePropPopForm::FormId));
  EXPECT_EQ(pop->Prop(), VYQLevelProps::Hammer);

  struct TitleCase {
    int prop;
    const char* key;
  } titles[] = {{110, "GuideFreezeTitle"}, {111, "GuideHammerTitle"}, {112, "GuideCleaneTitle"}, {101, "GuideTitle"}};
  for (const TitleCase& c : titles) EXPECT_STREQ(VYQGamePropPopForm::TitleKey(c.prop), c.key);
}

// ---- pause, replay, exit -----------------------------------------------------------------------------

TEST_F(LevelForms, PauseKeepsThePreviousStateAndContinueRestoresIt) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  struct Case {
    GameEnumStatus before;
  } cases[] = {{GameEnumStatus::GameReady}, {GameEnumStatus::GamePlaying}};
  for (const Case& c : cases) {
    if (c.before == GameEnumStatus::GamePlaying) game->RequestGameStatus(GameEnumStatus::GamePlaying);
    ASSERT_EQ(game->Status(), c.before);
    game->SetTimeLeft(50);
    ClickButton(VYQGameForm::Current()->gameObject(), "Content/Bottom/NodeBtns/ButtonPause");
    ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
    EXPECT_EQ(game->Status(), GameEnumStatus::GamePause);
    EXPECT_EQ(flow->PlayState(), GameStatus::Paused);
    Frames(30);
    EXPECT_EQ(game->TimeLeft(), 50) << "the clock stands still in the pause";
    auto* pause = dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId));
    pause->OnContinueClick();
    EXPECT_FALSE(Open(VYQPauseForm::FormId));
    EXPECT_EQ(game->Status(), c.before);
    EXPECT_EQ(flow->PlayState(), GameStatus::Playing);
    EXPECT_EQ(game->TimeLeft(), 50);
    Frames(1);
    EXPECT_EQ(game->TimeLeft() < 50, c.before == GameEnumStatus::GamePlaying);
  }
}

TEST_F(LevelForms, ReplayFromThePauseGivesAFreshBoardAndExitReportsTheQuit) {
  ASSERT_TRUE(PlayThroughLoadForm(1));
  auto* game = VYQJGameService::Instance();
  VYQMapEntity* first = VYQMapEntity::Current();
  const size_t blocks = first->Blocks().size();
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  first->Blocks().front()->BrokenBlockByDoor(nullptr);
  Frames(40);
  ASSERT_EQ(first->Blocks().size(), blocks - 1);

  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnReplayClick();
  EXPECT_EQ(game->Status(), GameEnumStatus::GamePause) << "paused until the new board is ready";
  ASSERT_TRUE(FramesUntil([&] { return game->Status() == GameEnumStatus::GameReady; }, 120));
  ASSERT_NE(VYQMapEntity::Current(), nullptr);
  EXPECT_EQ(VYQMapEntity::Current()->Blocks().size(), blocks);
  EXPECT_EQ(game->TimeLeft(), game->LevelTime());

  std::vector<std::string> sent;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) { sent.push_back(id + " " + json); };
  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnExitClick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rfind("level_end ", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find("\"level_id\":1"), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("\"result\":\"quit\""), std::string::npos) << sent[0];
  EXPECT_EQ(game->Status(), GameEnumStatus::None);
  EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 30))
      << "\"GameExit\" closes the in-game form once the load form has covered the screen";
  Frames(70);

  // Without an in-game form the exit still leaves the level, with no report.
  sent.clear();
  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnExitClick();
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(game->Status(), GameEnumStatus::None);
}

// ---- element introduction --------------------------------------------------------------------------

TEST_F(LevelForms, ElementPopupPausesOnceAndHandsOverToItsCallback) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* game = VYQJGameService::Instance();
  const auto* row = VYQLogic::VYQDataTables::Row<VYQLogic::VYQMapLevelInfo>(2);
  ASSERT_NE(row, nullptr);
  const int element = row->NewElementType() > 0 ? row->NewElementType() : 1;
  struct Case {
    GameEnumStatus status;
    GameEnumStatus during;
  } cases[] = {{GameEnumStatus::GamePlaying, GameEnumStatus::GamePause}, {GameEnumStatus::GameWin, GameEnumStatus::GameWin}};
  for (const Case& c : cases) {
    game->RequestGameStatus(c.status);
    ASSERT_EQ(game->Status(), c.status);
    int calls = 0;
    PropStruct data{element, [&] { ++calls; }};
    ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQGamePropForm::FormId, fw::UserData(data)));
    ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropForm::FormId); }, 30));
    EXPECT_EQ(game->Status(), c.during);
    EXPECT_TRUE(game->PopupOpen());
    EXPECT_FALSE(game->IsElementGuideNew(element));
    auto* form = dynamic_cast<VYQGamePropForm*>(UIExtension::GetUIForm(UI(), VYQGamePropForm::FormId));
    if (const auto* info = game->GetElementInfo(element)) {
      EXPECT_EQ(form->Statement()->text(), VYQPlayForms::Text(info->TitleKey()));
    }
    form->OnContinueClick();
    EXPECT_EQ(game->Status(), c.status);
    EXPECT_FALSE(game->PopupOpen());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(LevelForms, WinningALevelThatBringsAnElementIntroducesItOnce) {
  int map = 0;
  for (const auto& row : *VYQLogic::VYQDataTables::Table<VYQLogic::VYQMapLevelInfo>())
    if (row.NewElementType() > 0 && VYQJGameService::Instance()->GetElementInfo(row.NewElementType())) {
      map = row.Id();
      break;
    }
  if (map == 0) GTEST_SKIP() << "no shipped map brings an element";
  const int element = VYQLogic::VYQDataTables::Row<VYQLogic::VYQMapLevelInfo>(map)->NewElementType();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PlayThroughLoadForm(map));
    VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
    VYQGameForm::Current()->OnGameWin();
    VYQGameForm::Current()->OnGameWin();  // a second call shows nothing more
    // The level's video plays to its end (or its 7 s run out) before the forms that follow a win.
    FramesUntil([&] { return Open(VYQGamePropForm::FormId) || Open(12004) || Open(12014); }, kLevelShown);
    EXPECT_EQ(Open(VYQGamePropForm::FormId), round == 0) << "round " << round;
    EXPECT_FALSE(VYQJGameService::Instance()->IsElementGuideNew(element));
    if (Open(VYQGamePropForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGamePropForm::FormId);
    Frames(2);
    // The win form that follows is a pop-up too; the next level's load form waits for it to go.
    for (int id : {12004, 12014})
      if (Open(id)) UIExtension::CloseUIForm(UI(), id);
    VYQJGameService::Instance()->QuitGame();
    VYQGameForm::Current()->Close(true);
    Frames(2);
  }
}

// ---- HUD, guide finger, banner ------------------------------------------------------------------------

TEST_F(LevelForms, EffectPoolsAreBuiltOnceAndResetHidesHintsAndPuzzles) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* fx = VYQGameForm::Current()->Node("Content/Center/NodeEffect")->GetComponent<VYQNodeEffect>();
  ASSERT_NE(fx, nullptr);
  for (int i = 0; i < 3; ++i) {
    VYQGameForm::Current()->ResetWinDisplay();
    for (auto& h : fx->HintList()) h->SetActive(true);
  }
  fx->ResetEffects();
  EXPECT_EQ(fx->BoomList().size(), 20u);
  EXPECT_EQ(fx->BoomImageList().size(), 20u);
  EXPECT_EQ(fx->PuzzleList().size(), 2u);
  EXPECT_EQ(fx->HintList().size(), 2u);
  EXPECT_EQ(fx->transform()->childCount(), 4 + 44);
  for (auto* list : {&fx->HintList(), &fx->PuzzleList()})
    for (auto& go : *list) EXPECT_FALSE(go->activeSelf());
}

TEST_F(LevelForms, GuideFingerRunsFromTheFirstBlockToItsDoorOnlyInTheGuide) {
  VYQJGameService::Instance()->GameData().SetIsGuide(true);
  ASSERT_TRUE(PlayThroughLoadForm(1));
  VYQGameForm* form = VYQGameForm::Current();
  EXPECT_FALSE(form->Node("Content/Top")->activeSelf()) << "no top bar in the guide";
  EXPECT_FALSE(form->Node("Content/Bottom/NodeBtns/ButtonPause")->activeSelf());
  form->ShowGuideFinger();
  eng::GameObject* guide = form->Node("GuideNode");
  EXPECT_TRUE(guide->activeSelf());
  EXPECT_GT((form->FingerEnd() - form->FingerStart()).magnitude(), 50) << "it runs somewhere";
  Frames(200);  // the loop keeps going
  EXPECT_TRUE(guide->activeSelf());
  form->HideGuideFinger();
  EXPECT_FALSE(guide->activeSelf());
  auto* finger = dynamic_cast<eng::RectTransform*>(form->Node("GuideNode/ImageFinger")->transform());
  EXPECT_EQ(finger->anchoredPosition(), form->FingerStart());
  VYQJGameService::Instance()->GameData().SetIsGuide(false);
  form->ShowGuideFinger();
  EXPECT_FALSE(guide->activeSelf());
}

TEST_F(LevelForms, BannerRaisesTheAreasFromLevelThreeAndDropsThemWhenClosed) {
  auto* ads = VYQAdService::Instance();
  struct Case {
    int level;
    bool vip;
    float bottomY;
  } cases[] = {{2, false, 0}, {3, false, 130}, {5, true, 0}};
  for (const Case& c : cases) {
    if (!VYQLevelService::Instance()->HasPlayData()) VYQLevelService::Instance()->CreatePlayData();
    VYQLevelService::Instance()->PlayData().CurLevel = c.level;
    VYQVipService::Instance()->SetVipState(c.vip, false);
    ASSERT_TRUE(PlayThroughLoadForm(2));
    auto* bottom = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Bottom")->transform());
    auto* center = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Center")->transform());
    EXPECT_EQ(bottom->anchoredPosition().y, c.bottomY) << "level " << c.level;
    EXPECT_EQ(center->anchoredPosition().y, c.bottomY > 0 ? 60 : 0) << "level " << c.level;
    EXPECT_EQ(ads->BannerShown(), c.bottomY > 0 ? VYQGameForm::kBannerAdId : 0) << "level " << c.level;
    // Events the form leaves alone change nothing; "CloseBanner" drops both areas.
    for (const char* name : {"GameRevive", "ShowPropTip", "NextGame"}) VYQNotification::PushNow(this, kGameFlowChannel, name);
    EXPECT_EQ(bottom->anchoredPosition().y, c.bottomY);
    VYQNotification::PushNow(this, kGameFlowChannel, "CloseBanner");
    EXPECT_EQ(bottom->anchoredPosition().y, 0);
    EXPECT_EQ(center->anchoredPosition().y, 0);
    EXPECT_EQ(ads->BannerShown(), 0);
    VYQJGameService::Instance()->QuitGame();
    VYQGameForm::Current()->Close(true);
    Frames(2);
  }
}

// ---- level load form ---------------------------------------------------------------------------------

TEST_F(LevelForms, LoadFormWaitsForTheVideoAndFinishesAt99) {
  // The clip is already there: finished during opening, 99 % from the first frame.
  VYQGameLoadData ready;
  ready.LevelData = PictureLevel(2, 9001, true);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(ready));
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 10));
  EXPECT_TRUE(VYQGameLoadForm::Current()->Done());
  EXPECT_EQ(VYQGameLoadForm::Current()->ProgressText(), "99%");
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "the in-game form closes it once the layout is there";
  VYQJGameService::Instance()->QuitGame();
  VYQGameForm::Current()->Close(true);
  Frames(2);

  // The clip is missing: the download fails, the dialog asks, and a clip that turns up later still
  // finishes the form, opening the in-game form once.
  VYQGameLoadData waiting;
  waiting.LevelData = PictureLevel(3, 9002, false);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(waiting));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQConfirmForm::kFormId); }, 30));
  VYQGameLoadForm* load = VYQGameLoadForm::Current();
  ASSERT_NE(load, nullptr);
  EXPECT_FALSE(load->Done());
  EXPECT_FALSE(Open(VYQGameForm::FormId));
  Frames(200);
  EXPECT_LE(load->Progress(), 99) << "the bar never reaches 100 %";
  EXPECT_EQ(load->ProgressText(), "99%");
  WriteClip(VYQVideoService::GetVideoCachePath(*waiting.LevelData.GetImageInfo()));
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
  EXPECT_EQ(VYQGameForm::Current()->LevelData().InfoId, 9002);
  EXPECT_EQ(VYQGameForm::Current()->LevelText(), "3");
}

TEST_F(LevelForms, LoadFormRetriesLocalPicturesRunsActionsAndGoesHome) {
  // Retry after a failed clip: a picture that ships with the game finishes without a download.
  VYQGameLoadData local;
  local.LevelData = PictureLevel(2, 9003, false, 1);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(local));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQConfirmForm::kFormId); }, 30));
  dynamic_cast<VYQConfirmForm*>(UIExtension::GetUIForm(UI(), VYQConfirmForm::kFormId))->OnClickConfirm();
  EXPECT_TRUE(VYQGameLoadForm::Current()->Done());
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
  VYQJGameService::Instance()->QuitGame();
  VYQGameForm::Current()->Close(true);
  Frames(2);

  // With an action the in-game form is not opened: the action runs and the form closes 1 s later.
  int actions = 0;
  VYQGameLoadData withAction;
  withAction.LevelData = PictureLevel(2, 9004, true);
  withAction.CallBack = [&] { ++actions; };
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(withAction));
  Frames(5);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(Open(VYQGameForm::FormId));
  EXPECT_TRUE(Open(VYQGameLoadForm::FormId));
  Frames(65);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));

  // Home from the dialog closes the form half a second later.
  VYQGameLoadData missing;
  missing.LevelData = PictureLevel(2, 9005, false);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(missing));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQConfirmForm::kFormId); }, 30));
  dynamic_cast<VYQConfirmForm*>(UIExtension::GetUIForm(UI(), VYQConfirmForm::kFormId))->OnClickCancel();
  Frames(10);
  // The home form closes the load form itself as soon as it is open (how soon depends on its
  // asset load); until then the load form stays.
  if (!Open(10001)) {
    EXPECT_TRUE(Open(VYQGameLoadForm::FormId));
  }
  Frames(30);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
}

TEST_F(LevelForms, ALevelThatCannotBePreparedOffersRetryOrHome) {
  // A map whose entity has no row, and a map whose layout group the resource module does not know.
  auto* maps = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQMapLevelInfo>();
  ASSERT_TRUE(maps->AddDataRow(std::string_view("\t91\t99991\tBase\t1\t60\t0\t0\t0\t0"), {}));
  auto* entities = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQEntityInfo>();
  ASSERT_TRUE(entities->AddDataRow(std::string_view("\t99992\tmissing\tLevel/Level_Missing"), {}));
  ASSERT_TRUE(maps->AddDataRow(std::string_view("\t92\t99992\tLevelMissing\t1\t60\t0\t0\t0\t0"), {}));
  VYQJGameService::Instance()->ReloadCatalogues();
  for (int map : {91, 92}) {
    LogCapture log;
    VYQGameLoadData data;
    data.LevelData = VYQGameLoadForm::LevelDataForMap(map);
    ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
    ASSERT_TRUE(FramesUntil([&] { return Open(VYQConfirmForm::kFormId); }, 60)) << "map " << map;
    EXPECT_TRUE(Open(VYQGameLoadForm::FormId)) << "map " << map;
    EXPECT_TRUE(log.Contains("cannot start")) << "map " << map;
    // Home leaves the level and closes both forms.
    dynamic_cast<VYQConfirmForm*>(UIExtension::GetUIForm(UI(), VYQConfirmForm::kFormId))->OnClickCancel();
    Frames(40);
    EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "map " << map;
    EXPECT_FALSE(Open(VYQGameForm::FormId)) << "map " << map;
  }
}

// ---- a level whose layout comes from the content server ----------------------------------------------

TEST_F(LevelForms, AMissingLayoutIsDownloadedBeforeTheLevelStarts) {
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  const std::string base = std::string(tmp ? tmp : "/tmp") + "/level-forms-download";
  fs::remove_all(base);
  // The content server publishes map 4's layout in the group its row names.
  const auto* row = VYQLogic::VYQDataTables::Row<VYQLogic::VYQMapLevelInfo>(4);
  const auto* entity = VYQLogic::VYQDataTables::Row<VYQLogic::VYQEntityInfo>(row->EntityId());
  const std::string rel = VYQAssetUtility::GetEntityAsset(entity->AssetName(), true).substr(std::string("Assets/").size());
  std::string layout;
  ASSERT_TRUE(fw::res::ReadFile(eng::Paths::AssetsRoot() + "/" + rel, layout)) << rel;
  ASSERT_TRUE(fw::res::WriteFileAtomic(base + "/content/" + rel, layout));
  ASSERT_TRUE(fw::res::WriteFileAtomic(base + "/content/resourcegroups.json",
                                       "{\"" + row->ResourceGroup() + "\": [\"" + rel + "\"]}"));
  dev::DevServer server({base + "/server", 0, "/"});
  fs::create_directories(base + "/server");
  ASSERT_TRUE(server.Start());
  dev::PackageOptions po;
  po.contentDir = base + "/content";
  po.outDir = base + "/server/1_0_0_7/Android";
  po.internalResourceVersion = 7;
  const dev::PackageResult pkg = dev::BuildPackage(po);
  ASSERT_TRUE(pkg.ok) << pkg.error;
  // The first two fetches of the layout fail; the service's repeats get it.
  dev::Fault twice;
  twice.status = 500;
  twice.times = 2;
  server.SetFault("/1_0_0_7/Android/" + pkg.list.Find(rel)->RemoteName(), twice);

  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  const std::string rw = eng::Paths::UserData() + "/Resources-level-forms";
  fs::remove_all(rw);
  res->set_readWritePath(rw);
  res->set_mode(fw::ResourceMode::Updatable);
  res->set_updateRetryCount(0);
  res->set_updatePrefixUri(server.BaseUrl() + "1_0_0_7/Android");
  bool listed = false;
  res->UpdateVersionList(pkg.stamp.length, pkg.stamp.hashCode, pkg.stamp.zipLength, pkg.stamp.zipHashCode,
                         {[&](auto&, auto&) { listed = true; }, [&](auto&, auto& e) { ADD_FAILURE() << e; }});
  auto waitNet = [&](auto done) {
    return FramesUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          return done();
        },
        2000);
  };
  ASSERT_TRUE(waitNet([&] { return listed; }));
  bool checked = false;
  res->CheckResources([&](int, int, int, int64_t, int64_t) { checked = true; });
  ASSERT_TRUE(waitNet([&] { return checked; }));
  ASSERT_FALSE(res->GetResourceGroup(row->ResourceGroup()).ready);

  VYQGameLoadData data;
  data.LevelData = VYQGameLoadForm::LevelDataForMap(4);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  const bool started = FramesUntil(
      [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current();
      },
      3000);
  EXPECT_TRUE(started);
  EXPECT_TRUE(res->GetResourceGroup(row->ResourceGroup()).ready);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
  EXPECT_EQ(VYQDownloadResourceService::Instance()->RetryCount(), 2);
  int fetches = 0;
  for (const auto& r : server.Requests()) fetches += r.path.find(".prefab.") != std::string::npos;
  EXPECT_EQ(fetches, 3);
  res->set_mode(fw::ResourceMode::Package);
  server.Stop();
}

}  // namespace
}  // namespace playtest
