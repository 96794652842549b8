// VYQGoldStepPayForm (form 13001): the gold ladder as a list, one row a step with its level on a
// progress line and a button per tier (free, first pass, second pass) showing its gold and state;
// a reached step of an open tier is claimed by a tap. Two buttons above the list buy the passes.
// Closing asks the home screen to refresh its suggestions.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/props/vyq_prop_reward_data.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/lists/vyq_scroll_list.h"

namespace VYQLogic {
class VYQGoldStepInfo;
}
class VYQPropItem;

/// One tier's button of a step.
class VYQGoldStepButtonItem {
 public:
  explicit VYQGoldStepButtonItem(eng::GameObject* view);
  void SetData(int stepId, int state, int amount, int tier);
  /// By state: a tip, or the claim.
  void OnClick();
  int StepId() const { return stepId_; }
  int Tier() const { return tier_; }
  int State() const { return state_; }
  eng::GameObject* View() const { return view_.get(); }

 private:
  eng::Ref<eng::GameObject> view_, lock_, get_, reddot_;
  eng::Ref<eng::Text> getText_;
  eng::Ref<eng::GameObject> num_;
  VYQPropRewardData reward_{101, 0};
  int stepId_ = 0, tier_ = 0, state_ = 0;
};

class VYQGoldStepPayItem : public UICell {
  ENG_COMPONENT(VYQGoldStepPayItem)
 public:
  void SetData(const VYQLogic::VYQGoldStepInfo* row, int index, int currentIndex, bool isLast);
  const std::vector<VYQGoldStepButtonItem>& Buttons() const { return buttons_; }
  const VYQLogic::VYQGoldStepInfo* Row() const { return row_; }

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 protected:
  void OnDisable() override { lastIndex_ = -1; }

 private:
  void InitView();
  /// Keeps the content's children in row order as cells are filled and recycled.
  void PlaceAmongSiblings(int index);
  bool bound_ = false;
  const VYQLogic::VYQGoldStepInfo* row_ = nullptr;
  eng::Ref<eng::Text> level_;
  eng::Ref<eng::Image> marker_, bar_;
  std::vector<VYQGoldStepButtonItem> buttons_;
  int lastIndex_ = -1;
};

class VYQGoldStepPayForm : public UGuiForm {
  ENG_COMPONENT(VYQGoldStepPayForm)
 public:
  static constexpr int FormId = 13001;
  static constexpr int kStepChannel = 10002;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;
  void OnUpdate(float elapse, float realElapse) override;

  /// The pass labels: "VIP1017" for an open tier, else the pass's price.
  void RefreshPassButtons();
  /// The row to scroll to: the first with a claimable tier, else the current row; also sets the
  /// current row.
  int GetJumpIndex();
  void OnPassClick(int tier);
  int CurrentIndex() const { return currentIndex_; }
  VYQScrollList* List() const { return list_.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void FillCell(int index, UICell* cell);
  void RefreshVisible();
  eng::Ref<VYQScrollList> list_;
  eng::Ref<eng::GameObject> content_;
  eng::Ref<eng::Text> pass1_, pass2_;
  eng::Ref<VYQPropItem> gold_;
  std::vector<const VYQLogic::VYQGoldStepInfo*> steps_;
  int currentIndex_ = 0;
  /// Seconds (unscaled) until the list jumps to jumpIndex_; below 0 when no jump waits.
  float jumpDelay_ = -1;
  int jumpIndex_ = 0;
};
