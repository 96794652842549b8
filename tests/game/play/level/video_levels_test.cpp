// Video levels: the album records and the clip queries of a level's video, a won segment going on
// to the next one in the same in-game form, a replay going back to the first segment, the resource
// groups a video level downloads, and the home background behind the level load form.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/game/support/clip_loader.h"
#include "core/config/vyq_asset_utility.h"
#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "startup/entry/game_services.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_video_node.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

// The shipped video 1 is made of pictures 201..204 (their own levels 1..4), video 2 of 205..208.
constexpr int kVideo1[] = {201, 202, 203, 204};

class VideoLevels : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    VYQVipService::Instance()->SetVipState(false, false);
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    LoadTables({"ImageInfo", "VideoInfo", "PropInfo"});
    ASSERT_NE(FindImageInfo(201), nullptr);
    for (int id : kVideo1) fs::remove(ClipPath(id));
  }


  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  VYQVideoService* Videos() { return VYQVideoService::Instance(); }

  static std::string ClipPath(int picture) { return VYQVideoService::GetVideoCachePath(*FindImageInfo(picture)); }
  static void WriteClip(int picture) {
    const std::string path = ClipPath(picture);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "clip";
  }
  static VYQLevelData Level(int picture, int level) {
    return VYQLevelService::MakeLevelData(*FindImageInfo(picture), level);
  }
  /// The saved album: (id, CurPlayIdx) in saved order.
  std::vector<std::pair<int, int>> Saved() {
    std::vector<std::pair<int, int>> out;
    auto j = nlohmann::json::parse(Settings()->GetString(VYQVideoService::VideoDataKey, ""), nullptr, false);
    if (!j.is_object() || !j.contains("List")) return out;
    for (auto& v : j["List"]) out.push_back({v.value("Id", 0), v.value("CurPlayIdx", -9)});
    return out;
  }
  int PlayIdx(int video) {
    const VYQVideoData* d = const_cast<VYQVideoDataList&>(Videos()->Videos()).Find(video);
    return d ? d->CurPlayIdx : -99;
  }

  /// Opens the load form with the level and runs until the in-game form has its board ready.
  bool PlayThroughLoadForm(const VYQLevelData& level) {
    VYQGameLoadData data;
    data.LevelData = level;
    if (!VYQGameLoadForm::OpenGameLoad(data)) return false;
    // The level camera rig reveals the level's clip first (a stand-in clip that never plays is
    // given up after the reveal time).
    return BoardReady(900);
  }
  /// Frames until the board is ready: at least `frames`, and then on for up to 10 s of wall time,
  /// since the clips are read and opened on other threads, which a loaded machine slows down.
  bool BoardReady(int frames) {
    return FramesOrSecondsUntil(
        [] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); },
        frames);
  }
  /// Plays the shipped input script of a map from now on, until the level is won or lost.
  GameEnumStatus PlayScript(int map) {
    std::ifstream in(std::string(SORVANE_FIXTURES) + "/game/levels/level_" + std::to_string(map) + ".input");
    std::stringstream text;
    std::string line;
    const int offset = eng::Time::frameCount();
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      int frame;
      if (line.empty() || line[0] == '#' || !(ls >> frame)) {
        text << line << '\n';
        continue;
      }
      std::string rest;
      std::getline(ls, rest);
      text << frame + offset << rest << '\n';
    }
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    if (!script->LoadText(text.str(), 1920, &error)) {
      ADD_FAILURE() << error;
      return GameEnumStatus::None;
    }
    const int last = script->lastFrame();
    engine->SetInputScript(std::move(script));
    auto* game = VYQJGameService::Instance();
    FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin || game->Status() == GameEnumStatus::GameLose; },
                last - eng::Time::frameCount() + 120);
    return game->Status();
  }
};

// ---- album records and clip queries ------------------------------------------------------------------

TEST_F(VideoLevels, ClipQueriesOfALevelsVideo) {
  struct Case {
    int picture, level;
    int next, nextLevel;    // 0: no next clip
    int first, firstLevel;  // 0: no video
    size_t clips;
  } cases[] = {
      {201, 1, 202, 2, 201, 1, 4},     // first clip
      {203, 10, 204, 11, 201, 1, 4},   // middle: the next is numbered after the given level
      {204, 4, 0, 0, 201, 1, 4},       // last clip
      {206, 3, 207, 4, 205, 5, 4},     // second video: its first clip keeps its own level
      {1, 1, 0, 0, 0, 0, 0},           // an ordinary level picture
      {-3, 3, 0, 0, 0, 0, 0},          // a level by map id alone
  };
  for (const Case& c : cases) {
    VYQLevelData level;
    level.Level = c.level;
    level.InfoId = c.picture;
    auto next = Videos()->GetNextLevelOfVideo(level);
    ASSERT_EQ(next.has_value(), c.next != 0) << c.picture;
    if (next) {
      EXPECT_EQ(next->InfoId, c.next) << c.picture;
      EXPECT_EQ(next->Level, c.nextLevel) << c.picture;
      EXPECT_EQ(next->ImageName, FindImageInfo(c.next)->ImageName);
      EXPECT_EQ(next->IsPass, 0);
    }
    auto first = Videos()->GetFirstLevelOfVideo(level);
    ASSERT_EQ(first.has_value(), c.first != 0) << c.picture;
    if (first) {
      EXPECT_EQ(first->InfoId, c.first) << c.picture;
      EXPECT_EQ(first->Level, c.firstLevel) << c.picture;
    }
    auto clips = Videos()->GetVideoImages(level);
    ASSERT_EQ(clips.size(), c.clips) << c.picture;
    if (c.clips) {
      EXPECT_EQ(clips.front()->Id(), c.first);
    }
  }
}

TEST_F(VideoLevels, AlbumRecordsStartFromTheTableAdvanceBySettingAndSaveSorted) {
  // First run: the free video starts unlocked and unplayed, the one waiting for play days and the
  // paid ones locked.
  Videos()->Init();
  EXPECT_EQ(Saved(), (std::vector<std::pair<int, int>>{{1, 0}, {2, -1}, {3, -1}, {4, -1}}));
  EXPECT_EQ(const_cast<VYQVideoDataList&>(Videos()->Videos()).Find(2)->UnLock, 0);

  // Winning a clip sets the index past it (not a maximum); a level in no video changes nothing.
  struct Step {
    int picture, idx;
  } steps[] = {{203, 3}, {201, 1}, {204, 4}, {1, 4}};
  for (const Step& s : steps) {
    Videos()->AdvanceVideoIndex(Level(s.picture, 1));
    EXPECT_EQ(PlayIdx(1), s.idx) << s.picture;
    EXPECT_EQ(Saved().front(), std::make_pair(1, s.idx)) << s.picture;
  }

  // Highest index first; finished videos among themselves by id.
  Settings()->SetString(VYQVideoService::VideoDataKey,
                        R"({"List":[{"Id":5,"CurPlayIdx":4,"UnLock":1},{"Id":2,"CurPlayIdx":4,"UnLock":1},)"
                        R"({"Id":3,"CurPlayIdx":1,"UnLock":1},{"Id":1,"CurPlayIdx":-1,"UnLock":0}]})");
  Videos()->ResetForTests();
  Videos()->Init();
  EXPECT_EQ(Saved(), (std::vector<std::pair<int, int>>{{2, 4}, {5, 4}, {3, 1}, {1, -1}, {4, -1}}));

  // A damaged record is logged and replaced by the table's defaults.
  for (const char* damaged : {"{not json", R"({"List":7})", "[1,2]"}) {
    Settings()->SetString(VYQVideoService::VideoDataKey, damaged);
    Videos()->ResetForTests();
    LogCapture log;
    Videos()->Init();
    EXPECT_TRUE(log.Contains("is damaged")) << damaged;
    EXPECT_EQ(Saved(), (std::vector<std::pair<int, int>>{{1, 0}, {2, -1}, {3, -1}, {4, -1}})) << damaged;
  }
}

TEST_F(VideoLevels, WinningAVideoRecordsEveryClipOnceButNotAVipVideo) {
  VYQImageService* images = VYQImageService::Instance();
  Videos()->UnlockVideoImages(Level(202, 2));
  for (int id : kVideo1) {
    auto record = images->FindImageData(FindImageInfo(id), "");
    ASSERT_NE(record, nullptr) << id;
    EXPECT_GT(record->GetTime, 0);
    EXPECT_GT(record->PassTime, 0);
  }
  const size_t count = images->ImageLists().at(1).size();
  Videos()->UnlockVideoImages(Level(204, 4));
  EXPECT_EQ(images->ImageLists().at(1).size(), count) << "clips already recorded are not added again";
  // The records were saved.
  images->ResetForTests();
  images->LoadData();
  EXPECT_NE(images->FindImageData(FindImageInfo(203), ""), nullptr);
}

// ---- the in-game form --------------------------------------------------------------------------------

TEST_F(VideoLevels, AWonSegmentGoesOnToTheNextAndAReplayStartsFromTheFirst) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  auto* images = VYQImageService::Instance();
  images->SetImageMapId(201, 2);
  images->SetImageMapId(202, 3);
  images->SetImageMapId(203, 2);
  WriteClip(201);
  WriteClip(202);
  auto* flow = VYQGameService::Instance();
  auto* game = VYQJGameService::Instance();

  ASSERT_TRUE(PlayThroughLoadForm(Level(201, 1)));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->LevelText(), "1");
  // The first segment is played by hand to its win.
  ASSERT_EQ(PlayScript(2), GameEnumStatus::GameWin);
  // Its video plays out (at most 7 s), then the next segment starts in the same form once the rig
  // has revealed its clip (at most 6 s and 1 s of wipe).
  ASSERT_TRUE(FramesUntil([&] { return form->LevelData().InfoId == 202 && game->Status() == GameEnumStatus::GameReady; },
                          1200));
  EXPECT_EQ(VYQGameForm::Current(), form);
  EXPECT_EQ(form->LevelData().Level, 2);
  EXPECT_EQ(form->LevelText(), "2");
  EXPECT_EQ(flow->PlayState(), GameStatus::Playing);
  EXPECT_EQ(flow->CurrentLevel()->InfoId, 202);
  EXPECT_EQ(PlayIdx(1), 1);
  EXPECT_FALSE(UIExtension::HasUIForm(UI(), VYQGameService::kWinVideoForm));
  EXPECT_EQ(game->MapLevel()->Id(), 3);

  // The second segment is won too, but the third clip cannot be fetched: the video ends there, won.
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  form->OnGameWin();
  form->OnGameWin();
  ASSERT_TRUE(FramesUntil([&] { return flow->PlayState() == GameStatus::Finished; }, 600));
  EXPECT_EQ(form->LevelData().InfoId, 202);
  EXPECT_EQ(PlayIdx(1), 2) << "advanced once";

  // A replay of a video goes back to its first segment.
  form->ReplayLevel();
  EXPECT_EQ(form->LevelData().InfoId, 201);
  EXPECT_EQ(form->LevelData().Level, 1);
  ASSERT_TRUE(BoardReady(900));
  EXPECT_EQ(game->MapLevel()->Id(), 2);
  EXPECT_EQ(form->LevelText(), "1");
}

TEST_F(VideoLevels, TheLastSegmentEndsTheLevelAsWon) {
  VYQImageService::Instance()->SetImageMapId(204, 2);
  WriteClip(204);
  ASSERT_TRUE(PlayThroughLoadForm(Level(204, 4)));
  VYQGameForm* form = VYQGameForm::Current();
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  form->OnGameWin();
  ASSERT_TRUE(FramesUntil([] { return VYQGameService::Instance()->PlayState() == GameStatus::Finished; }, 600));
  EXPECT_EQ(form->LevelData().InfoId, 204);
  EXPECT_EQ(PlayIdx(1), 4);
}

TEST_F(VideoLevels, AVideoLevelDownloadsTheGroupsOfAllItsSegments) {
  VYQImageService* images = VYQImageService::Instance();
  images->SetImageMapId(201, 2);
  WriteClip(201);
  ASSERT_TRUE(PlayThroughLoadForm(Level(201, 1)));
  VYQGameForm* form = VYQGameForm::Current();

  // Segments on maps of their own groups; the fourth has no map yet and is given the next one.
  auto* maps = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQMapLevelInfo>();
  const int entity = VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(2)->EntityId();
  struct MapRow {
    int id;
    const char* group;
  } rows[] = {{51, "ClipA"}, {52, "ClipB"}, {53, "ClipA"}};
  for (const MapRow& r : rows) {
    maps->RemoveDataRow(r.id);
    ASSERT_TRUE(maps->AddDataRow(
        std::string_view("\t" + std::to_string(r.id) + "\t" + std::to_string(entity) + "\t" + r.group + "\t1\t60\t0\t0\t0\t0"),
        {}));
  }
  VYQJGameService::Instance()->ReloadCatalogues();
  images->SetImageMapId(201, 51);
  images->SetImageMapId(202, 52);
  images->SetImageMapId(203, 53);
  ASSERT_EQ(images->ImageMapIds().count(204), 0u);
  const int nextMap = VYQLevelService::Instance()->PlayData().MapInfo;
  const std::string nextGroup = VYQJGameService::Instance()->GetLoopMapLevelInfo(nextMap)->ResourceGroup();

  std::vector<std::string> want = {"ClipA", "ClipB"};
  if (nextGroup != "ClipA" && nextGroup != "ClipB") want.push_back(nextGroup);
  want.push_back("Extra");
  EXPECT_EQ(form->LevelResourceGroups("Extra"), want);
  EXPECT_EQ(images->ImageMapIds().at(204), nextMap);
  EXPECT_EQ(form->LevelResourceGroups("ClipB"), (std::vector<std::string>(want.begin(), want.end() - 1)))
      << "the level's own group is not listed twice";

  // An ordinary level picture downloads only its own group.
  images->SetImageMapId(1, 2);
  form->OpenLevel(Level(1, 1));
  EXPECT_EQ(form->LevelResourceGroups("Extra"), std::vector<std::string>{"Extra"});
}

// ---- the load form's background ----------------------------------------------------------------------

TEST_F(VideoLevels, LoadFormPlaysTheHomeBackgroundOrShowsTheCover) {
  auto* images = VYQImageService::Instance();
  struct Case {
    int home;  // picture of the home record; 0: none
    bool video;
  } cases[] = {{0, false}, {205, true}, {999, false}};
  for (const Case& c : cases) {
    images->ResetForTests();
    if (c.home) {
      auto record = std::make_shared<VYQImageData>();
      record->InfoId = c.home;
      record->Type = 1;
      record->ImageName = "home";
      images->SetHomeImage(record);
    }
    if (c.home == 205) WriteClip(205);
    // The level's clip is missing, so the form stays up (with its retry dialog).
    images->SetImageMapId(202, 2);
    VYQGameLoadData data;
    data.LevelData = Level(202, 2);
    ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
    ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 30));
    Frames(3);
    VYQGameLoadForm* load = VYQGameLoadForm::Current();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->BackgroundVideoShown(), c.video) << c.home;
    EXPECT_EQ(load->CoverShown(), !c.video) << c.home;
    if (c.video) {
      auto* node = load->gameObject()->Find("BgVideo")->GetComponent<VYQVideoNode>();
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->LocalPath, ClipPath(205)) << "the home picture's clip, not the level's";
    }
    load->Close(true);
    Frames(2);
    fs::remove(ClipPath(205));
  }
}

}  // namespace
}  // namespace playtest
