// VYQAvatorForm (form 11003, from the home form's avatar button): the ten avatars in a scroll list.
// A tap marks one (kept in memory until the game ends, so reopening the form marks it again);
// confirm saves the marked one and tells the home form to redraw its avatar; close saves nothing.
#pragma once

#include "engine/scene/game_object.h"
#include "framework/event/event_handler.h"
#include "framework/event/game_event_args.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQScrollList;
class VYQAvatorItem;

class VYQAvatorForm : public UGuiForm {
  ENG_COMPONENT(VYQAvatorForm)
 public:
  static constexpr int FormId = 11003;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kChangeEvent = "AvatorChange_";
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  // The buttons (also from tests).
  void OnConfirmClick();
  void OnCloseClick() { Close(true); }

  VYQScrollList* List() const { return list_.get(); }
  /// The list's cell showing that avatar, or null when none does.
  VYQAvatorItem* Cell(int avatarId) const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void OnSelectEvent(const void* sender, const fw::GameEventArgs& e);
  eng::Ref<VYQScrollList> list_;
  fw::EventHandler handler_;
  bool listening_ = false;
};
