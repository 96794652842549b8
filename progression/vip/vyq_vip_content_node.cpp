/*
 * Drives the VIP panel: plan buttons, rule rows, and a lower area that holds either the buy button
 * or the remaining time. RefreshPlanButtons picks the starting plan from the active tier and
 * SelectPlanButton changes it; both end in ShowPlan, which redraws all that depends on the plan. A
 * buy sends the selected plan's shop id to the pay service, and a paid answer reaches the VIP
 * service even when the panel is gone by then. The countdown moves only while TickCountdown is fed
 * with elapsed time.
 */
#include "progression/vip/vyq_vip_content_node.h"

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace {
constexpr int kHomeChannel = 2000;

std::string Localized(const std::string& key) {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  return loc && loc->HasRawString(key) ? loc->GetString(key) : key;
}

// A missing child is logged and comes back as null, which the helpers below pass over, so an
// incomplete layout loses single parts and not the whole panel.
eng::GameObject* ChildAt(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("VIP panel: no child " + path);
  return go;
}

eng::Text* TextAt(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = ChildAt(root, path);
  return go ? go->GetComponent<eng::Text>() : nullptr;
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
  if (text) text->set_text(value);
}

void OnClick(eng::GameObject* root, const std::string& path, std::function<void()> f) {
  eng::GameObject* go = ChildAt(root, path);
  if (eng::Button* b = go ? go->GetComponent<eng::Button>() : nullptr) b->onClick.AddListener(std::move(f));
}

void TweenScale(eng::GameObject* go, float scale) {
  // An earlier tween still running on this transform would fight the new one over the scale.
  eng::Tweens::Kill(go->transform());
  eng::DoScale(go->transform(), scale, VYQVipContentNode::kTweenSeconds).SetLink(go, eng::LinkBehaviour::KillOnDisable);
}
}  // namespace

// ---- plan button ----

VYQVipSelectBtn::VYQVipSelectBtn(eng::GameObject* go, int vipId)
    : Info(VYQVipService::FindInfo(vipId)), mVipId(vipId), mObject(go) {
  if (!go) return;
  if (eng::GameObject* t = go->Find("Title")) mTitle = t->GetComponent<eng::Text>();
  if (eng::GameObject* t = go->Find("PriceText")) mPrice = t->GetComponent<eng::Text>();
  if (!Info) VYQDebug::LogWarning0("VIP panel: no VIPInfo row " + std::to_string(vipId));
  RefreshTitle();
  RefreshPrice();
}

void VYQVipSelectBtn::RefreshTitle() {
  if (!mTitle || !Info) return;
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  // Zero days stands for the permanent plan, which takes the same text the countdown shows for a
  // tier without an end. For a plan with days the count goes into the text; if that text is
  // missing, the bare key is shown.
  if (Info->Days() != 0 && loc && loc->HasRawString("VIP1007"))
    mTitle->set_text(loc->GetString("VIP1007", Info->Days()));
  else
    mTitle->set_text(Localized(Info->Days() != 0 ? "VIP1007" : "VIP1009"));
}

void VYQVipSelectBtn::RefreshPrice() {
  if (mPrice) mPrice->set_text(VYQVipService::Instance()->GetVipPriceText(Info));
}

// ---- rule row ----

VYQVipRuleNode::VYQVipRuleNode(eng::GameObject* go) : mObject(go) {
  if (!go) return;
  mIcon1 = go->Find("Icon1");
  mIcon2 = go->Find("Icon2");
}

void VYQVipRuleNode::SetEnabled(bool enabled) {
  IsEnabled = enabled;
  if (mIcon1) mIcon1->SetActive(enabled);
  if (mIcon2) mIcon2->SetActive(!enabled);
}

// ---- the panel ----

VYQVipContentNode::VYQVipContentNode(eng::GameObject* content) {
  if (!content) {
    VYQDebug::LogWarning0("VIP panel: no content object");
    return;
  }
  // Child order matters here, since ShowPlan enables the rows from the first one on.
  if (eng::GameObject* rules = ChildAt(content, "Bg/RuleNodes"))
    for (int i = 0; i < rules->transform()->childCount(); ++i) mRules.emplace_back(rules->transform()->GetChild(i)->gameObject());
  mPlans.reserve(kPlanCount);  // the form's listeners keep pointers into it
  // Plan ids start at 1 and follow the vector order, which is what PlanButton relies on when it
  // subtracts 1.
  for (int id = 1; id <= kPlanCount; ++id) mPlans.emplace_back(ChildAt(content, "BtnNode/VIPBtn" + std::to_string(id)), id);
  mBuy = ChildAt(content, "ButtonBuy");
  mBuyPrice = TextAt(content, "ButtonBuy/TextPrice");
  mBuyTips = TextAt(content, "ButtonBuy/TipsText");
  mTime = ChildAt(content, "TimeBtn");
  mTimeText = TextAt(content, "TimeBtn/TextTime");
  mTimeTips = TextAt(content, "TimeBtn/TipsText");
  mTips = TextAt(content, "TipsText");
  // The listeners capture this object's address, so it must not be moved or copied elsewhere while
  // the buttons are in use.
  OnClick(content, "ButtonBuy", [this] { OnBuyClick(); });
  OnClick(content, "PPButton", [this] { OnPrivacyClick(); });
  OnClick(content, "TSButton", [this] { OnTermsClick(); });
}

// Shows the two largest units and cuts the rest: 90061000 ms is 90061 s, 1501 min, 25 h and 1 day,
// giving "1d1h"; 59999 ms gives "0m59s". A time already past reads "0m0s".
std::string VYQVipContentNode::FormatRemaining(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t seconds = ms / 1000, minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
  if (days > 0) return std::to_string(days) + "d" + std::to_string(hours % 24) + "h";
  if (hours > 0) return std::to_string(hours) + "h" + std::to_string(minutes % 60) + "m";
  return std::to_string(minutes) + "m" + std::to_string(seconds % 60) + "s";
}

VYQVipSelectBtn* VYQVipContentNode::PlanButton(int plan) {
  return plan >= 1 && plan <= int(mPlans.size()) ? &mPlans[size_t(plan - 1)] : nullptr;
}

void VYQVipContentNode::RefreshPlanButtons() {
  const int active = VYQVipService::Instance()->GetActiveVipId();
  // Tiers 1 and 2 open on their own plan; any other value, such as no tier or the pack tier 4,
  // opens on plan 3.
  VYQVipSelectBtn* chosen = PlanButton(active == 1 || active == 2 ? active : 3);
  for (VYQVipSelectBtn& b : mPlans) {
    b.IsSelected = &b == chosen;
    b.RefreshPrice();  // the store names its prices after the panel was built
    if (eng::GameObject* go = b.Object()) {
      // The scale is set at once here, and a tween left from an earlier selection would overwrite
      // it.
      eng::Tweens::Kill(go->transform());
      const float s = b.IsSelected ? SelectedScale : UnselectedScale;
      go->transform()->set_localScale({s, s, 1});
    }
  }
  mSelected = chosen;
  ShowPlan(chosen);
}

void VYQVipContentNode::SelectPlanButton(VYQVipSelectBtn* button) {
  if (!button) return;
  // The old button is reset before the new one is set, so choosing the selected button again still
  // leaves it selected: its shrinking tween is killed and replaced by the growing one.
  if (VYQVipSelectBtn* old = mSelected) {
    old->IsSelected = false;
    if (eng::GameObject* go = old->Object()) {
      TweenScale(go, UnselectedScale);
      go->transform()->SetAsFirstSibling();
    }
  }
  mSelected = button;
  button->IsSelected = true;
  ShowPlan(button);
  if (eng::GameObject* go = button->Object()) {
    TweenScale(go, SelectedScale);
    go->transform()->SetAsLastSibling();
  }
}

void VYQVipContentNode::ShowPlan(VYQVipSelectBtn* button) {
  // Without a button or a table row there are no rules and the plan cannot count as held, so the
  // buy button is shown.
  const VYQLogic::VYQVIPInfo* row = button ? button->Info : nullptr;
  const int rules = row ? row->RuleCount() : 0;
  // A plan with 3 rules on a panel of 5 rows enables rows 0 to 2 and disables rows 3 and 4.
  for (size_t i = 0; i < mRules.size(); ++i) mRules[i].SetEnabled(int(i) < rules);
  SetText(mBuyPrice, VYQVipService::Instance()->GetVipPriceText(row));
  const bool permanentPlan = row && row->Id() == 3;
  SetText(mTips, Localized(permanentPlan ? "VIP1020" : "VIP1014"));
  SetText(mTimeTips, Localized(permanentPlan ? "VIP1017" : "VIP1021"));
  SetText(mBuyTips, Localized(permanentPlan ? "VIP1022" : "VIP1013"));
  int shown = VYQVipService::Instance()->GetActiveVipId();
  if (shown == 4) shown = 3;  // the VIP pack reads as the permanent plan
  // Only the plan the player has now swaps the buy button for the time; a lower plan still shows
  // the buy button, and OnBuyClick turns it down.
  const bool held = row && row->Id() == shown;
  if (mTime) mTime->SetActive(held);
  if (mBuy) mBuy->SetActive(!held);
  // Filled at once, because the next tick may be up to a second away and the text would be stale
  // until then.
  if (held) RefreshCountdown();
}

bool VYQVipContentNode::ShowsCountdown() const { return mTime && mTime->activeSelf(); }

void VYQVipContentNode::RefreshCountdown() {
  // The end time is -1 for a tier that does not run out, 0 for none, and otherwise a moment in
  // milliseconds on the same clock as CurrentTimeMillis.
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

void VYQVipContentNode::TickCountdown(float elapsed) {
  // No time is gathered while the countdown is hidden.
  if (!ShowsCountdown()) return;
  mAccum += elapsed;
  if (mAccum < 1.0f) return;
  RefreshCountdown();
  // Dropping the remainder does no harm, since the text is worked out from the clock and not from
  // this sum. With steps of 0.4 the refresh comes at 1.2 and counting starts again from 0.
  mAccum = 0;
}

void VYQVipContentNode::OnBuyClick() {
  const VYQLogic::VYQVIPInfo* row = mSelected ? mSelected->Info : nullptr;
  if (!row) {
    VYQDebug::LogWarning0("VIP panel: the selected plan has no VIPInfo row");
    return;
  }
  // Plan ids are compared as ranks: tier 2 refuses plans 1 and 2 but allows 3, and tier 4 refuses
  // all three.
  if (VYQVipService::Instance()->GetActiveVipId() >= row->Id()) {
    VYQMsgDialog::ShowLocalizedTip("VIP1018");
    return;
  }
  // The callback also captures this, which may be dangling when the store answers; the token is
  // checked before any member is touched. The shop id is copied so that the other branch needs
  // nothing from the panel.
  std::weak_ptr<int> alive = mAlive;
  const int shopId = row->ShopId();
  VYQPayService::Instance()->ToPay(shopId, [this, alive, shopId](const VYQPayData& pay) {
    if (!alive.expired()) {
      OnPlanPaid(&pay);
    } else if (pay.mStatus == CallBackStatus::CALL_SUCCESS) {
      // The form went away while the store answered: the tier is still the player's.
      VYQVipService::Instance()->ApplyVipPurchase(pay);
      VYQAnalysService::Instance()->TrackPayVip(shopId);
    }
  });
}

void VYQVipContentNode::OnPlanPaid(const VYQPayData* pay) {
  if (!pay || pay->mStatus != CallBackStatus::CALL_SUCCESS) return;
  // Applied before the push below, so a listener that asks for the active tier gets the new one.
  VYQVipService::Instance()->ApplyVipPurchase(*pay);
  const VYQLogic::VYQVIPInfo* row = mSelected ? mSelected->Info : nullptr;
  // With no row behind the selection, the id from the payment itself is reported.
  VYQAnalysService::Instance()->TrackPayVip(row ? row->ShopId() : pay->mPayId);
  VYQNotification::PushNow(this, kHomeChannel, "RefreshLevelSelect_");
}

void VYQVipContentNode::OnPrivacyClick() {
  // Without a platform component the click does nothing.
  if (PlatformComponentBase* p = VYQGameEntryBase::Platform()) p->PrivacyPolicy();
}

void VYQVipContentNode::OnTermsClick() {
  if (PlatformComponentBase* p = VYQGameEntryBase::Platform()) p->OpenSubscribeUrl();
}
