// VYQVipService: the player's VIP tiers. For now only the state the other screens ask about: whether
// a VIP plan is active and whether it is the permanent one. The VIP purchase flow sets it.
#pragma once

#include "core/entry/vyq_instance.h"

class VYQVipService : public VYQInstance<VYQVipService> {
  friend class VYQInstance<VYQVipService>;

 public:
  bool IsVipActive() const { return active_; }
  bool IsPermanentVip() const { return active_ && permanent_; }
  /// The level clock is off for the player (a permanent tier).
  bool IsTopVipForGame() const { return IsPermanentVip(); }
  /// Banners and interstitials are not shown to the player.
  bool IsVipNoAds() const { return active_; }
  /// The level select's VIP choice is the player's without the VIP offer.
  bool IsVipForLevelSelect() const { return active_; }
  /// Any VIP plan is active (the win forms pay double).
  bool HasVip() const { return active_; }
  /// The player's tier (0 without VIP).
  int VipTier() const { return active_ ? tier_ : 0; }
  /// Tiers above 2 revive a lost level without an ad.
  bool IsFreeReviveVip() const { return VipTier() > 2; }
  /// The state of the player's VIP record.
  void SetVipState(bool active, bool permanent) {
    active_ = active;
    permanent_ = permanent;
  }
  void SetVipTier(int tier) { tier_ = tier; }

 private:
  VYQVipService() = default;
  bool active_ = false;
  bool permanent_ = false;
  int tier_ = 1;
};
