/*
 * Shows the stored settings as switches and a list, and applies each change as the player makes
 * it. OnInit finds the controls, remembers the panel's designed heights and fills the language
 * list; OnOpen then brings the marks, the optional buttons and the version text up to date. The
 * click handlers read the current state from the settings store instead of keeping a copy, so the
 * store is the one source of truth. OnUpdate only keeps the dropdown's arrow in step with the
 * list.
 */
#include "home/settings/vyq_setting_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "framework/localization/language.h"
#include "framework/setting/setting_component.h"
#include "platform/devpanel/vyq_dev_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/entry/game_entry.h"
#include "startup/version/vyq_build_info.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ui_localization.h"

namespace {
constexpr const char* kBase = "ContentBase/ImagBigBg/";

fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
// A missing store or a key never saved reads as not muted, so the switches start out on.
bool Muted(const char* key) {
  fw::SettingComponent* s = Settings();
  return s && s->GetBool(key, false);
}
}  // namespace

void VYQSettingForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::TypeRegistry::Get().RegisterComponent<VYQSettingForm>("VYQSettingForm");
}

void VYQSettingForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  auto find = [root](const std::string& path) { return eng::Ref<eng::GameObject>(root->Find(kBase + path)); };
  musicOn_ = find("ImageSmallBg/ImageMusic/ImageOn");
  soundOn_ = find("ImageSmallBg/ImageSound/ImageOn");
  vibrateOn_ = find("ImageSmallBg/ImageVibration/ImageOn");
  arrow_ = find("Dropdown/Arrow");
  support_ = find("ButtonSupport");
  version_ = find("TextVersion");
  dev_ = find("ButtonDev");
  for (const char* path : {"ContentBase/ImagBigBg", "ContentBase/Shadow"})
    if (eng::GameObject* go = root->Find(path))
      if (auto* rect = go->GetComponent<eng::RectTransform>()) {
        // Rectangle and height are pushed together, since OnOpen pairs the two vectors by index.
        // The height is taken here, before OnOpen changes it.
        panelRects_.emplace_back(rect);
        panelHeights_.push_back(rect->sizeDelta().y);
      }
  if (eng::GameObject* go = root->Find(std::string(kBase) + "Dropdown")) dropdown_ = eng::Ref<eng::Dropdown>(go->GetComponent<eng::Dropdown>());
  AddButtonListener(std::string(kBase) + "ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener(std::string(kBase) + "ButtonSupport", [this] { OnSupportClick(); });
  AddButtonListener(std::string(kBase) + "ButtonDev", [this] { OnDevClick(); });
  AddButtonListener(std::string(kBase) + "ImageSmallBg/ImageMusic", [this] { OnMusicClick(); });
  AddButtonListener(std::string(kBase) + "ImageSmallBg/ImageSound", [this] { OnSoundClick(); });
  AddButtonListener(std::string(kBase) + "ImageSmallBg/ImageVibration", [this] { OnVibrationClick(); });
  FillLanguages();
}

void VYQSettingForm::FillLanguages() {
  // The rows stay in the same order as the names given to the dropdown, because OnLanguageChanged
  // uses the option's index to look up its row. Sorting or filtering one without the other would
  // select the wrong language.
  languageRows_.clear();
  if (const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQLanguageInfo>()) languageRows_ = table->GetAllDataRows();
  eng::Dropdown* list = dropdown_.get();
  if (!list) {
    eng::Log::Error("VYQSettingForm: the form has no language list");
    return;
  }
  if (languageRows_.empty()) eng::Log::Warning("VYQSettingForm: no LanguageInfo rows; the language list is empty");
  fw::SettingComponent* s = Settings();
  const std::string saved = s ? s->GetString(kLanguageKey, "English") : "English";
  std::vector<std::string> names;
  // Without a match for the saved name the first option shows as selected.
  int selected = 0;
  for (size_t i = 0; i < languageRows_.size(); ++i) {
    names.push_back(languageRows_[i]->Name());
    // The last row of the saved language wins, as the table may list one twice.
    if (saved == fw::LanguageName(fw::Language(languageRows_[i]->Language()))) selected = int(i);
  }
  list->ClearOptions();
  list->AddOptions(names);
  // Set without notifying, and before the listener is added, so that showing the saved language
  // does not count as the player choosing one.
  list->SetValueWithoutNotify(selected);
  list->RefreshShownValue();
  // The listener goes through a Ref and tests it at each call instead of capturing a raw form
  // pointer. It is added on each run of FillLanguages, so a second run would leave two listeners.
  eng::Ref<VYQSettingForm> self(this);
  list->onValueChanged.AddListener([self](int i) {
    if (VYQSettingForm* form = self.get()) form->OnLanguageChanged(i);
  });
}

void VYQSettingForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  ShowMark(musicOn_, !Muted(kMusicKey));
  ShowMark(soundOn_, !Muted(kSoundKey));
  ShowMark(vibrateOn_, !Muted(kVibrateKey));
  // Without the rate-us form its row goes, and the panel closes up over the gap.
  const bool rating = UIExtension::GetUIFormInfo(kEvaluateFormId) != nullptr;
  if (eng::GameObject* support = support_.get()) support->SetActive(rating);
  // The height is worked out from the one remembered in OnInit, not from the current one, so
  // reopening the form does not shrink the panel again. A panel 1000 high becomes 810 without the
  // rate-us row and returns to 1000 with it.
  for (size_t i = 0; i < panelRects_.size(); ++i)
    if (eng::RectTransform* rect = panelRects_[i].get())
      rect->set_sizeDelta({rect->sizeDelta().x, panelHeights_[i] - (rating ? 0.0f : kSupportRowHeight)});
  // Testers of a debug build reach the developer panel from here.
  if (eng::GameObject* dev = dev_.get()) dev->SetActive(VYQDevForm::CanOpen());
  std::string version;
  if (VYQBuiltinDataComponent* builtin = GameEntry::BuiltinData(); builtin && builtin->BuildInfo)
    version = builtin->BuildInfo->GameVersion();
  if (eng::GameObject* text = version_.get()) {
    text->SetActive(!version.empty());
    // The key stays as it is and only its argument is replaced, so the text around the version
    // remains the localized one.
    if (auto* loc = text->GetComponent<VYQUILocalization>(); loc && !version.empty())
      loc->SetKey(loc->Key(), std::vector<fw::FormatArg>{fw::FormatArg(version)});
  }
}

void VYQSettingForm::ShowMark(const eng::Ref<eng::GameObject>& mark, bool on) {
  if (eng::GameObject* go = mark.get()) go->SetActive(on);
}

// Reads the state of the mark object itself, not the store. An unknown name gives false, and the
// name must not be null because it is copied into a string.
bool VYQSettingForm::SwitchOn(const char* name) const {
  const eng::Ref<eng::GameObject>* mark = nullptr;
  const std::string n = name;
  if (n == "ImageMusic") mark = &musicOn_;
  else if (n == "ImageSound") mark = &soundOn_;
  else if (n == "ImageVibration") mark = &vibrateOn_;
  return mark && mark->get() && (*mark)->activeSelf();
}

void VYQSettingForm::OnMusicClick() {
  // Read before anything changes, as it decides every step below. If music was playing, wasMuted
  // is false: the mark goes off, the group is muted and the music stops. The next tap finds it
  // true, so it lifts the mute first and then starts the home music.
  const bool wasMuted = Muted(kMusicKey);
  ShowMark(musicOn_, wasMuted);
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  SoundExtension::SetGroupMuted(sound, "Music", !wasMuted);
  if (wasMuted) SoundExtension::PlayMusic(sound, kHomeMusic);
  else SoundExtension::StopMusic(sound);
}

void VYQSettingForm::OnSoundClick() {
  const bool wasMuted = Muted(kSoundKey);
  ShowMark(soundOn_, wasMuted);
  SoundExtension::SetGroupMuted(VYQGameEntryBase::Sound(), "Sound", !wasMuted);
}

void VYQSettingForm::OnVibrationClick() {
  const bool wasMuted = Muted(kVibrateKey);
  ShowMark(vibrateOn_, wasMuted);
  // Vibration has no sound group to pass the change to, so its key is written and saved here
  // directly.
  if (fw::SettingComponent* s = Settings()) {
    s->SetBool(kVibrateKey, !wasMuted);
    s->Save();
  }
}

void VYQSettingForm::OnLanguageChanged(int index) {
  if (index < 0 || index >= int(languageRows_.size())) return;
  const auto language = fw::Language(languageRows_[size_t(index)]->Language());
  const char* name = fw::LanguageName(language);
  // The name is checked before the language is applied, so a row without one changes neither the
  // running language nor the saved one.
  if (!name || !*name) {
    eng::Log::Warning("VYQSettingForm: LanguageInfo row " + std::to_string(languageRows_[size_t(index)]->Id()) +
                      " names no language; kept the current one");
    return;
  }
  VYQGameEntryBase::SetLanguage(language);
  if (fw::SettingComponent* s = Settings()) {
    // Saved by name rather than by row or number, as FillLanguages compares names to find the
    // selected row.
    s->SetString(kLanguageKey, name);
    s->Save();
  }
}

void VYQSettingForm::OnSupportClick() {
  if (UIExtension::GetUIFormInfo(kEvaluateFormId)) UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kEvaluateFormId);
}

void VYQSettingForm::OnDevClick() {
  // Asked again at the tap, because the button's visibility was settled when the form opened.
  if (VYQDevForm::CanOpen()) UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQDevForm::FormId);
}

void VYQSettingForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  eng::Dropdown* list = dropdown_.get();
  eng::GameObject* arrow = arrow_.get();
  // Runs every frame, so it leaves early without the controls, and the scale below is written only
  // when the direction has changed.
  if (!list || !arrow) return;
  // The list unfolds as a fourth child of the control: the arrow points up while it shows.
  const float y = list->gameObject()->transform()->childCount() == 4 ? 1.0f : -1.0f;
  eng::Vector3 scale = arrow->transform()->localScale();
  if (scale.y != y) {
    scale.y = y;
    arrow->transform()->set_localScale(scale);
  }
}
