// The video album: each card tells how its video opens (the play days it waits for, or its price),
// reveals one more clip per won clip, sells a paid video through the simulated store, and Play
// starts the video from its first clip with the home screen set to come back to the album. A
// video's invitation leads to the album. A clip picture opens alone on the picture page, and the album
// opened after the pack purchase runs through every video once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/localization/localization_component.h"
#include "home/photo/vyq_photo_page_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "engine/ui/controls/scroll_rect.h"
#include "ui/lists/vyq_scroll_list.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_item.h"
#include "home/video/vyq_video_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_suggest_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "home/vyq_home_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "tests/game/support/offer_forms_fixture.h"
#include "tests/ui/test_clips.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"
#include "engine/video/video_player.h"

namespace playtest {
namespace {

// Drives the album form through its own objects and reads the result back from the cards and the
// player's records. SetUp loads the English strings and opens the album, so each test begins with
// the form on screen, and a test about how the album gets opened closes it first. Tests put a
// video into a state by writing its record through Video(n) and then refreshing the card, or they
// press buttons by path. On, Words and Slots turn what a card shows into values that can be
// compared.
struct Album : OfferForms {
  void SetUp() override {
    OfferForms::SetUp();
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The strings can take some frames to arrive, so the album is opened only once a key can be
    // looked up. Without this wait the texts compared below could be read before their
    // translations exist.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("VLock"); }, 60));
    ASSERT_TRUE(OpenForm(VYQVideoForm::FormId));
  }
  // Searches by video id rather than by position in the list. Gives null when no card carries the
  // id, so callers assert on the result before using it.
  VYQVideoItem* Card(int videoId) {
    for (VYQVideoItem* card : Logic<VYQVideoForm>(VYQVideoForm::FormId)->Cards())
      if (card->VideoId() == videoId) return card;
    return nullptr;
  }
  // Looks only at the object's own flag, not at its parents. A path that leads nowhere counts as
  // off, the same as an object that is switched off.
  static bool On(VYQVideoItem* card, const std::string& path) {
    eng::GameObject* go = card->gameObject()->Find(path);
    return go && go->activeSelf();
  }
  static std::string Words(VYQVideoItem* card, const std::string& path) {
    eng::GameObject* go = card->gameObject()->Find(path);
    eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
    // The marker keeps a missing object or a missing text component apart from a text that is
    // there but empty.
    return t ? t->text() : "<none>";
  }
  /// The clip slots shown, as "1100".
  static std::string Slots(VYQVideoItem* card) {
    std::string s;
    for (int n = 1; n <= 4; ++n) s += On(card, "Layout/Item" + std::to_string(n)) ? '1' : '0';
    return s;
  }
};

TEST_F(Album, EachCardShowsHowItsVideoOpensAndHowFarItWasPlayed) {
  VYQVideoItem* open = Card(1);
  VYQVideoItem* byDays = Card(2);
  VYQVideoItem* paid = Card(3);
  // Stops the test here if a card is absent, because the lines below use the pointers unchecked.
  ASSERT_TRUE(open && byDays && paid && Card(4)) << "a card per video";
  EXPECT_EQ(Words(open, "TextTitle"), "Video 1");

  EXPECT_FALSE(On(open, "ImageMask"));
  EXPECT_TRUE(On(open, "ButtonPlay"));

  // A precondition, not a result: video 2 opens on day 3, so its card shows the waiting state only
  // while the player has fewer play days than that.
  ASSERT_LT(VYQPlayerService::Instance()->GetPlayDays(), 3);
  EXPECT_TRUE(On(byDays, "ImageMask"));
  EXPECT_FALSE(On(byDays, "ButtonPlay"));
  EXPECT_TRUE(On(byDays, "ImageMask/ButtonDesc"));
  EXPECT_EQ(Words(byDays, "ImageMask/ButtonDesc/TextDesc"), "Opens on day 3");
  EXPECT_FALSE(On(byDays, "ImageMask/ButtonBuy"));

  EXPECT_TRUE(On(paid, "ImageMask/ButtonBuy"));
  EXPECT_EQ(Words(paid, "ImageMask/ButtonBuy/TextPrice"), "$1.99");
  EXPECT_FALSE(On(paid, "ImageMask/ButtonDesc"));

  // One more clip after each won clip; a finished video has no Play.
  struct Case {
    int played;
    const char* slots;
    // The slots shown are the clips won plus one, up to four: 0 won gives "1000", 2 won gives
    // "1110", and both 3 and 4 won give "1111". Only the play flag tells those last two apart.
    bool play;
  } cases[] = {{0, "1000", true}, {2, "1110", true}, {3, "1111", true}, {4, "1111", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    // The record is changed behind the card's back, so the card has to be refreshed before its
    // slots are read.
    Video(1)->CurPlayIdx = c.played;
    open->Refresh();
    EXPECT_EQ(Slots(open), c.slots);
    EXPECT_EQ(On(open, "ButtonPlay"), c.play);
  }
}

TEST_F(Album, APaidVideoOpensOnlyWhenTheStoreSaysPaid) {
  VYQVideoItem* paid = Card(3);
  ASSERT_NE(paid, nullptr);
  // Success comes last because the purchase stays in the record and nothing resets it between
  // passes. The first two answers must each leave the video locked for the next one.
  for (int status : {CALL_CANCEL, CALL_FALIED, CALL_SUCCESS}) {
    SCOPED_TRACE(status);
    StoreAnswers(status);
    // Click takes a path from the form's root, so the card's own object name is put into the
    // list's content path.
    const std::string buy = "Content/Center/Scroll View/Viewport/Content/" + std::string(paid->gameObject()->name()) + "/ImageMask/ButtonBuy";
    Click(VYQVideoForm::FormId, buy.c_str());
    ASSERT_TRUE(StoreAnswered());
    Frames(2);
    const bool bought = status == CALL_SUCCESS;
    EXPECT_EQ(Video(3)->UnLock, bought ? 1 : 0);
    // A locked video holds -1 here; buying it moves the index to 0, which is what makes the first
    // slot show.
    EXPECT_EQ(Video(3)->CurPlayIdx, bought ? 0 : -1);
    EXPECT_EQ(On(paid, "ImageMask"), !bought);
    EXPECT_EQ(On(paid, "ButtonPlay"), bought);
  }
  EXPECT_EQ(Slots(paid), "1000") << "a bought video starts at its first clip";
  EXPECT_EQ(Video(4)->UnLock, 0) << "only the video bought";
}

TEST_F(Album, PlayStartsTheVideoAtItsFirstClipAndTheHomeScreenWillComeBackToTheAlbum) {
  // Two clips won makes the check below meaningful: going on from this index would load picture
  // 203, while Play has to load 201.
  Video(1)->CurPlayIdx = 2;
  VYQVideoItem* card = Card(1);
  ASSERT_NE(card, nullptr);
  card->Refresh();
  card->OnPlayClick();
  // Read before any frame runs, so the click itself must have set it.
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::Video);
  ASSERT_TRUE(WaitOpen(VYQGameLoadForm::FormId));
  auto* load = Logic<VYQGameLoadForm>(VYQGameLoadForm::FormId);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->LevelData().InfoId, 201) << "the first clip, however far the video got";
  Frames(2);
  EXPECT_FALSE(Open(VYQVideoForm::FormId));
}

TEST_F(Album, TheInvitationOfAVideoLeadsToTheAlbumAndThenToTheNextPopup) {
  // SetUp left the album open; it is closed so that the later wait can only be met by the
  // invitation's button opening it.
  CloseForm(VYQVideoForm::FormId);
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(OpenForm(VYQVideoSuggestForm::FormId, fw::UserData(row)));
  EXPECT_EQ(Logic<VYQVideoSuggestForm>(VYQVideoSuggestForm::FormId)->Row(), row);
  // Drops what was recorded so far, so the count at the end covers only what follows the click.
  home.clear();
  Click(VYQVideoSuggestForm::FormId, "ContentBase/Center/ButtonContinue");
  ASSERT_TRUE(WaitOpen(VYQVideoForm::FormId));
  Frames(2);
  EXPECT_FALSE(Open(VYQVideoSuggestForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);
}

// The invitation shows the video's first clip over its still picture: the still gives way once the
// clip plays, and stays when the clip cannot come (never an empty frame).
TEST_F(Album, TheInvitationPlaysTheFirstClipOverItsStill) {
  CloseForm(VYQVideoForm::FormId);
  if (!widget_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  const std::string clip = widget_test::MakeTestClip("invite_clip_1s.mp4", "testsrc=size=216x324:rate=30:duration=1");
  ASSERT_FALSE(clip.empty());
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1);
  ASSERT_TRUE(row && !row->ImageIds().empty());
  const VYQImageInfo* first = VYQLogic::DataTables::Row<VYQImageInfo>(row->ImageIds()[0]);
  ASSERT_NE(first, nullptr);
  const std::string cached = VYQVideoService::GetVideoCachePath(*first);
  constexpr int kInvite = VYQVideoSuggestForm::FormId;
  for (bool onDevice : {false, true}) {
    SCOPED_TRACE(onDevice ? "the clip is on the device" : "the clip cannot come");
    // Each pass starts without the cached clip, and removing a file that is not there does no
    // harm.
    std::filesystem::remove(cached);
    if (onDevice) {
      std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
      std::filesystem::copy_file(clip, cached, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(OpenForm(kInvite, fw::UserData(row)));
    eng::GameObject* still = FormRoot(kInvite)->Find("ContentBase/Center/Mask/Image");
    auto* node = FormRoot(kInvite)->Find("ContentBase/Center/Mask/VideoNode")->GetComponent<VYQVideoNode>();
    ASSERT_TRUE(still && node);
    EXPECT_EQ(still->GetComponent<VYQImageNode>()->ImageName(), first->ImageName) << "the still is the first clip's";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The two passes end differently. With the clip on the device the still gets hidden; without
    // it the still never changes, so the sign of the end is the node's ready action having been
    // cleared.
    auto settled = [&] { return onDevice ? !still->activeSelf() : node->OnReady == nullptr; };
    while (!settled() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      // The wait is bounded by wall time, and the short sleep gives work done outside the game's
      // frames time to finish.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(still->activeSelf(), !onDevice);
    EXPECT_EQ(node->GetPlayer()->isPrepared(), onDevice);
    CloseForm(kInvite);
  }
  // Takes the clip away again so that it is not left in the cache for whatever runs next.
  std::filesystem::remove(cached);
}

TEST_F(Album, AClipPictureOpensAloneOnThePicturePage) {
  VYQVideoItem* card = Card(1);
  ASSERT_NE(card, nullptr);
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1);
  // Two pictures are needed because the second one is opened below.
  ASSERT_TRUE(row && row->ImageIds().size() >= 2);
  const std::string cardPath = "Content/Center/Scroll View/Viewport/Content/" + std::string(card->gameObject()->name());

  // Before its first won clip the video's pictures are not the player's: the tap does nothing.
  Click(VYQVideoForm::FormId, (cardPath + "/Layout/Item1").c_str());
  Frames(2);
  EXPECT_FALSE(Open(VYQPhotoPageForm::FormId));

  // The first clip won, as the level flow records it.
  const VYQImageInfo* first = VYQLogic::DataTables::Row<VYQImageInfo>(row->ImageIds()[0]);
  ASSERT_NE(first, nullptr);
  VYQVideoService::Instance()->UnlockVideoImages(VYQLevelService::MakeLevelData(first, first->Level));
  Video(1)->CurPlayIdx = 1;
  card->Refresh();
  Click(VYQVideoForm::FormId, (cardPath + "/Layout/Item2").c_str());
  ASSERT_TRUE(WaitOpen(VYQPhotoPageForm::FormId));
  auto* page = Logic<VYQPhotoPageForm>(VYQPhotoPageForm::FormId);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Data(), nullptr);
  EXPECT_EQ(page->Data()->Mode, VYQPhotoEnum::None) << "one picture, no paging";
  ASSERT_NE(page->Data()->ImageData, nullptr);
  // Slots count from 1 and picture ids from 0, so Item2 stands for index 1.
  EXPECT_EQ(page->Data()->ImageData->InfoId, row->ImageIds()[1]);
  EXPECT_FALSE(Shown(VYQPhotoPageForm::FormId, "Content/Center/ButtonRight"));
  CloseForm(VYQPhotoPageForm::FormId);

  // A clip past the end of the video does nothing.
  card->OnClipClick(9);
  // A form might open a little after the call, so frames pass before checking that none did.
  Frames(2);
  EXPECT_FALSE(Open(VYQPhotoPageForm::FormId));
}

TEST_F(Album, OpenedAfterThePackPurchaseItRunsThroughEveryVideoOnce) {
  CloseForm(VYQVideoForm::FormId);
  // The true passed here is what asks for the run through the videos; SetUp opens the album
  // without it.
  ASSERT_TRUE(OpenForm(VYQVideoForm::FormId, fw::UserData(true)));
  auto* form = Logic<VYQVideoForm>(VYQVideoForm::FormId);
  ASSERT_TRUE(form && form->List());
  // The scroll position is read only after the list reports ready and two more frames have passed.
  ASSERT_TRUE(FramesUntil([form] { return form->ListReady(); }, 30));
  Frames(2);
  // The content's vertical position: 0 at the last video, 1 at the first.
  eng::ScrollRect* scroll = form->List()->ScrollRect();
  ASSERT_NE(scroll, nullptr);
  EXPECT_LT(scroll->normalizedPosition().y, 0.05f) << "it starts at the last video";
  EXPECT_TRUE(FramesUntil([this] { return Open(VYQMsgDialog::kFormId); }, 30)) << "and says every video is open";
  Frames(20);
  EXPECT_LT(scroll->normalizedPosition().y, 0.05f) << "it stays there a moment";
  // The run takes many frames, so up to 240 are allowed, and anything above 0.95 counts as having
  // reached the first video.
  ASSERT_TRUE(FramesUntil([scroll] { return scroll->normalizedPosition().y > 0.95f; }, 240)) << "then comes back to the first";
}

}  // namespace
}  // namespace playtest
