// The step ladder forms on the shipped ladder tables: which button each card shows, the row's
// slide when a won step leaves the front (its timing, then the front dropped), a card's Play
// starting its level with the home screen set to come back to the ladder, a step opened by an
// advert and a group bought through the simulated store, and the video ladder's invitation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/transform.h"
#include "framework/localization/localization_component.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_item.h"
#include "home/step/vyq_level_step_service.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "home/vyq_home_service.h"
#include "home/image/vyq_image_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "tests/game/support/offer_forms_fixture.h"
#include "ui/images/vyq_image_node.h"

namespace playtest {
namespace {

using S = VYQLevelStepStatus;
// The same helpers below serve both ids, because Form reads either form as a VYQLevelStepForm.
constexpr int kPicture = VYQLevelStepForm::FormId, kVideo = VYQLevelStepVideoForm::FormId;

struct LadderForms : OfferForms {
  void SetUp() override {
    OfferForms::SetUp();
    // The services are singletons, so steps left by an earlier test would otherwise still be in
    // the ladders when Init runs.
    VYQLevelStepService::Instance()->ResetForTests();
    VYQLevelStepVideoService::Instance()->ResetForTests();
    VYQLevelStepService::Instance()->Init();
    VYQLevelStepVideoService::Instance()->Init();
  }
  static VYQLevelStepService* steps() { return VYQLevelStepService::Instance(); }
  /// Wins the picture of the picture ladder's step `idx`, as the level flow tells it.
  static void Win(int idx) {
    // The level is made before either service is told, and the loop returns straight after. A win
    // can append a step to the ladder, so neither `s` nor the loop's iterator may be used once
    // OnLevelPassed has run.
    for (const auto& s : steps()->List())
      if (s.Idx == idx) {
        const VYQLevelData level = VYQLevelService::MakeLevelData(s.GetImageInfo(), 1);
        VYQImageService::Instance()->OnLevelPassed(level);
        steps()->OnLevelPassed(level);
        return;
      }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller runs on with an
    // unchanged ladder.
    ADD_FAILURE() << "no step " << idx;
  }
  VYQLevelStepForm* Form(int id) { return Logic<VYQLevelStepForm>(id); }
  // Filters by the active flag, not by scale, so a position in this vector can differ from the
  // index in Form(id)->Cards(), which also holds the hidden cards.
  std::vector<VYQLevelStepItem*> Cards(int id) {
    std::vector<VYQLevelStepItem*> shown;
    for (const auto& card : Form(id)->Cards())
      if (card && card->gameObject()->activeSelf()) shown.push_back(card.get());
    return shown;
  }
  // `n` counts from 1 while Form(id)->Cards() counts from 0, so Card(5) goes with Cards()[4]. The
  // path fits the picture form; the video form's items have another name.
  std::string Card(int n) { return "Content/Center/Layout/VYQLevelStepItem" + std::to_string(n); }
  std::string Background() {
    eng::GameObject* go = FormRoot(kPicture)->Find("BgImage/Picture");
    return go->GetComponent<VYQImageNode>()->ImageName();
  }
  /// The buttons a card shows, as letters: A advert, P pay, Y play, L lock.
  std::string Buttons(VYQLevelStepItem* c) {
    // Letters are added in a fixed order and none excludes another, so a card with two buttons by
    // mistake gives two letters and fails an exact comparison.
    return std::string(c->ShowsAd() ? "A" : "") + (c->ShowsPay() ? "P" : "") + (c->ShowsPlay() ? "Y" : "") +
           (c->ShowsLock() ? "L" : "");
  }
  // The number is the step's Idx, not the card's position: after step 1 leaves, the first card
  // reads "2Y".
  std::string Row(int id) {
    std::string out;
    for (VYQLevelStepItem* c : Cards(id)) out += (out.empty() ? "" : " ") + std::to_string(c->Step().Idx) + Buttons(c);
    return out;
  }
  // Counts sixty frames to a second. Adding 0.5 rounds to the nearest frame, so a difference such
  // as 0.4 - 0.1 gives 18 frames even if the float result falls just under 0.3.
  void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
};

TEST_F(LadderForms, SixStepsShowWithoutASlide) {
  // Steps 1-2 free, 3 by advert, 4 free, 5-7 one bought group: the shipped picture ladder.
  ASSERT_TRUE(OpenForm(kPicture));
  EXPECT_FALSE(Form(kPicture)->Sliding());
  // Step 3 needs an advert but shows a lock here; its advert button appears once it is the front
  // step.
  EXPECT_EQ(Row(kPicture), "1Y 2L 3L 4L 5P 6L") << "the group's first step shows its price anywhere, the others a lock";
  EXPECT_EQ(TextAt(kPicture, Card(5) + "/ButtonPay/TextPrice"), VYQPayService::Instance()->GetPriceTextById(801));
  EXPECT_EQ(Background(), steps()->List()[0].ImageName);
  ASSERT_EQ(Form(kPicture)->Cards().size(), 7u);
  EXPECT_FLOAT_EQ(Form(kPicture)->Cards()[6]->transform()->localScale().x, 0.0f) << "the seventh card waits hidden";

  Click(kPicture, (Card(5) + "/ButtonPay").c_str());
  Frames(2);
  EXPECT_FALSE(ScriptedAds::Component()->HasCallBack("ToPay")) << "only the front card buys";
  Click(kPicture, (Card(2) + "/ButtonPlay").c_str());
  // Starting a level closes the ladder form, so a form that is still open shows that no level
  // began.
  EXPECT_TRUE(Open(kPicture)) << "a waiting step does not start";
}

TEST_F(LadderForms, AWonStepSlidesOutOfTheRow) {
  // The win comes before the form opens, so the form finds a passed front and a seventh step,
  // which is what sets the slide going.
  Win(1);
  ASSERT_EQ(steps()->List().size(), 7u);
  ASSERT_TRUE(OpenForm(kPicture));
  VYQLevelStepForm* form = Form(kPicture);
  ASSERT_TRUE(form->Sliding());
  const auto& slots = form->Slots();
  // Takes the zero-based card index: 0 is the front card, 6 the one that waits hidden.
  auto card = [&](int k) { return form->Cards()[size_t(k)]->transform(); };
  EXPECT_EQ(Background(), steps()->List()[1].ImageName) << "behind seven steps: the second";
  // Card k (1..5) leaves its slot 0.25 s after card k-1 and rests on slot k-1 half a second later.
  const struct {
    // The probes sit on both sides of a move. If card 3 travels from about 0.75 to 1.25 s, 1.1 s
    // finds it between slots and 1.35 s finds it resting on slot 2.
    float at;  // seconds after the open
    int card;
    int slot;      // where it rests, -1: between slots
    float scale;  // -1: not checked
  } timeline[] = {
      {0.1f, 0, 0, -1},  {0.1f, 6, 5, 0.0f}, {0.1f, 1, 1, -1},  {0.4f, 1, -1, -1}, {0.4f, 2, 2, -1},
      {0.6f, 0, 0, 0.0f}, {0.6f, 2, -1, -1}, {0.85f, 1, 0, -1}, {1.1f, 3, -1, -1}, {1.35f, 3, 2, -1},
      {1.4f, 6, 5, 0.0f}, {1.6f, 5, -1, -1}, {1.85f, 5, 4, -1}, {1.85f, 6, 5, -1},
  };
  float now = 0;
  for (const auto& t : timeline) {
    // Only the time since the previous row is played, so rows must stay in ascending order. Rows
    // with equal times run zero frames and look at the same moment.
    Seconds(t.at - now);
    now = t.at;
    SCOPED_TRACE("card " + std::to_string(t.card) + " at " + std::to_string(t.at) + " s");
    const eng::Vector3 p = card(t.card)->localPosition();
    if (t.slot >= 0) {
      EXPECT_NEAR(p.x, slots[size_t(t.slot)].x, 1.0f);
      EXPECT_NEAR(p.y, slots[size_t(t.slot)].y, 1.0f);
    } else {
      // Card k starts on slot k, so moving means being more than one unit away from that slot on
      // either axis.
      const bool between = std::abs(p.x - slots[size_t(t.card)].x) > 1.0f || std::abs(p.y - slots[size_t(t.card)].y) > 1.0f;
      EXPECT_TRUE(between) << "moving";
    }
    if (t.scale >= 0) {
      EXPECT_NEAR(card(t.card)->localScale().x, t.scale, 0.01f);
    }
    EXPECT_TRUE(form->Sliding());
    EXPECT_EQ(steps()->List().size(), 7u) << "the ladder keeps its front until the slide ends";
  }
  // Plays the remaining 0.3 s, 18 frames, after the last probe at 1.85 s; by then the slide must
  // have ended and dropped the front.
  Seconds(2.15f - now);
  EXPECT_FALSE(form->Sliding());
  EXPECT_EQ(Row(kPicture), "2Y 3L 4L 5P 6L 7L") << "redrawn from the next step, which is free";
  EXPECT_EQ(Background(), steps()->List()[0].ImageName);
  // The card objects return to their own slots and are filled with the next steps, so card 0 is
  // the front again.
  EXPECT_NEAR(card(1)->localPosition().x, slots[1].x, 1.0f) << "the cards are back on their slots";
  EXPECT_FLOAT_EQ(card(6)->localScale().x, 0.0f);
}

TEST_F(LadderForms, AnAdvertOpensTheFrontStepAndStartsItAFailedOneOnlySaysSo) {
  Win(1);
  // Advancing here drops each won front before the form opens, so the form shows six steps at rest
  // and step 3 leads.
  steps()->AdvanceStep();
  Win(2);
  steps()->AdvanceStep();
  ASSERT_TRUE(OpenForm(kPicture));
  ASSERT_EQ(Row(kPicture), "3A 4L 5P 6L 7L 8L");

  // The answer must be set before the click: no frames run between the click and the checks that
  // follow.
  ads->status = CALL_FALIED;
  Click(kPicture, (Card(1) + "/ButtonAd").c_str());
  EXPECT_EQ(TipText(), VYQGameEntryBase::Localization()->GetString("20022"));
  EXPECT_TRUE(Open(kPicture));
  EXPECT_EQ(steps()->List()[0].StepStatus(), S::None);
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::None);

  ads->status = CALL_SUCCESS;
  Click(kPicture, (Card(1) + "/ButtonAd").c_str());
  EXPECT_EQ(steps()->List()[0].StepStatus(), S::Current) << "the ladder remembers the advert";
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::LevelStep);
  ASSERT_TRUE(WaitOpen(VYQGameLoadForm::FormId));
  EXPECT_EQ(Logic<VYQGameLoadForm>(VYQGameLoadForm::FormId)->LevelData().InfoId, steps()->List()[0].InfoId);
  EXPECT_FALSE(Open(kPicture));
  const std::string saved = VYQGameEntryBase::Setting()->GetString(VYQLevelStepService::DataKey, "");
  // The comma in the searched text keeps a number such as 30 from matching. Status 12 is the
  // stored form of S::Current.
  EXPECT_NE(saved.find(R"("Idx":3,)"), std::string::npos);
  EXPECT_NE(saved.find(R"("Status":12)"), std::string::npos);
}

TEST_F(LadderForms, AFrontPaidStepBuysItsWholeGroup) {
  for (int idx = 1; idx <= 4; ++idx) {
    // Free fronts are already current after AdvanceStep, so this touches step 3 alone, which would
    // otherwise wait for its advert.
    if (steps()->At(0)->StepStatus() == S::None) steps()->At(0)->SetStatus(S::Current);  // step 3: as an advert does
    Win(idx);
    steps()->AdvanceStep();
  }
  ASSERT_TRUE(OpenForm(kPicture));
  ASSERT_EQ(Row(kPicture), "5P 6L 7L 8L 9L 10P");

  StoreAnswers(CALL_FALIED);
  Click(kPicture, (Card(1) + "/ButtonPay").c_str());
  ASSERT_TRUE(StoreAnswered());
  Frames(2);
  EXPECT_EQ(Row(kPicture), "5P 6L 7L 8L 9L 10P") << "a failed purchase changes nothing";

  StoreAnswers(CALL_SUCCESS);
  Click(kPicture, (Card(1) + "/ButtonPay").c_str());
  ASSERT_TRUE(StoreAnswered());
  Frames(2);
  // Play on steps 6 and 7 means bought, not startable: only step 5 is current, the others are
  // unlocked.
  EXPECT_EQ(Row(kPicture), "5Y 6Y 7Y 8L 9L 10P");
  EXPECT_EQ(steps()->List()[0].StepStatus(), S::Current);
  EXPECT_EQ(steps()->List()[1].StepStatus(), S::Unlocked);
  Click(kPicture, (Card(2) + "/ButtonPlay").c_str());
  Frames(2);
  EXPECT_TRUE(Open(kPicture)) << "an unlocked step waits for its turn";

  // Its turn comes when the one before it is won.
  CloseForm(kPicture);
  // Winning while the form is closed makes the reopened form slide; the row is read after 2.1 s,
  // when the passed front has gone.
  Win(5);
  ASSERT_TRUE(OpenForm(kPicture));
  Seconds(2.1f);
  EXPECT_EQ(Row(kPicture), "6Y 7Y 8L 9L 10P 11L");
  EXPECT_EQ(steps()->List()[0].StepStatus(), S::Current);
}

TEST_F(LadderForms, TheFrontCardPlaysItsLevelAndTheHomeScreenWillReopenTheLadder) {
  ASSERT_TRUE(OpenForm(kVideo));
  const auto cards = Cards(kVideo);
  ASSERT_EQ(cards.size(), 6u) << "the video ladder's first six clips";
  EXPECT_EQ(Row(kVideo), "1Y 2L 3L 4P 5L 6L");
  EXPECT_TRUE(Shown(kVideo, "Content/Center/Layout/VYQLevelStepVideoItem1/ButtonPlay"));
  EXPECT_TRUE(Shown(kVideo, "Content/Center/Layout/VYQLevelStepVideoItem2/ButtonLock"));
  EXPECT_FALSE(Shown(kVideo, "Content/Center/Layout/VYQLevelStepVideoItem2/ButtonPlay"));

  Click(kVideo, "Content/Center/Layout/VYQLevelStepVideoItem1/ButtonPlay");
  // The video ladder leaves its own value here, not the LevelStep of the picture ladder, so the
  // home screen can tell which one to reopen.
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::LevelStepVideo);
  ASSERT_TRUE(WaitOpen(VYQGameLoadForm::FormId));
  EXPECT_EQ(Logic<VYQGameLoadForm>(VYQGameLoadForm::FormId)->LevelData().InfoId, 301);
  EXPECT_FALSE(Open(kVideo));
}

TEST_F(LadderForms, TheInvitationLeadsToTheVideoLadderAndThenToTheNextPopup) {
  ASSERT_TRUE(OpenForm(VYQLevelStepVideoSuggestForm::FormId));
  Click(VYQLevelStepVideoSuggestForm::FormId, "ContentBase/Center/ButtonContinue");
  ASSERT_TRUE(WaitOpen(kVideo));
  Frames(2);
  EXPECT_FALSE(Open(VYQLevelStepVideoSuggestForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);

  // Empties the record of pushed messages, so the count below belongs to the close button alone;
  // the continue button's message would make it 2.
  home.clear();
  ASSERT_TRUE(OpenForm(VYQLevelStepVideoSuggestForm::FormId));
  Click(VYQLevelStepVideoSuggestForm::FormId, "ContentBase/ImagBigBg/ButtonClose");
  Frames(3);
  EXPECT_FALSE(Open(VYQLevelStepVideoSuggestForm::FormId));
  EXPECT_EQ(Pushed("RefreshSuggest_"), 1);
}

}  // namespace
}  // namespace playtest
