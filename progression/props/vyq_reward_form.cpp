/*
 * Shows a reward that was already granted and holds a running level still meanwhile. OnInit keeps
 * the prefab's cell as both first cell and template, OnOpen copies the caller's data and fills as
 * many cells as it needs, and OnClose clears them for the next opening. The data, the pause flag
 * and the remembered level status live from OnOpen to OnClose.
 */
#include "progression/props/vyq_reward_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/reflect.h"
#include "engine/scene/transform.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_reward_item.h"
#include "ui/forms/ui_extension.h"

void VYQRewardForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayForms::RegisterTypes();  // the prop counter and the reward cell
  eng::TypeRegistry::Get().RegisterComponent<VYQRewardForm>("VYQRewardForm");
}

void VYQRewardForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  if (eng::GameObject* cell = gameObject()->Find("Content/Center/RewardNode/RewardItem")) {
    template_ = eng::Ref<eng::GameObject>(cell);
    if (auto* item = cell->GetComponent<VYQRewardItem>()) cells_.emplace_back(item);
  }
  if (eng::GameObject* gold = gameObject()->Find("Content/Top/ItemPropGold"))
    if (auto* item = gold->GetComponent<VYQPropItem>()) item->SetProp(int(VYQPropEnum::Gold), false);
  AddButtonListener("Content/Center/ButtonContinue", [this] { OnContinue(); });
}

void VYQRewardForm::EnsureCells(size_t n) {
  eng::GameObject* tpl = template_.get();
  if (!tpl) return;
  // Copies are added behind the prefab's cell under the same parent, and are kept for later
  // openings: with one cell and n = 3, two are made.
  while (cells_.size() < n) {
    eng::GameObject* copy = eng::Instantiate(tpl, tpl->transform()->parent());
    copy->SetActive(false);
    if (auto* item = copy->GetComponent<VYQRewardItem>()) cells_.emplace_back(item);
    else break;
  }
}

void VYQRewardForm::ShowCell(size_t i, const VYQPropRewardData& entry, bool isDouble, float scale) {
  if (i >= cells_.size()) return;
  VYQRewardItem* cell = cells_[i].get();
  if (!cell) return;
  cell->SetData(entry, isDouble ? 2 : 1);
  cell->transform()->set_localScale({scale, scale, 1});
}

void VYQRewardForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const VYQRewardData* d = userData.Get<VYQRewardData>();
  data_ = d ? *d : VYQRewardData();
  if (data_.RewardId < 1) {
    EnsureCells(1);
    // Hiding every cell first keeps leftovers from a longer list out of view.
    for (auto& c : cells_)
      if (c.get()) c->Hide();
    if (data_.RwdData) ShowCell(0, *data_.RwdData, data_.IsDouble, 1.0f);
  } else if (auto list = VYQPropsService::Instance()->GetRewardList(data_.RewardId); list && !list->empty()) {
    EnsureCells(list->size());
    for (auto& c : cells_)
      if (c.get()) c->Hide();
    // Three or more entries are shrunk to 0.8; one or two keep full size.
    const float scale = list->size() > 2 ? 0.8f : 1.0f;
    for (size_t i = 0; i < list->size(); ++i) ShowCell(i, (*list)[i], data_.IsDouble, scale);
  }
  pausedLevel_ = false;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, kGameFormId)) {
    VYQJGameService* game = VYQJGameService::Instance();
    // Must be read before the pause is set, or OnClose would bring back GamePause itself.
    resumeStatus_ = int(game->Status());
    game->SetGameStatus(GameEnumStatus::GamePause);
    pausedLevel_ = true;
  }
}

void VYQRewardForm::OnContinue() {
  // Copied out and cleared first, so a second press cannot run the action again, and the function
  // stays alive even if data_ is replaced while it runs.
  std::function<void()> action = data_.CallBack;
  data_.CallBack = nullptr;
  if (action) action();
  Close(true);
}

void VYQRewardForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  for (auto& c : cells_)
    if (VYQRewardItem* cell = c.get()) {
      cell->Hide();
      cell->transform()->set_localScale({1, 1, 1});
    }
  // On shutdown the level is left as it is. Otherwise it resumes only if this form paused it and
  // the game form is still there.
  if (pausedLevel_ && !isShutdown) {
    pausedLevel_ = false;
    if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, kGameFormId))
      VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus(resumeStatus_));
  }
  // Drops the callback too, so closing the form without Continue does not run it.
  data_ = VYQRewardData();
}
