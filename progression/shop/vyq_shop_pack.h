// The pack offers of the shop page: VYQShopPack lays out every pack row on offer (the beginner pack
// on its own template), VYQShopPackItem is one pack cell: background, title, price, the gold row
// and the other rewards, and a buy button that pays through the pay service, counts the purchase,
// grants the rewards with the reward form and then runs OnBought. The time-up form builds one cell
// over its own view. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "ui/lists/vyq_base_ui_item_pool.h"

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

class VYQShopPackItem : public VYQBaseUIItem<VYQShopPackItem> {
 public:
  VYQShopPackItem();
  ~VYQShopPackItem() override;
  /// Run after a paid purchase has been counted and granted.
  std::function<void()> OnBought;

  /// Binds the root, finds the views and forgets any on-bought callback.
  void Attach(eng::RectTransform* root) override;
  /// Fills the cell from the pack row (null empties it); `once` marks the beginner pack's cell.
  void SetData(const VYQLogic::VYQShopInfo* row, bool once = false);
  const VYQLogic::VYQShopInfo* Row() const { return row_; }
  bool Once() const { return once_; }
  /// The buy button: pays for the row; a paid purchase is counted, granted, then OnBought runs.
  void OnBuyClick();

 private:
  void InitView();
  void RefreshPrice();
  void OnPayReload(const void* sender, const fw::GameEventArgs& e);
  const VYQLogic::VYQShopInfo* row_ = nullptr;
  bool once_ = false;
  bool subscribed_ = false;
  // Answers of the store may come after the cell is gone.
  std::shared_ptr<VYQShopPackItem*> alive_;
  eng::Ref<eng::Image> bg_;
  eng::Ref<eng::Text> title_, price_;
  eng::Ref<eng::GameObject> reward1_, reward2_, goldCell_, rewardTemplate_;
  std::vector<eng::Ref<eng::GameObject>> rewardCells_;
};

class VYQShopPack : public eng::Component {
  ENG_COMPONENT(VYQShopPack)
 public:
  /// The beginner pack: drawn on the "PackOnceItem" template.
  static constexpr int kOnceRowId = 901;

  void Setup() {
    InitView();
    Refresh();
  }
  /// Once: the two pools and the empty id map.
  void InitView();
  /// Cells for the rows on offer, by id; the section hides itself without any.
  void Refresh();
  /// The shown cell of a row, null when the row is not shown.
  VYQShopPackItem* CellOf(int rowId) const;
  const std::vector<const VYQLogic::VYQShopInfo*>& Rows() const { return rows_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPayEvent(const void* sender, const fw::GameEventArgs& e);
  bool ready_ = false, subscribed_ = false;
  std::unique_ptr<VYQBaseUIItemPool<VYQShopPackItem>> pool_, oncePool_;
  std::map<int, VYQShopPackItem*> cells_;
  std::vector<const VYQLogic::VYQShopInfo*> rows_;
};
