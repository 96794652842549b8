#include "progression/vip/vyq_vip_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/scene/reflect.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/widgets/vyq_ui_services.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kPayChannel = 8000;
constexpr int kVipChannel = 9000;
constexpr int kHomeChannel = 2000;

std::string Localized(const std::string& key) {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  return loc && loc->HasRawString(key) ? loc->GetString(key) : key;
}

eng::Text* TextAt(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("VYQVipForm: no text at " + path);
  return go ? go->GetComponent<eng::Text>() : nullptr;
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
  if (text) text->set_text(value);
}
}  // namespace

void VYQVipForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVipForm>("VYQVipForm");
}

std::string VYQVipForm::FormatRemaining(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t seconds = ms / 1000, minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
  if (days > 0) return std::to_string(days) + "d" + std::to_string(hours % 24) + "h";
  if (hours > 0) return std::to_string(hours) + "h" + std::to_string(minutes % 60) + "m";
  return std::to_string(minutes) + "m" + std::to_string(seconds % 60) + "s";
}

void VYQVipForm::OnInit(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  const std::pair<const char*, std::pair<int, bool>> counters[] = {{"Content/Top/ItemPropStar", {102, false}},
                                                                   {"Content/Top/ItemPropGold", {101, true}}};
  for (const auto& [path, prop] : counters) {
    eng::GameObject* go = root->Find(path);
    if (VYQPropItem* item = go ? go->GetComponent<VYQPropItem>() : nullptr)
      item->SetProp(prop.first, prop.second);
    else
      VYQDebug::LogWarning0(std::string("VYQVipForm: no prop counter at ") + path);
  }
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  for (int i = 0; i < kPlanCount; ++i) {
    const std::string path = "Content/BtnNode/VIPBtn" + std::to_string(i + 1);
    Plan& plan = mPlans[size_t(i)];
    plan.button = root->Find(path);
    plan.title = TextAt(root, path + "/Title");
    plan.price = TextAt(root, path + "/PriceText");
    const int id = i + 1;
    AddButtonListener(path, [this, id] {
      if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) SoundExtension::PlayUISound(sound, 3, false, "Sound");
      SelectPlan(id);
    });
    if (const VYQLogic::VYQVIPInfo* row = VYQVipService::FindInfo(id); row && plan.title) {
      const bool timed = row->Days() != 0;
      const std::string key = timed ? "VIP1007" : "VIP1009";
      plan.title->set_text(loc && loc->HasRawString(key) && timed ? loc->GetString(key, row->Days()) : Localized(key));
    }
  }
  for (size_t i = 0; i < mRules.size(); ++i) mRules[i] = root->Find("Content/Bg/RuleNodes/Rule" + std::to_string(i + 1));
  mBuy = root->Find("Content/ButtonBuy");
  mBuyPrice = TextAt(root, "Content/ButtonBuy/TextPrice");
  mBuyTips = TextAt(root, "Content/ButtonBuy/TipsText");
  mTime = root->Find("Content/TimeBtn");
  mTimeText = TextAt(root, "Content/TimeBtn/TextTime");
  mTimeTips = TextAt(root, "Content/TimeBtn/TipsText");
  mTips = TextAt(root, "Content/TipsText");
  AddButtonListener("Content/ButtonBuy", [this] { OnBuyClick(); });
}

void VYQVipForm::OnOpen(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnOpen(userData);
  if (!mSubscribed) {
    VYQNotification::AddNotification(kPayChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&VYQVipForm::OnEventHandle>(this));
    mSubscribed = true;
  }
  RefreshPlanButtons();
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
  if (!ShowsCountdown()) return;
  mAccum += realElapse;
  if (mAccum >= 1.0f) {
    RefreshCountdown();
    mAccum = 0;
  }
}

void VYQVipForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  HVYQDOUGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (a && (a->EventType == "VIPReloadData" || a->EventType == VYQPayService::kPayReload)) RefreshPlanButtons();
}

void VYQVipForm::RefreshPlanButtons() {
  const int active = VYQVipService::Instance()->GetActiveVipId();
  mSelected = active == 1 || active == 2 ? active : 3;
  for (int i = 0; i < kPlanCount; ++i) {
    Plan& plan = mPlans[size_t(i)];
    if (plan.price) plan.price->set_text(VYQVipService::Instance()->GetVipPriceText(VYQVipService::FindInfo(i + 1)));
    if (eng::GameObject* go = plan.button.get()) {
      eng::Tweens::Kill(go->transform());
      const float s = i + 1 == mSelected ? kSelectedScale : kUnselectedScale;
      go->transform()->set_localScale({s, s, 1});
    }
  }
  ShowPlan();
}

void VYQVipForm::SelectPlan(int plan) {
  if (plan < 1 || plan > kPlanCount) return;
  if (eng::GameObject* old = mPlans[size_t(mSelected - 1)].button.get()) {
    eng::Tweens::Kill(old->transform());
    eng::DoScale(old->transform(), kUnselectedScale, 0.15f).SetLink(old, eng::LinkBehaviour::KillOnDisable);
    old->transform()->SetAsFirstSibling();
  }
  mSelected = plan;
  ShowPlan();
  if (eng::GameObject* now = mPlans[size_t(plan - 1)].button.get()) {
    eng::Tweens::Kill(now->transform());
    eng::DoScale(now->transform(), kSelectedScale, 0.15f).SetLink(now, eng::LinkBehaviour::KillOnDisable);
    now->transform()->SetAsLastSibling();
  }
}

void VYQVipForm::ShowPlan() {
  const VYQLogic::VYQVIPInfo* row = VYQVipService::FindInfo(mSelected);
  const int rules = row ? row->RuleCount() : 0;
  for (size_t i = 0; i < mRules.size(); ++i) {
    eng::GameObject* rule = mRules[i].get();
    if (!rule) continue;
    const bool on = int(i) < rules;
    if (eng::GameObject* icon = rule->Find("Icon1")) icon->SetActive(on);
    if (eng::GameObject* icon = rule->Find("Icon2")) icon->SetActive(!on);
  }
  SetText(mBuyPrice, VYQVipService::Instance()->GetVipPriceText(row));
  const bool permanentPlan = mSelected == 3;
  SetText(mTips, Localized(permanentPlan ? "VIP1020" : "VIP1014"));
  SetText(mTimeTips, Localized(permanentPlan ? "VIP1017" : "VIP1021"));
  SetText(mBuyTips, Localized(permanentPlan ? "VIP1022" : "VIP1013"));
  int shown = VYQVipService::Instance()->GetActiveVipId();
  if (shown == 4) shown = 3;
  const bool held = shown == mSelected;
  if (mTime) mTime->SetActive(held);
  if (mBuy) mBuy->SetActive(!held);
  mAccum = 0;
  if (held) RefreshCountdown();
}

bool VYQVipForm::ShowsCountdown() const { return mTime && mTime->activeSelf(); }

void VYQVipForm::RefreshCountdown() {
  const int64_t end = VYQVipService::Instance()->GetVipEndTime();
  std::string text;
  if (end == -1)
    text = Localized("VIP1009");
  else if (end == 0)
    text = "00:00:00";
  else
    text = FormatRemaining(end - VYQTimeUtils::CurrentTimeMillis());
  SetText(mTimeText, text);
}

void VYQVipForm::OnBuyClick() {
  const VYQLogic::VYQVIPInfo* row = VYQVipService::FindInfo(mSelected);
  if (!row) {
    VYQDebug::LogWarning0("VYQVipForm: no VIPInfo row " + std::to_string(mSelected));
    return;
  }
  if (VYQVipService::Instance()->GetActiveVipId() >= row->Id()) {
    VYQMsgDialog::ShowLocalizedTip("VIP1018");
    return;
  }
  eng::Ref<VYQVipForm> self(this);
  VYQPayService::Instance()->ToPay(row->ShopId(), [self](const VYQPayData& pay) {
    if (self) self->OnPlanPaid(&pay);
  });
}

void VYQVipForm::OnPlanPaid(const VYQPayData* pay) {
  if (!pay || pay->mStatus != CallBackStatus::CALL_SUCCESS) return;
  VYQVipService::Instance()->ApplyVipPurchase(*pay);
  const VYQLogic::VYQVIPInfo* row = VYQVipService::FindInfo(mSelected);
  VYQAnalysService::Instance()->TrackPayVip(row ? row->ShopId() : pay->mPayId);
  VYQNotification::PushNow(this, kHomeChannel, "RefreshLevelSelect_");
  RefreshPlanButtons();
}
