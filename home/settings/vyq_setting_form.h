// VYQSettingForm (form 11001, from the home form's settings button): music, sound and vibration
// switches, the language list, the rate-us entry and the build's version. The switches keep their
// state in the settings store ("Setting.MusicMuted", "Setting.SoundMuted", "VibrateMuted"), so it
// holds across a restart; the music and sound switches mute their sound group at once. The
// language list is filled from LanguageInfo once, when the form object is made. In a debug build
// with "IsGM" set, a corner button opens the developer panel.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Dropdown;
class RectTransform;
}
namespace VYQLogic {
class VYQLanguageInfo;
}

class VYQSettingForm : public UGuiForm {
  ENG_COMPONENT(VYQSettingForm)
 public:
  static constexpr int FormId = 11001;
  /// The rate-us form; its entry shows only when the form table has it.
  static constexpr int kEvaluateFormId = 11032;
  static constexpr const char* kMusicKey = "Setting.MusicMuted";
  static constexpr const char* kSoundKey = "Setting.SoundMuted";
  static constexpr const char* kVibrateKey = "VibrateMuted";
  static constexpr const char* kLanguageKey = "Setting.Language";
  static constexpr int kHomeMusic = 1;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;

  // The controls (also from tests).
  void OnMusicClick();
  void OnSoundClick();
  void OnVibrationClick();
  void OnLanguageChanged(int index);
  void OnSupportClick();
  /// The developer panel's button; shown only when the panel may open (VYQDevForm::CanOpen).
  void OnDevClick();
  void OnCloseClick() { Close(true); }

  const std::vector<const VYQLogic::VYQLanguageInfo*>& LanguageRows() const { return languageRows_; }
  eng::Dropdown* LanguageList() const { return dropdown_.get(); }
  /// Whether a switch's on mark shows ("ImageMusic", "ImageSound", "ImageVibration").
  bool SwitchOn(const char* name) const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void FillLanguages();
  void ShowMark(const eng::Ref<eng::GameObject>& mark, bool on);
  std::vector<const VYQLogic::VYQLanguageInfo*> languageRows_;
  eng::Ref<eng::Dropdown> dropdown_;
  /// The rate-us button with the gap above it.
  static constexpr float kSupportRowHeight = 190;
  eng::Ref<eng::GameObject> musicOn_, soundOn_, vibrateOn_, arrow_, support_, version_, dev_;
  std::vector<eng::Ref<eng::RectTransform>> panelRects_;
  std::vector<float> panelHeights_;
};
