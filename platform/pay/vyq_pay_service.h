// VYQPayService: the game's purchases. It keeps the store's product lists with their localized
// prices, gives every price label its text (the configured dollar price until the store has
// listed the product), starts purchases through the game platform component and, on a paid one,
// marks the player as a payer, reports it and tells open forms to redraw (8000 "PayReloadData").
// It grants nothing: the caller's continuation checks the status and grants the goods.
// The product id is the id of a ShopInfo row everywhere. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

class VYQPayData;
class VYQPayList;
namespace VYQLogic {
class VYQShopInfo;
}

class VYQPayService : public VYQInstance<VYQPayService> {
  friend class VYQInstance<VYQPayService>;

 public:
  ~VYQPayService() override;

  using PayCallBack = std::function<void(const VYQPayData& record)>;

  /// The notification channel and name on which price labels redraw.
  static constexpr int kPayChannel = 8000;
  static constexpr const char* kPayReload = "PayReloadData";

  /// Merges a store list (type 1 in-app, 2 subscriptions; any other type merges nothing) and
  /// pushes "PayReloadData" for the next frame. The first record received for an id stays.
  void OnPayListLoaded(const VYQPayList& list);
  /// Buys a ShopInfo row through the store; `continuation` gets the store's answer whatever its
  /// status. A newer purchase replaces one still waiting, whose continuation is then never called.
  void ToPay(int productId, PayCallBack continuation);
  /// A purchase the store reports again on a later check: nothing to do here (the VIP and pack
  /// services grant those).
  void OnPayCallback(const VYQPayData& record);

  /// The store's record of the product: the in-app list first, then the subscription list; null
  /// while the store has not listed it.
  const VYQPayData* GetPayData(int productId) const;
  /// The price label of a shop row: the store's price text once listed, else "$" and the row's
  /// configured price; "---" for no row.
  std::string GetPriceText(const VYQLogic::VYQShopInfo* row) const;
  /// GetPriceText of the ShopInfo row with that id ("---" when the table has none).
  std::string GetPriceTextById(int productId) const;
  /// "$" and the price in its shortest decimal form ($0.99, $10).
  static std::string DollarText(float price);

  /// Forgets both lists (tests: a new run).
  void ResetForTests();

 private:
  VYQPayService();
  static void Merge(std::vector<std::shared_ptr<VYQPayData>>& into, const VYQPayList& list);

  std::vector<std::shared_ptr<VYQPayData>> mInAppPayList;
  std::vector<std::shared_ptr<VYQPayData>> mSkuPayList;
};
