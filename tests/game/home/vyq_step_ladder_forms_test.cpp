// The step ladders: the cards follow the steps won (the front one playable, or opened by an advert
// where the ladder's rule says so), a card's Play starts its level with the home screen set to come
// back to that ladder, and the video ladder's invitation leads to the ladder and then to the home
// screen's next popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/localization/localization_component.h"
#include "home/level/vyq_level_service.h"
#include "home/step/step_ladder_view.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_item.h"
#include "home/step/vyq_level_step_service.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "home/vyq_home_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "tests/game/support/offer_forms_fixture.h"

namespace playtest {
namespace {

using Kind = StepLadderView::Kind;
using S = VYQLevelStepStatus;

// Tests the ladders in two layers: StepLadderView, which turns a ladder kind and a count of won
// steps into cards, and the forms that show those cards. Win raises the count by handing passed
// levels to the ladder's own service, and the advert test does so before it opens the form. A
// card's button then sets OpenForm in VYQHomeService, which remembers the ladder to come back to,
// and leads to VYQGameLoadForm, whose LevelData shows which level was picked.
struct Ladders : OfferForms {
  /// Wins the ladder's next `n` steps.
  static void Win(Kind kind, int n) {
    const auto steps = StepLadderView::AllSteps(kind, StepLadderView::Won(kind));
    // Won is read afresh in every round because the pass just reported moves it: from nothing won,
    // Win(kind, 2) passes steps[0] and then steps[1].
    for (int i = 0; i < n; ++i) {
      const int at = StepLadderView::Won(kind);
      // The bound keeps steps[at] inside the list when a test asks for more steps than are left. A
      // failed ASSERT leaves only Win itself, which has to return void for it.
      ASSERT_LT(at, int(steps.size()));
      const VYQLevelData level = VYQLevelService::MakeLevelData(steps[at].Row, steps[at].Row->Level);
      if (kind == Kind::Video)
        VYQLevelStepVideoService::Instance()->OnLevelPassed(level);
      else
        VYQLevelStepService::Instance()->OnLevelPassed(level);
    }
  }
  std::vector<VYQLevelStepItem*> Cards(int formId) {
    std::vector<VYQLevelStepItem*> shown;
    // Null and inactive entries are left out, so an index into the result counts shown cards. The
    // pointers are borrowed: the form's own smart pointers keep the cards alive.
    for (const auto& card : Logic<VYQLevelStepForm>(formId)->Cards())
      if (card && card->gameObject()->activeSelf()) shown.push_back(card.get());
    return shown;
  }
};

TEST_F(Ladders, TheCardsFollowTheStepsWon) {
  // The picture ladder has eight pictures; steps from 3 on are opened by an advert.
  struct Case {
    Kind kind;
    int won;
    // Steps count from 1 and the front card is normally won + 1, but six of the eight pictures are
    // shown, so the start stops at 3: with 8 won, the cards are steps 3 to 8.
    int firstIdx;
    // One entry per card, so its length is also the expected card count. With 2 won the front step
    // is 3, which needs an advert, and it reads None where a free step would read Current.
    std::vector<S> status;
  } cases[] = {
      {Kind::Picture, 0, 1, {S::Current, S::None, S::None, S::None, S::None, S::None}},
      {Kind::Picture, 1, 2, {S::Current, S::None, S::None, S::None, S::None, S::None}},
      {Kind::Picture, 2, 3, {S::None, S::None, S::None, S::None, S::None, S::None}},
      {Kind::Picture, 8, 3, {S::Passed, S::Passed, S::Passed, S::Passed, S::Passed, S::Passed}},
      {Kind::Video, 0, 1, {S::Current, S::None, S::None, S::None}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(StepLadderView::Category(c.kind)) + " won " + std::to_string(c.won));
    const auto shown = StepLadderView::Shown(c.kind, c.won);
    ASSERT_EQ(shown.size(), c.status.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].Idx, c.firstIdx + int(i));
      EXPECT_EQ(shown[i].Status, c.status[i]) << "card " << i;
      EXPECT_EQ(shown[i].Type, shown[i].Idx >= 3 ? VYQLevelStepType::Ad : VYQLevelStepType::Free);
      ASSERT_NE(shown[i].Row, nullptr);
      EXPECT_EQ(shown[i].Row->Category, StepLadderView::Category(c.kind));
    }
  }
}

TEST_F(Ladders, TheFrontCardPlaysItsLevelAndTheHomeScreenWillReopenTheLadder) {
  ASSERT_TRUE(OpenForm(VYQLevelStepVideoForm::FormId));
  const auto cards = Cards(VYQLevelStepVideoForm::FormId);
  ASSERT_EQ(cards.size(), 4u) << "the video ladder's four pictures";
  EXPECT_TRUE(cards[0]->ShowsPlay());
  EXPECT_TRUE(Shown(VYQLevelStepVideoForm::FormId, "Content/Center/Layout/VYQLevelStepVideoItem1/ButtonPlay"));
  EXPECT_TRUE(Shown(VYQLevelStepVideoForm::FormId, "Content/Center/Layout/VYQLevelStepVideoItem2/ButtonLock"));
  EXPECT_FALSE(Shown(VYQLevelStepVideoForm::FormId, "Content/Center/Layout/VYQLevelStepVideoItem2/ButtonPlay"));
  // The handler is called directly, since this card shows ButtonLock and no ButtonPlay to tap; the
  // refusal has to come from the card itself.
  cards[1]->OnPlayClick();
  Frames(2);
  EXPECT_TRUE(Open(VYQLevelStepVideoForm::FormId)) << "a waiting step does not start";

  Click(VYQLevelStepVideoForm::FormId, "Content/Center/Layout/VYQLevelStepVideoItem1/ButtonPlay");
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::LevelStepVideo);
  ASSERT_TRUE(WaitOpen(VYQGameLoadForm::FormId));
  EXPECT_EQ(Logic<VYQGameLoadForm>(VYQGameLoadForm::FormId)->LevelData().InfoId, 301);
  EXPECT_FALSE(Open(VYQLevelStepVideoForm::FormId));
}

TEST_F(Ladders, AnAdvertOpensTheFrontStepAndStartsItAFailedOneOnlySaysSo) {
  Win(Kind::Picture, 2);
  ASSERT_TRUE(OpenForm(VYQLevelStepForm::FormId));
  const auto cards = Cards(VYQLevelStepForm::FormId);
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(cards[0]->Step().Idx, 3);
  EXPECT_TRUE(cards[0]->ShowsAd());
  EXPECT_FALSE(cards[0]->ShowsPlay());
  EXPECT_TRUE(cards[1]->ShowsLock()) << "an advert step behind the front one waits";

  // The failed advert comes first and OpenForm is still None after it, so the LevelStep value
  // found later can only come from the advert that succeeded.
  ads->status = CALL_FALIED;
  Click(VYQLevelStepForm::FormId, "Content/Center/Layout/VYQLevelStepItem1/ButtonAd");
  EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
  EXPECT_TRUE(Open(VYQLevelStepForm::FormId));
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::None);

  ads->status = CALL_SUCCESS;
  Click(VYQLevelStepForm::FormId, "Content/Center/Layout/VYQLevelStepItem1/ButtonAd");
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::LevelStep);
  ASSERT_TRUE(WaitOpen(VYQGameLoadForm::FormId));
  EXPECT_EQ(Logic<VYQGameLoadForm>(VYQGameLoadForm::FormId)->LevelData().InfoId, 103);
}

TEST_F(Ladders, TheInvitationLeadsToTheVideoLadderAndThenToTheNextPopup) {
  ASSERT_TRUE(OpenForm(VYQLevelStepVideoSuggestForm::FormId));
  Click(VYQLevelStepVideoSuggestForm::FormId, "ContentBase/Center/ButtonContinue");
  ASSERT_TRUE(WaitOpen(VYQLevelStepVideoForm::FormId));
  Frames(2);
  EXPECT_FALSE(Open(VYQLevelStepVideoSuggestForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);

  // The first half already pushed one RefreshSuggest_; without clearing, the close button's own
  // push would make the count 2.
  home.clear();
  ASSERT_TRUE(OpenForm(VYQLevelStepVideoSuggestForm::FormId));
  Click(VYQLevelStepVideoSuggestForm::FormId, "ContentBase/ImagBigBg/ButtonClose");
  Frames(3);
  EXPECT_FALSE(Open(VYQLevelStepVideoSuggestForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);
}

}  // namespace
}  // namespace playtest
