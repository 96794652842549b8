// The in-game form through the real frame loop: its clock (whole seconds, the pulse of the last
// minute, the bombs that tick with it, a freeze and the VIP clock), the star marks, the hammer's
// tip, the guide finger, the banner's areas, and a level it cannot prepare or whose layout first
// has to come from the content server.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/config/vyq_asset_utility.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/ui/rect_transform.h"
#include "framework/resource/resource_component.h"
#include "framework/resource/resource_files.h"
#include "framework/sound/sound_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "core/data/vyq_group.h"
#include "core/config/vyq_config_component.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "tests/game/support/level_forms_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/vyq_confirm_form.h"

namespace playtest {
namespace {

// ---- the clock -------------------------------------------------------------------------------------

TEST_F(LevelForms, ClockShowsWholeSecondsAndPulsesOnlyInTheLastMinute) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  // The rows run in order on one form, so each is judged against the second shown before it. A
  // pulse needs a new whole second below 60: 60.2 changes 61 to 60 but is too early, 59.9 pulses,
  // 59.1 is still 59 and stays quiet. Fractions are cut, not rounded, and hours drop out: 3725 s
  // is 1 h 2 min 5 s and reads "02:05".
  struct Case {
    float t;
    const char* text;
    bool pulse;
  } cases[] = {{3725, "02:05", false}, {61.5f, "01:01", false}, {60.2f, "01:00", false}, {59.9f, "00:59", true},
               {59.1f, "00:59", false}, {12.9f, "00:12", true},   {0.4f, "00:00", true},   {0.1f, "00:00", false}};
  for (const Case& c : cases) {
    // The count keeps growing over the form's life, so the difference across one call is what
    // tells whether this row pulsed. The jump from 59 to 12 must still give a single pulse.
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
  // BombTick is shared by the whole class and this listener writes to a local, so it has to be
  // removed before the test returns.
  const int id = VYQJGameService::BombTick.AddListener([&](float dt) { bombSeconds += dt; });
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  game->SetTimeLeft(30);
  // A frame is 1/60 s, so 60 frames take one second off the clock and hand the bombs the same
  // second. The tolerance of 0.02 leaves room for about one frame (0.0167).
  Frames(60);
  EXPECT_NEAR(game->TimeLeft(), 29, 0.02f);
  EXPECT_NEAR(bombSeconds, 1, 0.02f);

  // A freeze holds both, also on the frame it runs out.
  VYQGameService::Instance()->SelectProp(LevelProps::Freeze);
  // The reference time is read one frame after the freeze is chosen, so whatever that frame does
  // to the clock stays out of the comparison.
  Frames(1);
  const float frozenAt = game->TimeLeft();
  bombSeconds = 0;
  Frames(60);
  EXPECT_EQ(game->TimeLeft(), frozenAt);
  EXPECT_EQ(bombSeconds, 0);
  EXPECT_TRUE(VYQGameForm::Current()->Node("IceNode")->activeSelf());
  // Stops on the first frame without freeze time, which is why the clock must still equal frozenAt
  // just below. If 400 more frames were not enough, the later check that time has moved would
  // fail.
  FramesUntil([] { return !VYQGameService::Instance()->HasFreezeTime(); }, 400);
  EXPECT_EQ(game->TimeLeft(), frozenAt);
  Frames(2);
  EXPECT_LT(game->TimeLeft(), frozenAt);
  EXPECT_FALSE(VYQGameForm::Current()->Node("IceNode")->activeSelf());

  // The guide keeps the clock still but the bombs run.
  game->GameData().SetIsGuide(true);
  const float still = game->TimeLeft();
  bombSeconds = 0;
  // Half a second of frames: the bombs gain 0.5 while the time left must stay exactly equal, not
  // merely near.
  Frames(30);
  EXPECT_EQ(game->TimeLeft(), still);
  EXPECT_NEAR(bombSeconds, 0.5f, 0.02f);
  game->GameData().SetIsGuide(false);
  VYQJGameService::BombTick.RemoveListener(id);

  // A top VIP plays without a clock: the infinite sign shows and neither time nor bombs run.
  VYQVipService::Instance()->SetVipState(true, true);
  // The VIP state is set first and the level then left and entered again, so the new form opens
  // with that state already in place.
  game->QuitGame();
  ASSERT_TRUE(PlayThroughLoadForm(3));
  VYQGameForm* form = VYQGameForm::Current();
  EXPECT_TRUE(form->Node("Content/Top/TimeNode/InfiniteTimeNode")->activeSelf());
  EXPECT_FALSE(form->Node("Content/Top/TimeNode/TextTime")->activeSelf());
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  // The clock still holds a time for a top VIP; what is checked is that it stays exactly the same
  // over a second of play.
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
  // Sounds 13 and 14 are shipped rows and clips, so their starts can be seen.
  SoundExtension::Reset();  // the row cache is built again from the shipped table
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  // A sound that has just been asked for may still be loading, so loading and playing are added
  // up: a clip that passes from one to the other leaves the sum alone. The sum falls when a clip
  // ends, so it is compared across a few frames only.
  auto started = [&] { return sound->loadingCount() + sound->GetSoundGroup("Sound")->playingCount(); };
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  Frames(2);
  game->SetTimeLeft(10.5f);
  const int before = started();
  // One frame takes 10.5 down to about 10.48, so the warning is expected while the whole second is
  // still 10. The count was read after SetTimeLeft, which leaves this frame as the one that starts
  // the sound.
  Frames(1);
  EXPECT_EQ(started(), before + 1) << "the warning as the clock goes under ten seconds";
  // Moves the whole second from 10 to 9, the change that would bring a second warning if it were
  // tied to each new second.
  game->SetTimeLeft(9.5f);
  Frames(2);
  EXPECT_EQ(started(), before + 1) << "the warning sounds once, not every second";
  int ticks = 0;
  const int id = VYQJGameService::BombTick.AddListener([&](float) { ++ticks; });
  // 0.04 s is 2.4 frames. Two frames leave about 0.007 s, and the third takes the clock to zero,
  // so the sounds and the lose belong to that third frame.
  game->SetTimeLeft(0.04f);
  const int warned = started();
  Frames(2);
  EXPECT_EQ(started(), warned) << "no sound while time is left";
  Frames(1);
  EXPECT_GE(started(), warned + 2) << "sound 14 and the lose on the frame the time runs out";
  // Three more frames give the lose time to arrive and would bring the ticks to six if the bombs
  // kept running; the count has to stay at three.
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
  // The thresholds are shares of the total time, and T is just a round total to scale them. Mark 1
  // must stand at a/b of the way from mark 0 to mark 2: with a = 0.3 and b = 0.6 that would be
  // halfway.
  const float a = game->StarLow(), b = game->StarHigh(), T = 100;
  ASSERT_TRUE(form->Node("Content/Top/SliderNode")->activeInHierarchy());
  // Marks stand where the thresholds are on the bar.
  EXPECT_NEAR(form->StarItemX(1) - form->StarItemX(0), a * (form->StarItemX(2) - form->StarItemX(0)) / b, 0.5f);
  // A threshold belongs to the better result: exactly b still gives three stars and exactly a
  // still two, while 0.01 less, one second of T, loses a star. The last row goes back above b, so
  // both faded marks have to return.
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
    // 40 frames are about 0.67 s, enough for a fade to end before the alphas are read.
    Frames(40);  // the fades take 0.5 s
    EXPECT_EQ(form->StarProgress(), c.state) << c.ratio;
    // The first mark stays lit in every row, as one star is the lowest state tested.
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
  flow->SelectProp(LevelProps::Hammer);
  Frames(2);
  EXPECT_TRUE(tip->activeSelf());
  EXPECT_FALSE(buttons->activeSelf());
  // No frame runs between the click and the checks, so closing the tip must swap it for the
  // buttons at once and also disarm the hammer, or the next tap on a block could still use it.
  ClickButton(form->gameObject(), "Content/Bottom/PropTipNode/ButtonClose");
  EXPECT_FALSE(tip->activeSelf());
  EXPECT_TRUE(buttons->activeSelf());
  EXPECT_EQ(flow->ArmedProp(), 0);

  // Freeze leaves the buttons in place, while the hammer and the cleaner hide them from use until
  // the end event.
  struct Case {
    int prop;
    bool buttonsShown;
  } uses[] = {{LevelProps::Freeze, true}, {LevelProps::Hammer, false}, {LevelProps::Cleaner, false}};
  for (const Case& c : uses) {
    // The events are pushed straight to the form without using a prop, so this covers its reaction
    // alone. PushNow has to deliver before it returns, since the checks follow without a frame
    // between them.
    VYQNotification::PushNow(this, kGameChannel, "Game_UseProp", fw::UserData(PropUseData(c.prop, {}, BlockColor::Red)));
    EXPECT_EQ(buttons->activeSelf(), c.buttonsShown) << c.prop;
    EXPECT_FALSE(tip->activeSelf()) << c.prop;
    VYQNotification::PushNow(this, kGameChannel, "Game_UsePropEnd");
    EXPECT_TRUE(buttons->activeSelf()) << c.prop;
  }
}

// ---- guide finger, banner -------------------------------------------------------------------------

TEST_F(LevelForms, GuideFingerRunsFromTheFirstBlockToItsDoorOnlyInTheGuide) {
  // The guide flag goes up before the level loads, because the form that opens must already lack
  // its top bar and pause button.
  VYQJGameService::Instance()->GameData().SetIsGuide(true);
  ASSERT_TRUE(PlayThroughLoadForm(1));
  VYQGameForm* form = VYQGameForm::Current();
  EXPECT_FALSE(form->Node("Content/Top")->activeSelf()) << "no top bar in the guide";
  EXPECT_FALSE(form->Node("Content/Bottom/NodeBtns/ButtonPause")->activeSelf());
  form->ShowGuideFinger();
  eng::GameObject* guide = form->Node("GuideNode");
  EXPECT_TRUE(guide->activeSelf());
  // A start and end that fell on nearly the same spot would mean the block or its door was not
  // placed, and the finger would seem to stand still.
  EXPECT_GT((form->FingerEnd() - form->FingerStart()).magnitude(), 50) << "it runs somewhere";
  Frames(200);  // the loop keeps going
  EXPECT_TRUE(guide->activeSelf());
  form->HideGuideFinger();
  EXPECT_FALSE(guide->activeSelf());
  auto* finger = dynamic_cast<eng::RectTransform*>(form->Node("GuideNode/ImageFinger")->transform());
  // Hiding in the middle of a run must put the finger back at its start, not leave it where the
  // loop had brought it.
  EXPECT_EQ(finger->anchoredPosition(), form->FingerStart());
  VYQJGameService::Instance()->GameData().SetIsGuide(false);
  // With the guide off the same call must do nothing, so the guide node stays hidden.
  form->ShowGuideFinger();
  EXPECT_FALSE(guide->activeSelf());
}

TEST_F(LevelForms, BannerRaisesTheAreasFromLevelThreeAndDropsThemWhenClosed) {
  LoadTables({"AdsInfo"});
  // The simulated platform draws its banner view, as in a desktop run; the banners get ready a
  // moment after the platform starts.
  VYQGameEntryBase::VYQConfig()->AdConfigDic().Set(
      "CanShowBannerView", VYQGroup(VYQGroup::DataType::Bool, "CanShowBannerView", std::any(true)));
  auto* platform = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(platform, nullptr);
  platform->InitSdk(0);
  auto* simulated = dynamic_cast<VYQPlatformInterface*>(platform->Platform());
  ASSERT_NE(simulated, nullptr);
  ASSERT_TRUE(ScriptedAds::BannersReady([this] { Frames(); }));
  ASSERT_NE(simulated->BottomBannerNode(), nullptr);
  // The in-level banner row while the bottom banner view is on screen.
  auto bannerShown = [simulated] {
    // The view gives just shown or hidden; turning that into the row id or 0 lets it be compared
    // with the expected banner below.
    return simulated->BottomBannerNode()->activeSelf() ? VYQGameForm::kBannerAdId : 0;
  };
  // Level 2 lies below the first banner level, level 3 is the first with one, and level 5 would
  // have one but for the VIP. A raised bottom of 130 goes with a centre of 60.
  struct Case {
    int level;
    bool vip;
    float bottomY;
  } cases[] = {{2, false, 0}, {3, false, 130}, {5, true, 0}};
  for (const Case& c : cases) {
    // The play data has to exist before its current level can be set.
    if (!VYQLevelService::Instance()->HasPlayData()) VYQLevelService::Instance()->CreatePlayData();
    VYQLevelService::Instance()->PlayData().CurLevel = c.level;
    VYQVipService::Instance()->SetVipState(c.vip, false);
    // The same map is loaded in each round, so the difference comes from the player's current
    // level and VIP state, not from the map.
    ASSERT_TRUE(PlayThroughLoadForm(2));
    auto* bottom = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Bottom")->transform());
    auto* center = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Center")->transform());
    EXPECT_EQ(bottom->anchoredPosition().y, c.bottomY) << "level " << c.level;
    EXPECT_EQ(center->anchoredPosition().y, c.bottomY > 0 ? 60 : 0) << "level " << c.level;
    const int banner = c.bottomY > 0 ? VYQGameForm::kBannerAdId : 0;
    // The view may follow the form by some frames, so it is waited for. A wait that runs out is
    // not an error here; the check after it reports the level.
    ScriptedAds::Until([&] { return bannerShown() == banner; }, [this] { Frames(); });
    EXPECT_EQ(bannerShown(), banner) << "level " << c.level;
    // Events the form leaves alone change nothing; "CloseBanner" drops both areas.
    for (const char* name : {"GameRevive", "ShowPropTip", "NextGame"}) VYQNotification::PushNow(this, kGameFlowChannel, name);
    EXPECT_EQ(bottom->anchoredPosition().y, c.bottomY);
    VYQNotification::PushNow(this, kGameFlowChannel, "CloseBanner");
    EXPECT_EQ(bottom->anchoredPosition().y, 0);
    EXPECT_EQ(center->anchoredPosition().y, 0);
    ScriptedAds::Until([&] { return bannerShown() == 0; }, [this] { Frames(); });
    EXPECT_EQ(bannerShown(), 0);
    VYQJGameService::Instance()->QuitGame();
    // Each round closes its form so that the next one opens anew and places its areas for its own
    // level; bottom and center above belong to this round's form.
    VYQGameForm::Current()->Close(true);
    Frames(2);
  }
}

// ---- a level that cannot be prepared ------------------------------------------------------------------

TEST_F(LevelForms, ALevelThatCannotBePreparedOffersRetryOrHome) {
  // A map whose entity has no row, and a map whose layout group the resource module does not know.
  auto* maps = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQMapLevelInfo>();
  // Map 991 points at entity 99991, which gets no row, so preparing it fails at the entity.
  ASSERT_TRUE(maps->AddDataRow(std::string_view("\t991\t99991\tBase\t1\t60\t0\t0\t0\t0"), {}));
  auto* entities = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQEntityInfo>();
  // Map 992 does get its entity row, so it comes past that step and fails on the unknown group
  // "LevelMissing" instead.
  ASSERT_TRUE(entities->AddDataRow(std::string_view("\t99992\tmissing\tLevel/Level_Missing"), {}));
  ASSERT_TRUE(maps->AddDataRow(std::string_view("\t992\t99992\tLevelMissing\t1\t60\t0\t0\t0\t0"), {}));
  // Both rows must be in the tables before the catalogues are read again, and that before level
  // data is asked for either map.
  VYQJGameService::Instance()->ReloadCatalogues();
  for (int map : {991, 992}) {
    // A new capture for each map, so the message logged for 991 cannot pass the check for 992.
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
  // Clears what an earlier run left, so the package holds just the files written below.
  fs::remove_all(base);
  // The content server publishes map 4's layout in the group its row names.
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(4);
  const auto* entity = VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(row->EntityId());
  // Cuts the leading "Assets/", so "Assets/X/Y.prefab" becomes "X/Y.prefab". The same relative
  // path then finds the shipped file, places the copy in the content folder and looks up the
  // package entry.
  const std::string rel = VYQAssetUtility::GetEntityAsset(entity->AssetName(), true).substr(std::string("Assets/").size());
  std::string layout;
  ASSERT_TRUE(fw::res::ReadFile(eng::Paths::AssetsRoot() + "/" + rel, layout)) << rel;
  // A newer layout than the shipped one (which counts as there and is never fetched).
  layout += '\n';
  ASSERT_TRUE(fw::res::WriteFileAtomic(base + "/content/" + rel, layout));
  ASSERT_TRUE(fw::res::WriteFileAtomic(base + "/content/resourcegroups.json",
                                       "{\"" + row->ResourceGroup() + "\": [\"" + rel + "\"]}"));
  dev::DevServer server({base + "/server", 0, "/"});
  fs::create_directories(base + "/server");
  ASSERT_TRUE(server.Start());
  dev::PackageOptions po;
  po.contentDir = base + "/content";
  // The folders below the server's root must match the address given to set_updatePrefixUri
  // further down, "1_0_0_7/Android".
  po.outDir = base + "/server/1_0_0_7/Android";
  po.internalResourceVersion = 7;
  const dev::PackageResult pkg = dev::BuildPackage(po);
  ASSERT_TRUE(pkg.ok) << pkg.error;
  // The first two fetches of the layout fail; the service's repeats get it.
  dev::Fault twice;
  twice.status = 500;
  twice.times = 2;
  // The name a file is served under comes from the built package's list, so the fault can be set
  // only after the build.
  server.SetFault("/1_0_0_7/Android/" + pkg.list.Find(rel)->RemoteName(), twice);

  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  const std::string rw = eng::Paths::UserData() + "/Resources-level-forms";
  // An empty read-write folder of its own, so a layout fetched by an earlier run cannot count as
  // already there.
  fs::remove_all(rw);
  res->set_readWritePath(rw);
  res->set_mode(fw::ResourceMode::Updatable);
  // With no retries in the resource component itself, the repeats counted at the end are those of
  // the download service.
  res->set_updateRetryCount(0);
  res->set_updatePrefixUri(server.BaseUrl() + "1_0_0_7/Android");
  bool listed = false;
  // The stamp from the build tells the component which list to expect. The order matters: first
  // the list, then the check against it, and then the group can be asked whether it is ready.
  res->UpdateVersionList(pkg.stamp.length, pkg.stamp.hashCode, pkg.stamp.zipLength, pkg.stamp.zipHashCode,
                         {[&](auto&, auto&) { listed = true; }, [&](auto&, auto& e) { ADD_FAILURE() << e; }});
  // The server answers in real time while frames may run faster, so each poll sleeps 5 ms. 2000
  // polls therefore allow at least ten seconds.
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
  // The group must still be incomplete here, otherwise the level would start without a download
  // and the rest would prove little.
  ASSERT_FALSE(res->GetResourceGroup(row->ResourceGroup()).ready);

  VYQGameLoadData data;
  data.LevelData = VYQGameLoadForm::LevelDataForMap(4);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  // Covers the two failed fetches, the third that succeeds and the loading of the map, hence the
  // longer limit: 3000 polls of 5 ms are at least 15 seconds.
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
  // The layout is the one file put into the group, so paths with ".prefab." are its fetches; each
  // match adds 1. Two failures and one success make three, in step with the two retries above.
  for (const auto& r : server.Requests()) fetches += r.path.find(".prefab.") != std::string::npos;
  EXPECT_EQ(fetches, 3);
  // The resource component outlives this test, so its mode is set back to the package before the
  // server goes away.
  res->set_mode(fw::ResourceMode::Package);
  server.Stop();
}

}  // namespace
}  // namespace playtest
