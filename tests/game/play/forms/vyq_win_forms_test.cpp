// The win forms at the end of a level: the win gold and its VIP double, the reward form that pays
// once with an ad that pays again and a replay that pays nothing, the star form counting the win's
// stars up when its animation ends, and the picture form's ways out.
#include <set>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/result_forms_fixture.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/ui_utils.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "home/image/vyq_image_service.h"
#include "engine/ui/image.h"
#include "engine/render/texture.h"
#include "home/level/vyq_level_select_form.h"
#include "home/settings/vyq_evaluate_form.h"

namespace playtest {
namespace {

// ---- winning --------------------------------------------------------------------------------------

TEST_F(ResultForms, WinGoldIsSixToNineAndEvenTwelveToEighteenForVip) {
  std::set<int> plain, vip;
  for (int i = 0; i < 400; ++i) plain.insert(WinForms::RollGold());
  VYQVipService::Instance()->SetVipState(true, false);
  for (int i = 0; i < 400; ++i) vip.insert(WinForms::RollGold());
  EXPECT_EQ(plain, (std::set<int>{6, 7, 8, 9}));
  EXPECT_EQ(vip, (std::set<int>{12, 14, 16, 18}));
}

TEST_F(ResultForms, WinFormPaysOnceTheAdPaysAgainAndAReplayPaysNothing) {
  ASSERT_TRUE(PlayMap(2));
  SetGold(0);
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  auto* win = Logic<VYQWinForm>(VYQWinForm::FormId);
  const int amount = win->GoldAmount();
  EXPECT_GE(amount, 6);
  EXPECT_LE(amount, 9);
  EXPECT_EQ(Gold(), amount);
  EXPECT_EQ(win->ShownCells(), 1u);
  ads->status = CALL_FALIED;
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonAd");
  EXPECT_EQ(Gold(), amount) << "a failed ad keeps the first payment only";
  EXPECT_TRUE(Open(VYQWinForm::FormId));
  ads->status = CALL_SUCCESS;
  ads->shown.clear();
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonAd");
  EXPECT_EQ(ads->shown, std::vector<int>{4});
  EXPECT_EQ(Gold(), 2 * amount);
  EXPECT_FALSE(Open(VYQWinForm::FormId));
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId)) << "the ad continues like Continue";
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);

  // A replay: no gold, the note instead of rewards, no ad; the next first win shows them again.
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101, 1)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  eng::GameObject* root = FormRoot(VYQWinForm::FormId);
  win = Logic<VYQWinForm>(VYQWinForm::FormId);
  EXPECT_EQ(Gold(), 2 * amount);
  EXPECT_TRUE(root->Find("Content/RewardNode/GetTipNode")->activeSelf());
  EXPECT_FALSE(root->Find("Content/ButtonNode/ButtonAd")->activeSelf());
  EXPECT_EQ(win->ShownCells(), 0u);
  Click(VYQWinForm::FormId, "Content/ButtonNode/ButtonContinue");
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
  UIExtension::OpenUIForm(UI(), VYQWinForm::FormId, fw::UserData(PictureLevel(2, 9101)));
  ASSERT_TRUE(WaitOpen(VYQWinForm::FormId));
  root = FormRoot(VYQWinForm::FormId);
  win = Logic<VYQWinForm>(VYQWinForm::FormId);
  EXPECT_FALSE(root->Find("Content/RewardNode/GetTipNode")->activeSelf());
  EXPECT_TRUE(root->Find("Content/ButtonNode/ButtonAd")->activeSelf());
  EXPECT_EQ(win->ShownCells(), 1u);
}

TEST_F(ResultForms, StarFormLightsTheWinsStarsAndCountsThemAndItsGoldUpWhenItsAnimationEnds) {
  ASSERT_TRUE(PlayMap(2));
  auto* game = VYQJGameService::Instance();
  auto* props = VYQPropsService::Instance();
  const VYQLevelData level = PictureLevel(2, 9102);
  VYQGameService::Instance()->StartLevel(level);
  // Two stars: the lower threshold of the time left, not the upper one.
  game->SetTimeLeft(game->LevelTime() * (game->StarLow() + game->StarHigh()) / 2);
  ASSERT_EQ(VYQGameService::Instance()->GetStarCount(), 2);
  const int brushes = props->GetPropNum(102), gold = Gold();
  VYQGameService::Instance()->FinishGame(true, ReviveEnum::None);
  ASSERT_EQ(props->GetPropNum(102), brushes + 2) << "the win gives its stars";
  // Map 2 brings a new element: its popup comes between the win and the star form.
  ASSERT_TRUE(WaitOpen(VYQGamePropForm::FormId, 5));
  Logic<VYQGamePropForm>(VYQGamePropForm::FormId)->OnContinueClick();
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  auto* form = Logic<VYQWinStarForm>(VYQWinStarForm::FormId);
  EXPECT_EQ(form->LitStars(), 2);
  EXPECT_EQ(Gold(), gold + form->GoldAmount()) << "the win paid the gold it shows";
  eng::GameObject* root = FormRoot(VYQWinStarForm::FormId);
  auto counter = [&](const char* item) { return root->Find(item)->Find("TextNum")->GetComponent<eng::Text>()->text(); };
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageWinGold/Layout/TextGold")->GetComponent<eng::Text>()->text(),
            std::to_string(form->GoldAmount()));
  // The counters start where the player left them and count the win up as the animation ends.
  EXPECT_EQ(counter("Content/Top/StarItem"), std::to_string(brushes));
  EXPECT_EQ(counter("Content/Top/VYQPropItem"), std::to_string(gold));
  Frames(150);
  EXPECT_EQ(counter("Content/Top/StarItem"), std::to_string(brushes + 2));
  EXPECT_EQ(counter("Content/Top/VYQPropItem"), std::to_string(Gold()));
  EXPECT_EQ(props->GetPropNum(102), brushes + 2) << "the form gives no stars again";
  EXPECT_EQ(Gold(), gold + form->GoldAmount()) << "nor gold";

  // Opened again without a win: the same stars lit, nothing given, the counter as it is.
  game->SetTimeLeft(59.9f);
  UIExtension::CloseUIForm(UI(), VYQWinStarForm::FormId);
  UIExtension::OpenUIForm(UI(), VYQWinStarForm::FormId, fw::UserData(level));
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  root = FormRoot(VYQWinStarForm::FormId);
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageTime/TextTime")->GetComponent<eng::Text>()->text(), "00:59");
  EXPECT_EQ(counter("Content/Top/StarItem"), std::to_string(brushes + 2));
  Frames(150);
  EXPECT_EQ(props->GetPropNum(102), brushes + 2);
}

TEST_F(ResultForms, PictureFormContinuesToTheLevelChoiceOnlyAfterFirstWinsOfLevelsOneToFive) {
  struct Case {
    int level;
    int isPass;
    bool choice;
    bool rate = false;  // the rate-us form comes first
  };
  // The first win of level 14 asks for a rating once; after that the level is left at once.
  for (const Case& c : {Case{3, 0, true}, Case{6, 0, false}, Case{3, 1, false}, Case{14, 0, false, true},
                        Case{14, 0, false, false}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(PlayMap(2));
    UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(PictureLevel(c.level, 9200 + c.level, c.isPass)));
    ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
    Click(VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue");
    if (c.choice) {
      ASSERT_TRUE(WaitOpen(VYQLevelSelectForm::FormId, 10)) << "the level choice opens";
      EXPECT_TRUE(Logic<VYQLevelSelectForm>(VYQLevelSelectForm::FormId)->FromGame());
      EXPECT_TRUE(Open(VYQWinDownForm::FormId)) << "over the picture";
      EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "the level is not left yet";
      UIExtension::CloseUIForm(UI(), VYQLevelSelectForm::FormId);
      UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
      Frames(2);
      continue;
    }
    EXPECT_FALSE(Open(VYQWinDownForm::FormId));
    if (c.rate) {
      ASSERT_TRUE(WaitOpen(VYQEvaluateForm::FormId, 5)) << "the rate-us form opens";
      EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "the level is not left yet";
      Click(VYQEvaluateForm::FormId, "ContentBase/ImagBigBg/ButtonClose");
    }
    EXPECT_TRUE(WaitOpen(VYQGameLoadForm::FormId, 5)) << "the level is left";
    EXPECT_FALSE(Open(VYQEvaluateForm::FormId));
    // The way out ends with "GameExit": the in-game form goes.
    EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 300));
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
  }
}

TEST_F(ResultForms, PictureFormShowsOurPlaceholderWhileItsPictureLoadsAndWhenItCannotBeHad) {
  ASSERT_TRUE(PlayMap(2));
  // No content server: picture 9301 (just won) is neither on the device nor to be had, and its clip
  // is damaged.
  const VYQLevelData won = PictureLevel(3, 9301);
  VYQImageService::Instance()->OnLevelPassed(won);
  gametest::FastMediaRetries fast;  // its three tries fail within the frames waited
  LogCapture log;
  UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(won));
  VYQImageNode* node = nullptr;
  eng::Image* image = nullptr;
  int whiteFrames = 0;
  ASSERT_TRUE(FramesUntil([&] {
    if (eng::GameObject* root = FormRoot(VYQWinDownForm::FormId)) {
      eng::GameObject* card = root->Find("Content/NodeImage/ImageBg2/Mask/Image");
      node = card ? card->GetComponent<VYQImageNode>() : nullptr;
      image = card ? card->GetComponent<eng::Image>() : nullptr;
    }
    // Shown with nothing to draw, an image is a plain white box.
    if (image && image->enabled() && image->gameObject()->activeInHierarchy() && !image->sprite()) ++whiteFrames;
    return node && node->LoadFailed();
  }, 600));
  EXPECT_EQ(whiteFrames, 0);
  std::shared_ptr<eng::SpriteAtlas> home;
  UIUtils::ReplaceAtlasByRootName("Home", [&](const std::shared_ptr<eng::SpriteAtlas>& a) { home = a; }, "Modules");
  ASSERT_TRUE(FramesUntil([&] { return home != nullptr; }, 60));
  Frames(2);
  EXPECT_EQ(image->sprite(), home->GetSprite("ui_select_box_1")) << "our own placeholder art";
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(log.Contains("could not be loaded; the placeholder stays"));
  eng::GameObject* video = FormRoot(VYQWinDownForm::FormId)->Find("Content/NodeImage/ImageBg2/Mask/Video");
  EXPECT_TRUE(video->activeInHierarchy());
  EXPECT_TRUE(FramesUntil([&] { return !video->GetComponent<eng::RawImage>()->enabled(); }, 120))
      << "a clip that cannot play does not cover the card";

  // Once the picture is on the device the same form shows it.
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
  Frames(2);
  auto* loader = dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
  ASSERT_NE(loader, nullptr);
  const VYQImageInfo* row = FindImageInfo(9301);
  const std::string file =
      loader->imageLoader()->DiskCachePath(VYQImageService::Instance()->GetRemotePath(row, false, "", false), ResType::Image);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string jpg;
  ASSERT_TRUE(eng::Texture::Create(16, 24, {40, 120, 200, 255})->EncodeToJPG(jpg));
  std::ofstream(file, std::ios::binary) << jpg;
  UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(won));
  ASSERT_TRUE(WaitOpen(VYQWinDownForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return !node->Loading() || node->LoadFailed(); }, 300));
  EXPECT_FALSE(node->LoadFailed());
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->texture->width(), 16);
  UIExtension::CloseUIForm(UI(), VYQWinDownForm::FormId);
}

}  // namespace
}  // namespace playtest
