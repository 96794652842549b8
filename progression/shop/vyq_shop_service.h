// VYQShopService: how often the player bought each limited shop row, kept under a setting so a
// pack with a limit is not offered again once it is reached. VYQShopPackItem is the pack cell of a
// shop page or of the time-up form: title, icon, rewards and price of a pack row, and a buy button
// that pays through the platform, counts the purchase, grants the rewards and then runs OnBought.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/entry/vyq_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
namespace fw {
class GameEventArgs;
}
namespace VYQLogic {
class VYQShopInfo;
}

class VYQShopService : public VYQInstance<VYQShopService> {
  friend class VYQInstance<VYQShopService>;

 public:
  static constexpr const char* BuyCountKey = "VYQShopBuyCount_";

  /// Start-up: the saved purchase counters.
  void Init() { Load(); }
  /// Bought count of the row; 0 for a missing row or a row without a limit.
  int GetBuyCount(const VYQLogic::VYQShopInfo* row);
  /// Counts one purchase of a limited row and saves the counts.
  void AddBuyCount(const VYQLogic::VYQShopInfo* row);
  /// A new day: rows limited per day (LimitType 2) count from 0 again; saved.
  void ResetDailyCounts();
  /// Days reset in this run.
  int ResetCount() const { return resets_; }
  void ResetForTests();

 private:
  VYQShopService() = default;
  void Load();
  std::map<int, int> counts_;
  bool loaded_ = false;
  int resets_ = 0;
};

class VYQShopPackItem : public eng::Component {
  ENG_COMPONENT(VYQShopPackItem)
 public:
  /// Run after a paid purchase has been counted and granted.
  std::function<void()> OnBought;

  /// Fills the cell from the pack row (null empties it).
  void SetData(const VYQLogic::VYQShopInfo* row);
  const VYQLogic::VYQShopInfo* Row() const { return row_; }
  /// The buy button: buys the row through the pay service; a paid purchase is counted and granted.
  void OnBuyClick();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bind();
  void RefreshPrice();
  /// The store's product list arrived: the price label takes its text.
  void OnPayReload(const void* sender, const fw::GameEventArgs& e);
  void OnPaid(int rowId, bool paid);
  const VYQLogic::VYQShopInfo* row_ = nullptr;
  bool bound_ = false, subscribed_ = false;
  eng::Ref<eng::Text> title_, price_;
  eng::Ref<eng::Image> icon_;
  std::vector<eng::Ref<eng::GameObject>> rewards_;
};
