/*
 * Turns taps on a row of stars into a rating and acts on it when the player confirms. OnInit
 * collects the stars and wires the buttons, OnOpen resets the rating and the closing flag, and
 * Refresh redraws from the rating after each change. Both ways out set the closing flag before
 * calling Close, and OnClose decides whether the level is left too.
 */
#include "home/settings/vyq_evaluate_form.h"

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/scene/transform.h"
#include "framework/setting/setting_component.h"
#include "play/level/vyq_game_service.h"
#include "ui/forms/ui_extension.h"

namespace {
constexpr const char* kBase = "ContentBase/ImagBigBg/";
}

void VYQEvaluateForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::TypeRegistry::Get().RegisterComponent<VYQEvaluateForm>("VYQEvaluateForm");
}

void VYQEvaluateForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  const std::string layoutPath = std::string(kBase) + "ImageSmallBg/StarLayout";
  if (eng::GameObject* layout = root->Find(layoutPath)) {
    eng::Transform* t = layout->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      eng::GameObject* star = t->GetChild(i)->gameObject();
      // The whole star takes the tap, while its child "Click" is what gets switched on to show it
      // lit. The position in stars_ equals the child index i that the listener captures.
      stars_.push_back({eng::Ref<eng::GameObject>(star), eng::Ref<eng::GameObject>(star->Find("Click"))});
      AddButtonListener(layoutPath + "/" + star->name(), [this, i] { OnStarClick(i); });
    }
  }
  if (stars_.empty()) VYQDebug::LogWarning0("VYQEvaluateForm: the form has no stars; it can only be closed");
  confirm_ = eng::Ref<eng::GameObject>(root->Find(std::string(kBase) + "ButtonConfirm"));
  AddButtonListener(std::string(kBase) + "ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener(std::string(kBase) + "ButtonConfirm", [this] { OnConfirmClick(); });
}

void VYQEvaluateForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  rating_ = 0;
  closing_ = false;
  Refresh();
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) {
    settings->SetBool(kShownKey, true);
    settings->Save();
  }
}

void VYQEvaluateForm::Refresh() {
  // A rating of 3 lights indexes 0, 1 and 2; a rating of 0 lights none and hides confirm.
  for (size_t k = 0; k < stars_.size(); ++k)
    if (eng::GameObject* lit = stars_[k].lit.get()) lit->SetActive(int(k) < rating_);
  if (eng::GameObject* confirm = confirm_.get()) confirm->SetActive(rating_ > 0);
}

bool VYQEvaluateForm::StarLit(int index) const {
  if (index < 0 || index >= int(stars_.size())) return false;
  eng::GameObject* lit = stars_[size_t(index)].lit.get();
  return lit && lit->activeSelf();
}

void VYQEvaluateForm::OnStarClick(int index) {
  rating_ = index + 1;
  Refresh();
}

void VYQEvaluateForm::OnConfirmClick() {
  // The flag lets one tap through per opening, so a second tap on either button can neither ask
  // for the review again nor close twice.
  if (closing_) return;
  closing_ = true;
  if (rating_ >= kReviewRating)
    if (PlatformComponentBase* platform = VYQGameEntryBase::Platform()) platform->GotoReview(kReviewRating);
  Close(true);
}

void VYQEvaluateForm::OnCloseClick() {
  if (closing_) return;
  closing_ = true;
  Close(true);
}

void VYQEvaluateForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // Opened from the win screen: the player goes home with the form.
  if (!isShutdown && UIExtension::HasUIForm(VYQGameEntryBase::UI(), kGameFormId)) VYQGameService::Instance()->ExitGame();
}
