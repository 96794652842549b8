// The career map: the passed levels five to a row from the bottom up, with their stars, then ten
// rows of places still to come; every tenth level wears the VIP border, and its replay needs the
// picture obtained or a permanent tier (otherwise the VIP level gate opens with that picture).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "home/career/vyq_level_career_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_service.h"
#include "home/vyq_home_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/vip/vyq_vip_level_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/images/vyq_image_records.h"

namespace playtest {
namespace {

constexpr int kCareerForm = VYQLevelCareerForm::FormId;
constexpr int kVipVideo = 701;  // the first VIP video picture of the shipped table
constexpr int kMap = 2;

// The home, photo, image, level and VIP services are reached through Instance() and so outlive a
// test. SetUp starts them over after the base fixture and the ImageInfo table are ready, and
// TearDown clears the home and VIP state the replay cases set while the base fixture still stands.
struct CareerMap : ResultForms {
  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo"});
    VYQHomeService::Instance()->ResetForTests();
    VYQPhotoService::Instance()->ResetForTests();
    VYQImageService::Instance()->Init();
    VYQLevelService::Instance()->Init();
  }
  void TearDown() override {
    VYQHomeService::Instance()->ResetForTests();
    VYQVipService::Instance()->SetVipState(false, false);
    ResultForms::TearDown();
  }
  /// Levels 1..n passed as the level service saves them; level 10 plays the VIP video picture, the
  /// others the level pictures; stars go 1, 2, 3, 0, 1, ...; every picture bound to a map.
  void SavePassed(int n) {
    VYQJGameService::Instance()->ReloadCatalogues();
    VYQLevelList list;
    for (int level = 1; level <= n; ++level) {
      const VYQImageInfo* row = FindImageInfo(level == 10 ? kVipVideo : level);
      // ASSERT needs a function returning void. A failure here ends only this helper, and the
      // calling test runs on.
      ASSERT_NE(row, nullptr) << level;
      VYQLevelData d = VYQLevelService::MakeLevelData(row, level);
      d.IsPass = 1;
      // The rows test works the stars out again as (index + 1) % 4, so the two formulas must
      // change together.
      d.StarNum = level % 4;
      list.List.push_back(d);
      VYQImageService::Instance()->SetImageMapId(row->Id(), kMap);
    }
    nlohmann::ordered_json json;
    to_json(json, list);
    Settings()->SetString(VYQLevelService::PassDataKey, json.dump());
    // Starting the service over makes it read the text just stored instead of what it held in
    // memory, so the size check below covers saving and loading, also for an empty list.
    ResetLevels();
    ASSERT_EQ(VYQLevelService::Instance()->PassList().List.size(), size_t(n));
  }
  /// A fresh level service as a new run has it, with the map range the level state service gives it.
  static void ResetLevels() {
    VYQLevelService::Instance()->ResetForTests();
    VYQLevelService::Instance()->Init();
    VYQJGameService::Instance()->ReloadCatalogues();
  }
  // Returns a pointer, so a form that does not open is reported with EXPECT and the callers assert
  // on the result.
  VYQLevelCareerForm* OpenMap() {
    UIExtension::OpenUIForm(UI(), kCareerForm);
    EXPECT_TRUE(WaitOpen(kCareerForm));
    Frames(3);
    return Logic<VYQLevelCareerForm>(kCareerForm);
  }
  // Closing takes frames. Waiting up to 30 of them lets the next OpenMap start from a closed form.
  void CloseMap() {
    UIExtension::CloseUIForm(UI(), kCareerForm);
    FramesUntil([&] { return !Open(kCareerForm); }, 30);
  }
  /// The rows in view, by row number.
  std::vector<VYQLevelCareerItem*> RowsInView() {
    std::vector<VYQLevelCareerItem*> rows;
    auto* form = Logic<VYQLevelCareerForm>(kCareerForm);
    if (!form || !form->List()) return rows;
    // The list's cells are filtered: one that is not a career row, or is switched off, is left
    // out.
    for (const auto& [index, cell] : form->List()->ListCells())
      if (auto* r = dynamic_cast<VYQLevelCareerItem*>(cell.get()); r && r->gameObject()->activeSelf()) rows.push_back(r);
    return rows;
  }
  // Rows count from 0 at the bottom and k from 1, so level 10 is Place(1, 5): 1 * 5 + 5 = 10. The
  // result is null when that row is not in view.
  VYQCareerItem* Place(int row, int k) {
    for (VYQLevelCareerItem* r : RowsInView())
      if (r->Row() == row) return r->Place(k);
    return nullptr;
  }
  // A path that finds nothing counts as off, like an inactive object. Only the object's own flag
  // is read, not its parents'.
  static bool On(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root->Find(path);
    return go && go->activeSelf();
  }
};

TEST_F(CareerMap, RowsPlacesAndStarsFollowThePassedListFromTheBottomUp) {
  // No level passed, then a second row filled in part (7 = 5 + 2), then a third (12 = 10 + 2).
  for (int passed : {0, 7, 12}) {
    SCOPED_TRACE(std::to_string(passed) + " passed");
    SavePassed(passed);
    VYQLevelCareerForm* form = OpenMap();
    ASSERT_NE(form, nullptr);
    // Adding 4 rounds the passed rows up: 0 passed gives 0 + 10 = 10 rows, 7 gives 2 + 10 = 12,
    // and 12 gives 3 + 10 = 13.
    EXPECT_EQ(form->Rows(), (passed + 4) / 5 + 10);
    const std::vector<VYQLevelCareerItem*> rows = RowsInView();
    ASSERT_GE(rows.size(), 3u);
    bool sawBottom = false;
    for (VYQLevelCareerItem* row : rows) {
      SCOPED_TRACE("row " + std::to_string(row->Row()));
      sawBottom |= row->Row() == 0;
      EXPECT_EQ(On(row->gameObject(), "Lines1"), row->Row() != 0) << "every row but the bottom one has its line";
      for (int k = 1; k <= 5; ++k) {
        // Zero-based place on the whole map: row 1, k 3 is index 7, which shows number 8 and is
        // the first locked place when 7 levels are passed.
        const int index = row->Row() * 5 + k - 1;
        VYQCareerItem* place = row->Place(k);
        ASSERT_NE(place, nullptr) << k;
        eng::GameObject* go = place->gameObject();
        const bool passedPlace = index < passed;
        EXPECT_EQ(place->HasRecord(), passedPlace) << k;
        EXPECT_EQ(place->ShownNumber(), index + 1) << k;  // levels are passed in order here
        EXPECT_EQ(go->Find("Image/TextBase")->GetComponent<eng::Text>()->text(), std::to_string(index + 1));
        EXPECT_EQ(On(go, "ImageLock"), !passedPlace) << k;
        EXPECT_EQ(On(go, "Layout"), passedPlace) << k;
        if (!passedPlace) continue;
        // Level 7 has 7 % 4 = 3 stars, so all three are lit; level 8 has 0, so none is.
        for (int s = 1; s <= 3; ++s)
          EXPECT_EQ(On(go, ("Layout/Image" + std::to_string(s) + "/Image").c_str()), s <= (index + 1) % 4) << k << " star " << s;
      }
    }
    EXPECT_TRUE(sawBottom) << "the map opens on its newest rows";
    CloseMap();
  }
}

TEST_F(CareerMap, EveryTenthLevelWearsTheVipBorderAndItsReplayNeedsThePictureOrAPermanentTier) {
  SavePassed(10);
  const VYQImageInfo* vipRow = FindImageInfo(kVipVideo);
  ASSERT_NE(vipRow, nullptr);
  {
    ASSERT_NE(OpenMap(), nullptr);
    // Row 1 holds levels 6 to 10, so one row shows both the plain places and the bordered one.
    for (int k = 1; k <= 5; ++k) {
      VYQCareerItem* place = Place(1, k);
      ASSERT_NE(place, nullptr) << k;
      const bool vip = k == 5;  // level 10
      EXPECT_EQ(On(place->gameObject(), "ImageVipBorder"), vip) << k;
      EXPECT_NEAR(place->gameObject()->Find("Mask")->transform()->localScale().x, vip ? VYQCareerItem::kVipScale : 1.0f, 1e-4)
          << k;
    }
    CloseMap();
  }

  const struct {
    const char* what;
    bool record, obtained, passedBefore;
    int vip;  // 0 none, 1 timed, 3 permanent
    bool starts;
  } cases[] = {
      {"no picture record", false, false, false, 0, false},
      {"not obtained, timed tier", true, false, false, 1, false},
      {"not obtained, permanent tier", true, false, true, 3, true},
      {"obtained, no tier", true, true, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VYQImageService* images = VYQImageService::Instance();
    images->ResetForTests();
    Settings()->RemoveSetting(VYQImageService::ImageDataKey);  // no record left from the case before
    images->Init();
    VYQPhotoService::Instance()->ResetForTests();
    ResetLevels();
    images->SetImageMapId(kVipVideo, kMap);
    if (c.record) {
      auto rec = std::make_shared<VYQImageData>();
      rec->Id = std::to_string(kVipVideo) + "_" + vipRow->ImageName;
      rec->Type = 8;
      rec->InfoId = kVipVideo;
      rec->ImageName = vipRow->ImageName;
      // A time of 0 stands for "not yet", for obtaining as for passing. The PassTime set next
      // decides whether the started level is expected as passed.
      rec->GetTime = c.obtained ? 1700000000000 : 0;
      rec->PassTime = c.passedBefore ? 1700000000000 : 0;
      images->AddRecord(rec);
    }
    // The case's number becomes two flags: 0 gives (false, false), 1 gives (true, false) and 3
    // gives (true, true).
    VYQVipService::Instance()->SetVipState(c.vip != 0, c.vip == 3);
    // The third and fourth cases both expect OpenForm to be Career, so the home service starts
    // over each time; a value left by one case must not satisfy the next.
    VYQHomeService::Instance()->ResetForTests();
    ResetLevels();
    ASSERT_NE(OpenMap(), nullptr);
    VYQCareerItem* level10 = Place(1, 5);
    ASSERT_NE(level10, nullptr);
    gametest::Tap(*engine, level10->gameObject());
    Frames(3);
    if (c.starts) {
      const VYQLevelData& started = VYQLevelService::Instance()->PendingLoadLevel();
      EXPECT_EQ(started.InfoId, kVipVideo);
      // The expected level comes from the picture's table row, not from the 10 under which
      // SavePassed stored it.
      EXPECT_EQ(started.Level, vipRow->Level) << "the picture's own level";
      EXPECT_EQ(started.IsPass, c.passedBefore ? 1 : 0);
      EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::Career);
      EXPECT_FALSE(Open(VYQVipLevelForm::FormId));
    } else {
      // A refused replay must do two things: offer the VIP gate with this very picture, and leave
      // the pending level and OpenForm untouched.
      ASSERT_TRUE(WaitOpen(VYQVipLevelForm::FormId));
      const VYQImageInfo* offered = Logic<VYQVipLevelForm>(VYQVipLevelForm::FormId)->Picture();
      ASSERT_NE(offered, nullptr);
      EXPECT_EQ(offered->Id(), kVipVideo);
      EXPECT_EQ(VYQLevelService::Instance()->PendingLoadLevel().InfoId, 0) << "nothing started";
      EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::None);
      UIExtension::CloseUIForm(UI(), VYQVipLevelForm::FormId);
      FramesUntil([&] { return !Open(VYQVipLevelForm::FormId); }, 30);
    }
    // A started replay may have the load form open and the map already closed, so each is closed
    // only if open, and the next case begins without either.
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
    if (Open(kCareerForm)) CloseMap();
  }
}

}  // namespace
}  // namespace playtest
