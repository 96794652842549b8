/*
 * Shows the same plan panel as the VIP tab, but as a popup with its own close button and a message
 * to the home screen on closing. The panel is made in OnInit and refreshed on open and on pay or
 * VIP events. The subscriptions to those events last from open to close.
 */
#include "progression/vip/vyq_vip_popup_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/reflect.h"
#include "platform/pay/vyq_pay_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/sound_extension.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
constexpr int kPayChannel = 8000;
constexpr int kVipChannel = 9000;
}  // namespace

void VYQVipPopupForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVipPopupForm>("VYQVipPopupForm");
}

void VYQVipPopupForm::OnInit(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnInit(userData);
  mPanel = std::make_unique<VYQVipContentNode>(gameObject()->Find("Content"));
  // These replace the panel's defaults of 1.0 and 0.7 with 0.88 and 0.72, and must be in place
  // before the first refresh selects a plan.
  mPanel->SelectedScale = kSelectedScale;
  mPanel->UnselectedScale = kUnselectedScale;
  for (int plan = 1; plan <= VYQVipContentNode::kPlanCount; ++plan) {
    VYQVipSelectBtn* button = mPanel->PlanButton(plan);
    AddButtonListener("Content/BtnNode/VIPBtn" + std::to_string(plan), [this, button] {
      // Without a sound component only the click sound is lost; the plan is still selected.
      if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) SoundExtension::PlayUISound(sound, 3, false, "Sound");
      mPanel->SelectPlanButton(button);
    });
  }
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
}

void VYQVipPopupForm::OnOpen(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnOpen(userData);
  if (!mSubscribed) {
    VYQNotification::AddNotification(kPayChannel, fw::EventHandler::Of<&VYQVipPopupForm::OnEventHandle>(this));
    VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQVipPopupForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  // Outside the guard, so it runs on every open: events sent while the form was closed did not
  // reach it.
  mPanel->RefreshPlanButtons();
}

void VYQVipPopupForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    // Must name the same channel, method and object as in OnOpen.
    VYQNotification::RemoveNotification(kPayChannel, fw::EventHandler::Of<&VYQVipPopupForm::OnEventHandle>(this));
    VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQVipPopupForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  HVYQDOUGuiForm::OnClose(isShutdown, userData);
  // Sent from OnClose rather than OnCloseClick, so closing by another route also asks for the next
  // suggestion.
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}

void VYQVipPopupForm::OnUpdate(float elapse, float realElapse) {
  HVYQDOUGuiForm::OnUpdate(elapse, realElapse);
  if (mPanel) mPanel->TickCountdown(realElapse);
}

void VYQVipPopupForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  HVYQDOUGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Filters by event type alone, so it does not matter which of the two channels delivered it.
  if (mPanel && a && (a->EventType == "VIPReloadData" || a->EventType == VYQPayService::kPayReload))
    mPanel->RefreshPlanButtons();
}

void VYQVipPopupForm::OnCloseClick() { Close(true); }
