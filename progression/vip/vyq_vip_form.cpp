/*
 * Hosts the shared plan panel inside a form and feeds it. OnInit builds the panel and routes the
 * plan buttons to it, so it must run before OnOpen, which refreshes the panel. Between open and
 * close, pay and VIP events refresh it again, and each update drives its countdown.
 */
#include "progression/vip/vyq_vip_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "platform/pay/vyq_pay_service.h"
#include "progression/props/vyq_prop_items.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/sound_extension.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
constexpr int kPayChannel = 8000;
constexpr int kVipChannel = 9000;
}  // namespace

void VYQVipForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVipForm>("VYQVipForm");
}

void VYQVipForm::OnInit(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  // Each entry holds a child path and the two arguments for SetProp, so the gold counter gets
  // SetProp(101, true). A missing child or component is logged and skipped, and the form still
  // opens.
  const std::pair<const char*, std::pair<int, bool>> counters[] = {{"Content/Top/ItemPropStar", {102, false}},
                                                                   {"Content/Top/ItemPropGold", {101, true}}};
  for (const auto& [path, prop] : counters) {
    eng::GameObject* go = root->Find(path);
    if (VYQPropItem* item = go ? go->GetComponent<VYQPropItem>() : nullptr)
      item->SetProp(prop.first, prop.second);
    else
      VYQDebug::LogWarning0(std::string("VYQVipForm: no prop counter at ") + path);
  }
  mPanel = std::make_unique<VYQVipContentNode>(root->Find("Content"));
  // Set before OnOpen makes the first refresh, which already selects a plan and needs the scales.
  mPanel->SelectedScale = kSelectedScale;
  mPanel->UnselectedScale = kUnselectedScale;
  for (int plan = 1; plan <= VYQVipContentNode::kPlanCount; ++plan) {
    // Plans count from 1, not 0. The listener keeps a raw pointer into the panel, so the panel
    // must live as long as the listeners.
    VYQVipSelectBtn* button = mPanel->PlanButton(plan);
    AddButtonListener("Content/BtnNode/VIPBtn" + std::to_string(plan), [this, button] {
      if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) SoundExtension::PlayUISound(sound, 3, false, "Sound");
      mPanel->SelectPlanButton(button);
    });
  }
}

void VYQVipForm::OnOpen(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnOpen(userData);
  // The flag keeps a repeated open from adding the handlers twice.
  if (!mSubscribed) {
    VYQNotification::AddNotification(kPayChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  mPanel->RefreshPlanButtons();
}

void VYQVipForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    VYQNotification::RemoveNotification(kPayChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    mSubscribed = false;
  }
  HVYQDOUGuiForm::OnClose(isShutdown, userData);
}

void VYQVipForm::OnUpdate(float elapse, float realElapse) {
  HVYQDOUGuiForm::OnUpdate(elapse, realElapse);
  // The countdown runs on realElapse, not elapse; mPanel is null until OnInit has run.
  if (mPanel) mPanel->TickCountdown(realElapse);
}

void VYQVipForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  HVYQDOUGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Refreshing selects the held tier's plan again, so a plan picked by hand gives way.
  if (mPanel && a && (a->EventType == "VIPReloadData" || a->EventType == VYQPayService::kPayReload))
    mPanel->RefreshPlanButtons();
}
