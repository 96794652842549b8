// The level load form: it waits for the level's video and never passes 99 %, a clip that turns up
// later still finishes it, a picture that ships with the game finishes without a download, an
// action runs in place of the level, home from its dialog closes it, and the way home from a level
// shows the last level passed.
#include "home/level/vyq_level_service.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/level_forms_fixture.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/images/vyq_video_node.h"
#include "ui/lists/vyq_camera_controller.h"

namespace playtest {
namespace {

// ---- level load form ---------------------------------------------------------------------------------

TEST_F(LevelForms, LoadFormWaitsForTheVideoAndFinishesAt99) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  // The clip is already there: finished during opening, 99 % from the first frame.
  VYQGameLoadData ready;
  ready.LevelData = PictureLevel(2, 9001, true);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(ready));
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 10));
  EXPECT_TRUE(VYQGameLoadForm::Current()->Done());
  EXPECT_EQ(VYQGameLoadForm::Current()->ProgressText(), "99%");
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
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
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
  EXPECT_EQ(VYQGameForm::Current()->LevelData().InfoId, 9002);
  EXPECT_EQ(VYQGameForm::Current()->LevelText(), "3");
}

TEST_F(LevelForms, LoadFormRetriesLocalPicturesRunsActionsAndGoesHome) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  // Retry after a failed clip: a picture that ships with the game finishes without a download.
  VYQGameLoadData local;
  local.LevelData = PictureLevel(2, 9003, false, 1);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(local));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQConfirmForm::kFormId); }, 30));
  dynamic_cast<VYQConfirmForm*>(UIExtension::GetUIForm(UI(), VYQConfirmForm::kFormId))->OnClickConfirm();
  EXPECT_TRUE(VYQGameLoadForm::Current()->Done());
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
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

// The load form asks for the level's picture as it opens the in-game form. A start of another level
// asks for its own: the camera ends on that level's clip, and the earlier answer starts nothing.
TEST_F(LevelForms, APictureAskedForAheadIsTakenOnlyByItsOwnLevel) {
  const VYQLevelData asked = PictureLevel(2, 9007, true);
  const VYQLevelData started = PictureLevel(3, 9008, true);
  VYQCameraController* cam = VYQCameraController::Instance();
  ASSERT_NE(cam, nullptr);
  VYQVideoNode* video = cam->mVideoMaskNode ? cam->mVideoMaskNode->MainVideo() : nullptr;
  ASSERT_NE(video, nullptr);
  const std::string askedClip = VYQVideoService::GetVideoCachePath(*asked.GetImageInfo());
  const std::string startedClip = VYQVideoService::GetVideoCachePath(*started.GetImageInfo());
  for (const int framesBetween : {0, 30}) {  // the start before and after the asked picture came
    SCOPED_TRACE(framesBetween);
    VYQGameForm::ShowLevelImageAhead(asked);
    Frames(framesBetween);
    ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQGameForm::FormId, fw::UserData(started)).has_value());
    ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
    EXPECT_EQ(VYQGameForm::Current()->LevelData().InfoId, 9008);
    EXPECT_EQ(video->LocalPath, startedClip) << "the start took the picture of " << askedClip;
    VYQJGameService::Instance()->QuitGame();
    VYQGameForm::Current()->Close(true);
    Frames(2);
  }

  // Asked for and then started: the start takes it, and the camera shows that clip.
  const VYQLevelData own = PictureLevel(4, 9009, true);
  VYQGameLoadData data;
  data.LevelData = own;
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }, kLevelShown));
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
  EXPECT_EQ(video->LocalPath, VYQVideoService::GetVideoCachePath(*own.GetImageInfo()));
}

TEST_F(LevelForms, TheWayHomeShowsTheLastLevelPassedAndFetchesNothing) {
  // A player who passed a level with a downloaded picture leaves the next one for home.
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  const VYQLevelData passed = PictureLevel(2, 9006, true);
  levels->PlayData().CurLevelData = passed;
  levels->OnLevelPassed(passed, 1);
  ASSERT_FALSE(levels->PassList().List.empty());
  ASSERT_EQ(levels->PassList().List.back().InfoId, 9006);
  const std::vector<VYQLevelData> choices = levels->SelectList().List;

  VYQGameService::Instance()->ExitGame();
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 10));
  // The cover shows that level, whose clip is on disk: no new picture is taken for it, nothing is
  // downloaded, and no retry-or-home dialog stands in the way (there is no server here).
  EXPECT_EQ(VYQGameLoadForm::Current()->LevelData().InfoId, 9006);
  EXPECT_TRUE(VYQGameLoadForm::Current()->Done());
  Frames(30);
  EXPECT_FALSE(Open(VYQConfirmForm::kFormId));
  ASSERT_EQ(levels->SelectList().List.size(), choices.size());
  for (size_t i = 0; i < choices.size(); ++i) EXPECT_EQ(levels->SelectList().List[i].InfoId, choices[i].InfoId);
}

}  // namespace
}  // namespace playtest
