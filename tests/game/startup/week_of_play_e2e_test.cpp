// A new player's first week, through the game's whole start chain, real taps and the level flow,
// on an injected network clock. Day 1: the game starts in level 1 and the player wins levels up to
// the sign-in's unlock, after which the home screen pops the sign-in by itself, then plays on from
// Play up to the picture ladder. Every later day is a new start of the game read from the saved
// file: the home screen's sign-in button (its red dot says a day waits) leads to the day's claim, a
// doubled one by advert on day 2, one day is skipped and re-claimed by advert later, a level is won
// from Play, and on two days the ladder's front step is won from the ladder form. After the week the
// sign-in button is gone and a last start reads every record back. The week runs twice: for a player
// off the link channel, whose ladder is the picture ladder, and for one whom a deep link put on the
// link channel on the first day, whose ladder is the video ladder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "core/time/vyq_time_utils.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_service.h"
#include "home/step/vyq_level_step_suggest_form.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "home/video/vyq_video_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/daily/vyq_daily_signin_form.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/tap.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"

namespace {

using gametest::Tap;

constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// 2026-03-10 15:00 on the game clock (UTC+8).
constexpr int64_t kD = 1773100800000 + 7 * kHour;
constexpr const char* kDailyButton = "Content/Right/ButtonDailyReward";
constexpr const char* kContinue = "Content/NodeButton/ButtonContinue";
constexpr const char* kAd = "Content/NodeButton/ButtonAd";
constexpr const char* kPlay = "Content/Center/BtnNodes/ButtonLevel";
constexpr const char* kLadderButton = "Content/Right/ButtonSteps";
constexpr int kLadderLevel = 22;  // the ladder opens here
constexpr int kVipLevelForm = 11037;

struct WeekOfPlay : ::testing::TestWithParam<bool> {
  /// The player is on the link channel: the ladder is the video ladder.
  bool link = false;
  std::unique_ptr<eng::Engine> engine;
  StartScene scene;
  std::string prefsPath;

  void SetUp() override {
    link = GetParam();
    const std::string dir = std::string(getenv("SORVANE_TEST_TMP")) + (link ? "/week-of-play-link" : "/week-of-play");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefsPath = dir + "/prefs.dat";
    Boot();
  }
  void TearDown() override {
    Shutdown();
    ResetGameServicesForTests();
  }
  void Boot() {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    eng::PlayerPrefs::SetFilePath(prefsPath);
    eng::PlayerPrefs::Load();
  }
  void Shutdown() {
    engine.reset();
    unsetenv("SORVANE_COMMON_URL");
  }
  /// The game quits (its store goes to the file) and starts again on `day`, without a server;
  /// the network answers with that day's time.
  void StartOn(int64_t now, bool restart) {
    if (restart) {
      eng::PlayerPrefs::Save(true);
      Shutdown();
      Boot();
    }
    eng::Clock::SetFixed(now);
    VYQTimeUtils::CheckNowTime();
    VYQTimeUtils::SetNetTimeMillis(now);
    setenv("SORVANE_COMMON_URL", "", 1);
    StartSceneOptions options;
    options.contentUrl = "http://127.0.0.1:9/";  // nothing listens there
    scene = BuildStartScene(options);
    engine->RunFrames(1);
    // A player who has seen the props' first-use popups, so a script's touches reach the board.
    for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
  }
  /// Every level picture's clip is on the device, so whichever level comes loads without a server
  /// (once the start has set up the media folders).
  static void PlaceClips() {
    for (const char* category : {"LVGP", "LVGPAD", "LVSIN", "LVSINAD", "STEP", "STEPVIDEO", "VIPVIDEO", "VIDEO"})
      for (const VYQImageInfo* row : VYQImageService::Instance()->CategoryRows(category))
        if (row->IsLocal != 1 && !VYQVideoService::Instance()->HasDownloadedVideo(*row)) playtest::PlaceClip(*row);
  }

  template <class F>
  bool FramesUntil(F done, int limit = 1200) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrames(1);
    }
    return done();
  }
  static fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  static UGuiForm* Form(int id) {
    UGuiForm* f = UI() ? UIExtension::GetUIForm(UI(), id) : nullptr;
    return f && f->available() ? f : nullptr;
  }
  static eng::GameObject* Part(int id, const std::string& path) {
    UGuiForm* f = Form(id);
    return f ? f->gameObject()->Find(path) : nullptr;
  }
  static bool Active(eng::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool Tappable(eng::GameObject* go) {
    auto* b = go && go->activeInHierarchy() ? go->GetComponent<eng::Button>() : nullptr;
    return b && b->IsInteractable();
  }
  /// The topmost open form (a passing tip aside).
  static UGuiForm* Top() {
    UGuiForm* top = nullptr;
    if (UI())
      for (fw::UIForm* f : UI()->GetAllLoadedUIForms())
        if (auto* logic = dynamic_cast<UGuiForm*>(f->logic());
            logic && logic->available() && !dynamic_cast<VYQMsgDialog*>(logic) && (!top || logic->Depth() > top->Depth()))
          top = logic;
    return top;
  }
  static bool BoardReady() {
    VYQGameForm* form = VYQGameForm::Current();
    return VYQMapEntity::Current() && form && !VYQGameLoadForm::Current() &&
           VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && dynamic_cast<VYQGameForm*>(Top()) &&
           !Active(form->gameObject()->Find("Content/Bottom/PropTipNode"));
  }
  /// The home screen is up with nothing over it but its tab bar.
  static bool HomeIdle() {
    VYQHomeForm* home = VYQHomeForm::Current();
    if (!home || !home->available() || VYQGameForm::Current() || VYQGameLoadForm::Current()) return false;
    UGuiForm* top = Top();
    return top == home || top == UIExtension::GetUIForm(UI(), VYQHomeForm::kHubFormId);
  }
  static std::string Plain(const std::string& name) {
    std::string out;
    for (char c : name)
      if (c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  static eng::GameObject* FindButton(eng::GameObject* root, const std::string& plain) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (Plain(root->name()) == plain && Tappable(root)) return root;
    for (eng::GameObject* child : root->children())
      if (eng::GameObject* hit = FindButton(child, plain)) return hit;
    return nullptr;
  }

  /// Frames on, the player going on through the forms after a level (continue, next, close) and
  /// taking the level choice's first free level, until `done` holds.
  bool WalkUntil(const std::function<bool()>& done, const char* what) {
    UGuiForm* last = nullptr;
    int shown = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int frame = 0; frame < 6000 || std::chrono::steady_clock::now() < end; ++frame) {
      if (done()) return true;
      engine->RunFrames(1);
      UGuiForm* top = Top();
      shown = top == last ? shown + 1 : 0;
      last = top;
      if (!top || shown < 40 || shown % 90 != 40 || VYQGameLoadForm::Current()) continue;
      if (auto* guide = dynamic_cast<VYQGuideForm*>(top)) {
        // A guide's step is done by a touch inside its hole, which reaches the control beneath.
        Tap(*engine, guide->gameObject()->Find(guide->HasHole() ? "MaskNode/MaskHole" : "MaskNode/Image"));
        continue;
      }
      if (auto* game = dynamic_cast<VYQGameForm*>(top)) {
        // An armed prop waits for a block; the player puts it down first.
        if (eng::GameObject* close = game->gameObject()->Find("Content/Bottom/PropTipNode/ButtonClose"); Tappable(close))
          Tap(*engine, close);
        continue;
      }
      if (dynamic_cast<VYQHomeForm*>(top) ||
          top == UIExtension::GetUIForm(UI(), VYQHomeForm::kHubFormId))
        continue;
      if (top == UIExtension::GetUIForm(UI(), kVipLevelForm)) {
        // A link-channel VIP level: the player opens it by an advert.
        Tap(*engine, top->gameObject()->Find("ContentBase/Center/Layout/ButtonAd"));
        if (!WatchAd()) break;
        continue;
      }
      if (top == UIExtension::GetUIForm(UI(), 11007)) {
        for (int i = 1; i <= 4; ++i) {
          eng::GameObject* card = top->gameObject()->Find("ContentBase/Layout/LevelItem" + std::to_string(i));
          if (!card || !Tappable(card->Find("Button")) || Tappable(card->Find("ButtonAd")) || Tappable(card->Find("ButtonVip")))
            continue;
          Tap(*engine, card->Find("Button"));
          break;
        }
        continue;
      }
      for (const char* name : {"buttoncontinue", "buttonnext", "buttonok", "buttonclose"})
        if (eng::GameObject* b = FindButton(top->gameObject(), name)) {
          Tap(*engine, b);
          break;
        }
    }
    auto* confirm = dynamic_cast<VYQConfirmForm*>(Top());
    ADD_FAILURE() << what << " did not come; top form: " << (Top() ? Top()->gameObject()->name() : "none")
                  << (confirm && confirm->MessageText() ? " asking \"" + confirm->MessageText()->text() + "\"" : "")
                  << (VYQGameLoadForm::Current() ? " over the level load form" : "");
    return false;
  }

  /// Wins the level on the board: map levels with a hand-planned script play it, others are played
  /// out by taking the blocks off the board one by one, as the doors do.
  void WinLevel(bool ladder = false) {
    PlaceClips();
    ASSERT_TRUE(WalkUntil(BoardReady, "the level's board"));
    const int map = VYQJGameService::Instance()->MapLevel()->Id();
    const int level = VYQGameService::Instance()->CurrentLevel()->Level;
    const std::string path = std::string(SORVANE_FIXTURES) + "/game/levels/level_" + std::to_string(map) + ".input";
    auto* game = VYQJGameService::Instance();
    if (map <= 7 && std::filesystem::exists(path)) {
      auto script = std::make_unique<eng::InputScript>();
      std::string error;
      ASSERT_TRUE(script->LoadFile(path, 1920, &error)) << error;
      script->Shift(eng::Time::frameCount());
      const int frames = script->lastFrame() - eng::Time::frameCount() + 240;
      engine->SetInputScript(std::move(script));
      ASSERT_TRUE(FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin; }, frames)) << "level " << level;
    } else {
      game->RequestGameStatus(GameEnumStatus::GamePlaying);
      while (VYQMapEntity* board = VYQMapEntity::Current()) {
        std::vector<VYQBlockInt*> left = board->Blocks();
        if (left.empty() || game->Status() == GameEnumStatus::GameWin) break;
        board->RemoveBlock(left.front());
        engine->RunFrames(1);
      }
      ASSERT_EQ(game->Status(), GameEnumStatus::GameWin) << "level " << level;
    }
    // The level flow records the win once its show has played.
    ASSERT_TRUE(FramesUntil([] { return VYQGameService::Instance()->PlayState() == GameStatus::Finished; }, 1200));
    if (!ladder) won.push_back(level);
  }
  /// Today's main level, from Play, and back home.
  void PlayFromHome() {
    const int level = VYQLevelService::Instance()->PlayData().CurLevel;
    SCOPED_TRACE("level " + std::to_string(level));
    Tap(*engine, Part(VYQHomeForm::FormId, kPlay));
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    EXPECT_EQ(won.back(), level);
    ASSERT_TRUE(WalkUntil(HomeIdle, "home after the level"));
    EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, level + 1);
  }
  /// The ladder's form: the video ladder on the link channel, else the picture ladder.
  int LadderForm() const { return link ? VYQLevelStepVideoForm::FormId : VYQLevelStepForm::FormId; }
  /// The ladder's front step, from the ladder form (reached through the video ladder's invitation
  /// when the home screen has one waiting); after the level the screen comes back to the ladder,
  /// which the player closes.
  void PlayLadderStep() {
    engine->RunFrames(60);  // the home screen's entrance slides its buttons in
    ASSERT_NO_FATAL_FAILURE(CloseOffers());  // an offer that popped on the way home
    ASSERT_TRUE(Active(Part(VYQHomeForm::FormId, kLadderButton)));
    Tap(*engine, Part(VYQHomeForm::FormId, kLadderButton));
    const int form = LadderForm();
    ASSERT_TRUE(FramesUntil([form] { return Form(form) != nullptr || Form(VYQLevelStepVideoSuggestForm::FormId); }, 120))
        << "the ladder opens; top form: " << (Top() ? Top()->gameObject()->name() : "none");
    if (Form(VYQLevelStepVideoSuggestForm::FormId)) {
      engine->RunFrames(30);
      Tap(*engine, Part(VYQLevelStepVideoSuggestForm::FormId, "ContentBase/Center/ButtonContinue"));
      ASSERT_TRUE(FramesUntil([form] { return Form(form) != nullptr; }, 120)) << "the invitation leads to the ladder";
    }
    engine->RunFrames(60);
    const std::string card = link ? "VYQLevelStepVideoItem1" : "VYQLevelStepItem1";
    Tap(*engine, Part(form, "Content/Center/Layout/" + card + "/ButtonPlay"));
    ASSERT_NO_FATAL_FAILURE(WinLevel(/*ladder=*/true));
    ASSERT_TRUE(WalkUntil([form] { return Form(form) != nullptr && !VYQGameForm::Current(); }, "the ladder after its level"));
    engine->RunFrames(180);  // the won step slides out of the row
    ASSERT_TRUE(WalkUntil(HomeIdle, "home after the ladder"));
  }
  /// The ladder's front step (won steps leave the front when the ladder shows them going).
  int LadderFront() const {
    if (link) {
      const auto& steps = VYQLevelStepVideoService::Instance()->List();
      return steps.empty() ? 0 : steps.front().Idx;
    }
    const auto& steps = VYQLevelStepService::Instance()->List();
    return steps.empty() ? 0 : steps.front().Idx;
  }
  /// The other ladder's front, which the player's won levels never move.
  int OtherLadderFront() const {
    const bool video = !link;
    if (video) {
      const auto& steps = VYQLevelStepVideoService::Instance()->List();
      return steps.empty() ? 0 : steps.front().Idx;
    }
    const auto& steps = VYQLevelStepService::Instance()->List();
    return steps.empty() ? 0 : steps.front().Idx;
  }
  const char* LadderKey() const { return link ? VYQLevelStepVideoService::DataKey : VYQLevelStepService::DataKey; }

  /// The claim of the day on offer in the open sign-in form, by Continue or by advert (the simulated
  /// platform's video view, whose close ends it); the reward form of the claim is closed by its own
  /// button.
  void Claim(bool byAd) {
    ASSERT_TRUE(FramesUntil([] { return Form(VYQDailySigninForm::FormId) != nullptr; }, 120));
    engine->RunFrames(30);
    if (!byAd) {
      Tap(*engine, Part(VYQDailySigninForm::FormId, kContinue));
    } else {
      Tap(*engine, Part(VYQDailySigninForm::FormId, kAd));
      ASSERT_TRUE(WatchAd()) << "the advert shows";
    }
    ASSERT_TRUE(FramesUntil([] { return Form(VYQRewardForm::FormId) != nullptr; }, 120)) << "the claim's reward form";
    engine->RunFrames(40);
    eng::GameObject* go = FindButton(Form(VYQRewardForm::FormId)->gameObject(), "buttoncontinue");
    ASSERT_NE(go, nullptr);
    Tap(*engine, go);
    ASSERT_TRUE(FramesUntil([] { return Form(VYQRewardForm::FormId) == nullptr; }, 60));
  }
  /// The simulated platform's video view of an advert, whose close ends it.
  bool WatchAd() {
    auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
    auto* simulated = component ? dynamic_cast<VYQPlatformInterface*>(component->Platform()) : nullptr;
    if (!simulated || !FramesUntil([&] { return Active(simulated->VideoNode()); }, 60)) return false;
    engine->RunFrames(10);
    Tap(*engine, simulated->VideoNode()->transform()->Find("Node/CloseButton")->gameObject());
    return true;
  }
  static std::vector<int> ClaimedDays() {
    std::vector<int> out;
    for (const VYQDailySigninDayData& d : VYQDailySigninService::Instance()->GetDays())
      if (d.IsGet) out.push_back(d.Id);
    return out;
  }
  static int Gold() { return VYQPropsService::Instance()->GetPropNum(101); }
  /// The home screen after the start: its entrance has run and its queue is walked.
  bool AtHome() {
    if (!FramesUntil([] { return VYQHomeForm::Current() != nullptr && VYQHomeForm::Current()->available(); }, 3000))
      return false;
    engine->RunFrames(60);
    PlaceClips();
    return true;
  }
  /// Closes whatever offer the home queue put up (not the sign-in), until home is idle; a home
  /// guide is followed through its hole, and what its button opens closed too.
  void CloseOffers() {
    for (int i = 0; i < 8 && !HomeIdle(); ++i) {
      UGuiForm* top = Top();
      ASSERT_NE(top, nullptr);
      ASSERT_EQ(Form(VYQDailySigninForm::FormId), nullptr) << "the sign-in opened by itself again";
      if (auto* guide = dynamic_cast<VYQGuideForm*>(top)) {
        Tap(*engine, guide->gameObject()->Find("MaskNode/MaskHole"));
        engine->RunFrames(60);
        continue;
      }
      eng::GameObject* close = FindButton(top->gameObject(), "buttonclose");
      ASSERT_NE(close, nullptr) << top->gameObject()->name();
      Tap(*engine, close);
      engine->RunFrames(60);
    }
    ASSERT_TRUE(HomeIdle());
  }
  bool DailyButton() { return Active(Part(VYQHomeForm::FormId, kDailyButton)); }
  bool RedDot() { return Active(Part(VYQHomeForm::FormId, std::string(kDailyButton) + "/RedIcon")); }

  std::vector<int> won;
};

TEST_P(WeekOfPlay, SignInEveryDayAndWonLevelsAreKeptAcrossStarts) {
  // Day 1: a new player starts in level 1 and plays on until the sign-in opens at level 6.
  StartOn(kD, false);
  if (link) {
    // The install came from a deep link: the native side hands it over as the game starts.
    auto* platform = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
    ASSERT_NE(platform, nullptr);
    ASSERT_TRUE(platform->HandleNativeMessage("DeepLinkData", R"({"mDeeplink":"sorvane://open?c=7"})"));
    ASSERT_TRUE(VYQPlayerService::Instance()->IsSinChannel());
  }
  const int unlock = 6;
  // Off the link channel the game goes on from level to level; on it every win goes home (its
  // pictures give no stars) and the player taps Play, so the home visit on the unlock level itself
  // is the one that pops the sign-in.
  const int inARow = link ? unlock - 1 : unlock;
  while (VYQLevelService::Instance()->PlayData().CurLevel <= inARow) {
    SCOPED_TRACE("level " + std::to_string(VYQLevelService::Instance()->PlayData().CurLevel));
    if (link && !won.empty()) {
      ASSERT_TRUE(WalkUntil([] { return BoardReady() || HomeIdle(); }, "the next level or home"));
      if (HomeIdle()) {
        engine->RunFrames(60);
        Tap(*engine, Part(VYQHomeForm::FormId, kPlay));
      }
    }
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    ASSERT_LT(won.size(), 10u);
  }
  EXPECT_EQ(won, (link ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Game time follows frames, and headless frames spin fast while a paced retry waits in wall
  // time, so the lay-out is bounded by the clock around the walk, not by a fixed span.
  const int64_t lastWin = VYQTimeUtils::CurrentTimeMillis();
  // The way home after the level opens the sign-in by itself, once: this run began in level 1.
  ASSERT_TRUE(WalkUntil([] { return Form(VYQDailySigninForm::FormId) != nullptr; }, "the sign-in by itself"));
  EXPECT_TRUE(Active(Part(VYQDailySigninForm::FormId, kContinue)));
  const int64_t laidOut = VYQDailySigninService::Instance()->GetDays().front().Date;
  EXPECT_GE(laidOut, lastWin) << "laid out on the home visit after the levels";
  EXPECT_LE(laidOut, VYQTimeUtils::CurrentTimeMillis());
  EXPECT_LT(laidOut, kD + 9 * kHour) << "still day 1 (the game's midnight is 9 hours after the start)";
  const int gold = Gold();
  ASSERT_NO_FATAL_FAILURE(Claim(false));
  EXPECT_TRUE(FramesUntil([] { return Form(VYQDailySigninForm::FormId) == nullptr; }, 120)) << "day 1 done";
  EXPECT_EQ(Gold(), gold + (link ? 80 : 50)) << "the link channel's day 1 gives more";
  ASSERT_NO_FATAL_FAILURE(CloseOffers());
  EXPECT_TRUE(DailyButton());
  EXPECT_FALSE(RedDot()) << "nothing waits until tomorrow";
  // On from Play, up to the picture ladder.
  EXPECT_FALSE(Active(Part(VYQHomeForm::FormId, kLadderButton)));
  while (VYQLevelService::Instance()->PlayData().CurLevel < kLadderLevel) {
    ASSERT_NO_FATAL_FAILURE(PlayFromHome());
    ASSERT_LT(won.size(), 30u);
  }
  EXPECT_EQ(Form(VYQDailySigninForm::FormId), nullptr) << "the sign-in popped once";
  ASSERT_NO_FATAL_FAILURE(CloseOffers());
  EXPECT_EQ(LadderFront(), 1);
  const int otherFront = OtherLadderFront();

  // Days 2 to 7, one start each; day 3 is skipped.
  struct Day {
    int day;
    std::vector<bool> claims;  // the claims made, by advert or not, in the order the form offers them
    std::vector<int> claimed;  // the days claimed after it
    bool ladder;               // a ladder step too
  } days[] = {
      {2, {true}, {1, 2}, false},
      {4, {false, true}, {1, 2, 3, 4}, false},  // today's day 4 first, then the missed day 3 by advert
      {5, {false}, {1, 2, 3, 4, 5}, true},
      {6, {true}, {1, 2, 3, 4, 5, 6}, true},
      {7, {false}, {1, 2, 3, 4, 5, 6, 7}, false},
  };
  int ladderWins = 0;
  for (const Day& d : days) {
    SCOPED_TRACE("day " + std::to_string(d.day));
    StartOn(kD + (d.day - 1) * kDay + (d.day % 3) * kHour, true);
    ASSERT_TRUE(AtHome());
    EXPECT_FALSE(VYQPlayerService::Instance()->StartInFirstLevel);
    ASSERT_EQ(Form(VYQDailySigninForm::FormId), nullptr) << "the sign-in pops by itself only once";
    ASSERT_NO_FATAL_FAILURE(CloseOffers());
    ASSERT_TRUE(DailyButton());
    EXPECT_TRUE(RedDot());
    Tap(*engine, Part(VYQHomeForm::FormId, kDailyButton));
    for (bool byAd : d.claims) ASSERT_NO_FATAL_FAILURE(Claim(byAd));
    ASSERT_TRUE(FramesUntil([] { return Form(VYQDailySigninForm::FormId) == nullptr; }, 120)) << "the form closes itself";
    EXPECT_EQ(ClaimedDays(), d.claimed);
    ASSERT_TRUE(WalkUntil(HomeIdle, "home"));
    if (d.day < 7) {
      EXPECT_TRUE(DailyButton());
      EXPECT_FALSE(RedDot());
    } else {
      EXPECT_FALSE(DailyButton()) << "the week is over";
    }
    EXPECT_EQ(LadderFront(), 1 + ladderWins) << "the ladder as the last start left it";
    ASSERT_NO_FATAL_FAILURE(PlayFromHome());
    EXPECT_EQ(LadderFront(), 1 + ladderWins) << "a main level leaves the ladder alone";
    if (d.ladder) {
      ASSERT_NO_FATAL_FAILURE(PlayLadderStep());
      ++ladderWins;
      EXPECT_EQ(LadderFront(), 1 + ladderWins) << "the won step left the front";
    }
  }
  const std::string ladder = VYQGameEntryBase::Setting()->GetString(LadderKey(), "");

  // A last start, a day later: everything is read back from the file.
  StartOn(kD + 7 * kDay, true);
  ASSERT_TRUE(AtHome());
  ASSERT_NO_FATAL_FAILURE(CloseOffers());
  EXPECT_TRUE(VYQDailySigninService::Instance()->IsAllClaimed());
  EXPECT_EQ(VYQDailySigninService::Instance()->GetDays().front().Date, laidOut) << "the week's layout of day 1";
  EXPECT_FALSE(DailyButton());
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, won.back() + 1);
  std::vector<int> passed;
  for (const VYQLevelData& l : VYQLevelService::Instance()->PassList().List) passed.push_back(l.Level);
  for (int level : won) EXPECT_NE(std::find(passed.begin(), passed.end(), level), passed.end()) << level;
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(LadderKey(), ""), ladder);
  EXPECT_EQ(LadderFront(), 3) << "two steps won over the week";
  EXPECT_EQ(OtherLadderFront(), otherFront) << "the other ladder never moved";
  EXPECT_EQ(VYQPlayerService::Instance()->IsSinChannel(), link) << "the channel is kept";
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetBool(VYQLevelStepSuggestForm::kShownKey, false), !link)
      << "the picture ladder invites only the player it is for";
}

INSTANTIATE_TEST_SUITE_P(Channels, WeekOfPlay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "LinkChannel" : "OtherChannel"; });

}  // namespace
