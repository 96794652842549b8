// The gold offers of the shop page: VYQShopGold lists every gold row, VYQShopGoldItem is one cell,
// gold for money (buy button) or free gold by advert (the first claim of a day needs no advert, a
// VIP never needs one; successive claims give the successive entries of the row's reward list up
// to its limit). Main thread only.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
namespace fw {
class GameEventArgs;
}
namespace VYQLogic {
class VYQShopInfo;
}

class VYQShopGoldItem : public eng::Component {
  ENG_COMPONENT(VYQShopGoldItem)
 public:
  /// The ad-table row of the free gold advert.
  static constexpr int kAdId = 3;
  static constexpr int kAdScene = 2;   // gold-get scene of a free claim
  static constexpr int kPayScene = 3;  // gold-get scene of a purchase

  void SetRow(const VYQLogic::VYQShopInfo* row) { row_ = row; }
  const VYQLogic::VYQShopInfo* Row() const { return row_; }
  /// Shows the row: amount, price or advert marker, lock at the limit.
  void RefreshUI();
  /// The advert button: a claim, after an advert when the marker shows.
  void OnAdClick();
  /// The buy button: gold for money.
  void OnBuyClick();
  /// The advert marker shows (the next claim needs an advert).
  bool NeedsAd() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitView();
  void Claim();
  void OnReload(const void* sender, const fw::GameEventArgs& e);
  const VYQLogic::VYQShopInfo* row_ = nullptr;
  bool bound_ = false, subscribed_ = false;
  eng::Ref<eng::Image> icon_, adMarker_;
  eng::Ref<eng::GameObject> adButton_, buyButton_, redIcon_, lock_;
  eng::Ref<eng::Text> price_, amount_;
};

class VYQShopGold : public eng::Component {
  ENG_COMPONENT(VYQShopGold)
 public:
  /// Once: "Layout/GoldItem" is the template and the first cell.
  void InitView();
  /// One shown cell per gold row, in table order.
  void Refresh();
  const std::vector<VYQShopGoldItem*>& Cells() const { return cells_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  eng::Ref<eng::GameObject> template_;
  std::vector<VYQShopGoldItem*> cells_;
  std::vector<const VYQLogic::VYQShopInfo*> rows_;
};
