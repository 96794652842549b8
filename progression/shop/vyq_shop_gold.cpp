/*
 * Builds the gold section of the store and handles its two kinds of offer, paid and watched. The
 * section picks the gold rows from the shop table, gives each a cell copied from the template and
 * has the cell draw itself. The cell then works from what it drew: the ad marker and the lock, set
 * in RefreshUI, decide whether a click is refused, claims at once or shows an ad first. Claims go
 * through the buy count, which also selects the reward entry, while payments grant the row's whole
 * reward list. Pay and VIP reload events redraw the cell.
 */
#include "progression/shop/vyq_shop_gold.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"

using VYQLogic::VYQShopInfo;

namespace {
constexpr int kGold = 101;
// Type 1 shows the buy button and type 2 the ad button; any other value shows neither.
constexpr int kPayTypePay = 1, kPayTypeAd = 2;
constexpr int kShopTypeGold = 2;

template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Reads the object's own flag, not that of its parents, so the answer holds even while the whole
// section is hidden.
bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
}  // namespace

// ---- gold cell ----------------------------------------------------------------------------------

void VYQShopGoldItem::InitView() {
  // The listeners below must be added once; a second pass would make one click act twice.
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  icon_ = Child<eng::Image>(go, "Image");
  adMarker_ = Child<eng::Image>(go, "ButtonAd/Layout/Image");
  adButton_ = eng::Ref<eng::GameObject>(go->Find("ButtonAd"));
  buyButton_ = eng::Ref<eng::GameObject>(go->Find("ButtonBuy"));
  redIcon_ = eng::Ref<eng::GameObject>(go->Find("RedIcon"));
  lock_ = eng::Ref<eng::GameObject>(go->Find("Lock"));
  price_ = Child<eng::Text>(go, "ButtonBuy/Text");
  amount_ = Child<eng::Text>(go, "TextNum");
  if (eng::Button* b = adButton_ ? adButton_->GetComponent<eng::Button>() : nullptr) b->onClick.AddListener([this] { OnAdClick(); });
  if (eng::Button* b = buyButton_ ? buyButton_->GetComponent<eng::Button>() : nullptr) b->onClick.AddListener([this] { OnBuyClick(); });
}

// The marker's visibility is the state itself: RefreshUI hides it for VIP players and for the
// first claim, and OnAdClick goes by it.
bool VYQShopGoldItem::NeedsAd() const { return adMarker_ && adMarker_->gameObject()->activeSelf(); }

void VYQShopGoldItem::RefreshUI() {
  InitView();
  const VYQShopInfo* row = row_;
  if (!row) return;
  eng::GameObject* marker = adMarker_ ? adMarker_->gameObject() : nullptr;
  Show(adButton_.get(), row->PayType() == kPayTypeAd);
  Show(buyButton_.get(), row->PayType() == kPayTypePay);
  Show(marker, !VYQVipService::Instance()->IsVipForShopGold());
  if (eng::Text* t = price_.get()) t->set_text(VYQPayService::Instance()->GetPriceText(row));

  VYQShopService* shop = VYQShopService::Instance();
  const int bought = shop->GetBuyCount(row);
  // Held in a local for the whole method, because the pointer to the shown entry below points into
  // it.
  const auto list = VYQPropsService::Instance()->GetRewardList(row->RewardId());
  const bool hasRewards = list && !list->empty();
  if (hasRewards) {
    const VYQPropRewardData* shown = &list->front();
    if (row->PayType() == kPayTypeAd) {
      // An ad row pays out its list entry by entry: after one claim the second entry is shown.
      // Once all are claimed, the last one stays on display.
      shown = size_t(bought) < list->size() ? &(*list)[size_t(bought)] : &list->back();
      // Has to follow the VIP line above, which would otherwise switch the marker back on.
      if (bought == 0) Show(marker, false);  // the first claim is free
    }
    if (eng::Text* t = amount_.get()) t->set_text("x" + std::to_string(shown->nums));
    if (eng::Image* icon = icon_.get()) UIUtils::ReplaceImageAtlasInModules(icon, "Props", row->Icon(), false);
  } else if (eng::Text* t = amount_.get()) {
    t->set_text("");
  }
  if (eng::Image* icon = icon_.get()) icon->gameObject()->SetActive(hasRewards);

  // Rows without a limit skip the block below, so a lock left from an earlier row is cleared here.
  Show(lock_.get(), false);
  if (row->LimitNum() > 0) {
    // With a limit of 3, two purchases leave the cell open and the third locks it.
    const bool locked = bought >= row->LimitNum();
    if (eng::GameObject* ad = adButton_.get()) {
      UIUtils::SetGray(ad, locked, "Modules");
      if (eng::Button* b = ad->GetComponent<eng::Button>()) b->set_interactable(!locked);
    }
    Show(lock_.get(), locked);
  }
  // Comes last because it reads the marker, the button and the lock as set above: the red dot
  // means a claim is open right now without an ad.
  Show(redIcon_.get(), !NeedsAd() && Shown(adButton_) && !Shown(lock_));
}

void VYQShopGoldItem::OnAdClick() {
  if (!row_ || Shown(lock_)) return;
  if (!NeedsAd()) {
    VYQDebug::Log(">>> Free Gold");
    Claim();
    return;
  }
  // The ad ends later, when the cell may be gone or may show another row. The callback therefore
  // goes through a reference and compares the row before it claims.
  eng::Ref<VYQShopGoldItem> self(this);
  const VYQShopInfo* row = row_;
  VYQAdService::Instance()->ShowAd(kAdId, [self, row](const VYQAdData& r) {
    if (r.mStatus != CALL_SUCCESS) {
      VYQMsgDialog::ShowLocalizedTip("20022");
      return;
    }
    if (VYQShopGoldItem* cell = self.get(); cell && cell->row_ == row) cell->Claim();
  }, false);
}

void VYQShopGoldItem::Claim() {
  const VYQShopInfo* row = row_;
  if (!row) return;
  VYQShopService* shop = VYQShopService::Instance();
  // The claims made so far are the index of the next entry: the first claim has n = 0 and takes
  // entry 0. Read before AddBuyCount, which would otherwise shift it by one.
  const int n = shop->GetBuyCount(row);
  const auto list = VYQPropsService::Instance()->GetRewardList(row->RewardId());
  // Once every entry has been claimed nothing more is granted, even though RefreshUI still shows
  // the last amount.
  if (!list || n < 0 || size_t(n) >= list->size()) return;
  const VYQPropRewardData entry = (*list)[size_t(n)];
  shop->AddBuyCount(row);
  VYQPropsService::Instance()->GrantReward(&entry, false, true);
  // Redrawn after the count went up, so the cell moves on to the next amount, the marker or the
  // lock.
  RefreshUI();
  VYQAnalysService::Instance()->TrackCoinGet(entry.nums, kAdScene);
}

void VYQShopGoldItem::OnBuyClick() {
  if (!row_) return;
  // Only the id goes into the callback, and the row is looked up again there, so a paid reward is
  // granted even if this cell no longer exists.
  const int id = row_->Id();
  VYQPayService::Instance()->ToPay(id, [id](const VYQPayData& result) {
    if (result.mStatus != CALL_SUCCESS) return;
    const auto* row = VYQLogic::DataTables::Row<VYQShopInfo>(id);
    if (!row) return;
    VYQPropsService* props = VYQPropsService::Instance();
    props->GrantRewardById(row->RewardId(), false, true);
    // Reports the gold part of the list alone; a list without gold reports 0.
    VYQAnalysService::Instance()->TrackCoinGet(props->GetRewardPropNum(row->RewardId(), kGold), kPayScene);
  });
}

void VYQShopGoldItem::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopGoldItem::OnReload>(this));
  VYQNotification::AddNotification(VYQVipService::kChannel, fw::EventHandler::Of<&VYQShopGoldItem::OnReload>(this));
}

void VYQShopGoldItem::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  // The event component may already be gone while the game shuts down; there is then nothing to
  // unsubscribe from.
  if (!VYQGameEntryBase::Event()) return;
  VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&VYQShopGoldItem::OnReload>(this));
  VYQNotification::RemoveNotification(VYQVipService::kChannel, fw::EventHandler::Of<&VYQShopGoldItem::OnReload>(this));
}

void VYQShopGoldItem::OnReload(const void*, const fw::GameEventArgs& e) {
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // Both channels share this handler, so it accepts the reload event of either one and ignores the
  // rest.
  if (a && (a->EventType == VYQPayService::kPayReload || a->EventType == VYQVipService::kReloadEvent)) RefreshUI();
}

// ---- gold section -------------------------------------------------------------------------------

void VYQShopGold::InitView() {
  // A failed search leaves template_ empty, so the next opening looks again.
  if (template_) return;
  eng::GameObject* t = gameObject()->Find("Layout/GoldItem");
  if (!t) {
    VYQDebug::LogWarning0("VYQShopGold: no \"Layout/GoldItem\" template; gold rows are not shown");
    return;
  }
  template_ = eng::Ref<eng::GameObject>(t);
  cells_.clear();
  if (VYQShopGoldItem* cell = t->GetComponent<VYQShopGoldItem>()) cells_.push_back(cell);
}

void VYQShopGold::Refresh() {
  // Holds pointers into the shop table rather than copies, so it is rebuilt on every refresh.
  rows_.clear();
  if (const auto* table = VYQLogic::DataTables::Table<VYQShopInfo>())
    for (const auto& row : *table)
      if (row.ShopType() == kShopTypeGold) rows_.push_back(&row);
  // All cells go off first, so cells beyond the current number of rows stay hidden.
  for (VYQShopGoldItem* cell : cells_) cell->gameObject()->SetActive(false);
  eng::GameObject* tmpl = template_.get();
  if (!tmpl) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Cells are kept between refreshes and copied only when short: four rows with one cell make
    // three copies.
    if (i >= cells_.size()) {
      auto* rect = dynamic_cast<eng::RectTransform*>(tmpl->transform());
      eng::RectTransform* copy = eng::Instantiate(rect, dynamic_cast<eng::RectTransform*>(rect->parent()));
      VYQShopGoldItem* cell = copy ? copy->gameObject()->GetComponent<VYQShopGoldItem>() : nullptr;
      // Going on without a new cell would index past the end of cells_ below.
      if (!cell) break;
      cells_.push_back(cell);
    }
    VYQShopGoldItem* cell = cells_[i];
    cell->gameObject()->SetActive(true);
    // The row has to be set before RefreshUI, which draws nothing without one.
    cell->SetRow(rows_[i]);
    cell->RefreshUI();
  }
}
