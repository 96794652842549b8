/*
 * Runs the card row of both ladder forms; the video form changes just the ladder kind, the card
 * path and the background. Opening the form or a refresh event leads to RefreshList, which draws
 * the steps and then either advances the ladder at once or plays the slide and advances when it
 * ends. Cards hold copies of the steps, so each change to the ladder has to be followed by
 * ShowSteps.
 */
#include "home/step/vyq_level_step_form.h"

#include <string>

#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "home/step/vyq_level_step_item.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQLevelStepForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& types = eng::TypeRegistry::Get();
  types.RegisterComponent<VYQLevelStepItem>("VYQLevelStepItem");
  types.RegisterComponent<VYQLevelStepVideoItem>("VYQLevelStepVideoItem");
  types.RegisterComponent<VYQLevelStepForm>("VYQLevelStepForm");
  types.RegisterComponent<VYQLevelStepVideoForm>("VYQLevelStepVideoForm");
  VYQLevelStepVideoSuggestForm::RegisterTypes();
}

void VYQLevelStepForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  for (int n = 1; n <= kCards; ++n) {
    eng::GameObject* go = gameObject()->Find(CardPath() + std::to_string(n));
    VYQLevelStepItem* item = go ? go->GetComponent<VYQLevelStepItem>() : nullptr;
    // A card and its slot are added together or not at all, which keeps mCards and mSlots
    // parallel. The slots are read here, before a slide can move the cards.
    if (!item) continue;
    mCards.emplace_back(item);
    mSlots.push_back(go->transform()->localPosition());
  }
  AddButtonListener("Content/Top/ButtonClose", [this] { Close(true); });
}

void VYQLevelStepForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  VYQNotification::AddNotification(kStepChannel, fw::EventHandler::Of<&VYQLevelStepForm::OnEventHandle>(this));
  mSliding = false;  // a slide cut short by a close completed then
  RefreshList();
}

void VYQLevelStepForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // Must name the same channel and handler as OnOpen, or the subscription outlives the open form.
  VYQNotification::RemoveNotification(kStepChannel, fw::EventHandler::Of<&VYQLevelStepForm::OnEventHandle>(this));
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQLevelStepForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && a->EventType == kRefreshEvent) RefreshList();
}

// A ladder of seven is drawn untrimmed first, because the slide needs the old front card and the
// new last one on screen together. With six or fewer the mark moves at once, and the second
// ShowSteps draws the new statuses.
void VYQLevelStepForm::RefreshList() {
  if (mSliding) return;  // the slide ends in a refresh of its own
  ShowSteps();
  if (StepLadder::Of(Kind()).Count() > StepLadder::kShown) {
    Slide();
  } else {
    StepLadder::Of(Kind()).AdvanceStep();
    ShowSteps();
  }
}

void VYQLevelStepForm::ShowSteps() {
  StepLadder& ladder = StepLadder::Of(Kind());
  const int count = ladder.Count();
  for (size_t i = 0; i < mCards.size(); ++i) {
    VYQLevelStepItem* card = mCards[i].get();
    if (!card) continue;
    const bool used = int(i) < count;
    card->gameObject()->SetActive(used);
    if (!used) continue;
    // At cannot return null here, since i is below the count.
    card->SetData(*ladder.At(int(i)), int(i));
    // Undoes what a slide did to the card's scale and position, so card i rests on slot i again.
    card->transform()->set_localScale(eng::Vector3::one());
    card->transform()->set_localPosition(mSlots[i]);
  }
  // With more than six steps the front one is about to leave, so the background already takes the
  // step behind it. With fewer than six the background is left as it is.
  if (count == StepLadder::kShown) ShowBackground(*ladder.At(0));
  else if (count > StepLadder::kShown) ShowBackground(*ladder.At(1));
  if (!mCards.empty() && mCards.back()) mCards.back()->transform()->set_localScale(eng::Vector3::zero());
}

void VYQLevelStepForm::Slide() {
  if (mCards.size() < size_t(kCards)) {  // an asset without the seventh card: no slide to play
    StepLadder::Of(Kind()).AdvanceStep();
    ShowSteps();
    return;
  }
  mSliding = true;
  eng::GameObject* form = gameObject();
  const auto link = eng::LinkBehaviour::CompleteAndKillOnDisable;
  auto card = [this](int k) { return mCards[size_t(k)].get(); };
  if (card(0)) eng::DoScale(card(0)->transform(), 0.0f, kShrink).SetEase(eng::Ease::InBack).SetLink(form, link);
  // Card k starts at 0.25 * k seconds: card 1 moves from 0.25 to 0.75, card 5 from 1.25 to 1.75.
  // The last card grows from 1.5 to 2.0, so its tween ends last and carries the completion.
  for (int k = 1; k <= 5; ++k)
    if (card(k))
      eng::DoLocalMove(card(k)->transform(), mSlots[size_t(k - 1)], kMove).SetDelay(kMoveGap * float(k)).SetLink(form, link);
  VYQLevelStepItem* last = card(6);
  if (!last) return;
  last->transform()->set_localScale(eng::Vector3::zero());
  // The seventh card grows on the sixth slot, which card 5 is leaving.
  last->transform()->set_localPosition(mSlots[5]);
  eng::Ref<VYQLevelStepForm> self(this);
  eng::DoScale(last->transform(), 1.0f, kGrow)
      .SetDelay(kGrowAt)
      .SetEase(eng::Ease::OutBack)
      .SetLink(form, link)
      .OnComplete([self] {
        VYQLevelStepForm* f = self.get();
        if (!f) return;
        f->mSliding = false;
        // The ladder drops its front only now. ShowSteps then returns the cards to their own slots
        // with the data moved up by one, so the row looks the same as at the end of the slide.
        // Disabling the form completes the tween, so the ladder advances even when the slide is
        // cut short.
        StepLadder::Of(f->Kind()).AdvanceStep();
        f->ShowSteps();
      });
}

void VYQLevelStepForm::ShowBackground(const VYQLevelStepData& step) {
  eng::GameObject* go = gameObject()->Find("BgImage/Picture");
  const VYQImageInfo* row = step.GetImageInfo();
  if (VYQImageNode* image = go ? go->GetComponent<VYQImageNode>() : nullptr; image && row)
    image->SetImage(row, step.ImageName, /*isSmall*/ false, /*placeholder*/ true);
}

// The video form's asset keeps its background under another node; without the node or the picture
// row nothing changes.
void VYQLevelStepVideoForm::ShowBackground(const VYQLevelStepData& step) {
  eng::GameObject* go = gameObject()->Find("BgVideo");
  const VYQImageInfo* row = step.GetImageInfo();
  if (VYQVideoNode* video = go ? go->GetComponent<VYQVideoNode>() : nullptr; video && row)
    video->SetupVideo(*row, /*play*/ true, nullptr);
}
