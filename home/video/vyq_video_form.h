// VYQVideoForm (form 11029): the video album, one card per video of the video service in a
// recycling list. Opened with the boxed value true (after a pack purchase) it scrolls through every
// video once and says so.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
class UICell;
class VYQScrollList;
class VYQVideoItem;

class VYQVideoForm : public UGuiForm {
  ENG_COMPONENT(VYQVideoForm)
 public:
  static constexpr int FormId = 11029;
  /// The show-off waits this long at the last video, then takes as long to come back to the first.
  static constexpr float kShowOffPause = 1.f;
  static constexpr float kShowOffReturn = 1.f;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnCloseClick() { Close(true); }

  /// The cards the list shows now (tests).
  std::vector<VYQVideoItem*> Cards() const;
  VYQScrollList* List() const { return mList.get(); }
  bool ShowAll() const { return mShowAll; }
  bool ListReady() const { return mListReady; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void FillCell(int index, UICell* cell);
  void ShowOffAll();
  eng::Routine ReturnToTop();
  eng::Ref<VYQScrollList> mList;
  eng::RoutineHandle mShowOff;
  bool mShowAll = false;
  bool mListReady = false;
};
