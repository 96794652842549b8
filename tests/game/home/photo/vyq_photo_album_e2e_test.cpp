// A returning player with two level pictures, through the whole start chain and real taps only:
// the home screen's album tab, a picture of the passed view, its page, the gold unlock that saves
// the clip into the gallery folder, the picture set as the background, and back on the home tab
// the home screen playing that picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/paths.h"
#include "engine/prefs/player_prefs.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_form.h"
#include "home/photo/vyq_photo_page_form.h"
#include "home/video/vyq_video_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"

namespace {

namespace fs = std::filesystem;

struct AlbumFromHome : gametest::StartChainTest {
  void SetUp() override { StartEngine(/*handOverToPreload=*/true); }
  void TearDown() override { StopEngine(); }

  static fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  static UGuiForm* Form(int id) { return UIExtension::GetUIForm(UI(), id); }
  bool WaitShown(int id, int frames = 600) {
    return FramesUntil([id] { return Form(id) && Form(id)->available(); }, frames);
  }
  void Tap(eng::GameObject* go) {
    gametest::Tap(*engine, go);
    engine->RunFrames(2);
  }
  /// A picture record of the saved catalogue: a level picture passed at `passed`.
  static nlohmann::ordered_json Passed(int infoId, const std::string& name, int64_t passed) {
    VYQImageData d;
    d.Id = std::to_string(infoId) + "_" + name;
    d.Type = 1;
    d.InfoId = infoId;
    d.ImageName = name;
    d.GetTime = passed;
    d.PassTime = passed;
    nlohmann::ordered_json j;
    to_json(j, d);
    return j;
  }
  static int GalleryFiles() {
    int n = 0;
    std::error_code ec;
    const fs::path dir = eng::Paths::UserData() + "/Gallery";
    if (fs::exists(dir, ec))
      for (const auto& f : fs::recursive_directory_iterator(dir, ec)) n += f.is_regular_file();
    return n;
  }
};

TEST_F(AlbumFromHome, TheAlbumTabOpensAPictureThatIsSavedForGoldAndBecomesTheBackground) {
  // Level 7 waiting; pictures 1 and 2 passed (2 last), the background the latest one.
  VYQLevelPlayData play;
  play.CurLevel = 7;
  play.CurLevelData = VYQLevelService::MakeLevelData(VYQImageInfo::Make(1, "lvgp_001", "LVGP", 1, 1), 7);
  nlohmann::ordered_json json;
  to_json(json, play);
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
  const nlohmann::ordered_json records = {
      {"mKeys", {1}}, {"mValues", {{{"List", {Passed(1, "lvgp_001", 1000), Passed(2, "lvgp_002", 2000)}}}}}};
  eng::PlayerPrefs::SetString(VYQImageService::ImageDataKey, records.dump());
  eng::PlayerPrefs::SetString(VYQImageService::HomeImageKey, Passed(2, "lvgp_002", 2000).dump());
  eng::PlayerPrefs::SetString("Setting.Language", "English");

  setenv("SORVANE_COMMON_URL", "", 1);
  [[maybe_unused]] const StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
  ASSERT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000))
      << "the home form did not open";
  engine->RunFrames(40);
  if (UIExtension::HasUIForm(UI(), 11024)) {  // the beginner pack's one offer
    UIExtension::CloseUIForm(UI(), 11024);
    ASSERT_TRUE(FramesUntil([] { return !UIExtension::HasUIForm(UI(), 11024); }, 120));
  }
  ASSERT_TRUE(WaitShown(VYQHomeHubForm::FormId));
  eng::GameObject* hub = Form(VYQHomeHubForm::FormId)->gameObject();

  // The album tab, then the older picture of the passed view.
  Tap(hub->Find("Content/Bottom/NodeTags/ButtonTag5"));
  ASSERT_TRUE(WaitShown(VYQPhotoForm::FormId));
  engine->RunFrames(5);
  auto* album = dynamic_cast<VYQPhotoForm*>(Form(VYQPhotoForm::FormId));
  ASSERT_EQ(album->CurTag(), VYQPhotoEnum::Passed);
  VYQPhotoItem* cell = nullptr;
  for (const auto& [index, c] : album->List(VYQPhotoEnum::Passed)->ListCells())
    if (auto* item = dynamic_cast<VYQPhotoItem*>(c.get());
        item && item->gameObject()->activeSelf() && item->Record() && item->Record()->InfoId == 1)
      cell = item;
  ASSERT_NE(cell, nullptr) << "picture 1 in the passed view";
  const std::shared_ptr<VYQImageData> record = cell->Record();
  Tap(cell->gameObject()->Find("Mask"));
  ASSERT_TRUE(WaitShown(VYQPhotoPageForm::FormId));
  auto* page = dynamic_cast<VYQPhotoPageForm*>(Form(VYQPhotoPageForm::FormId));
  EXPECT_EQ(page->Data()->ImageData, record);
  EXPECT_EQ(page->PageIndex(), 1) << "the older picture is second";
  eng::GameObject* root = page->gameObject();
  auto* video = root->Find("Content/Center/ImageBg2/Mask/Video")->GetComponent<VYQVideoNode>();
  ASSERT_TRUE(FramesUntil([video] { return !video->LocalPath.empty(); }, 600)) << "the shipped clip plays";

  // Saved for gold: spent once, the clip lands in the gallery folder.
  VYQPropsService::Instance()->AddProp(101, 700 - VYQPropsService::Instance()->GetPropNum(101), true);
  const int files = GalleryFiles();
  Tap(root->Find("Content/Center/Layout/ButtonGoldTitle"));
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 100);
  EXPECT_EQ(record->IsDown, 1);
  EXPECT_TRUE(FramesUntil([files] { return GalleryFiles() == files + 1; }, 120))
      << "a file under Gallery/<album>";
  ASSERT_TRUE(root->Find("Content/Center/Layout/ButtonNormal")->activeSelf());
  Tap(root->Find("Content/Center/Layout/ButtonNormal"));
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 100) << "saving again is free";

  // Set as the background, closed, and the home tab plays it.
  Tap(root->Find("Content/Center/ButtonSet"));
  EXPECT_EQ(VYQImageService::Instance()->HomeImageData()->Id, record->Id);
  Tap(root->Find("Content/Top/ButtonClose"));
  ASSERT_TRUE(FramesUntil([] { return !UIExtension::HasUIForm(UI(), VYQPhotoPageForm::FormId); }, 120));
  Tap(hub->Find("Content/Bottom/NodeTags/ButtonTag3"));
  ASSERT_TRUE(WaitShown(VYQHomeForm::FormId));
  auto* background = VYQHomeForm::Current()->gameObject()->Find("BgVideo")->GetComponent<VYQVideoNode>();
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(
      FramesUntil([background] { return background->LocalPath.find("lvgp_001") != std::string::npos; }, 600))
      << background->LocalPath;
}

}  // namespace
