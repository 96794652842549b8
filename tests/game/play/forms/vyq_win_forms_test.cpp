// The win forms at the end of a level: the win gold and its VIP double, the reward form that pays
// once with an ad that pays again and a replay that pays nothing, the star form's stars added to
// the brushes when its animation ends, and the picture form's ways out.
#include <set>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/result_forms_fixture.h"

namespace playtest {
namespace {

// ---- winning --------------------------------------------------------------------------------------

TEST_F(ResultForms, WinGoldIsSixToNineAndEvenTwelveToEighteenForVip) {
  std::set<int> plain, vip;
  for (int i = 0; i < 400; ++i) plain.insert(VYQWinForms::RollGold());
  VYQVipService::Instance()->SetVipState(true, false);
  for (int i = 0; i < 400; ++i) vip.insert(VYQWinForms::RollGold());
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

TEST_F(ResultForms, StarFormLightsItsStarsAndAddsThemToTheBrushesWhenItsAnimationEnds) {
  ASSERT_TRUE(PlayMap(2));
  auto* game = VYQJGameService::Instance();
  const VYQLevelData level = PictureLevel(2, 9102);
  VYQGameService::Instance()->StartLevel(level);
  // Two stars: the lower threshold of the time left, not the upper one.
  game->SetTimeLeft(game->LevelTime() * (game->StarLow() + game->StarHigh()) / 2);
  ASSERT_EQ(VYQGameService::Instance()->GetStarCount(), 2);
  const int brushes = VYQPropsService::Instance()->GetPropNum(102);
  UIExtension::OpenUIForm(UI(), VYQWinStarForm::FormId, fw::UserData(level));
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  auto* form = Logic<VYQWinStarForm>(VYQWinStarForm::FormId);
  EXPECT_EQ(form->LitStars(), 2);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(102), brushes) << "not before the animation ends";
  eng::GameObject* root = FormRoot(VYQWinStarForm::FormId);
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageWinGold/Layout/TextGold")->GetComponent<eng::Text>()->text(),
            std::to_string(form->GoldAmount()));
  Frames(150);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(102), brushes + 2);
  game->SetTimeLeft(59.9f);
  UIExtension::CloseUIForm(UI(), VYQWinStarForm::FormId);
  UIExtension::OpenUIForm(UI(), VYQWinStarForm::FormId, fw::UserData(level));
  ASSERT_TRUE(WaitOpen(VYQWinStarForm::FormId, 5));
  root = FormRoot(VYQWinStarForm::FormId);
  EXPECT_EQ(root->Find("Content/NodeInfo/ImageTime/TextTime")->GetComponent<eng::Text>()->text(), "00:59");
}

TEST_F(ResultForms, PictureFormContinuesToTheLevelChoiceOnlyAfterFirstWinsOfLevelsOneToFive) {
  struct Case {
    int level;
    int isPass;
    bool choice;
  };
  for (const Case& c : {Case{3, 0, true}, Case{6, 0, false}, Case{3, 1, false}, Case{14, 0, false}}) {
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
    EXPECT_TRUE(WaitOpen(VYQGameLoadForm::FormId, 5)) << "the level is left";
    // The way out ends with "GameExit": the in-game form goes.
    EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 300));
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
  }
}

}  // namespace
}  // namespace playtest
