// The photo album and its picture page through the real frame loop and the forms' own buttons: the
// cells' marks and what a tap on them opens, the liked view and its empty note, paging within the
// view the page was opened from, likes and the home background kept across a restart, and the
// three ways to save (gold spent once, one rewarded ad, then free), each handing the clip to the
// platform's gallery call.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "engine/core/paths.h"
#include "engine/ui/controls/button.h"
#include "framework/localization/localization_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_form.h"
#include "home/photo/vyq_photo_page_form.h"
#include "home/photo/vyq_photo_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_level_form.h"
#include "tests/game/support/result_forms_fixture.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/vyq_buttons.h"

namespace playtest {
namespace {

namespace fs = std::filesystem;

constexpr int kAlbum = VYQPhotoForm::FormId;
constexpr int kPage = VYQPhotoPageForm::FormId;

// Fixture for the album and its page. SetUp loads tables and language before it starts the
// services, then hooks up three recorders (home events, album events, analytics) that the tests
// read back; TearDown unhooks them before the base class shuts down.
struct PhotoForms : ResultForms {
  // Event names in order of arrival. Tests compare the whole vector, so an extra or repeated event
  // fails them too; clear it before checking a second action.
  std::vector<std::string> home, album;
  std::vector<std::pair<std::string, nlohmann::json>> tracked;

  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo", "UnlockInfo", "ImageRewardInfo"});
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The dictionary is not assumed ready right after SetLanguage: up to 60 frames run until one
    // known key is in it, because tests compare tips with localized text.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("PhotoTagLiked"); }, 60));
    VYQPlayerService::Instance()->Init();
    VYQPropsService::Instance()->Init();
    VYQImageService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    // The handlers hold a pointer to this fixture, so TearDown has to remove the same id and
    // method pairs before the fixture is destroyed.
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&PhotoForms::OnHome>(this));
    VYQNotification::AddNotification(2100, fw::EventHandler::Of<&PhotoForms::OnAlbum>(this));
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      // With exceptions switched off in parse, a malformed payload is stored as a discarded value
      // instead of throwing inside the game's analytics call.
      tracked.emplace_back(id, nlohmann::json::parse(json, nullptr, false));
    };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&PhotoForms::OnHome>(this));
    VYQNotification::RemoveNotification(2100, fw::EventHandler::Of<&PhotoForms::OnAlbum>(this));
    ResultForms::TearDown();
  }
  void OnHome(const void*, const fw::GameEventArgs& e) {
    // Arguments of another type on the same id are skipped, as they carry no EventType to record.
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  void OnAlbum(const void*, const fw::GameEventArgs& e) {
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) album.push_back(a->EventType);
  }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }

  /// A picture the player has: passed (played) or only obtained, or neither (a VIP video not
  /// bought yet). Set times make the views' order plain.
  static std::shared_ptr<VYQImageData> Own(int infoId, bool passed, bool obtained = true) {
    // The last argument is the inverse of `obtained`: Own(701, false, false) passes true there.
    // Tests keep the returned pointer and watch LikedTime and IsDown change on it.
    auto record = VYQImageService::Instance()->AddImageData(infoId, passed, "", true, false, !obtained);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_NE(record, nullptr) << infoId;
    return record;
  }
  /// The game restarting: the catalogue reads its records back, the album starts empty.
  static void Restart() {
    // Both services are emptied before Init, so what comes back is from the store. Pointers taken
    // earlier are no longer the catalogue's records, so look them up again with FindImageData. The
    // player, props and level services are not restarted here.
    VYQImageService::Instance()->ResetForTests();
    VYQPhotoService::Instance()->ResetForTests();
    VYQImageService::Instance()->Init();
  }

  VYQPhotoForm* OpenAlbum() {
    UIExtension::OpenUIForm(UI(), kAlbum);
    EXPECT_TRUE(WaitOpen(kAlbum));
    Frames(2);
    return Logic<VYQPhotoForm>(kAlbum);
  }
  void TapTag(int k) {
    // The number is part of the node's name: 2 leads to the obtained view and 3 to the liked one.
    Click(kAlbum, ("Content/Center/Tags/TagNode" + std::to_string(k)).c_str());
    Frames(3);  // the list lays its cells out
  }
  /// The shown cell of a record in the current view.
  VYQPhotoItem* Cell(const std::shared_ptr<VYQImageData>& record) {
    VYQPhotoForm* form = Logic<VYQPhotoForm>(kAlbum);
    // The search covers the list of the current tag alone, so tap the right tag first; a closed
    // album gives null.
    VYQScrollList* list = form ? form->List(form->CurTag()) : nullptr;
    if (!list) return nullptr;
    // A cell matches when it is active and bound to this very record object. The comparison is by
    // pointer, so an equal copy of the record finds nothing.
    for (const auto& [index, c] : list->ListCells())
      if (auto* item = dynamic_cast<VYQPhotoItem*>(c.get());
          item && item->gameObject()->activeSelf() && item->Record() == record)
        return item;
    return nullptr;
  }
  static bool Shows(VYQPhotoItem* cell, const char* part) {
    // Parents count here: a lock under a hidden VIP badge reads as not shown, whatever its own
    // switch says.
    return cell->gameObject()->Find(part)->activeInHierarchy();
  }

  VYQPhotoPageForm* OpenPage(VYQPhotoEnum mode, std::shared_ptr<VYQImageData> record) {
    // Mode picks the list the page moves through and ImageData the picture it starts on. Paging
    // changes ImageData in this data, which tests read through Data().
    auto data = std::make_shared<VYQPhotoPageData>();
    data->Mode = mode;
    data->ImageData = std::move(record);
    UIExtension::OpenUIForm(UI(), kPage, fw::UserData(data));
    EXPECT_TRUE(WaitOpen(kPage));
    return Logic<VYQPhotoPageForm>(kPage);
  }
  eng::GameObject* PagePart(const std::string& path) {
    // Paths start below Content/Center, so the close button under Content/Top has to be clicked
    // with its full path.
    return FormRoot(kPage)->Find("Content/Center/" + path);
  }
  // Reads the part's own switch, unlike Shows, which also asks the parents.
  bool PageShows(const std::string& path) { return PagePart(path)->activeSelf(); }
  void TapPage(const std::string& path) { Click(kPage, ("Content/Center/" + path).c_str()); }
  /// Until the page's clip is delivered (shipped clips decode on their own thread).
  bool WaitClip() {
    auto* video = PagePart("ImageBg2/Mask/Video")->GetComponent<VYQVideoNode>();
    return FramesOrSecondsUntil([video] { return !video->LocalPath.empty(); }, 120);
  }
  // Counts files in subfolders too, and gives 0 while the folder does not exist. Tests take a
  // count first and compare the difference, so files already there do no harm.
  static int GalleryFiles() {
    const fs::path dir = eng::Paths::UserData() + "/Gallery";
    int n = 0;
    std::error_code ec;
    if (fs::exists(dir, ec))
      for (const auto& f : fs::recursive_directory_iterator(dir, ec)) n += f.is_regular_file();
    return n;
  }
};

TEST_F(PhotoForms, CellsShowTheirStateAndATapOpensWhatTheStateAllows) {
  auto level = Own(1, true);
  auto unplayed = Own(101, false);
  auto played = Own(401, true);
  auto vip = Own(701, false, /*obtained=*/false);
  VYQPhotoForm* form = OpenAlbum();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CurTag(), VYQPhotoEnum::Passed);
  // One, although 401 was added as passed too: the flag alone does not bring a picture into this
  // view.
  EXPECT_EQ(form->List(VYQPhotoEnum::Passed)->ChildCount(), 1);

  TapTag(2);
  ASSERT_EQ(form->CurTag(), VYQPhotoEnum::Obtained);
  // The three are 101, 401 and 701. The VIP video is listed before it is bought, while level
  // picture 1 stays out.
  EXPECT_EQ(form->List(VYQPhotoEnum::Obtained)->ChildCount(), 3);
  EXPECT_FALSE(form->List(VYQPhotoEnum::Passed)->gameObject()->activeSelf());
  struct Case {
    const char* what;
    std::shared_ptr<VYQImageData> record;
    bool play, black, lock, vipBadge, like;
  } cases[] = {
      {"an unplayed picture offers its level", unplayed, true, true, false, false, false},
      {"a played one can be liked", played, false, false, false, false, true},
      {"a VIP video not bought is locked", vip, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VYQPhotoItem* cell = Cell(c.record);
    // Fatal, because the checks below dereference the cell; the trace above names the row that
    // failed.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Shows(cell, "ButtonPlay"), c.play);
    EXPECT_EQ(Shows(cell, "Black"), c.black);
    EXPECT_EQ(Shows(cell, "ImageVip/Lock"), c.lock);
    EXPECT_EQ(Shows(cell, "ImageVip"), c.vipBadge);
    EXPECT_EQ(Shows(cell, "ButtonLike"), c.like);
  }

  // The locked cell opens the VIP level form with its picture; a played one the page.
  Cell(vip)->gameObject()->GetComponent<eng::Button>()->onClick.Invoke();
  ASSERT_TRUE(WaitOpen(VYQVipLevelForm::FormId));
  ASSERT_NE(Logic<VYQVipLevelForm>(VYQVipLevelForm::FormId)->Picture(), nullptr);
  EXPECT_EQ(Logic<VYQVipLevelForm>(VYQVipLevelForm::FormId)->Picture()->Id(), 701);
  UIExtension::CloseUIForm(UI(), VYQVipLevelForm::FormId);
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQVipLevelForm::FormId); }, 60));
  // Invoke runs the button's handlers directly, without a tap on the screen, so this tests what
  // the cell does and not whether it can be hit.
  Cell(played)->gameObject()->GetComponent<eng::Button>()->onClick.Invoke();
  ASSERT_TRUE(WaitOpen(kPage));
  EXPECT_EQ(Logic<VYQPhotoPageForm>(kPage)->Data()->ImageData, played);
  // The page gets the view its cell was tapped in, which decides what it can page through.
  EXPECT_EQ(Logic<VYQPhotoPageForm>(kPage)->Data()->Mode, VYQPhotoEnum::Obtained);
  UIExtension::CloseUIForm(UI(), kPage);
  ASSERT_TRUE(FramesUntil([&] { return !Open(kPage); }, 60));

  // With the permanent tier nothing is locked.
  VYQVipService::Instance()->SetVipState(true, true);
  // The current tag is tapped again so that the cells are read after the tier change, and Cell
  // looks them up anew.
  TapTag(2);
  EXPECT_FALSE(Shows(Cell(vip), "ImageVip/Lock"));
  EXPECT_TRUE(Shows(Cell(vip), "ButtonPlay"));
  // The tier is taken back so that the liked view is checked for a player without VIP.
  VYQVipService::Instance()->SetVipState(false, false);

  // The liked view: empty at first, with its note; a heart in the obtained view fills it.
  TapTag(3);
  EXPECT_EQ(form->List(VYQPhotoEnum::Liked)->ChildCount(), 0);
  EXPECT_TRUE(FormRoot(kAlbum)->Find("Content/Center/ScrollView3/NoLike")->activeInHierarchy());
  TapTag(2);
  Cell(played)->gameObject()->Find("ButtonLike")->GetComponent<eng::Button>()->onClick.Invoke();
  EXPECT_GT(played->LikedTime, 0);
  TapTag(3);
  EXPECT_EQ(form->List(VYQPhotoEnum::Liked)->ChildCount(), 1);
  // Asked by its own switch this time: the view around it is showing, so the note itself must be
  // off.
  EXPECT_FALSE(FormRoot(kAlbum)->Find("Content/Center/ScrollView3/NoLike")->activeSelf());
  ASSERT_NE(Cell(played), nullptr);
  // Cell checks the cell's own switch alone; this adds that the list holding it is visible.
  EXPECT_TRUE(Cell(played)->gameObject()->activeInHierarchy()) << "shown in the liked view's own list";
  (void)level;
}

TEST_F(PhotoForms, ThePagePagesWithinItsViewAndTheObtainedViewPagesPlayedPicturesOnly) {
  // Three level pictures passed in turn: the passed view has the newest first.
  int64_t clock = 1000;
  // Every reading is 1000 later than the one before, starting at 2000, so pictures added within
  // one real millisecond still have a definite order.
  VYQImageService::Instance()->NowMillis = [&clock] { return clock += 1000; };
  auto first = Own(1, true), second = Own(2, true), third = Own(3, true);
  // The clock function refers to a local variable, so it must be gone from the service before the
  // test returns.
  VYQImageService::Instance()->NowMillis = nullptr;
  auto unplayed = Own(101, false);
  // No album is open to build the lists, so the test does it before any page relies on them.
  VYQPhotoService::Instance()->RefreshPhotoLists();
  // Compares record pointers in order, so equal copies or another order would fail.
  ASSERT_EQ(VYQPhotoService::Instance()->PassedList, (VYQPhotoService::Records{third, second, first}));

  struct Case {
    const char* what;
    VYQPhotoEnum mode;
    std::shared_ptr<VYQImageData> record;
    int index;
    bool left, right;
  } cases[] = {
      {"first of the view", VYQPhotoEnum::Passed, third, 0, false, true},
      {"middle", VYQPhotoEnum::Passed, second, 1, true, true},
      {"last", VYQPhotoEnum::Passed, first, 2, true, false},
      {"an unplayed obtained picture, none played", VYQPhotoEnum::Obtained, unplayed, 0, false, false},
      {"a single picture", VYQPhotoEnum::None, second, 0, false, false},
  };
  // With three passed pictures the left arrow is off at index 0 and the right one at index 2. The
  // unplayed picture is in no paging list, so it stands at index 0 without arrows, as does a
  // single picture.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VYQPhotoPageForm* page = OpenPage(c.mode, c.record);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageIndex(), c.index);
    EXPECT_EQ(PageShows("ButtonLeft"), c.left);
    EXPECT_EQ(PageShows("ButtonRight"), c.right);
    UIExtension::CloseUIForm(UI(), kPage);
    // Wait until the page is gone, or the next OpenPage could take the closing page for the new
    // one.
    ASSERT_TRUE(FramesUntil([&] { return !Open(kPage); }, 60));
  }

  // Paging moves the record of the page data, and the heart follows the picture on screen.
  VYQPhotoPageForm* page = OpenPage(VYQPhotoEnum::Passed, third);
  TapPage("ButtonRight");
  EXPECT_EQ(page->PageIndex(), 1);
  EXPECT_EQ(page->Data()->ImageData, second);
  TapPage("ButtonLike");
  EXPECT_GT(second->LikedTime, 0);
  // The like went to the picture paged to, not to the one the page was opened with.
  EXPECT_EQ(third->LikedTime, 0);
  TapPage("ButtonLeft");
  EXPECT_EQ(page->Data()->ImageData, third);
  EXPECT_FALSE(PageShows("ButtonLeft"));

  // A played ladder picture: the obtained view pages through the played ones only.
  auto ladder = Own(102, true);
  // The lists were built before 102 was added, so they need rebuilding.
  VYQPhotoService::Instance()->RefreshPhotoLists();
  UIExtension::CloseUIForm(UI(), kPage);
  ASSERT_TRUE(FramesUntil([&] { return !Open(kPage); }, 60));
  page = OpenPage(VYQPhotoEnum::Obtained, unplayed);
  // The page was opened on 101, yet its list holds 102 alone; the index stays 0 and one entry
  // leaves no arrow to show.
  EXPECT_EQ(page->PageList(), (VYQPhotoService::Records{ladder}));
  EXPECT_EQ(page->PageIndex(), 0);
  EXPECT_FALSE(PageShows("ButtonLeft"));
  EXPECT_FALSE(PageShows("ButtonRight"));
}

TEST_F(PhotoForms, LikesAndTheHomeBackgroundAreKeptAcrossARestart) {
  auto older = Own(1, true);
  auto picture = Own(2, true);
  // Null drops any chosen background, which leaves the service to fall back on a level picture.
  VYQImageService::Instance()->SetHomeImage(nullptr);
  // Compared with IsSameImage rather than by pointer, so the check does not depend on both sides
  // sharing one object.
  ASSERT_TRUE(VYQImageService::IsSameImage(VYQImageService::Instance()->HomeImageData().get(), picture.get()))
      << "the latest level picture is the background";
  // The album stays open beneath the page, because it is the one that reacts when the page closes.
  OpenAlbum();
  OpenPage(VYQPhotoEnum::Passed, older);
  EXPECT_TRUE(PageShows("ButtonSet"));
  EXPECT_FALSE(PageShows("ButtonUnSet"));

  TapPage("ButtonLike");
  TapPage("ButtonSet");
  EXPECT_TRUE(VYQImageService::IsSameImage(VYQImageService::Instance()->HomeImageData().get(), older.get()));
  // Exactly one event: the like tapped just before adds nothing to this channel.
  EXPECT_EQ(home, (std::vector<std::string>{"RefreshImageBg_"})) << "pushed at once";
  // This flag tells a chosen background from the default one; a home picture exists in both cases.
  EXPECT_TRUE(VYQPlayerService::Instance()->IsHomeBgSet());
  EXPECT_FALSE(PageShows("ButtonSet"));
  EXPECT_TRUE(PageShows("ButtonUnSet"));
  bool reported = false;
  // The name is searched in the whole payload, so the check does not depend on which field carries
  // it.
  for (const auto& [id, json] : tracked)
    reported |= id == "set_homepage" && json.dump().find("lvgp_001") != std::string::npos;
  EXPECT_TRUE(reported) << "set_homepage with the picture's name";

  // Closing the page has the album rebuild its liked view.
  Click(kPage, "Content/Top/ButtonClose");
  EXPECT_EQ(album, (std::vector<std::string>{"RefreshPhotoLike_"}));
  EXPECT_EQ(VYQPhotoService::Instance()->LikedList, (VYQPhotoService::Records{older}));
  ASSERT_TRUE(FramesUntil([&] { return !Open(kPage); }, 90));
  UIExtension::CloseUIForm(UI(), kAlbum);
  ASSERT_TRUE(FramesUntil([&] { return !Open(kAlbum); }, 90));

  Restart();
  auto again = VYQImageService::Instance()->FindImageData(FindImageInfo(1), "");
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->LikedTime, 0);
  EXPECT_TRUE(VYQImageService::IsSameImage(VYQImageService::Instance()->HomeImageData().get(), again.get()));

  // Unliked and the background given back: the latest level picture again, also after a restart.
  OpenAlbum();
  OpenPage(VYQPhotoEnum::Passed, again);
  EXPECT_TRUE(PageShows("ButtonUnSet"));
  // Emptied so that the comparison below sees the unset's event alone; otherwise it would find
  // two.
  home.clear();
  TapPage("ButtonLike");
  TapPage("ButtonUnSet");
  EXPECT_EQ(home, (std::vector<std::string>{"RefreshImageBg_"}));
  EXPECT_FALSE(VYQPlayerService::Instance()->IsHomeBgSet());
  EXPECT_TRUE(PageShows("ButtonSet"));
  Restart();
  auto latest = VYQImageService::Instance()->FindImageData(FindImageInfo(2), "");
  again = VYQImageService::Instance()->FindImageData(FindImageInfo(1), "");
  // The second tap on the heart set the time back to 0, the value that means not liked, and that
  // was stored as well.
  EXPECT_EQ(again->LikedTime, 0);
  EXPECT_TRUE(VYQImageService::IsSameImage(VYQImageService::Instance()->HomeImageData().get(), latest.get()));
}

TEST_F(PhotoForms, GoldUnlocksOnceAnAdUnlocksAndThenSavingIsFree) {
  auto byGold = Own(1, true);
  auto byAd = Own(2, true);
  OpenAlbum();
  OpenPage(VYQPhotoEnum::Passed, byGold);
  // The clip has to be delivered before saving, or there is no local file to hand over.
  ASSERT_TRUE(WaitClip());
  EXPECT_TRUE(PageShows("Layout/ButtonGoldTitle"));
  EXPECT_TRUE(PageShows("Layout/ButtonAd"));
  EXPECT_TRUE(PageShows("ImageLogo"));
  EXPECT_FALSE(PageShows("Layout/ButtonNormal"));
  EXPECT_EQ(PagePart("Layout/ButtonGoldTitle/TextPrice")->GetComponent<eng::Text>()->text(), "600")
      << "a video";
  EXPECT_EQ(PagePart("Layout/ButtonAd")->GetComponent<VYQButtonAd>()->AdId(), 13);
  // Taken before the first save; the later counts of +1, +2 and +3 all build on it.
  const int files = GalleryFiles();

  // Too little gold: only the tip.
  SetGold(599);
  TapPage("Layout/ButtonGoldTitle");
  // 599 is one short of the price of 600, so neither the gold nor the unlock mark may change.
  EXPECT_EQ(TipText(), Localized("20021"));
  EXPECT_EQ(Gold(), 599);
  EXPECT_EQ(byGold->IsDown, 0);

  SetGold(650);
  TapPage("Layout/ButtonGoldTitle");
  // 650 less the price of 600.
  EXPECT_EQ(Gold(), 50);
  EXPECT_EQ(byGold->IsDown, 1);
  EXPECT_TRUE(FramesUntil([&] { return GalleryFiles() == files + 1; }, 60)) << "the clip is in the gallery";
  EXPECT_TRUE(PageShows("Layout/ButtonNormal"));
  EXPECT_FALSE(PageShows("Layout/ButtonGoldTitle"));
  EXPECT_FALSE(PageShows("ImageLogo"));

  // Saved again for free.
  TapPage("Layout/ButtonNormal");
  EXPECT_EQ(Gold(), 50);
  // A second save adds another file instead of replacing the first, hence +2.
  EXPECT_TRUE(FramesUntil([&] { return GalleryFiles() == files + 2; }, 60));

  // Kept across a restart.
  Restart();
  EXPECT_EQ(VYQImageService::Instance()->FindImageData(FindImageInfo(1), "")->IsDown, 1);
  // The restart replaced the records, so the ad part must watch the new one; the old pointer would
  // not show the unlock.
  byAd = VYQImageService::Instance()->FindImageData(FindImageInfo(2), "");
  UIExtension::CloseUIForm(UI(), kPage);
  ASSERT_TRUE(FramesUntil([&] { return !Open(kPage); }, 60));

  // The ad: a failed one only tells why; a watched one unlocks and saves.
  VYQPhotoService::Instance()->RefreshPhotoLists();
  OpenPage(VYQPhotoEnum::Passed, byAd);
  ASSERT_TRUE(WaitClip());
  // The toast and the tip share a dialog, so an old one still open could be read as the ad's
  // message.
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQMsgDialog::kFormId); }, 400)) << "the save's toast goes";
  ads->status = CALL_FALIED;
  TapPage("Layout/ButtonAd");
  EXPECT_EQ(TipText(), Localized("20022"));
  EXPECT_EQ(byAd->IsDown, 0);
  // Still the two files saved for gold: a failed ad neither unlocks nor saves.
  EXPECT_EQ(GalleryFiles(), files + 2);
  ads->status = CALL_SUCCESS;
  TapPage("Layout/ButtonAd");
  EXPECT_EQ(byAd->IsDown, 1);
  EXPECT_EQ(Gold(), 50);
  EXPECT_TRUE(FramesUntil([&] { return GalleryFiles() == files + 3; }, 60));
  EXPECT_TRUE(PageShows("Layout/ButtonNormal"));
}

TEST_F(PhotoForms, AClipNotOnTheDeviceIsNotSentButTheGoldUnlockStays) {
  // A level picture whose clip is not downloaded (no server to fetch it from), after one whose
  // clip ships: paging from the one to the other must not save the first one's clip.
  int64_t clock = 1000;
  VYQImageService::Instance()->NowMillis = [&clock] { return clock += 1000; };
  // Added first and so older: the passed view puts the newest in front, which places this picture
  // to the right of the shipped one.
  auto remote = Own(6, true);
  auto shipped = Own(1, true);
  VYQImageService::Instance()->NowMillis = nullptr;
  // The test rests on this table row: were the clip marked as shipped, the checks below would
  // prove nothing.
  ASSERT_EQ(FindImageInfo(6)->IsLocal, 0);
  OpenAlbum();
  VYQPhotoPageForm* page = OpenPage(VYQPhotoEnum::Passed, shipped);
  ASSERT_TRUE(WaitClip());
  auto* video = page->gameObject()->Find("Content/Center/ImageBg2/Mask/Video")->GetComponent<VYQVideoNode>();
  // Waiting for the clip to be on screen makes the later check a real change from shown to hidden.
  ASSERT_TRUE(FramesOrSecondsUntil([video] { return video->GetScreen()->enabled(); }, 300)) << "a ready clip shows";
  TapPage("ButtonRight");
  ASSERT_EQ(page->Data()->ImageData, remote);
  Frames(10);
  EXPECT_FALSE(video->GetScreen()->enabled()) << "the still shows, not an empty clip frame";
  const int files = GalleryFiles();
  // Exactly the price, so a full charge leaves 0.
  SetGold(600);
  TapPage("Layout/ButtonGoldTitle");
  EXPECT_EQ(Gold(), 0);
  // The unlock is kept although the save failed, so the player does not pay twice for this
  // picture.
  EXPECT_EQ(remote->IsDown, 1);
  EXPECT_EQ(TipText(), Localized(VYQSaveToGalleryMgr::kSaveVideoFailedTip));
  EXPECT_TRUE(PageShows("Layout/ButtonNormal")) << "trying again is free";
  // Saves may land some frames after the tap, so a late file gets time to appear before the count
  // is compared.
  Frames(30);
  EXPECT_EQ(GalleryFiles(), files) << "nothing was saved, least of all the other picture's clip";
}

}  // namespace
}  // namespace playtest
