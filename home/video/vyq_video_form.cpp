#include "home/video/vyq_video_form.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "home/video/vyq_video_item.h"
#include "home/video/vyq_video_pack_form.h"
#include "home/video/vyq_video_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kCards = 4;
}

void VYQVideoForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& types = eng::TypeRegistry::Get();
  types.RegisterComponent<VYQVideoItem>("VYQVideoItem");
  types.RegisterComponent<VYQVideoForm>("VYQVideoForm");
  VYQVideoPackForm::RegisterTypes();
}

void VYQVideoForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  for (int n = 1; n <= kCards; ++n) {
    eng::GameObject* go = gameObject()->Find("Content/Center/Layout/VYQVideoItem" + std::to_string(n));
    if (VYQVideoItem* item = go ? go->GetComponent<VYQVideoItem>() : nullptr) mCards.emplace_back(item);
  }
  AddButtonListener("Content/Top/ButtonClose", [this] { OnCloseClick(); });
}

void VYQVideoForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const bool* all = userData.Get<bool>();
  mShowAll = all && *all;
  RefreshList();
  if (mShowAll) ShowOffAll();
}

void VYQVideoForm::RefreshList() {
  VYQVideoService* videos = VYQVideoService::Instance();
  videos->Init();
  const auto& list = videos->Videos().List;
  for (size_t i = 0; i < mCards.size(); ++i) {
    VYQVideoItem* card = mCards[i].get();
    if (!card) continue;
    const bool used = i < list.size();
    card->gameObject()->SetActive(used);
    if (used) card->SetData(list[i]);
  }
}

void VYQVideoForm::ShowOffAll() { VYQMsgDialog::ShowLocalizedTip("AllVideo"); }
