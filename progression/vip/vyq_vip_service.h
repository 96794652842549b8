// VYQVipService: the player's VIP tiers. For now only the state the ad service asks about: whether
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
  /// The state of the player's VIP record.
  void SetVipState(bool active, bool permanent) {
    active_ = active;
    permanent_ = permanent;
  }

 private:
  VYQVipService() = default;
  bool active_ = false;
  bool permanent_ = false;
};
