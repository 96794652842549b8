// Saving a video from the video win form: with the save button or after an ad the clip is handed
// to the platform as JSON, the simulated platform copies it into the gallery's video album under
// the user data folder and answers, and the "SaveVideo" tip shows; a clip not on the device yet is
// not handed over but says so, and an ad already paid leaves the free save button for a retry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/paths.h"
#include "framework/localization/localization_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "play/forms/vyq_win_forms.h"
#include "tests/game/support/offer_forms_fixture.h"
#include "ui/forms/vyq_ui_localization.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

struct SaveVideo : OfferForms {
  void SetUp() override {
    OfferForms::SetUp();
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("SaveVideoFail"); }, 60));
    VYQVideoService::Instance()->ResetForTests();
    // Video 1 (pictures 201..204) won: its clips are the player's.
    VYQVideoService::Instance()->UnlockVideoImages(VYQLevelService::MakeLevelData(*FindImageInfo(204), 4));
    fs::remove_all(Album());
    fs::remove(Clip());
  }
  static std::string Album() { return eng::Paths::UserData() + "/Gallery/VYQVideoAlbum"; }
  /// The clip of the carousel's front card (the video's fourth clip at first).
  static std::string Clip() { return VYQVideoService::GetVideoFilePath(*FindImageInfo(204)); }
  static void PlaceClip(const std::string& bytes) {
    fs::create_directories(fs::path(Clip()).parent_path());
    std::ofstream(Clip(), std::ios::binary) << bytes;
  }
  static std::shared_ptr<VYQImageData> Record() {
    return VYQImageService::Instance()->FindImageData(FindImageInfo(204), "");
  }
  /// The files of the video album with their bytes.
  static std::vector<std::pair<std::string, std::string>> Saved() {
    std::vector<std::pair<std::string, std::string>> out;
    if (!fs::exists(Album())) return out;
    for (const auto& e : fs::directory_iterator(Album())) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out.emplace_back(e.path().filename().string(), s.str());
    }
    return out;
  }
  std::string LastCall() { return ScriptedAds::Simulated()->lastCustomCall(); }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  /// The tip that shows within a moment of wall time (the platform answers on the wall clock).
  std::string Tip() {
    std::string text;
    FramesOrSecondsUntil([&] {
      UGuiForm* f = UIExtension::GetUIForm(UI(), VYQMsgDialog::kFormId);
      if (f && f->available()) text = Logic<VYQMsgDialog>(VYQMsgDialog::kFormId)->MessageText()->text();
      return !text.empty();
    }, 30, 3);
    if (!text.empty()) CloseForm(VYQMsgDialog::kFormId);
    return text;
  }
  void OpenWinVideo() {
    UIExtension::OpenUIForm(UI(), VYQWinVideoForm::FormId, fw::UserData(VYQLevelService::MakeLevelData(*FindImageInfo(204), 4)));
    ASSERT_TRUE(WaitOpen(VYQWinVideoForm::FormId));
  }
};

TEST_F(SaveVideo, TheClipIsSavedFreeOrAfterAnAdAndANotYetCachedClipSaysSo) {
  struct Case {
    const char* what;
    int isDown;       // 1: the save button is there, 0: the ad button
    bool cached;
    bool savedFile;
    const char* tip;
  } cases[] = {
      {"save button", 1, true, true, "SaveVideo"},
      {"after an ad", 0, true, true, "SaveVideo"},
      {"save button, clip not on the device", 1, false, false, "SaveVideoFail"},
      {"after an ad, clip not on the device", 0, false, false, "SaveVideoFail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Album());
    fs::remove(Clip());
    if (c.cached) PlaceClip(std::string("clip of ") + c.what);
    Record()->IsDown = c.isDown;
    OpenWinVideo();
    const std::string before = LastCall();
    Click(VYQWinVideoForm::FormId, c.isDown ? "Content/NodeButton/ButtonDown" : "Content/NodeButton/Layout/ButtonAd");
    EXPECT_EQ(Tip(), Localized(c.tip));
    auto saved = Saved();
    ASSERT_EQ(saved.size(), c.savedFile ? 1u : 0u);
    if (c.savedFile) {
      EXPECT_EQ(saved[0].second, std::string("clip of ") + c.what) << "the cached clip, copied whole";
      EXPECT_EQ(saved[0].first.rfind("Sorvane_", 0), 0u) << saved[0].first;
      EXPECT_EQ(fs::path(saved[0].first).extension(), ".mp4");
      const std::string call = LastCall();
      ASSERT_EQ(call.rfind("SaveVideo2Local|", 0), 0u) << call;
      auto param = nlohmann::json::parse(call.substr(16), nullptr, false);
      EXPECT_EQ(param.value("path", ""), Clip()) << call;
      EXPECT_EQ(param.value("album", ""), "VYQVideoAlbum") << call;
    } else {
      EXPECT_EQ(LastCall(), before) << "nothing handed to the platform";
    }
    // A paid ad stays paid: the free save button is there for the retry.
    EXPECT_EQ(Record()->IsDown, 1);
    EXPECT_TRUE(Shown(VYQWinVideoForm::FormId, "Content/NodeButton/ButtonDown"));
    EXPECT_FALSE(Shown(VYQWinVideoForm::FormId, "Content/NodeButton/Layout/ButtonAd"));
    if (!c.savedFile) {
      PlaceClip("arrived later");
      const size_t adsBefore = ads->shown.size();
      Click(VYQWinVideoForm::FormId, "Content/NodeButton/ButtonDown");
      EXPECT_EQ(Tip(), Localized("SaveVideo"));
      ASSERT_EQ(Saved().size(), 1u);
      EXPECT_EQ(Saved()[0].second, "arrived later");
      EXPECT_EQ(ads->shown.size(), adsBefore) << "the retry needs no ad";
    }
    CloseForm(VYQWinVideoForm::FormId);
  }
}

TEST_F(SaveVideo, TheSimulatedPlatformRefusesWhatItCannotCopy) {
  PlaceClip("a clip");
  auto* gallery = VYQSaveToGalleryMgr::Instance();
  struct Case {
    const char* what;
    std::string param;
    bool copies;
  } cases[] = {
      {"a clip with its album", VYQSaveToGalleryMgr::SaveVideoParam(Clip()), true},
      {"no album: the video album", nlohmann::json{{"path", Clip()}}.dump(), true},
      {"a bare path, not JSON", Clip(), false},
      {"no path", R"({"album":"VYQVideoAlbum"})", false},
      {"a path that is no file", nlohmann::json{{"path", Clip() + ".gone"}}.dump(), false},
      {"a path of the wrong kind", R"({"path":7})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Album());
    LogCapture log;
    const std::string file = gallery->CopyVideoToAlbum(c.param);
    EXPECT_EQ(!file.empty(), c.copies);
    EXPECT_EQ(Saved().size(), c.copies ? 1u : 0u);
    if (!c.copies) {
      EXPECT_TRUE(log.Contains("VYQSaveToGalleryMgr"));
    }
  }
  // Two saves within a second keep both files.
  fs::remove_all(Album());
  gallery->CopyVideoToAlbum(VYQSaveToGalleryMgr::SaveVideoParam(Clip()));
  gallery->CopyVideoToAlbum(VYQSaveToGalleryMgr::SaveVideoParam(Clip()));
  EXPECT_EQ(Saved().size(), 2u);
}

}  // namespace
}  // namespace playtest
