// VYQVipService: the player's one VIP record and every question about it.
//
// VIP ids: 0 none, 1 and 2 timed tiers (active while StartTime + Days of their VIPInfo row has not
// passed), 3 the permanent tier, 4 the VIP pack (permanent too). Any id above 2 is permanent
// without looking at the table. The record is saved under "VIPKey_" as
// {"Id": .., "StartTime": .., "ShowPopup": false}; a damaged text is logged and read as no record
// (it is left in the store until a purchase writes a new one). "Now" is the game clock
// (VYQTimeUtils::CurrentTimeMillis, Unix milliseconds) and purchase times are on the same scale.
// Every change of the record pushes 9000 "VIPReloadData" (next frame); the service never counts
// time itself: the main procedure watches a running timed tier run out. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"

class VYQPayData;
namespace VYQLogic {
class VYQVIPInfo;
}

/// The saved VIP record; members in this order.
struct VYQVipUserData {
  int32_t Id = 0;
  int64_t StartTime = 0;
  bool ShowPopup = false;
};
void to_json(nlohmann::ordered_json& j, const VYQVipUserData& d);

class VYQVipService : public VYQInstance<VYQVipService> {
  friend class VYQInstance<VYQVipService>;

 public:
  static constexpr const char* kDataKey = "VIPKey_";
  static constexpr int kChannel = 9000;
  static constexpr const char* kReloadEvent = "VIPReloadData";
  static constexpr int64_t kDayMillis = 86400000;
  /// The feature that lets the home form offer the VIP pack.
  static constexpr int kPopupFeature = 11;

  /// Loads the record when the service is first made.
  void InitData() override;
  /// Reads "VIPKey_": missing or empty is a new record; damaged text is logged and read as new.
  void LoadData();
  void SaveData();
  /// The record (read from the store on first use when the store was not there at creation).
  const VYQVipUserData& UserData() const;

  // ---- queries ----
  bool IsVipActive() const;
  /// Any tier is active (the win forms pay double).
  bool HasVip() const { return IsVipActive(); }
  /// The level select's VIP choice is the player's without the VIP offer.
  bool IsVipForLevelSelect() const { return IsVipActive(); }
  /// The shop's free gold shows no advert mark.
  bool IsVipForShopGold() const { return IsVipActive(); }
  /// The stored id while it is active, else 0.
  int GetActiveVipId() const { return IsVipActive() ? UserData().Id : 0; }
  /// No banner or interstitial: an active tier above the first.
  bool IsVipNoAds() const { return IsVipActive() && UserData().Id > 1; }
  bool IsPermanentVip() const { return UserData().Id > 2; }
  /// Revives a lost level without an advert.
  bool IsFreeReviveVip() const { return UserData().Id > 2; }
  /// The level clock is off for the player.
  bool IsTopVipForGame() const { return UserData().Id > 2; }
  /// VIP video levels start without gold or an advert.
  bool IsVipVideoFree() const { return UserData().Id > 2; }
  /// The end of a running timed tier in Unix milliseconds; 0 without one (or once it ran out),
  /// -1 for a permanent tier.
  int64_t GetVipEndTime() const;
  /// The home form may offer the VIP pack: not offered yet in this run, SIN channel, feature 11
  /// unlocked, and no permanent tier.
  bool CanShowVipPopup() const;
  /// The price label of the tier's ShopInfo row; "---" without a row or a label.
  std::string GetVipPriceText(const VYQLogic::VYQVIPInfo* row) const;
  /// The VIPInfo row of an id (null when the table or the row is missing).
  static const VYQLogic::VYQVIPInfo* FindInfo(int id);

  // ---- changes ----
  /// Grants the tier whose product the purchase bought (the first VIPInfo row of that product).
  /// An active tier is never replaced by a lower one; a timed tier bought again restarts at the
  /// new purchase time. The record's status is not looked at: callers pass paid purchases only.
  void ApplyVipPurchase(const VYQPayData& pay);
  void ApplyVipPurchase(const std::string& productId, int64_t purchaseTime);
  /// A purchase the store reported again.
  void OnPaySuccess(const VYQPayData& pay);

  /// True until the home form first opens the VIP pack form in this run; not saved.
  bool PopupPending = true;

  // ---- tests ----
  /// Puts a record in place without saving: inactive is id 0, permanent id 3, otherwise timed
  /// tier 2 bought now.
  void SetVipState(bool active, bool permanent);
  /// Changes the id of a record that has one (a record without a tier stays without).
  void SetVipTier(int tier);
  void ResetForTests();

 private:
  VYQVipService() = default;
  VYQVipUserData userData_;
  bool loaded_ = false;
};
