/*
 * Starts purchases, reports their outcome and supplies price texts. Product lists from the store
 * are merged into two lists of records, and price lookups prefer those over the shop table. ToPay
 * hands the purchase to the slide component and finishes in the function given along, which
 * records a success before it calls the caller's continuation. A changed list and a successful
 * purchase both push kPayReload, so listeners can refresh.
 */
#include "platform/pay/vyq_pay_service.h"

#include <charconv>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/one_store_write.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/vyq_pay_data.h"
#include "platform/vyq_pay_list.h"
#include "platform/vyq_slide_component.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

VYQPayService::VYQPayService() = default;
VYQPayService::~VYQPayService() = default;

void VYQPayService::Merge(std::vector<std::shared_ptr<VYQPayData>>& into, const VYQPayList& list) {
  for (const VYQPayData& record : list.mValue) {
    bool known = false;
    // Compares by product id within this one list. New records are allocated separately, so a
    // pointer from GetPayData survives the vector growing.
    for (const auto& have : into) known = known || have->mPayId == record.mPayId;
    // The first record of a product stays: a later list does not change a price already shown.
    if (!known) into.push_back(std::make_shared<VYQPayData>(record));
  }
}

void VYQPayService::OnPayListLoaded(const VYQPayList& list) {
  if (list.mType == int(VYQPayType::Sku)) Merge(mSkuPayList, list);
  else if (list.mType == int(VYQPayType::InApp)) Merge(mInAppPayList, list);
  else VYQDebug::LogWarning("VYQPayService: a product list of unknown type " + std::to_string(list.mType));
  // Pushed even when the type was unknown or the list brought nothing new.
  VYQNotification::Push(this, kPayChannel, kPayReload);
}

void VYQPayService::ToPay(int productId, PayCallBack continuation) {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(productId);
  // The price is taken now and captured for the success event. A product without a shop row is
  // reported with 0 but still goes to the store.
  const float amount = row ? row->Price() : 0.0f;
  if (!row) VYQDebug::LogWarning("VYQPayService: product " + std::to_string(productId) + " has no shop row");
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  if (!component) {
    // Without the platform there is no store: the purchase fails rather than waiting forever.
    VYQDebug::LogWarning("VYQPayService: no game platform component; product " + std::to_string(productId) + " is not bought");
    VYQPayData failed;
    failed.mPayId = productId;
    failed.mStatus = CALL_FALIED;
    // Called before ToPay returns, so a caller must be ready for an answer during its own call.
    if (continuation) continuation(failed);
    return;
  }
  // The function captures this, so the service has to outlive any purchase still waiting for its
  // answer.
  component->ToPay(productId, [this, productId, amount, continuation](std::shared_ptr<VYQModelBase> record) {
    // What a purchase changes (the paying flag, the goods, the counts) reaches the disk in one write.
    fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());
    // The cast gives null for a null record as well as for one of another type, so both take the
    // unread path.
    auto* pay = dynamic_cast<VYQPayData*>(record.get());
    if (!pay) {
      // An answer that does not read as a pay record pays nothing; the caller still hears back.
      VYQDebug::LogWarning("VYQPayService: the store's answer for product " + std::to_string(productId) + " does not read");
      VYQPayData unread;
      unread.mPayId = productId;
      if (continuation) continuation(unread);
      return;
    }
    // The paying flag, the event and the reload come before the continuation, which therefore
    // already finds the player marked as paying.
    if (pay->mStatus == CALL_SUCCESS) {
      VYQPlayerService::Instance()->SetPayItem(true);
      VYQAnalysService* analytics = VYQAnalysService::Instance();
      analytics->GetEventData()->SetValue("goods_id", productId);
      analytics->GetEventData()->SetValue("amount", double(amount));
      analytics->TrackEvent("goods_buy_success");
      VYQNotification::Push(this, kPayChannel, kPayReload);
    }
    // Reached for failed purchases too, so the caller must check mStatus before giving out goods.
    // It runs while oneWrite is still alive, so what the caller saves joins the same write.
    if (continuation) continuation(*pay);
  });
  // Tracked after the request is handed over; a purchase refused for want of a component returns
  // earlier and counts no click.
  VYQAnalysService* analytics = VYQAnalysService::Instance();
  analytics->GetEventData()->SetValue("goods_id", productId);
  analytics->TrackEvent("goods_buy_click");
}

void VYQPayService::OnPayCallback(const VYQPayData& /*record*/) {}

const VYQPayData* VYQPayService::GetPayData(int productId) const {
  // The in-app list is searched first, so its record wins for a product found in both. The pointer
  // stays owned by the service, and ResetForTests ends its life.
  for (const auto* list : {&mInAppPayList, &mSkuPayList})
    for (const auto& record : *list)
      if (record->mPayId == productId) return record.get();
  return nullptr;
}

std::string VYQPayService::DollarText(float price) {
  char buf[32];
  // Writes the shortest text that reads back as the same float, whatever the locale: 4.99f gives
  // "4.99" and 5.0f gives "5".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, price);
  if (ec != std::errc()) return "$0";
  // to_chars writes no terminating zero, so the string is built from the range up to end.
  return "$" + std::string(buf, end);
}

std::string VYQPayService::GetPriceText(const VYQLogic::VYQShopInfo* row) const {
  if (!row) return "---";
  // The store's own text comes first, as it may be in another currency; the table price is shown
  // in dollars until the product is listed.
  if (const VYQPayData* listed = GetPayData(row->Id())) return listed->mPrice;
  return DollarText(row->Price());
}

std::string VYQPayService::GetPriceTextById(int productId) const {
  // An id without a shop row gives a null row and so "---", even if the store has listed that
  // product.
  return GetPriceText(VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(productId));
}

void VYQPayService::ResetForTests() {
  mInAppPayList.clear();
  mSkuPayList.clear();
}
