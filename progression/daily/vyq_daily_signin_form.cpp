/*
 * Draws the sign-in calendar held by VYQDailySigninService and turns taps on its claim buttons
 * into claims. OnInit binds the cells and buttons, OnOpen makes sure the days exist, and Refresh
 * pushes each day into its cell and sets the buttons from the day GetClaimableDay returns. A
 * claim, direct or after an advert, goes through ClaimToday and then Claimed, which redraws and
 * closes the form once nothing is left to claim. The form keeps no claim state of its own: the
 * click handlers read the buttons' visibility, so they depend on the last Refresh.
 */
#include "progression/daily/vyq_daily_signin_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/reflect.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/ads/vyq_ad_service.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"

namespace {
constexpr const char* kPropAtlas = "Props";
constexpr const char* kTitleKey = "S1001";
constexpr const char* kDoubleKey = "20045";
constexpr const char* kMakeUpKey = "S1002";
constexpr const char* kNoAdTip = "20022";

void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Show(const eng::Ref<eng::GameObject>& go, bool on) { Show(go.get(), on); }
// Reads the object's own flag, which is why OnContinueClick tests the button row and the button
// separately.
bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }

// A missing object or one without the localization component is skipped quietly, so a prefab that
// lacks a label still draws the rest.
void SetKey(eng::GameObject* go, const char* key, std::vector<fw::FormatArg> args = {}) {
  if (!go) return;
  if (auto* loc = go->GetComponent<VYQUILocalization>()) loc->SetKey(key, args);
}
}  // namespace

// ---- a reward line ------------------------------------------------------------------------------

VYQDailySigninPropItem::VYQDailySigninPropItem(eng::GameObject* line)
    : line_(line), effect_(line->Find("Effect")), icon_(line->Find("Icon")), count_(line->Find("CountText")) {}

void VYQDailySigninPropItem::SetData(const VYQPropRewardData& entry) {
  if (eng::GameObject* go = count_.get())
    if (auto* text = go->GetComponent<eng::Text>()) text->set_text("x " + std::to_string(entry.nums));
  if (eng::GameObject* go = icon_.get())
    if (auto* image = go->GetComponent<eng::Image>())
      UIUtils::ReplaceImageAtlasInModules(image, kPropAtlas, VYQPropsService::Instance()->GetPropName(entry.gid), false);
}

void VYQDailySigninPropItem::SetVisible(bool on) { Show(line_, on); }
void VYQDailySigninPropItem::SetCountVisible(bool on) { Show(count_, on); }
void VYQDailySigninPropItem::SetEffectVisible(bool on) { Show(effect_, on); }
void VYQDailySigninPropItem::SetIconScale(float scale) {
  if (eng::GameObject* go = icon_.get()) go->transform()->set_localScale({scale, scale, 1});
}

// ---- a day cell ---------------------------------------------------------------------------------

VYQDailySigninRewardItem::VYQDailySigninRewardItem(eng::GameObject* cell)
    : cell_(cell), content_(cell->Find("Content")), template_(cell->Find("Content/PropItem")) {
  if (eng::GameObject* t = template_.get()) lines_.emplace_back(t);
}

eng::GameObject* VYQDailySigninRewardItem::Find(const char* path) const { return cell_ ? cell_->Find(path) : nullptr; }

void VYQDailySigninRewardItem::SetData(const VYQDailySigninDayData& day, bool offered) {
  // The cell shows the normal-channel list whatever the player's channel.
  std::vector<VYQPropRewardData> rewards;
  // A day without its table row leaves the reward list empty: all lines are hidden below, but the
  // title and the state marks are still drawn.
  if (const VYQLogic::VYQDailySigninInfo* info = day.Info()) {
    if (const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(info->RewardId())) rewards = row->Rewards();
    else eng::Log::Warning("VYQDailySigninForm: day " + std::to_string(day.Id) + " names no RewardInfo row " + std::to_string(info->RewardId()));
  }
  // Lines are reused between calls and their number only grows. With one line and three rewards, i
  // = 1 and i = 2 add "PropItem1" and "PropItem2"; a later call with one reward hides those two
  // again.
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (i >= lines_.size()) {
      eng::GameObject* copy = template_ && content_ ? eng::Instantiate(template_.get(), content_->transform(), false) : nullptr;
      // With no template or content node there is nothing to copy, so the remaining rewards are
      // not drawn; going on would index past the end of lines_.
      if (!copy) break;
      copy->set_name("PropItem" + std::to_string(i));
      lines_.emplace_back(copy);
    }
    lines_[i].SetVisible(true);
    lines_[i].SetData(rewards[i]);
  }
  for (size_t i = rewards.size(); i < lines_.size(); ++i) lines_[i].SetVisible(false);

  SetKey(Find("Title"), kTitleKey, {fw::FormatArg(day.Id)});
  const bool today = VYQDailySigninService::IsClaimable(day);
  const bool missed = VYQDailySigninService::IsMissed(day);
  if (day.IsGet) {
    Show(Find("Mask"), true);
    Show(Find("SelectIcon"), true);
    Show(Find("SelectMask"), false);
    Show(Find("AdNode"), false);
  } else {
    Show(Find("Mask"), false);
    Show(Find("SelectIcon"), false);
    Show(Find("SelectMask"), offered);
    if (today) Show(Find("AdNode"), false);
    else if (missed) Show(Find("AdNode"), true);
  }
  Show(Find("Bg1"), day.Id != VYQDailySigninService::kDayCount);
  Show(Find("Bg2"), day.Id == VYQDailySigninService::kDayCount);
  for (VYQDailySigninPropItem& line : lines_) {
    // Runs over hidden lines too, which does no harm as their parent stays off. A missed day shows
    // its icons without amounts, and the last day's icons are drawn a fifth larger.
    line.SetCountVisible(!missed);
    line.SetEffectVisible(today && !day.IsGet);
    line.SetIconScale(day.Id == VYQDailySigninService::kDayCount ? 1.2f : 1.0f);
  }
}

// ---- the form -----------------------------------------------------------------------------------

void VYQDailySigninForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::TypeRegistry::Get().RegisterComponent<VYQDailySigninForm>("VYQDailySigninForm");
}

void VYQDailySigninForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  buttons_ = eng::Ref<eng::GameObject>(root->Find("Content/NodeButton"));
  adButton_ = eng::Ref<eng::GameObject>(root->Find("Content/NodeButton/ButtonAd"));
  continueButton_ = eng::Ref<eng::GameObject>(root->Find("Content/NodeButton/ButtonContinue"));
  adLabel_ = eng::Ref<eng::GameObject>(root->Find("Content/NodeButton/ButtonAd/Layout/Text"));
  cells_.clear();
  // Child order is day order: Refresh pairs cell i with day i, so moving a child in the prefab
  // changes which day it draws.
  if (eng::GameObject* nodes = root->Find("Content/RewardNode/Nodes"))
    for (eng::GameObject* cell : nodes->children()) cells_.emplace_back(cell);
  else eng::Log::Error("VYQDailySigninForm: the form has no day cells");
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("Content/NodeButton/ButtonAd", [this] { OnAdClick(); });
  AddButtonListener("Content/NodeButton/ButtonContinue", [this] { OnContinueClick(); });
}

void VYQDailySigninForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // The home form lays the week out before it opens the form; opened another way (the developer's
  // form list) the week starts now, as it would on that home visit. Laid out already: no change.
  VYQDailySigninService::Instance()->InitDays();
  Refresh();
}

void VYQDailySigninForm::Refresh() {
  VYQDailySigninService* signin = VYQDailySigninService::Instance();
  const VYQDailySigninDayData* offered = signin->GetClaimableDay();
  const auto& days = signin->GetDays();
  for (size_t i = 0; i < cells_.size(); ++i) {
    // Cells without a day are hidden, which covers an empty list as well as a prefab with extra
    // cells.
    if (i >= days.size()) {
      Show(cells_[i].Object(), false);
      continue;
    }
    Show(cells_[i].Object(), true);
    cells_[i].SetData(days[i], offered && offered->Id == days[i].Id);
  }
  if (!offered) {
    Show(buttons_, false);
    return;
  }
  Show(buttons_, true);
  // GetClaimableDay prefers today, so an offer that is not today's is a missed day. If day 1 was
  // missed and today is day 3, day 3 is offered with both buttons; once it is claimed the offer
  // becomes day 1, with the advert button alone.
  const bool today = VYQDailySigninService::IsClaimable(*offered);
  SetKey(adLabel_.get(), today ? kDoubleKey : kMakeUpKey);
  Show(continueButton_, today);
  Show(adButton_, true);
}

void VYQDailySigninForm::OnContinueClick() {
  // Handlers can be called without a real tap, so visibility is the guard here: without it a
  // missed day could be claimed with no advert.
  if (!Shown(buttons_) || !Shown(continueButton_)) return;
  VYQDailySigninService::Instance()->ClaimToday(false);
  Claimed(false);
}

void VYQDailySigninForm::OnAdClick() {
  if (!Shown(buttons_) || !VYQDailySigninService::Instance()->HasClaimableDay()) return;
  // The continue button is visible just when the last Refresh offered today, so it selects row 7;
  // otherwise row 8 for a missed day.
  const int adId = Shown(continueButton_) ? kTodayAdId : kMissedAdId;
  eng::Ref<VYQDailySigninForm> self(this);
  // The advert is the price of the claim, so a VIP tier that skips adverts does not skip it.
  VYQAdService::Instance()->ShowAd(adId, [self](int status) {
    // Any status but success ends here with a tip, and the day stays open for another try.
    if (status != CALL_SUCCESS) {
      VYQMsgDialog::ShowLocalizedTip(kNoAdTip);
      return;
    }
    VYQDailySigninService::Instance()->ClaimToday(true);
    // The form may be closed or gone by the time the advert ends. The claim above needs only the
    // service, so the reward is granted either way; just the redraw needs a live, active form.
    if (VYQDailySigninForm* form = self.get(); form && form->gameObject()->activeInHierarchy()) form->Claimed(true);
  }, true);
}

void VYQDailySigninForm::Claimed(bool) {
  Refresh();
  // While missed days remain the form stays open, so they can be claimed one after another.
  if (!VYQDailySigninService::Instance()->HasClaimableDay()) Close(true);
}

void VYQDailySigninForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // A shutdown close stays silent; any other close, by the button or after the last claim, reaches
  // the home form through this push.
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, kSuggestEvent);
}
