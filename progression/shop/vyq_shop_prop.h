// The prop offers of the shop page: VYQShopProp lists every prop row, VYQShopPropItem is one cell
// that sells its props for gold. Main thread only.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class Text;
}
namespace VYQLogic {
class VYQShopInfo;
}
class VYQPropNumItem;

class VYQShopPropItem : public eng::Component {
  ENG_COMPONENT(VYQShopPropItem)
 public:
  void SetRow(const VYQLogic::VYQShopInfo* row) { row_ = row; }
  const VYQLogic::VYQShopInfo* Row() const { return row_; }
  /// The first prop of the row's reward.
  int PropId() const { return propId_; }
  void RefreshUI();
  /// The gold button: spends the price and grants the row, or says the gold is short.
  void BuyWithGold();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  void InitView();
  const VYQLogic::VYQShopInfo* row_ = nullptr;
  int propId_ = 0;
  bool bound_ = false;
  eng::Ref<eng::Text> price_;
  eng::Ref<VYQPropNumItem> reward_;
};

class VYQShopProp : public eng::Component {
  ENG_COMPONENT(VYQShopProp)
 public:
  void Setup() {
    InitView();
    Refresh();
  }
  /// Once: "Layout/PropItem" is the template and the first cell.
  void InitView();
  /// One shown cell per prop row, in table order.
  void Refresh();
  const std::vector<VYQShopPropItem*>& Cells() const { return cells_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  eng::Ref<eng::GameObject> template_;
  std::vector<VYQShopPropItem*> cells_;
};
