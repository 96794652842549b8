// VYQVideoForm (form 11029): the video album, one card per video of the video service. Opened with
// the boxed value true (after a pack purchase) it scrolls through every video once and says so.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class GameObject;
}
class VYQVideoItem;

class VYQVideoForm : public UGuiForm {
  ENG_COMPONENT(VYQVideoForm)
 public:
  static constexpr int FormId = 11029;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnCloseClick() { Close(true); }

  /// The cards in list order (tests).
  const std::vector<eng::Ref<VYQVideoItem>>& Cards() const { return mCards; }
  bool ShowAll() const { return mShowAll; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void RefreshList();
  void ShowOffAll();
  eng::Ref<eng::GameObject> mContent, mTemplate;
  std::vector<eng::Ref<VYQVideoItem>> mCards;
  bool mShowAll = false;
};
