#include "home/step/vyq_level_step_form.h"

#include <string>

#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "home/step/vyq_level_step_item.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/images/vyq_image_node.h"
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
  for (int n = 1; n <= StepLadderView::kShown; ++n) {
    eng::GameObject* go = gameObject()->Find(CardPath() + std::to_string(n));
    if (VYQLevelStepItem* item = go ? go->GetComponent<VYQLevelStepItem>() : nullptr) mCards.emplace_back(item);
  }
  AddButtonListener("Content/Top/ButtonClose", [this] { Close(true); });
}

void VYQLevelStepForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  VYQNotification::AddNotification(kStepChannel, fw::EventHandler::Of<&VYQLevelStepForm::OnEventHandle>(this));
  RefreshList();
}

void VYQLevelStepForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  VYQNotification::RemoveNotification(kStepChannel, fw::EventHandler::Of<&VYQLevelStepForm::OnEventHandle>(this));
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQLevelStepForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && a->EventType == kRefreshEvent) RefreshList();
}

void VYQLevelStepForm::RefreshList() {
  const StepLadderView::Kind kind = Kind();
  const std::vector<LadderStep> steps = StepLadderView::Shown(kind, StepLadderView::Won(kind));
  for (size_t i = 0; i < mCards.size(); ++i) {
    VYQLevelStepItem* card = mCards[i].get();
    if (!card) continue;
    const bool used = i < steps.size();
    card->gameObject()->SetActive(used);
    if (used) card->SetData(steps[i], int(i));
  }
  if (!steps.empty()) ShowBackground(steps.front());
}

void VYQLevelStepForm::ShowBackground(const LadderStep& step) {
  eng::GameObject* go = gameObject()->Find("BgImage/Picture");
  if (VYQImageNode* image = go ? go->GetComponent<VYQImageNode>() : nullptr; image && step.Row)
    image->SetImage(step.Row, step.Row->ImageName, /*isSmall*/ false, /*placeholder*/ true);
}

void VYQLevelStepVideoForm::ShowBackground(const LadderStep& step) {
  eng::GameObject* go = gameObject()->Find("BgVideo");
  if (VYQVideoNode* video = go ? go->GetComponent<VYQVideoNode>() : nullptr; video && step.Row)
    video->SetupVideo(*step.Row, /*play*/ true, nullptr);
}
