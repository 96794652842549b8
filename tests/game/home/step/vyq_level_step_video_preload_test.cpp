// The video ladder keeps its next steps' media on disk: in list order it queues a missing small
// picture and starts the first missing clip, then stops, so one call starts at most one clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/datatable/data_table_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_video_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/media_fixture.h"
#include "ui/images/vyq_image_records.h"

namespace gametest {
namespace {

struct VideoLadderMedia : MediaFixture {
  void SetUp() override {
    MediaFixture::SetUp();
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* pictures = tables->GetDataTable<VYQImageInfo>();
    if (!pictures) pictures = tables->CreateDataTable<VYQImageInfo>();
    for (int i = 1; i <= 4; ++i)
      pictures->AddDataRow(std::make_unique<VYQImageInfo>(VYQImageInfo::Make(2000 + i, "clip_" + std::to_string(i), "STEPVIDEO", 0, 7)));
    pictures->AddDataRow(std::make_unique<VYQImageInfo>(VYQImageInfo::Make(1001, "still_1", "STEP", 0, 5)));
    auto* rules = tables->CreateDataTable<VYQLogic::VYQStepVideoInfo>();
    rules->AddDataRow(std::make_unique<VYQLogic::VYQStepVideoInfo>(VYQLogic::VYQStepVideoInfo::Make(1, 0, 1)));
    VYQImageService::Instance()->ResetForTests();
    VYQLevelStepVideoService::Instance()->ResetForTests();
  }
  void TearDown() override {
    VYQLevelStepVideoService::Instance()->ResetForTests();
    MediaFixture::TearDown();
  }
  static const VYQImageInfo* Clip(int n) { return FindImageInfo(2000 + n); }
  static std::string Small(int n) { return VYQImageService::Instance()->GetRemotePath(Clip(n), true, "", false); }
  static std::string Video(int n) { return VYQVideoService::GetRemotePath(*Clip(n)); }
  /// The media that began to load since the last call.
  std::vector<std::string> Started() {
    Frames(2);
    std::vector<std::string> out;
    for (size_t i = seen; i < script->started.size(); ++i) out.push_back(script->started[i].request.url);
    seen = script->started.size();
    return out;
  }
  size_t seen = 0;
};

TEST_F(VideoLadderMedia, OneCallStopsAtTheFirstStepMissingMedia) {
  VYQLevelStepVideoService* ladder = VYQLevelStepVideoService::Instance();
  const struct {
    const char* name;
    std::vector<std::string> onDisk;  // by step: "s" small picture, "v" clip
    std::vector<std::string> started;
  } cases[] = {
      {"everything on disk", {"sv", "sv", "sv", "sv"}, {}},
      {"step 2 misses its picture only", {"sv", "v", "", ""}, {"s2"}},
      {"step 1 misses its clip", {"s", "", "", ""}, {"v1"}},
      {"step 3 misses its clip", {"sv", "sv", "s", ""}, {"v3"}},
      {"step 4 misses both", {"sv", "sv", "sv", ""}, {"s4", "v4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script->onDisk.clear();
    for (size_t i = 0; i < c.onDisk.size(); ++i) {
      const int n = int(i) + 1;
      if (c.onDisk[i].find('s') != std::string::npos) script->onDisk.insert(Small(n));
      if (c.onDisk[i].find('v') != std::string::npos) script->onDisk.insert(Video(n));
    }
    ladder->ResetForTests();
    Started();
    ladder->Init();  // builds four steps, then preloads
    ASSERT_EQ(ladder->List().size(), 4u);
    std::vector<std::string> want;
    for (const std::string& w : c.started) want.push_back(w[0] == 's' ? Small(w[1] - '0') : Video(w[1] - '0'));
    EXPECT_EQ(Started(), want);
    // Each case asks for media no case before it asked for: a failed load is tried again later.
    for (auto& s : script->started) {
      s.listener(ImageLoadEvent::Failed, nullptr);
      s.listener(ImageLoadEvent::Complete, nullptr);
    }
    seen = script->started.size();
  }

  // A won picture of the other ladder starts nothing here.
  script->onDisk.clear();
  Started();
  ladder->OnLevelPassed(VYQLevelService::MakeLevelData(FindImageInfo(1001), 1));
  EXPECT_TRUE(Started().empty());
  ladder->OnLevelPassed(VYQLevelService::MakeLevelData(Clip(1), 1));
  EXPECT_FALSE(Started().empty()) << "a won clip of the ladder preloads again";
}

}  // namespace
}  // namespace gametest
