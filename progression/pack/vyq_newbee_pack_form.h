// VYQNewbeePackForm (form 11024): sells the beginner pack, shop row 901, for real money: its
// rewards and price, a buy through the pay service; a paid purchase is counted, granted through the
// reward form and closes the form. Closing asks the home screen to refresh its suggestions.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/props/vyq_prop_reward_data.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQPayData;
namespace VYQLogic {
class VYQShopInfo;
}

/// One prop reward of the pack: its icon and "x" count.
class VYQNewbeeItemNode {
 public:
  explicit VYQNewbeeItemNode(eng::GameObject* view);
  void SetData(const VYQPropRewardData& entry);
  eng::GameObject* View() const { return view_.get(); }

 private:
  eng::Ref<eng::GameObject> view_;
  eng::Ref<eng::Image> image_;
  eng::Ref<eng::Text> text_;
};

class VYQNewbeePackForm : public HVYQDOUGuiForm {
  ENG_COMPONENT(VYQNewbeePackForm)
 public:
  static constexpr int FormId = 11024;
  static constexpr int kShopId = 901;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  void OnBuyClick();
  void OnPayResult(const VYQPayData* record);
  const VYQLogic::VYQShopInfo* Row() const { return row_; }
  const std::vector<std::unique_ptr<VYQNewbeeItemNode>>& Nodes() const { return nodes_; }

  template <class B>
  static void Reflect(B& b) {
    HVYQDOUGuiForm::Reflect(b);
  }

 private:
  void RefreshRow();
  void RefreshRewards();
  const VYQLogic::VYQShopInfo* row_ = nullptr;
  eng::Ref<eng::Text> price_, pictureCount_;
  eng::Ref<eng::GameObject> nodesParent_, template_;
  std::vector<std::unique_ptr<VYQNewbeeItemNode>> nodes_;
};
