// VYQRewardForm (form 11015): what the player has just received, one reward entry or every entry
// of a reward list, each in a reward cell under the gold counter. It opens after the grant, so the
// counts are already in. Over a running level it pauses the level and resumes it on close; the
// Continue button runs the caller's action, then closes.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "progression/props/vyq_props_service.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQRewardItem;

class VYQRewardForm : public UGuiForm {
  ENG_COMPONENT(VYQRewardForm)
 public:
  static constexpr int FormId = VYQPropsService::kRewardFormId;
  static constexpr int kGameFormId = 12001;
  /// Makes the form's classes known to the prefab reader (once).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  /// The cells in use order (the first is the prefab's own).
  const std::vector<eng::Ref<VYQRewardItem>>& Cells() const { return cells_; }
  /// The Continue button (tests).
  void OnContinue();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void EnsureCells(size_t n);
  void ShowCell(size_t i, const VYQPropRewardData& entry, bool isDouble, float scale);
  std::vector<eng::Ref<VYQRewardItem>> cells_;
  eng::Ref<eng::GameObject> template_;
  VYQRewardData data_;
  bool pausedLevel_ = false;
  int resumeStatus_ = 0;
};
