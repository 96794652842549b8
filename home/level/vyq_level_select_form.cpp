/*
 * Puts the level service's offered choices on the cards and keeps them up to date. OnInit finds
 * the cards once; each OnOpen lets the service check its list before the cards are filled from it.
 * While open, the form listens on the home channel and redraws when the choices change. Taking a
 * card goes through the card and the service, not through OnCloseClick.
 */
#include "home/level/vyq_level_select_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "home/level/vyq_level_select_item.h"
#include "home/level/vyq_level_service.h"
#include "play/level/vyq_game_service.h"
#include "progression/vip/vyq_vip_popup_form.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQLevelSelectForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();  // the picture node and the button bounce
  VYQVipPopupForm::RegisterTypes();
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQLevelSelectForm>("VYQLevelSelectForm");
  reg.RegisterComponent<VYQLevelSelectItem>("VYQLevelSelectItem");
}

void VYQLevelSelectForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  // Node names count from 1 and list positions from 0, so LevelItem3 is index 2, the ad card, and
  // LevelItem4 is index 3, the VIP card.
  for (int i = 1; i <= kItemCount; ++i) {
    const std::string path = "ContentBase/Layout/LevelItem" + std::to_string(i);
    eng::GameObject* go = gameObject()->Find(path);
    VYQLevelSelectItem* item = go ? go->GetComponent<VYQLevelSelectItem>() : nullptr;
    if (!item) VYQDebug::LogWarning0("VYQLevelSelectForm: no level card at " + path);
    // A missing card is added as null to hold its position; without it the later cards would move
    // down and change their roles.
    mItems.emplace_back(item);
  }
  AddButtonListener("ContentBase/ButtonClose", [this] { OnCloseClick(); });
}

void VYQLevelSelectForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (!mSubscribed) {
    VYQNotification::AddNotification(kHomeChannel, fw::EventHandler::Of<&VYQLevelSelectForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  // Must come before Refresh, because it may fill or renumber the list that the cards copy.
  VYQLevelService::Instance()->CheckSelectList();
  Refresh();
  const bool* fromGame = userData.Get<bool>();
  // Set anew on each open, so an earlier opening from the win screen leaves no trace.
  mFromGame = fromGame && *fromGame;
}

void VYQLevelSelectForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    VYQNotification::RemoveNotification(kHomeChannel, fw::EventHandler::Of<&VYQLevelSelectForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQLevelSelectForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && a->Id() == kHomeChannel && a->EventType == "RefreshLevelSelect_") Refresh();
}

void VYQLevelSelectForm::Refresh() {
  const auto& list = VYQLevelService::Instance()->SelectList().List;
  // The pointer into the service's list serves only for the call, as SetData copies the entry.
  for (size_t i = 0; i < mItems.size(); ++i)
    if (VYQLevelSelectItem* item = mItems[i].get()) item->SetData(int(i), i < list.size() ? &list[i] : nullptr);
}

void VYQLevelSelectForm::OnCloseClick() {
  Close(true);
  if (!mFromGame) return;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, kWinPictureFormId))
    UIExtension::CloseUIForm(ui, kWinPictureFormId);
  VYQGameService::Instance()->ExitGame();
}
