// VYQHomeForm (form 10001): the main menu. It shows a background, the Play button with the current
// level number, and the gold and star counters; Play starts the current level through the level
// service, which closes this form. The first set-up done tells the start-up loading layer to go.
#pragma once

#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQHomeForm : public UGuiForm {
  ENG_COMPONENT(VYQHomeForm)
 public:
  static constexpr int FormId = 10001;
  static constexpr int kGameLoadFormId = 12006;
  /// Text key of the level on the Play button ({0}: the current level).
  static constexpr const char* kLevelTextKey = "20002";

  /// Makes the form and the widgets its prefab uses known to prefabs (idempotent).
  static void RegisterTypes();
  /// The open home form, or null.
  static VYQHomeForm* Current();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void Localization() override;

  /// The level text and counters as the services now have them.
  void RefreshUI();
  /// Play: the level service picks the VIP level form, the current level or the level select.
  void OnPlayClick();

  const std::string& LevelText() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::Ref<eng::Text> mTextLevel;
  bool mFirstSetUpDone = false;
  static inline eng::Ref<VYQHomeForm> s_current;
};
